#include "ui/editor/BrowseEditor.h"

#include "core/audition/TransformChain.h"
#include "core/midi/NotePattern.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/notes/LoopRegionStore.h"

// The grid's callbacks that need more of the window than a call: a file's loop in
// beats, the cell detail roll, Key Shift, the controller call-out and the refresh of
// an open cell roll.

void QuilloBrowseEditor::wireGridWindowCallbacks()
{
    if (midiStackGrid == nullptr)
        return;
    auto& grid = *midiStackGrid;
    grid.getLoopRegionBeats = [this] (int64_t id) { return loopRegionBeatsForFile (id); };
    grid.onKeyShiftToggled = [this] (bool on) { setKeyShiftEnabled (on); };
    grid.onShowMidiController = [this]
    {
        if (midiStackGrid != nullptr)
            showMidiControllerPopover (midiStackGrid->getMidiControllerButton().getScreenBounds());
    };
    grid.onOpenLargePreview = [this] (const NotePattern& pattern, juce::File file, juce::String name, int row, int column, double beats)
    {
        openDetailPianoRollOverlay (pattern, file, std::move (name), false, {},
                                    StackCellContext { row, column, beats, file.getFullPathName() }, false, std::nullopt);
    };
    grid.onCellDisplayPatternsChanged = [this] { refreshDetailRollOfStackCell(); };
}

std::pair<double, double> QuilloBrowseEditor::loopRegionBeatsForFile (juce::int64 fileId) const
{
    if (fileId <= 0 || loopRegionStore == nullptr)
        return { 0.0, 0.0 };
    const auto path = processorRef.getLibraryOperations().getLibraryFileById (fileId).filePath;
    const auto region = path.isNotEmpty() ? loopRegionStore->findRegion (path) : std::nullopt;
    // A region over the whole file is no loop.
    if (! region || (region->start <= 0.0001f && region->end >= 0.9999f))
        return { 0.0, 0.0 };
    const double axis = loopExportAxisBeats (fileId, path, nullptr);
    if (axis <= 0.0)
        return { 0.0, 0.0 };
    return { region->start * axis, (region->end - region->start) * axis };
}
