/*
 * Owns the MIDI grid's view and its menu actions and links the view to the rest of the window. The
 * constructor only builds the two; wire() then sets the view's callbacks, and followPoll() makes
 * it refresh on the slow tick. Most callbacks pass straight to the window, while a file's loop is
 * converted to beats here.
 */
#include "ui/shell/GridController.h"

#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/session/LibraryPort.h"
#include "ui/shell/MidiStackEditorActions.h"

namespace quillo::ui
{
GridController::GridController (juce::Component& parent, GridPort& grid, ToolSettingsPort& tools, LibraryPort& libraryPort,
                                OutputPort& output, NotePatternCache& patternCache, std::shared_ptr<std::atomic<bool>> closedFlag,
                                Window callbacks)
    : library (libraryPort),
      window (std::move (callbacks)),
      view (std::make_unique<MidiStackGridComponent> (grid, tools, libraryPort, output, patternCache))
{
    // The actions get a function that looks the view up when needed, and the view has been created
    // by the initialiser list before this runs.
    actions = std::make_unique<MidiStackEditorActions> (
        MidiStackEditorActions::Owner { grid, libraryPort, parent, [this] { return view.get(); }, std::move (closedFlag) });
}

// Defined where both owned types are complete, as their unique_ptr members require.
GridController::~GridController() = default;

// The grid's callbacks that need more of the window than a call: the selected file,
// a file's loop in beats, the tools a cell goes to, the cell detail roll, Key Shift,
// the controller call-out and the refresh of an open cell roll.
void GridController::wire()
{
    auto& grid = *view;
    grid.getSelectedLibraryFileId = [this] { return (int64_t) window.selectedFileId(); };
    grid.onRevealInLibrary = [this] (int64_t id) { window.revealFileInList (id); };
    grid.onRateLibraryFile = [this] (int64_t id, int rating) { window.rateLibraryFile (id, rating); };
    // The flag picks the tool: true opens the cell in Variations, false in Split.
    grid.onSendToVariations = [this] (const MidiStack::Cell& cell) { window.openCellInTool (cell, true); };
    grid.onSendToSplit = [this] (const MidiStack::Cell& cell) { window.openCellInTool (cell, false); };
    grid.onShowSetMenu = [this] { actions->showMidiStackSetMenu(); };
    grid.getLoopRegionBeats = [this] (int64_t id) { return loopRegionBeatsForFile (id); };
    grid.onKeyShiftToggled = [this] (bool on) { window.setKeyShiftEnabled (on); };
    grid.onShowMidiController = [this] { window.showMidiControllerPopover (view->getMidiControllerButton().getScreenBounds()); };
    grid.onOpenLargePreview = [this] (const NotePattern& pattern, juce::File file, juce::String name, int row, int column, double beats)
    {
        // The path must be copied first: the file is moved in the same call, and the order in
        // which arguments are evaluated is not fixed.
        const auto path = file.getFullPathName();
        window.openCellRoll (pattern, std::move (file), std::move (name), StackCellContext { row, column, beats, path });
    };
    grid.onCellDisplayPatternsChanged = [this] { window.cellDisplayPatternsChanged(); };
}

// Returns the loop's start and length in beats, not its end. A pair of zeros stands for no loop,
// whether the file, its region or its length in beats is missing.
std::pair<double, double> GridController::loopRegionBeatsForFile (juce::int64 fileId) const
{
    auto* loopRegionStore = window.loopRegions();
    if (fileId <= 0 || loopRegionStore == nullptr)
        return { 0.0, 0.0 };
    const auto path = library.getLibraryFileById (fileId).filePath;
    const auto region = path.isNotEmpty() ? loopRegionStore->findRegion (path) : std::nullopt;
    // A region over the whole file is no loop.
    if (! region || (region->start <= 0.0001f && region->end >= 0.9999f))
        return { 0.0, 0.0 };
    const double axis = window.loopAxisBeats (fileId, path);
    if (axis <= 0.0)
        return { 0.0, 0.0 };
    // The region is stored as fractions of the file: 0.25 to 0.75 over 16 beats gives a start of 4
    // and a length of 8.
    return { region->start * axis, (region->end - region->start) * axis };
}

void GridController::followPoll (WindowEvents& events)
{
    // Each call adds a subscription, so calling this twice would refresh the view twice per tick.
    pollSubscriptions.push_back (events.slowTick.subscribe ([this] (const PollTick&) { view->refresh(); }));
}
} // namespace quillo::ui
