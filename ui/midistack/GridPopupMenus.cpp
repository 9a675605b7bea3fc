/*
 * Builds and shows the grid's popup menus for Receivers, channels, instruments, follow settings
 * and MIDI learn, and applies what the user picks. Each menu goes through three steps: a build
 * method fills it from the current state, a show method opens it asynchronously, and a chosen
 * method turns the result number into a port or controller call. The result numbers link the first
 * step to the last, so both have to change together. Auto-assignment of Receivers to rows also
 * lives here, since the Receiver menu offers it.
 */
#include "ui/midistack/GridPopupMenus.h"

#include "app/log/QuilloLog.h"
#include "master/playback/StackFollowEngine.h"
#include "ui/midistack/GridMenus.h"
#include "ui/midistack/GridRowRouting.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/session/StackRowNames.h"

namespace
{
// The order of the two calls matters: withTargetComponent also sets the target area to the whole
// component, so the smaller area has to be set after it.
juce::PopupMenu::Options menuOptionsAt (juce::Component& target, juce::Rectangle<int> localArea)
{
    return juce::PopupMenu::Options().withTargetComponent (&target).withTargetScreenArea (target.localAreaToGlobal (localArea));
}
} // namespace

// Names the row's output by priority: GM first, then Track when no Receiver is routed, then the
// label of the live Receiver with the routed id. A routed id that no live Receiver has gets the
// offline label.
juce::String GridPopupMenus::getRowTargetLabel (int row) const
{
    if (view.rowEffectiveGmTarget (row))
        return TRANS ("Internal Synth (GM)");
    const auto routed = GridRowRouting::routedReceiver (parts.grid.getRoutingSnapshot(), row);
    if (routed.isEmpty())
        return TRANS ("Track");
    for (const auto& choice : parts.grid.getLiveReceiverChoices())
        if (choice.uuid == routed)
            return MidiStackGridComponent::receiverChoiceLabel (choice);
    return GridRowRouting::offlineReceiverLabel (routed);
}

// Returns the place of the channel pill and, if text is given, the label that fits in it. Without
// room it returns an empty rectangle and leaves text untouched. The row has to be 0 to 3, as it
// indexes the snapshot directly.
juce::Rectangle<int> GridPopupMenus::getRowChannelPillBounds (int row, juce::String* text) const
{
    const auto readout = view.getRowChannelReadoutBounds (row);
    if (readout.getWidth() <= 0 || readout.getHeight() == 0)
        return {};
    const juce::Font font (9.5f);
    const juce::String channel (model.snapshot().rows[(size_t) row].channel);
    auto label = TRANS ("Channel %d").replace ("%d", channel);
    // The long label needs its text width plus 22 pixels. With a text of 40 and a readout of 60,
    // the needed 62 do not fit and the short label is taken.
    if (GridGeometry::textWidth (font, label) + 22 > readout.getWidth())
        label = TRANS ("Ch %d").replace ("%d", channel);
    if (text != nullptr)
        *text = label;
    const int w = std::min (GridGeometry::textWidth (font, label) + 22, readout.getWidth());
    int centre = readout.getX() + readout.getWidth() / 2;
    // The pill is centred under the segment of kind 0 when the row has one, and otherwise in the
    // readout.
    for (const auto& segment : view.getRowOutputSegments (row))
        if (segment.kind == 0)
            centre = segment.bounds.getX() + segment.bounds.getWidth() / 2;
    // Keeps the pill inside the readout. For a readout from 10 to 70, a pill of 47 and a centre of
    // 60, the left edge would be 37 and is pulled back to 23.
    int x = std::min (centre - w / 2, readout.getRight() - w);
    x = std::max (x, readout.getX());
    return { x, readout.getY(), std::max (w, 0), readout.getHeight() };
}

juce::PopupMenu GridPopupMenus::buildReceiverPickMenu (int row,
                                                               juce::Array<quillo::ui::GridPort::ReceiverChoice>& choices) const
{
    // Handed back to the caller because the menu's result is an index into exactly this list.
    choices = parts.grid.getLiveReceiverChoices();
    const auto routed = GridRowRouting::routedReceiver (parts.grid.getRoutingSnapshot(), row);
    return GridRowRouting::buildReceiverPickMenu (choices, routed, view.rowEffectiveGmTarget (row));
}

void GridPopupMenus::showReceiverPickMenu (int row)
{
    juce::Array<quillo::ui::GridPort::ReceiverChoice> choices;
    auto menu = buildReceiverPickMenu (row, choices);
    menu.setLookAndFeel (&view.getLookAndFeel());
    juce::Component::SafePointer<MidiStackGridComponent> safe (&view);
    // The callback runs after this method has returned, so it holds the view by SafePointer and
    // shares the destroyed flag, and goes through the view instead of this object. It carries its
    // own copy of choices, so Receivers that come or go while the menu is open do not shift the
    // numbers. The other menus guard their callbacks in the same way.
    menu.showMenuAsync (menuOptionsAt (view, view.getRowTargetBounds (row)),
                        [safe, flag = parts.destroyedFlag, row, choices] (int result)
                        {
                            if (! flag->load() && safe != nullptr)
                                safe->receiverPickChosen (row, choices, result);
                        });
}

