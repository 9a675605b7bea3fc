/*
 * Turns key presses in the plugin window into commands, or declines them by returning false.
 * keyPressed takes the window's own keys first and leaves the rest to commandKeyPressed, which
 * also serves the top-level window that followTopLevel listens on. Keys for the file table pass
 * through handleFileTableKey, which is reached both from keyPressed and through a FileTableKey
 * command. Both ways share handleSpaceKey, whose choice depends on where the last click landed.
 */
#include "ui/shell/window/WindowKeys.h"

#include "app/log/QuilloLog.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/session/ControllerInputPort.h"
#include "ui/shell/window/ProcessorCallbacks.h"
#include "ui/session/AuditionCommands.h"
#include "ui/session/BrowseCommands.h"
#include "ui/session/CardCommands.h"
#include "ui/session/GalaxyCommands.h"
#include "ui/session/KeyCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowEvents.h"
#include "ui/session/WindowModel.h"

namespace quillo::ui
{
WindowKeys::WindowKeys (WindowContext& c, juce::TextEditor& search, juce::Component* gridArea)
    : context (c), editor (c.editor), searchField (search), textFocusRelease (c.editor)
{
    lastClickArea.watched = gridArea;
    editor.addMouseListener (&lastClickArea, true);
    editor.addMouseListener (&textFocusRelease, true);
    commandHandlers.push_back (context.commands.handle<command::FileTableKey> ([this] (const command::FileTableKey& v)
    { return handleFileTableKey (v.key); }));
}

WindowKeys::~WindowKeys()
{
    // The target is a weak reference: if the host's window went first it reads null and there is
    // nothing to remove.
    if (auto* top = keyListenerTarget.get())
        top->removeKeyListener (this);
    editor.removeMouseListener (&lastClickArea);
    editor.removeMouseListener (&textFocusRelease);
}

// Call again whenever the editor's parents may have changed; a repeat with the same top-level
// window returns early, so the listener is not added twice.
void WindowKeys::followTopLevel()
{
    auto* top = editor.getTopLevelComponent();
    if (keyListenerTarget.get() == top)
        return;
    if (auto* old = keyListenerTarget.get())
        old->removeKeyListener (this);
    keyListenerTarget = nullptr;
    // An editor without a parent is its own top level; no listener is added then and the target
    // stays null.
    if (top != &editor)
    {
        top->addKeyListener (this);
        keyListenerTarget = top;
    }
}

bool WindowKeys::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();
    const bool noModifiers = ! mods.isAnyModifierKeyDown();

    if (code == juce::KeyPress::escapeKey && noModifiers)
        return endMidiLearn();
    if (code == juce::KeyPress::spaceKey && noModifiers)
    {
        // A focused text field keeps Space, so that it can be typed there.
        if (dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr)
            return false;
        return handleSpaceKey();
    }
    if (mods.isCommandDown() && (code == 'F' || code == 'f'))
    {
        searchField.grabKeyboardFocus();
        searchField.selectAll();
        return true;
    }
    auto* table = context.model.browseSource().shownTable();
    if ((code == juce::KeyPress::upKey || code == juce::KeyPress::downKey) && noModifiers && table != nullptr)
    {
        if (handleFileTableKey (key))
            return true;
        // The list's own navigation, so the selection moves while a button holds the focus.
        return table->juce::TableListBox::keyPressed (key);
    }
    return commandKeyPressed (key);
}

bool WindowKeys::commandKeyPressed (const juce::KeyPress& key)
{
    // The key code or the typed character may name the comma, as keyboard layouts differ in which
    // one does.
    const auto lower = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());
    const bool comma = key.getKeyCode() == ',' || lower == ',';
    // The flags must equal the command modifier exactly: Cmd+Shift+comma carries two flags and is
    // declined.
    if (comma && key.getModifiers().getRawFlags() == juce::ModifierKeys::commandModifier
        && juce::Component::getCurrentlyModalComponent() == nullptr)
    {
        context.commands.perform (command::ShowSettings {});
        return true;
    }
    return false;
}

bool WindowKeys::endMidiLearn()
{
    if (! context.controllerInput.endControllerLearn())
        return false;
    context.events.controllerChanged.raise (ControllerChange { ControllerChange::What::learnEnded });
    return true;
}

// Space goes to the grid, then to the selected row of the file list, then to the galaxy's
// selection. The first that applies decides: a selected row without a usable id returns false and
// does not fall through to the galaxy.
bool WindowKeys::handleSpaceKey()
{
    auto* grid = lastClickArea.watched.getComponent();
    if (lastClickArea.lastClickInside && grid != nullptr && grid->isShowing())
    {
        QuilloLog::write ("Space: MidiStack play/stop");
        ProcessorCallbacks::playOrStopStack (context.grid);
        context.events.gridChanged.raise (GridChange {});
        return true;
    }
    auto* model = context.model.browseSource().shownList();
    if (model == nullptr)
        return false;
    auto& table = *context.model.browseSource().shownTable();
    const auto selected = table.getSelectedRows();
    if (! selected.isEmpty())
    {
        const int last = table.getLastRowSelected();
        // The row selected last wins while it is still selected, otherwise the lowest one: with
        // rows 2, 5 and 9 selected and 5 the last, row 5 plays; once 5 is deselected, row 2 does.
        const int row = selected.contains (last) ? last : selected[0];
        const auto* r = model->rows().rowAt (row);
        if (r == nullptr || r->id < 1)
            return false;
        context.commands.perform (command::StartOrStopAudition { r->id });
        return true;
    }
    if (const auto id = context.commands.perform (command::PlayableGalaxySelection {}); id > 0)
    {
        QuilloLog::write ("[Galaxy] Space: play/stop galaxy selection fileId " + juce::String (id) + " (not in the file list)");
        context.commands.perform (command::StartOrStopAudition { id });
        return true;
    }
    return false;
}

bool WindowKeys::handleFileTableKey (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isAnyModifierKeyDown())
        return endMidiLearn();
    // Ctrl is the command key here, so this row also declines Ctrl with the digits.
    if (mods.isShiftDown() || mods.isAltDown() || mods.isCommandDown())
        return false;
    if (key.getKeyCode() == juce::KeyPress::spaceKey)
        return ! mods.isCtrlDown() && handleSpaceKey();

    const int code = key.getKeyCode();
    auto* model = context.model.browseSource().shownList();
    // Only 0 to 5 are ratings; the digit's distance from '0' gives the stars, so '3' gives 3 and
    // '0' gives 0.
    if (code < '0' || code > '5' || model == nullptr)
        return false;
    const int stars = code - '0';
    auto& table = *context.model.browseSource().shownTable();
    const auto selection = table.getSelectedRows();
    // The ids are collected before the command runs; rows without a positive id are left out, and
    // if none remains the key counts as unused.
    std::vector<std::int64_t> ids;
    for (int i = 0; i < selection.size(); ++i)
        if (const auto* r = model->rows().rowAt (selection[i]); r != nullptr && r->id > 0)
            ids.push_back (r->id);
    if (ids.empty())
        return false;
    context.commands.perform (command::RateFiles { std::move (ids), stars });
    // Puts back the selection taken before the rating, without telling listeners of a change.
    table.setSelectedRows (selection, juce::dontSendNotification);
    return true;
}
} // namespace quillo::ui
