/*
 * Fills the MIDI controller call-out with device and preset boxes, learn and monitor buttons, and
 * a preset menu. User actions go to the ControllerInputPort, and the controls are then
 * synchronised from what the port reports. Learn and monitor exclude each other, and the popup's
 * height follows the mode. Dialogs answer later, when the popup may be deleted, so their callbacks
 * capture the port, the window's closing flag and SafePointers, and test gone() before they act.
 * The destructor and closeWithWindow() both end through endWhatItStarted().
 */
#include "ui/controller/MidiControllerPopup.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "app/platform/DesktopOpen.h"
#include "master/controller/ControllerMappings.h"
#include "ui/session/WindowWorkers.h"
#include "ui/toolkit/QuilloMessageDialog.h"

namespace quillo::ui
{
namespace
{
namespace mapping = quillo::master::controller;
using Flag = std::shared_ptr<std::atomic<bool>>;

// Parallel arrays indexed by combo box id, so both must grow together, along with the loops and
// range checks that run to 5. Entry 0 is a placeholder, because a juce::ComboBox uses id 0 for
// "nothing selected".
const char* const builtInTexts[] = { "", NEEDS_TRANS ("Generic (C1)"), "APC mini mk2", "Launchpad X", "QuNeo", "MPD218" };
const char* const builtInIds[] = { "", "generic", "apc_mini_mk2", "launchpad", "quneo", "mpd218" };
const juce::String nameRules (NEEDS_TRANS ("Use letters, numbers, spaces, dashes, or underscores."));

// Translates both strings itself, so callers pass the plain English keys, marked with NEEDS_TRANS.
void showPresetMessage (juce::Component* parent, const juce::String& title, const juce::String& message)
{
    QuilloMessageDialog::show (parent, juce::translate (title), juce::translate (message), nullptr);
}

bool userPresetExists (const ControllerInputPort& input, const juce::String& name)
{
    // Names that differ only in case count as the same: "My Pads" is taken once "my pads" exists.
    for (const auto& existing : input.getUserPresetNames())
        if (existing.equalsIgnoreCase (name))
            return true;
    return false;
}

// The three checks of a new name; false (with the message shown) when one fails.
bool checkNewName (const ControllerInputPort& input, const juce::String& name, juce::Component* parent)
{
    // The first check that fails picks the message, so the user sees one at a time. Callers pass
    // the sanitized name, not the raw text.
    if (name.isEmpty())
        showPresetMessage (parent, NEEDS_TRANS ("Invalid Name"), NEEDS_TRANS ("Preset names can use letters, numbers, spaces, dashes, and underscores."));
    else if (mapping::isReservedPresetName (name))
        showPresetMessage (parent, NEEDS_TRANS ("Reserved Name"), NEEDS_TRANS ("This name is reserved for a built-in preset. Choose another."));
    else if (userPresetExists (input, name))
        showPresetMessage (parent, NEEDS_TRANS ("Name Exists"), NEEDS_TRANS ("A preset with this name already exists. Choose another."));
    else
        return true;
    return false;
}

// Called once the port has reported success; source is "new" or "copy", depending on the dialog.
void dispatchPresetSaved (const juce::String& source, const juce::String& name)
{
    ActivityEvent event;
    event.category = ActivityCategory::Controller;
    event.name = "controller.preset.save";
    event.message = "Saved MIDI controller preset";
    event.details.set ("source", source);
    event.details.set ("name", name);
    QuilloActivity::dispatch (event);
}

// device is "off", "all" or the identifier of a single input.
void dispatchConnect (const juce::String& message, const juce::String& device)
{
    ActivityEvent event;
    event.category = ActivityCategory::Controller;
    event.name = "controller.connect";
    event.message = message;
    event.details.set ("device", device);
    QuilloActivity::dispatch (event);
}

// Whether the dialog's answer finds the window closing or the input gone.
bool gone (const Flag& windowClosing, const ControllerInputPort& input)
{
    // The flag comes first, so the port is not called at all once the window is closing.
    return windowClosing->load() || ! input.hasControllerInput();
}

void styleBox (juce::ComboBox& box)
{
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff242424));
    box.setColour (juce::ComboBox::textColourId, juce::Colour (0xffe8e8e8));
    box.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff3a3a3a));
    box.setColour (juce::ComboBox::arrowColourId, juce::Colour (0xff8a8a8a));
    box.setColour (juce::ComboBox::buttonColourId, juce::Colour (0xff242424));
}
} // namespace

