/*
 * Joins the MidiStack grid view to its window in both directions. Commands and the grid-changed
 * event come in and become calls on the view; the view's own callbacks go out as commands, an
 * event or lookups once wire() has run. Handlers are registered at construction, while the
 * callbacks, the slow-tick refresh and the loop store are joined by separate calls.
 */
#include "ui/shell/drawer/GridController.h"

#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/session/FileSelection.h"
#include "ui/session/LibraryPort.h"
#include "ui/shell/drawer/MidiStackEditorActions.h"
#include "ui/session/BrowseCommands.h"
#include "ui/session/DetailRollCommands.h"
#include "ui/session/DrawerCommands.h"
#include "ui/session/HeaderCommands.h"
#include "ui/session/SidebarCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowEvents.h"
#include "ui/toolkit/ToolHelpText.h"

namespace quillo::ui
{
GridController::GridController (WindowContext& c, FileSelection& selected, NotePatternCache& patternCache)
    : context (c),
      selection (selected),
      view (std::make_unique<MidiStackGridComponent> (c.grid, c.tools, c.library, c.output, c.controllerInput, patternCache, c.workers, c.lifetime))
{
    // The actions get a getter rather than the view itself, so each use reads the current pointer.
    // They are declared after the view and so are destroyed before it.
    actions = std::make_unique<MidiStackEditorActions> (
        MidiStackEditorActions::Owner { c.grid, c.library, c.editor, [this] { return view.get(); }, c.lifetime, c.workers });
    // Comes last because the handlers dereference the view as soon as a command or event arrives.
    handleCommands();
}

// Defaulted here because the header only forward-declares the view and actions types, and
// unique_ptr needs them complete to delete them. Members go in reverse order, so the command
// handlers are released before the view they call.
GridController::~GridController() = default;

void GridController::handleCommands()
{
    auto& c = context.commands;
    commandHandlers.push_back (context.events.gridChanged.subscribe ([this] (const GridChange&) { view->refresh(); }));
    commandHandlers.push_back (c.handle<command::AutoFillGridColumn> ([this] (const auto& v) { view->autoFillColumn (v.column); }));
    commandHandlers.push_back (c.handle<command::FlashGridCell> ([this] (const auto& v) { view->flashCell (v.row, v.column); }));
    commandHandlers.push_back (c.handle<command::AutoAssignGridRows> ([this] (const auto&) { view->autoAssignAllRows(); }));
    // Answers with the address of the view's own snapshot, not a copy, so the pointer is good no
    // longer than the view.
    commandHandlers.push_back (c.handle<command::ShownGridSnapshot> ([this] (const auto&) { return &view->getSnapshot(); }));
    commandHandlers.push_back (c.handle<command::ToggleGridCell> ([this] (const auto& v) { view->toggleCellPlayback (v.row, v.column); }));
    commandHandlers.push_back (c.handle<command::GridCellPattern> ([this] (const auto& v) -> std::optional<NotePattern>
    {
        // The view may build the pattern in scratch and return a pointer to it, so the result is
        // copied into the optional before scratch goes out of scope.
        NotePattern scratch;
        if (const auto* pattern = view->getCellDisplayPattern (v.row, v.column, scratch))
            return *pattern;
        return std::nullopt;
    }));
}

// The grid's callbacks that need more of the window than a call: the selected file,
// a file's loop in beats, the tools a cell goes to, the cell detail roll, Key Shift,
// the controller call-out and the refresh of an open cell roll.
void GridController::wire()
{
    auto& grid = *view;
    auto& commands = context.commands;
    grid.getSelectedLibraryFileId = [this] { return (int64_t) selection.fileId(); };
    grid.onRevealInLibrary = [&commands] (int64_t id) { commands.perform (command::RevealInLibrary { id }); };
    grid.onRateLibraryFile = [&commands] (int64_t id, int rating) { commands.perform (command::RateFile { id, rating }); };
    grid.onSendToVariations = [&commands] (const MidiStack::Cell& cell)
    { commands.perform (command::OpenCellInTool { cell, (int) ToolHelpText::Tool::Variations }); };
    grid.onSendToSplit = [&commands] (const MidiStack::Cell& cell)
    { commands.perform (command::OpenCellInTool { cell, (int) ToolHelpText::Tool::Split }); };
    grid.onShowSetMenu = [this] { actions->showMidiStackSetMenu(); };
    grid.getLoopRegionBeats = [this] (int64_t id) { return loopRegionBeatsForFile (id); };
    grid.onKeyShiftToggled = [&commands] (bool on) { commands.perform (command::SetKeyShiftEnabled { on }); };
    grid.onShowMidiController = [this]
    { context.commands.perform (command::ShowMidiControllerPopover { view->getMidiControllerButton().getScreenBounds() }); };
    grid.onOpenLargePreview = [&commands] (const NotePattern& pattern, juce::File file, juce::String name, int row, int column, double beats)
    {
        // Read before the call below moves the file: the braces are evaluated left to right, so
        // the stack context would otherwise take its path from a moved-from file.
        const auto path = file.getFullPathName();
        commands.perform (command::OpenDetailRoll { pattern, std::move (file), std::move (name), false, {},
                                                    StackCellContext { row, column, beats, path }, false, std::nullopt });
    };
    grid.onCellDisplayPatternsChanged = [&events = context.events] { events.patternsChanged.raise (PatternChange { PatternChange::What::cell }); };
}

// Start and end are stored as fractions of the file's length in beats. With an axis of 16 beats, a
// region from 0.25 to 0.75 gives (4, 8): start at beat 4, length 8.
std::pair<double, double> GridController::loopRegionBeatsForFile (juce::int64 fileId) const
{
    // The store stays null until joinLoopRegions() hands it over, so requests before that answer
    // as if no loop were set.
    if (fileId <= 0 || loopRegions == nullptr)
        return { 0.0, 0.0 };
    const auto path = context.library.getLibraryFileById (fileId).filePath;
    const auto region = path.isNotEmpty() ? loopRegions->findRegion (path) : std::nullopt;
    // A region over the whole file counts as no loop.
    if (! region || region->coversWholeFile())
        return { 0.0, 0.0 };
    const double axis = context.commands.perform (command::LoopAxisBeats { fileId, path });
    if (axis <= 0.0)
        return { 0.0, 0.0 };
    return { region->start * axis, (region->end - region->start) * axis };
}

// Each call adds another subscription, so calling it twice would refresh the view twice per tick.
void GridController::followPoll (WindowEvents& events)
{
    pollSubscriptions.push_back (events.slowTick.subscribe ([this] (const PollTick&) { view->refresh(); }));
}
} // namespace quillo::ui
