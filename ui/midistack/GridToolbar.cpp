/*
 * Runs the strip of buttons above the grid: wires them, fits them into the available width and
 * works out where the set's title can go. A click does not set a button's state itself; it changes
 * the setting, and the button is then updated from what the setting says. Layout and title depend
 * on each other in one direction: layoutToolbar decides which buttons are visible, and
 * shownSetTitle reads that. wireButtons must run before updateChordFitButton, which uses the look
 * created there.
 */
#include "ui/midistack/GridToolbar.h"

#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/ToolHelpText.h"

using quillo::ui::uiFont;

namespace
{
juce::Path chordFitIcon (juce::Rectangle<float> r)
{
    juce::Path p;
    // Maps a 24 by 24 drawing grid onto r, so u = 12 is the middle at any size.
    auto at = [r] (float u, float v) { return juce::Point<float> (r.getX() + u / 24.0f * r.getWidth(), r.getY() + v / 24.0f * r.getHeight()); };
    const float d = 5.0f / 24.0f * r.getWidth();
    for (auto c : { at (6.0f, 6.0f), at (18.0f, 18.0f) })
        p.addEllipse (c.x - d / 2.0f, c.y - d / 2.0f, d, d);
    // The link starts at 8.5 and ends at 15.5, half a dot (2.5) from the centres at 6 and 18, so
    // it meets the dots' edges without running into them.
    p.startNewSubPath (at (6.0f, 8.5f));
    p.lineTo (at (6.0f, 12.0f));
    p.quadraticTo (at (6.0f, 18.0f), at (12.0f, 18.0f));
    p.lineTo (at (15.5f, 18.0f));
    return p;
}

juce::Path keyShiftIcon (juce::Rectangle<float> r)
{
    juce::Path p;
    auto at = [r] (float u, float v) { return juce::Point<float> (r.getX() + u / 24.0f * r.getWidth(), r.getY() + v / 24.0f * r.getHeight()); };
    // Two open arrows, the left one pointing up and the right one down. The path has lines only,
    // so it must be stroked; filling it would not give arrows.
    p.startNewSubPath (at (3, 8));
    p.lineTo (at (7, 4));
    p.lineTo (at (11, 8));
    p.startNewSubPath (at (7, 4));
    p.lineTo (at (7, 16));
    p.startNewSubPath (at (21, 16));
    p.lineTo (at (17, 20));
    p.lineTo (at (13, 16));
    p.startNewSubPath (at (17, 20));
    p.lineTo (at (17, 8));
    return p;
}
} // namespace

GridToolbar::~GridToolbar()
{
    // A LookAndFeel must not be destroyed while a component still uses it, and JUCE asserts on
    // that, so the buttons let go first.
    chordFit.setLookAndFeel (nullptr);
    keyShift.setLookAndFeel (nullptr);
}

void GridToolbar::wireButtons()
{
    setMenu.onClick = [this]
    {
        // The callback is tested at the click rather than here, so the host may set it after the
        // buttons are wired.
        if (view.onShowSetMenu)
            view.onShowSetMenu();
    };

    chordFitLook = std::make_unique<MidiStackGridComponent::StackToolButtonLAF>();
    chordFitLook->iconFunction = chordFitIcon;
    chordFitLook->labelFunction = [] { return TRANS ("Chord Fit"); };
    chordFit.setLookAndFeel (chordFitLook.get());
    // JUCE must not flip the state on a click: updateChordFitButton sets it from the setting, and
    // a second flip would put the two out of step.
    chordFit.setClickingTogglesState (false);
    chordFit.setTooltip (TRANS ("Toggle MidiStack Chord Fit: maps non-anchor melodic rows to the nearest chord tone from the selected progression."));
    chordFit.onClick = [this] { chordFitClicked(); };

    keyShiftLook = std::make_unique<MidiStackGridComponent::StackToolButtonLAF>();
    keyShiftLook->iconFunction = keyShiftIcon;
    // A function rather than a fixed text, so each paint can show the current key.
    keyShiftLook->labelFunction = [this] { return keyShiftButtonLabel(); };
    keyShiftLook->active = view.keyShiftOn();
    keyShift.setLookAndFeel (keyShiftLook.get());
    keyShift.setClickingTogglesState (false);
    keyShift.setTooltip (TRANS ("Toggle Key Shift: transposes MidiStack cells and the browser preview into the target key."));
    keyShift.onClick = [this] { keyShiftClicked(); };

    setMenu.setButtonText (TRANS ("Set Menu"));
    setMenu.setTooltip (TRANS ("Set menu actions"));
    midiController.setButtonText (TRANS ("MIDI-Controller"));
    midiController.setEnabled (true);
    midiController.onClick = [this]
    {
        if (view.onShowMidiController)
            view.onShowMidiController();
    };

    view.addAndMakeVisible (setMenu);
    view.addAndMakeVisible (chordFit);
    // Added hidden, because layoutToolbar shows it only when there is room.
    view.addChildComponent (keyShift);
    view.addAndMakeVisible (midiController);

    const auto helpText = quillo::ui::ToolHelpText::forTool (quillo::ui::ToolHelpText::Tool::MidiStack);
    help.setTooltip (TRANS ("Help"));
    help.setTitle (helpText.title);
    help.onClick = [this]
    {
        const auto content = quillo::ui::ToolHelpText::forTool (quillo::ui::ToolHelpText::Tool::MidiStack);
        helpOverlay.setContent (content.title, content.intro, content.items);
        // Sized at each opening, so the overlay covers the view as large as it is at that moment.
        helpOverlay.setBounds (view.getLocalBounds());
        helpOverlay.show();
    };
    view.addAndMakeVisible (help);
    // Added last, so it lies above the toolbar's other children when shown.
    view.addChildComponent (helpOverlay);
}