// learnActive starts from the port, so a popup opened while learn mode is on shows "Done" and its
// first click ends the mode.
MidiControllerPopup::MidiControllerPopup (ControllerInputPort& i, Flag closing)
    : input (i), windowClosing (std::move (closing)), learnActive (i.getLearnState().learnMode)
{
    setLookAndFeel (&lookAndFeel);
    lookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff141414));
    lookAndFeel.setColour (juce::PopupMenu::textColourId, juce::Colour (0xffe8e8e8));
    lookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0x33ff8c00));
    lookAndFeel.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffe8e8e8));

    for (auto* label : { &deviceLabel, &presetLabel })
    {
        label->setColour (juce::Label::textColourId, juce::Colour (0xffe8e8e8));
        addAndMakeVisible (*label);
    }
    deviceLabel.setText (juce::translate ("Device:"), juce::dontSendNotification);
    presetLabel.setText (juce::translate ("Preset:"), juce::dontSendNotification);

    styleBox (deviceBox);
    // Ids are 1000 for off, 1 for all devices and index + 2 for a single one, so the third device
    // (index 2) has id 4. deviceChanged() reverses this.
    deviceBox.addItem (juce::translate ("Off"), 1000);
    deviceBox.addItem (juce::translate ("All Devices"), 1);
    const auto devices = input.getAvailableInputDevices();
    for (size_t i = 0; i < devices.size(); ++i)
        deviceBox.addItem (devices[i].name, (int) i + 2);
    const auto choice = input.getDeviceChoice();
    if (choice.disabled)
        deviceBox.setSelectedId (1000, juce::dontSendNotification);
    else if (choice.identifier.isNotEmpty())
    {
        // A stored device that is not in the current list matches nothing here and leaves the box
        // without a selection.
        for (size_t i = 0; i < devices.size(); ++i)
            if (devices[i].identifier == choice.identifier)
                deviceBox.setSelectedId ((int) i + 2, juce::dontSendNotification);
    }
    else
        deviceBox.setSelectedId (1, juce::dontSendNotification);
    // The list is captured by value, so an id still leads to the entry the user saw even if
    // devices are plugged in or removed while the popup is open. The handler is attached after the
    // initial selection, which therefore does not reconnect anything.
    deviceBox.onChange = [this, devices] { deviceChanged (devices); };
    addAndMakeVisible (deviceBox);

    styleBox (presetBox);
    rebuildPresetBox();
    presetBox.onChange = [this] { presetChanged(); };
    addAndMakeVisible (presetBox);

    presetActionsButton.setTooltip (juce::translate ("Preset actions"));
    presetActionsButton.onClick = [this] { showPresetMenu(); };
    learnButton.setButtonText (juce::translate (learnActive ? "Done" : "MIDI-Learn"));
    learnButton.onClick = [this] { toggleLearnMode(); };
    monitorButton.setButtonText (juce::translate ("Monitor"));
    monitorButton.setSelected (monitorActive);
    monitorButton.onClick = [this] { toggleMonitorMode(); };
    newPresetButton.setButtonText (juce::translate ("New Preset"));
    newPresetButton.onClick = [this] { showNewPresetDialog(); };
    for (auto* b : { &presetActionsButton, &learnButton, &monitorButton, &newPresetButton })
        addAndMakeVisible (*b);

    monitorView.setMultiLine (true, true);
    monitorView.setReadOnly (true);
    monitorView.setScrollbarsShown (true);
    monitorView.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 11.0f, juce::Font::plain));
    monitorView.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff111111));
    monitorView.setColour (juce::TextEditor::textColourId, juce::Colour (0xff88cc88));
    monitorView.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    // Added hidden; toggleMonitorMode() shows it.
    addChildComponent (monitorView);

    updateModifiedIndicator();
    // Comes last because it triggers resized(), which lays out the children set up above.
    setSize (320, 112);
}