void GridPopupMenus::receiverPickChosen (int row, const juce::Array<quillo::ui::GridPort::ReceiverChoice>& choices,
                                                 int result)
{
    if (result == 0)
        return;
    if (result == 2)
        return autoAssignAllRows();
    // Receivers are numbered from 1000, so result 1001 is choices[1]. Any other number outside the
    // list is ignored.
    const int i = result - 1000;
    if (i < 0 || i >= choices.size())
        return;
    // A Receiver gone since the menu opened is still assigned; it then shows as offline.
    parts.grid.setRowTarget (row, choices[i].uuid);
    GridRowRouting::fireRowTargetActivity (row, "receiver", choices[i].uuid);
    view.refresh();
}

juce::PopupMenu GridPopupMenus::buildChannelMenu (int row) const
{
    // A row outside 0 to 3 gets channel 0 instead of reading past the snapshot's rows.
    return GridRowRouting::buildChannelMenu (row >= 0 && row < 4 ? model.snapshot().rows[(size_t) row].channel : 0);
}

void GridPopupMenus::showChannelMenu (int row)
{
    auto menu = buildChannelMenu (row);
    menu.setLookAndFeel (&view.getLookAndFeel());
    juce::Component::SafePointer<MidiStackGridComponent> safe (&view);
    menu.showMenuAsync (menuOptionsAt (view, getRowChannelPillBounds (row)).withPreferredPopupDirection (
                            juce::PopupMenu::Options::PopupDirection::downwards),
                        [safe, flag = parts.destroyedFlag, row] (int result)
                        {
                            if (! flag->load() && safe != nullptr)
                                safe->channelChosen (row, result);
                        });
}

void GridPopupMenus::channelChosen (int row, int result)
{
    if (result == 0)
        return;
    if (row >= 0 && row < 4)
    {
        // The result is the channel itself, counted from 1; the limit keeps whatever arrives
        // within 1 to 16.
        const int channel = juce::jlimit (1, 16, result);
        parts.grid.setRowChannel (row, channel);
    }
    view.refresh();
}

juce::PopupMenu GridPopupMenus::buildInstrumentMenu (int row) const
{
    return GridRowRouting::buildInstrumentMenu (row, row >= 0 && row < 4 ? model.snapshot().rows[(size_t) row].systemSynthInstrument : 0);
}

void GridPopupMenus::showInstrumentMenu (int row)
{
    auto menu = buildInstrumentMenu (row);
    menu.setLookAndFeel (&view.getLookAndFeel());
    const auto area = view.rowEffectiveGmTarget (row) ? view.getRowTargetDetailBounds (row) : juce::Rectangle<int>();
    juce::Component::SafePointer<MidiStackGridComponent> safe (&view);
    menu.showMenuAsync (menuOptionsAt (view, area), [safe, flag = parts.destroyedFlag, row] (int result)
                        {
                            if (! flag->load() && safe != nullptr)
                                safe->instrumentChosen (row, result);
                        });
}

void GridPopupMenus::instrumentChosen (int row, int result)
{
    if (result == 0)
        return;
    if (row >= 0 && row < 4)
    {
        // Results are one above the program number: 1 gives program 0 and 128 gives 127. Result
        // 129 is the exception and is stored as -2.
        const int program = result == 129 ? -2 : std::min (result - 1, 127);
        parts.grid.setRowSystemSynthInstrument (row, program);
    }
    view.refresh();
}

// Routes one row to the live Receiver that matches its label and returns that id. It returns an
// empty string, and leaves the row's target alone, when the row is out of range or nothing
// matches. It neither refreshes nor reports activity; autoAssignAllRows does both.
juce::String GridPopupMenus::autoRouteRow (int row)
{
    if (row < 0 || row >= 4)
        return {};
    const auto uuid = GridRowRouting::matchReceiverForRow (parts.grid.getLiveReceiverChoices(), row,
                                                           model.snapshot().rows[(size_t) row].label);
    if (uuid.isNotEmpty())
        parts.grid.setRowTarget (row, uuid);
    return uuid;
}