void GridToolbar::updateChordFitButton()
{
    const bool on = view.stackChordFitOn();
    chordFitLook->active = on;
    // No notification, since this only mirrors the setting and must not act like a click.
    chordFit.setToggleState (on, juce::dontSendNotification);
    chordFit.repaint();
}

void GridToolbar::chordFitClicked()
{
    parts.grid.setStackChordFitEnabled (! view.stackChordFitOn());
    updateChordFitButton();
}

void GridToolbar::keyShiftClicked()
{
    // The host changes the setting inside this callback, so the label and the thumbnails are
    // brought up to date only after it returns.
    if (view.onKeyShiftToggled)
        view.onKeyShiftToggled (! view.keyShiftOn());
    refreshKeyShiftButton();
    if (model.takeTransformInputSignature (view.computeTransformInputSignature()))
        view.regenerateTransformThumbnails();
}

juce::Rectangle<int> GridToolbar::getSetMenuButtonBounds() const
{
    const int tw = GridGeometry::textWidth (uiFont (13.0f), setMenu.getButtonText());
    // The text counts as at least 44 wide, plus 28 for padding: a text of 60 gives 88. The
    // position also serves the learn pill and the title, even while the button is hidden.
    return { 18, view.geometry().toolbarH() / 2 - 11, std::max (44, tw) + 28, 30 };
}

juce::Rectangle<int> GridToolbar::getExitLearnPillBounds() const
{
    if (! view.learnModeOn())
        return {};
    const int tw = GridGeometry::textWidth (uiFont (11.0f, juce::Font::bold), TRANS ("Exit Learn"));
    const int bh = std::min (28, std::max (0, view.getHeight() - 8));
    // Takes the left edge of the set menu button, which is hidden in learn mode. With a view at
    // least 36 high, bh is 28 and the pill sits at y = 4 + 3 = 7.
    return { getSetMenuButtonBounds().getX(), 4 + (bh - 22) / 2, std::max (60, tw) + 36, 22 };
}

// Places the buttons from right to left, with avail as the width still free to the right of
// cursor. At width 500 with a set button 88 wide, cursor is 114 and avail 378, or 344 after the 34
// kept for help. A controller button of 128 lands at 330, and Chord Fit at 226 with a gap of 8.
// That leaves 104, so Key Shift appears if its label is at most 64 wide.
void GridToolbar::layoutToolbar()
{
    const auto g = view.geometry();
    const int iw = std::max (0, view.getWidth() - 16);
    const auto s = getSetMenuButtonBounds();
    setMenu.setBounds (s);
    setMenu.setVisible (! view.learnModeOn());
    const int cursor = std::min (s.getRight() + 8, iw + 8);
    help.setBounds (std::max (view.getWidth(), 28) - 28, 6, 22, 22);
    int avail = std::max (0, iw + 8 - cursor);
    avail = std::max (0, avail - 34);

    const int bw = std::max (44, GridGeometry::textWidth (uiFont (13.0f), midiController.getButtonText())) + 28;
    const int m = std::min (bw, avail);
    // In a slot narrower than the button, the button keeps its full width and is centred on the
    // slot, so it sticks out evenly on both sides.
    midiController.setBounds (cursor + avail - m + (m - bw) / 2, 4 + (g.toolbarH() - 30) / 2, bw, 30);
    avail -= m;
    // Takes the gap of 8 only as far as there is room, so avail does not go below zero.
    avail -= std::min (8, avail);

    const bool chordFitShown = avail > 95;
    chordFit.setVisible (chordFitShown);
    if (chordFitShown)
    {
        chordFit.setBounds (cursor + avail - 96, g.toolbarH() / 2 - 8, 96, 24);
        // 104 is the button's 96 plus the gap of 8 before Key Shift.
        avail = std::max (0, avail - 104);
    }

    const int kw = GridGeometry::textWidth (uiFont (10.5f, juce::Font::bold), keyShiftButtonLabel());
    // Key Shift is the first to go when space runs out, and it never shows without Chord Fit;
    // shownSetTitle relies on that.
    const bool keyShiftShown = chordFitShown && avail >= kw + 40;
    keyShift.setVisible (keyShiftShown);
    if (keyShiftShown)
        keyShift.setBounds (cursor + avail - kw - 40, g.toolbarH() / 2 - 8, kw + 40, 24);
}