MidiControllerPopup::~MidiControllerPopup()
{
    stopTimer();
    // The look-and-feel is a member, so the component must let go of it before the members are
    // destroyed.
    setLookAndFeel (nullptr);
    if (! inputGone())
        endWhatItStarted();
}

void MidiControllerPopup::closeWithWindow()
{
    // Tests only the port. inputGone() also returns true once the closing flag is raised, which
    // would skip the clean-up at the very moment it is needed.
    if (input.hasControllerInput())
        endWhatItStarted();
}

void MidiControllerPopup::endWhatItStarted()
{
    // While learnActive is set, learn mode outlives the popup: toggleLearnMode() dismisses the
    // call-out on purpose so the user can click targets in the window. Monitoring has no use
    // without the popup's view and always ends.
    if (! learnActive)
        input.setLearnMode (false);
    input.setMonitorEnabled (false);
}

void MidiControllerPopup::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff141414));
}

void MidiControllerPopup::resized()
{
    auto area = getLocalBounds().reduced (8);
    const auto w = area.getWidth();
    auto row1 = area.removeFromTop (24);
    deviceLabel.setBounds (row1.removeFromLeft (50));
    deviceBox.setBounds (row1);
    area.removeFromTop (4);
    auto row2 = area.removeFromTop (24);
    presetLabel.setBounds (row2.removeFromLeft (50));
    presetActionsButton.setBounds (row2.removeFromRight (28));
    presetBox.setBounds (row2);
    area.removeFromTop (4);
    auto row3 = area.removeFromTop (28);
    // At a width of 320 the area is 304, so b is (304 - 8) / 3 = 98. The last button takes what
    // remains, 100, and so absorbs the rounding.
    const auto b = std::max ((w - 8) / 3, 0);
    learnButton.setBounds (row3.removeFromLeft (b));
    row3.removeFromLeft (4);
    newPresetButton.setBounds (row3.removeFromLeft (std::min (b, row3.getWidth())));
    row3.removeFromLeft (4);
    monitorButton.setBounds (row3);
    // Hidden while monitoring, but it keeps its place, so the other two buttons do not move.
    newPresetButton.setVisible (! monitorActive);
    if (monitorActive)
    {
        // In the 312 px layout the log gets 206 px: 296 inside the margins, less 84 for the rows
        // and gaps above and 6 here.
        area.removeFromTop (6);
        monitorView.setBounds (area);
    }
}

juce::Component* MidiControllerPopup::dialogParent()
{
    return getTopLevelComponent();
}

bool MidiControllerPopup::inputGone() const { return gone (windowClosing, input); }

void MidiControllerPopup::deviceChanged (const std::vector<ControllerInputPort::InputDevice>& devices)
{
    if (inputGone())
        return;
    const int id = deviceBox.getSelectedId();
    if (id == 1000)
    {
        // Read before disableInput() changes it, so choosing "Off" twice records one event.
        const bool wasDisabled = input.getDeviceChoice().disabled;
        input.disableInput();
        refreshAfterDeviceChange();
        if (! wasDisabled)
            dispatchConnect ("Disabled MIDI controller input", "off");
        return;
    }
    // An identifier left empty stands for all devices. Id 4 picks devices[2]; an id outside the
    // list also ends up as empty.
    juce::String identifier;
    if (id > 1 && id - 2 < (int) devices.size())
        identifier = devices[(size_t) (id - 2)].identifier;
    // Compared before chooseDevice(), which replaces the stored choice; afterwards the two could
    // no longer be told apart.
    const bool differs = identifier != input.getDeviceChoice().identifier;
    input.chooseDevice (identifier);
    refreshAfterDeviceChange();
    if (differs)
        dispatchConnect ("Connected MIDI controller input", identifier.isEmpty() ? juce::String ("all") : identifier);
}

// Saves, then reads names, preset and modified state again, so the controls match whatever the
// port holds after the switch.
void MidiControllerPopup::refreshAfterDeviceChange()
{
    input.saveMappings();
    rebuildPresetBox();
    syncPresetBox();
    updateModifiedIndicator();
    resized();
}

