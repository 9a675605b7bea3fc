// The window's keys: its own, the file table's key map, Space and the last-click tracker.
#include "ui/editor/BrowseEditor.h"

#include "app/log/QuilloLog.h"
#include "master/controller/MidiInputAdapter.h"
#include "master/processor/MasterProcessor.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/shell/BrowseController.h"
#include "ui/shell/BrowseEdits.h"
#include "ui/shell/GalaxyController.h"
#include "ui/shell/LastClickArea.h"
#include "ui/midistack/MidiStackGridComponent.h"

void QuilloBrowseEditor::buildLastClickArea()
{
    lastClickArea = std::make_unique<LastClickArea>();
    // Read once, so the grid has to exist by now to be watched.
    lastClickArea->watched = getMidiStackGrid();
    // The second argument includes nested children, so clicks on controls deep in the window reach
    // the tracker too.
    addMouseListener (lastClickArea.get(), true);
}

// Tries the window's own keys from most to least specific and gives the rest to the listener
// overload. Returning false lets the key travel on, so a branch returns true just when it did
// something.
bool QuilloBrowseEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();
    const bool noModifiers = ! mods.isAnyModifierKeyDown();

    if (code == juce::KeyPress::escapeKey && noModifiers)
        return endMidiLearn();
    if (code == juce::KeyPress::spaceKey && noModifiers)
    {
        // While a text field has the focus, Space is a character to type and must not start
        // playback.
        if (dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr)
            return false;
        return handleSpaceKey();
    }
    // Both cases are tested because the key code may arrive as either letter.
    if (mods.isCommandDown() && (code == 'F' || code == 'f'))
    {
        searchField.grabKeyboardFocus();
        searchField.selectAll();
        return true;
    }
    if ((code == juce::KeyPress::upKey || code == juce::KeyPress::downKey) && noModifiers && fileTable != nullptr)
    {
        if (handleFileTableKey (key))
            return true;
        // The list's own navigation, so the selection moves while a button holds the focus.
        return fileTable->juce::TableListBox::keyPressed (key);
    }
    return keyPressed (key, this);
}

bool QuilloBrowseEditor::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Cmd+comma (Ctrl here) alone, and only while no modal card is up.
    const auto lower = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());
    // The key code or the typed character is enough, as some keyboard layouts report the comma by
    // just one of them.
    const bool comma = key.getKeyCode() == ',' || lower == ',';
    // The raw flags are compared as a whole, so an added Shift or Alt, or a held mouse button,
    // makes the test fail.
    if (comma && key.getModifiers().getRawFlags() == juce::ModifierKeys::commandModifier
        && juce::Component::getCurrentlyModalComponent() == nullptr)
    {
        showSettings();
        return true;
    }
    return false;
}

// Returns true only if learning was on and has been ended, so Escape stays free for others at
// other times.
bool QuilloBrowseEditor::endMidiLearn()
{
    auto* adapter = processorRef.getMidiInputAdapter();
    if (adapter == nullptr || ! adapter->getLearnState().learnMode)
        return false;
    // Counts the change, releases an armed target and tells both listener lists.
    adapter->setLearnMode (false);
    updateLeftButtons();
    return true;
}

// Picks what Space plays, in this order: the MidiStack if it was clicked last and is on screen,
// then the selected list row, then the galaxy's selection. The first that applies decides.
bool QuilloBrowseEditor::handleSpaceKey()
{
    if (lastClickArea != nullptr && lastClickArea->lastClickInside && getMidiStackGrid() != nullptr && getMidiStackGrid()->isShowing())
    {
        QuilloLog::write ("Space: MidiStack play/stop");
        triggerPlayStop();
        getMidiStackGrid()->refresh();
        return true;
    }
    if (liveModel == nullptr)
        return false;
    const auto selected = fileTable->getSelectedRows();
    if (! selected.isEmpty())
    {
        const int last = fileTable->getLastRowSelected();
        // The last row selected may have been deselected since. With rows 3, 5 and 7 selected and
        // 9 as the last, row 3 is played.
        const int row = selected.contains (last) ? last : selected[0];
        const auto* r = liveModel->rowAt (row);
        // A selected row without a usable library id ends the search here; the galaxy isn't asked.
        if (r == nullptr || r->id < 1)
            return false;
        startOrStopAudition (r->id);
        return true;
    }
    // Reached only with an empty list selection, and only on tab 1.
    if (centerTab == 1 && galaxy != nullptr)
    {
        const auto& view = galaxy->getView();
        const auto id = view.selectedFileId;
        // The id must still belong to a point in the view, so a selection left over from earlier
        // points isn't played.
        if (id > 0 && view.findPoint (id) != nullptr)
        {
            QuilloLog::write ("[Galaxy] Space: play/stop galaxy selection fileId " + juce::String (id) + " (not in the file list)");
            startOrStopAudition (id);
            return true;
        }
    }
    return false;
}

// Called by keyPressed() for the arrows as well, which it declines so that the list's own
// navigation can have them.
bool QuilloBrowseEditor::handleFileTableKey (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isAnyModifierKeyDown())
        return endMidiLearn();
    // Ctrl is the command key here, so this row also declines Ctrl with the digits.
    if (mods.isShiftDown() || mods.isAltDown() || mods.isCommandDown())
        return false;
    // Where Ctrl is separate from the command key it gets this far, and Ctrl+Space is declined.
    if (key.getKeyCode() == juce::KeyPress::spaceKey)
        return ! mods.isCtrlDown() && handleSpaceKey();

    const int code = key.getKeyCode();
    if (code < '0' || code > '5' || liveModel == nullptr)
        return false;
    // '0' gives 0 stars and '5' gives 5.
    const int stars = code - '0';
    const auto selection = fileTable->getSelectedRows();
    std::vector<std::int64_t> ids;
    // Rows that are missing or have no library id are skipped, so a mixed selection rates the
    // rest.
    for (int i = 0; i < selection.size(); ++i)
        if (const auto* r = liveModel->rowAt (selection[i]); r != nullptr && r->id > 0)
            ids.push_back (r->id);
    if (ids.empty())
        return false;
    browse->edits().rateFiles (ids, stars);
    // Puts the row selection back as it was before rating, without a notification, so the
    // selection handlers don't run for what the user didn't change.
    fileTable->setSelectedRows (selection, juce::dontSendNotification);
    return true;
}