juce::String GridToolbar::keyShiftButtonLabel() const
{
    const auto config = parts.toolSettings.getKeyShiftConfig();
    if (! config.enabled)
        return TRANS ("Key Shift");
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    juce::String scale;
    if (config.scaleType == "major")
        scale = " maj";
    else if (config.scaleType == "minor")
        scale = " min";
    else
        scale = " " + config.scaleType;
    // Root 9 with "minor" gives "Key Shift: A min"; other scale types appear as they are named.
    // The clamp keeps the index inside the table, so a root of 14 reads as B.
    return TRANS ("Key Shift: %KEY%").replace ("%KEY%", names[std::clamp ((int) config.targetRoot, 0, 11)] + scale);
}

void GridToolbar::refreshKeyShiftButton()
{
    if (keyShiftLook != nullptr)
        keyShiftLook->active = view.keyShiftOn();
    // Recorded so that GridSync::refresh does not see the same label as a change again.
    model.setShownKeyShiftLabel (keyShiftButtonLabel());
    // The label sets the button's width, and the title ends at this button, so the layout and then
    // the whole view follow.
    layoutToolbar();
    keyShift.repaint();
    view.repaint();
}

MidiStackGridComponent::ShownTitle GridToolbar::shownSetTitle() const
{
    auto name = MidiStackGridComponent::shownSetName (parts.grid.getMidiStackSetName());
    if (name.isEmpty())
        name = TRANS ("(please give the baby a name)");
    MidiStackGridComponent::ShownTitle shown;
    shown.modified = parts.grid.isMidiStackSetModified();
    if (shown.modified)
        name << " *";
    const int x0 = view.learnModeOn() ? getExitLearnPillBounds().getRight() + 10 : getSetMenuButtonBounds().getRight() + 8;
    // Picks the leftmost visible button on the right side. Testing Key Shift first is enough, as
    // it stands left of Chord Fit whenever it is shown. layoutToolbar must have run before, since
    // it sets both visibility and position.
    const auto& limiter = keyShift.isVisible() ? (const juce::Component&) keyShift
                          : chordFit.isVisible() ? (const juce::Component&) chordFit
                                                       : (const juce::Component&) midiController;
    const int limit = limiter.getX() - 10;
    // The width cannot go negative: with x0 = 114 and a limit of 108 it is 0, and titleThatFits
    // then returns an empty text.
    shown.area = { x0, 4, std::max (limit, x0) - x0, view.geometry().toolbarH() };
    shown.text = titleThatFits (name, uiFont (13.0f, juce::Font::bold), shown.area.getWidth());
    return shown;
}

juce::String GridToolbar::titleThatFits (const juce::String& title, const juce::Font& font, int room)
{
    if (font.getStringWidthFloat (title) <= (float) room)
        return title;
    // A title cut inside its first word tells nothing.
    const auto firstWord = title.trim().upToFirstOccurrenceOf (" ", false, false);
    const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
    if (font.getStringWidthFloat (firstWord + ellipsis) > (float) room)
        return {};
    auto shown = title.trimEnd();
    // Drops one character at a time but stops at the first word: "Night Train" may shrink to
    // "Night Tr…" and at the least to "Night…". Trimming before the ellipsis avoids a blank in
    // front of it.
    while (shown.length() > firstWord.length() && font.getStringWidthFloat (shown.trimEnd() + ellipsis) > (float) room)
        shown = shown.dropLastCharacters (1);
    // If only trailing blanks made the title too wide, nothing readable was cut, so it is returned
    // without an ellipsis.
    return shown.trimEnd() == title.trimEnd() ? title : shown.trimEnd() + ellipsis;
}