void MidiControllerPopup::rebuildPresetBox()
{
    // Sends no notification, because clearing the box must not reach presetChanged() and load
    // something.
    presetBox.clear (juce::dontSendNotification);
    presetBox.addSectionHeading (juce::translate ("Built-in"));
    for (int id = 1; id <= 5; ++id)
        presetBox.addItem (juce::translate (builtInTexts[id]), id);
    // Kept as a member because custom ids are 101 plus an index into this list; the third name has
    // id 103. The names and the box items must therefore be replaced together.
    userPresetNames = input.getUserPresetNames();
    if (! userPresetNames.isEmpty())
    {
        presetBox.addSectionHeading (juce::translate ("Custom"));
        for (int i = 0; i < userPresetNames.size(); ++i)
            presetBox.addItem (userPresetNames[i], 101 + i);
    }
    syncPresetBox();
}

void MidiControllerPopup::syncPresetBox()
{
    const auto p = input.getPreset().id;
    // Starting at 1 makes the generic preset the fallback, both for an unknown id and for a user
    // preset whose name is not in the list. That is why the loop begins at 2.
    int id = 1;
    for (int i = 2; i <= 5; ++i)
        if (p == builtInIds[i])
            id = i;
    if (p.startsWith ("user:"))
    {
        // "user:Pads" is looked up as "Pads", here with an exact, case-sensitive comparison.
        const auto name = p.fromFirstOccurrenceOf ("user:", false, false);
        for (int i = 0; i < userPresetNames.size(); ++i)
            if (userPresetNames[i] == name)
                id = 101 + i;
    }
    // Without dontSendNotification this would call presetChanged() and load the preset again over
    // any edited mappings.
    presetBox.setSelectedId (id, juce::dontSendNotification);
    updateModifiedIndicator();
}

void MidiControllerPopup::updateModifiedIndicator()
{
    const bool changed = input.getPreset().modified;
    // Repaints only when the state flips, while the tooltip below is set on each call.
    if (presetActionsButton.selected != changed)
    {
        presetActionsButton.setSelected (changed);
        presetActionsButton.repaint();
    }
    presetActionsButton.setTooltip (juce::translate (changed ? "Preset actions - mappings differ from saved preset"
                                                             : "Preset actions"));
}

// The same refresh as after a device change, but without saving the mappings.
void MidiControllerPopup::refreshAfterPresetChange()
{
    rebuildPresetBox();
    syncPresetBox();
    updateModifiedIndicator();
    resized();
}

void MidiControllerPopup::presetChanged()
{
    if (inputGone())
        return;
    const int id = presetBox.getSelectedId();
    // Ids 1 to 5 index the built-in table and 103 loads userPresetNames[2]. An id of 0, with
    // nothing selected, loads neither.
    if (id >= 1 && id <= 5)
        input.resetToPreset (builtInIds[id]);
    else if (id > 100 && id - 101 < userPresetNames.size())
        input.loadUserPreset (userPresetNames[id - 101]);
    input.saveMappings();
    // Selects what the port now holds, so if the preset did not change, the box returns to the one
    // still in use.
    syncPresetBox();
    updateModifiedIndicator();
}

void MidiControllerPopup::toggleMonitorMode()
{
    // Each toggle switches the other mode off first. The nested call finds this mode inactive, so
    // the two cannot call each other endlessly.
    if (learnActive)
        toggleLearnMode();
    monitorActive = ! monitorActive;
    monitorButton.setButtonText (juce::translate (monitorActive ? "Stop" : "Monitor"));
    monitorButton.setSelected (monitorActive);
    monitorView.setVisible (monitorActive);
    // Only the port call depends on the input; the button, the view and the timer still change
    // when it is gone.
    if (! inputGone())
        input.setMonitorEnabled (monitorActive);
    if (monitorActive)
    {
        monitorView.clear();
        // timerCallback() refreshes the log ten times a second, and only while monitoring is on.
        startTimer (100);
        setSize (320, 312);
    }
    else
    {
        stopTimer();
        setSize (320, 112);
    }
    // setSize() does not call resized() when the size stays the same, and the New Preset button's
    // visibility is updated there.
    resized();
}