// Goes through all four rows and refreshes once at the end. Only rows that found a match are
// counted and reported as activity.
void GridPopupMenus::autoAssignAllRows()
{
    int count = 0;
    for (int row = 0; row < 4; ++row)
        if (const auto uuid = autoRouteRow (row); uuid.isNotEmpty())
        {
            GridRowRouting::fireRowTargetActivity (row, "receiver", uuid);
            ++count;
        }
    view.refresh();
    auto message = TRANS ("{count} of 4 rows assigned to a matching Receiver.").replace ("{count}", juce::String (count));
    // The note about unmatched rows and the naming tip are left out only when all four rows found
    // a Receiver.
    if (count <= 3)
        message << "\n" << TRANS ("Rows without a matching Receiver name were left unchanged.") << "\n\n"
                << TRANS ("Tip: name a Receiver plugin in your DAW like a track (e.g. 'Bass') - the 'Bass' row is then assigned to that Receiver automatically.");
    quillo::ui::QuilloMessageDialog::show (&view, TRANS ("Auto-assign Receivers (all rows)"), message, nullptr);
}

juce::PopupMenu GridPopupMenus::buildFollowMenu() const
{
    const auto follow = parts.grid.getStackFollowView();
    return GridMenus::buildFollowMenu (follow.mode, follow.periodBars);
}

void GridPopupMenus::showFollowMenu()
{
    auto menu = buildFollowMenu();
    menu.setLookAndFeel (&view.getLookAndFeel());
    // Works out where the follow arrow lies below the top strip, shrinking each part in a low
    // view. A height of 200 gives h 192, top 34, rest 158, band 30 and b 28, so the area starts at
    // y 39. At a height of 40 nothing is left below the strip, and the area has no height.
    const int h = std::max (view.getHeight() - 8, 0), top = std::min (h, 34), rest = h - top;
    const int band = std::min (rest, 30), b = std::min (rest, 28);
    const juce::Rectangle<int> area (131, 4 + top + (band - b) / 2, rest == 0 ? 34 : 46, b);
    juce::Component::SafePointer<MidiStackGridComponent> safe (&view);
    menu.showMenuAsync (menuOptionsAt (view, area).withPreferredPopupDirection (juce::PopupMenu::Options::PopupDirection::downwards),
                        [safe, flag = parts.destroyedFlag] (int result)
                        {
                            if (! flag->load() && safe != nullptr)
                                safe->followChosen (result);
                        });
}

void GridPopupMenus::followChosen (int result)
{
    if (result == 0)
        return;
    juce::String line;
    if (result == 1 || result == 2)
    {
        const auto mode = result == 1 ? StackFollow::Mode::RoundRobin : StackFollow::Mode::Random;
        // The line is filled in only when the port accepts the change, so a refused mode or period
        // is not logged.
        if (parts.grid.setStackFollowMode (mode))
            line = "[StackFollow] mode=" + juce::String ((int) mode);
    }
    else if (result >= 100)
    {
        // Periods are numbered from 100, so result 104 means 4 bars and 100 means period 0.
        const int period = result - 100;
        if (parts.grid.setStackFollowPeriodBars (period))
            line = "[StackFollow] periodBars=" + juce::String (period);
    }
    if (line.isNotEmpty())
        QuilloLog::write (line);
    view.repaint();
}

juce::PopupMenu GridPopupMenus::buildLearnContextMenu (int actionType, int row, int column) const
{
    // Without a controller the badge is empty, which the menu treats as having no mapping.
    const auto badge = parts.controller != nullptr ? parts.controller->getBadgeForTarget (actionType, row, column) : juce::String();
    const auto rowName = row >= 0 && row < 4 ? quillo::ui::shownStackRowLabel (row, model.snapshot().rows[(size_t) row].label) : juce::String ("?");
    return GridMenus::buildLearnMenu (GridMenus::learnMenuTitle (actionType, rowName, column), badge);
}

void GridPopupMenus::showLearnContextMenu (int actionType, int row, int column, juce::Point<int> screenPosition)
{
    if (parts.controller == nullptr)
        return;
    auto menu = buildLearnContextMenu (actionType, row, column);
    menu.setLookAndFeel (&view.getLookAndFeel());
    juce::Component::SafePointer<MidiStackGridComponent> safe (&view);
    // The press position is already in screen coordinates, so it is used unconverted, as an area
    // of one pixel.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&view).withTargetScreenArea (
                            { screenPosition.x, screenPosition.y, 1, 1 }),
                        [safe, flag = parts.destroyedFlag, actionType, row, column] (int result)
                        {
                            if (! flag->load() && safe != nullptr)
                                safe->learnMenuChosen (actionType, row, column, result);
                        });
}

void GridPopupMenus::learnMenuChosen (int actionType, int row, int column, int result)
{
    // The controller is checked again here, since the choice arrives later than the check made on
    // opening.
    if (result == 0 || parts.controller == nullptr)
        return;
    if (result == 2)
        parts.controller->removeMappingForTarget (actionType, row, column);
    else if (result == 1)
        parts.controller->startLearning (actionType, row, column);
    else
        return;
    view.repaint();
}