void MidiControllerPopup::toggleLearnMode()
{
    if (monitorActive)
        toggleMonitorMode();
    learnActive = ! learnActive;
    learnButton.setButtonText (juce::translate (learnActive ? "Done" : "MIDI-Learn"));
    // learnActive is already set at this point, so a popup destroyed during or after the call
    // leaves learn mode on.
    if (! inputGone())
        input.setLearnMode (learnActive);
    updateModifiedIndicator();
    if (learnActive)
    {
        setSize (320, 342);
        // Closes the call-out so the window's learn targets can be used.
        if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        {
            juce::Component::SafePointer<juce::CallOutBox> safeBox (box);
            // Posted, so that the box is dismissed after this click handler has returned. The
            // SafePointer covers a box that closes in the meantime, and without a call-out around
            // it the popup just stays open.
            WindowWorkers::postIfAlive ({}, [safeBox] {
                if (auto* b = safeBox.getComponent())
                    b->dismiss();
            });
        }
    }
    else if (! inputGone())
    {
        // Leaving the mode drops a learn still waiting for a message before the mappings are
        // saved. The indicator is read again because saving comes after the first update.
        input.cancelLearning();
        input.saveMappings();
        updateModifiedIndicator();
        setSize (320, 112);
    }
}

// An empty u means a built-in preset is active, which can be copied but not renamed or deleted.
// The item ids must match the switch in handlePresetMenuResult().
juce::PopupMenu MidiControllerPopup::buildPresetMenu (const juce::String& u)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    menu.addItem (1, juce::translate ("Rename..."), u.isNotEmpty());
    menu.addItem (2, juce::translate ("Copy to New Preset..."));
    menu.addItem (3, juce::translate ("Delete"), u.isNotEmpty());
    menu.addSeparator();
    menu.addItem (4, quillo::platform::inFileManagerText (TRANS ("Show in {fileManager}")));
    return menu;
}

void MidiControllerPopup::showPresetMenu()
{
    const auto preset = input.getPreset().id;
    // The name is fixed when the menu opens, so the chosen action applies to the preset the menu
    // was opened for, even if another is active by the time the user picks. "user:Pads" gives
    // "Pads"; a built-in id gives an empty string.
    const auto u = preset.startsWith ("user:") ? preset.fromFirstOccurrenceOf ("user:", false, false) : juce::String();
    juce::Component::SafePointer<MidiControllerPopup> safe (this);
    buildPresetMenu (u).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&presetActionsButton),
                                       [safe, u] (int result) {
                                           if (auto* self = safe.getComponent())
                                               self->handlePresetMenuResult (result, u);
                                       });
}

void MidiControllerPopup::handlePresetMenuResult (int result, const juce::String& u)
{
    // Result 0 means the menu was dismissed without a choice.
    if (result == 0 || inputGone())
        return;
    // Local copies for the dialog callbacks, which must not reach through this: the popup can be
    // destroyed while a dialog is open.
    auto* in = &input;
    auto closing = windowClosing;
    juce::Component::SafePointer<juce::Component> top (dialogParent());
    switch (result)
    {
        case 1:
            QuilloMessageDialog::showInput (
                top, juce::translate ("Rename Preset"), juce::translate (nameRules), u, juce::translate ("Rename"),
                juce::translate ("Cancel"), [in, closing, top, u] (bool ok, juce::String text) {
                    if (! ok || gone (closing, *in))
                        return;
                    // The text goes to the port as typed, and its return value decides whether the
                    // name was acceptable. The message needs a parent, so it is skipped when that
                    // has gone.
                    if (! in->renameUserPreset (u, text) && top != nullptr)
                        showPresetMessage (top, NEEDS_TRANS ("Rename Failed"), NEEDS_TRANS ("Choose a valid unused preset name (built-in names are reserved)."));
                });
            break;
        // "Pads" is offered as "Pads Copy", while a built-in preset starts with an empty field.
        case 2: showCopyDialog (u.isNotEmpty() ? u + " Copy" : juce::String()); break;
        case 3:
            QuilloMessageDialog::showOkCancel (top, juce::translate ("Delete Preset?"),
                                               juce::translate ("Delete MIDI preset \"{name}\"?").replace ("{name}", u), juce::translate ("Delete"),
                                               juce::translate ("Cancel"), [in, closing, u] (bool ok) {
                                                   if (! ok || gone (closing, *in))
                                                       return;
                                                   in->deleteUserPreset (u);
                                               });
            break;
        case 4: quillo::platform::revealInFileManager (input.getPresetsFolder()); break;
        default: break;
    }
}

void MidiControllerPopup::showNewPresetDialog()
{
    auto* in = &input;
    auto closing = windowClosing;
    juce::Component::SafePointer<juce::Component> top (dialogParent());
    // Needed besides top because this dialog also updates the popup, if it still exists when the
    // user answers.
    juce::Component::SafePointer<MidiControllerPopup> safe (this);
    QuilloMessageDialog::showInput (top, juce::translate ("New Preset"), juce::translate (nameRules), {}, juce::translate ("Create"),
                                    juce::translate ("Cancel"), [in, closing, top, safe] (bool ok, juce::String text) {
                                        if (! ok || gone (closing, *in))
                                            return;
                                        // The sanitized name is the one checked, saved and logged,
                                        // so the checks cannot pass for a spelling other than the
                                        // one stored.
                                        const auto n = mapping::sanitizePresetName (text);
                                        if (! checkNewName (*in, n, top))
                                            return;
                                        // The checks above do not cover a failed write, so the
                                        // port's result is tested before anything is logged or
                                        // learn mode starts.
                                        if (! in->createEmptyUserPreset (n))
                                        {
                                            if (top != nullptr)
                                                showPresetMessage (top, NEEDS_TRANS ("Create Failed"), NEEDS_TRANS ("Could not create the preset file."));
                                            return;
                                        }
                                        dispatchPresetSaved ("new", n);
                                        if (auto* self = safe.getComponent())
                                        {
                                            // Set directly instead of through toggleLearnMode(),
                                            // which would flip the flag and dismiss the call-out.
                                            // It has to be true before setLearnMode(), or a popup
                                            // closing now would switch learn mode off again.
                                            self->learnActive = true;
                                            self->learnButton.setButtonText (juce::translate ("Done"));
                                            self->setSize (320, 342);
                                        }
                                        // Runs whether or not the popup still exists, so an empty
                                        // preset can be filled at once.
                                        in->setLearnMode (true);
                                        // Looked up again, since the popup may have been destroyed
                                        // during the call above.
                                        if (auto* self = safe.getComponent())
                                            self->refreshAfterPresetChange();
                                    });
}

// Follows the same steps as a new preset, but leaves learn mode as it was and does not touch the
// popup, so no SafePointer to it is captured.
void MidiControllerPopup::showCopyDialog (const juce::String& defaultName)
{
    auto* in = &input;
    auto closing = windowClosing;
    juce::Component::SafePointer<juce::Component> top (dialogParent());
    QuilloMessageDialog::showInput (top, juce::translate ("Copy to New Preset"), juce::translate (nameRules), defaultName,
                                    juce::translate ("Copy"), juce::translate ("Cancel"), [in, closing, top] (bool ok, juce::String text) {
                                        if (! ok || gone (closing, *in))
                                            return;
                                        const auto n = mapping::sanitizePresetName (text);
                                        if (! checkNewName (*in, n, top))
                                            return;
                                        // As with a new preset, a name that passes the checks can
                                        // still fail here, and then no save is recorded.
                                        if (! in->copyToUserPreset (n))
                                        {
                                            if (top != nullptr)
                                                showPresetMessage (top, NEEDS_TRANS ("Copy Failed"), NEEDS_TRANS ("Could not write the preset file."));
                                            return;
                                        }
                                        dispatchPresetSaved ("copy", n);
                                    });
}

void MidiControllerPopup::timerCallback()
{
    if (inputGone())
        return;
    // The whole log is rebuilt on each tick, so entries the port has dropped vanish from the view
    // too. A line reads like "14:05:09", two spaces and the entry's text.
    juce::String text;
    for (const auto& entry : input.getMonitorLog())
        text << juce::Time (entry.timeMs).formatted ("%H:%M:%S") << "  " << entry.text << "\n";
    monitorView.setText (text, false);
    // Setting the text does not follow the newest entry; moving the caret scrolls the view to the
    // last line.
    monitorView.moveCaretToEnd();
}
} // namespace quillo::ui
