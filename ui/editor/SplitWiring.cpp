/*
 * Connects the split panel's requests to the window's own loop, piano roll, transform and stack
 * actions, and registers the panel with the selected-file model. Nothing is wired while the panel
 * is null. The callbacks fetch the panel, the grid and the loop store again on each call instead
 * of keeping pointers from wiring time. Loop edits branch on whether the panel still shows a file
 * other than the selected one.
 */
#include "ui/editor/BrowseEditor.h"

#include "master/processor/MasterProcessor.h"
#include "ui/inspector/SelectedFileModel.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/split/SplitPanel.h"

// The split tool's requests to the window. The window outlives the panel, so the
// callbacks hold it plainly.

void QuilloBrowseEditor::wireSplitPanel()
{
    if (getSplitPanel() == nullptr)
        return;
    auto& panel = *getSplitPanel();
    panel.onStackChanged = [this]
    {
        if (getMidiStackGrid() != nullptr)
            getMidiStackGrid()->refresh();
    };
    // A loop edit belongs to the file the panel shows, which may still be an earlier selection.
    const auto shownOtherFile = [this]() -> juce::String
    {
        const auto& record = getSplitPanel()->currentFile;
        const auto path = record.found ? record.filePath : juce::String();
        // An empty result means that the edit goes to the selected file. With a.mid shown and
        // b.mid selected it returns a.mid's path; with a.mid in both places, or no record found,
        // it returns an empty string.
        return path.isNotEmpty() && path != selectedFile->selectedFilePath ? path : juce::String();
    };
    panel.onLoopChanged = [this, shownOtherFile] (double start, double end)
    {
        const auto other = shownOtherFile();
        if (other.isNotEmpty())
            applyLoopChangedForFile (0, other, start, end);
        else
            applySelectedFileLoopChanged (start, end);
    };
    panel.onLoopReset = [this, shownOtherFile]
    {
        const auto other = shownOtherFile();
        if (other.isNotEmpty())
            applyLoopResetForFile (0, other);
        else
            applySelectedFileLoopReset();
    };
    panel.onOpenPianoRoll = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name,
                                    ThumbLoopAccessor loop, std::optional<TransformChain> chain)
    { openDetailPianoRollOverlay (pattern, file, name, false, std::move (loop), std::nullopt, false, std::move (chain)); };
    panel.onTransformToggled = [this] (SplitTransformPill::Transform transform, bool on)
    {
        switch (transform)
        {
            case SplitTransformPill::Transform::Key: setKeyShiftEnabled (on); break;
            case SplitTransformPill::Transform::Groove: setGrooveEnabled (on); break;
            case SplitTransformPill::Transform::ChordFit: setChordFitEnabled (on); break;
            default: break;
        }
    };
    panel.onSendPartsToStack = [this] (const QuilloDatabase::FileRecord& record, QuilloMasterProcessor::AutoSplitProposal proposal)
    { showAutoSplitOverlay (record, std::move (proposal), true); };
    panel.loopStore = [this] (const juce::String& path) -> std::optional<juce::Range<float>>
    {
        // A missing store and a path without a stored region both give nullopt, so the panel can't
        // tell them apart.
        const auto region = loopRegionStore != nullptr ? loopRegionStore->findRegion (path) : std::nullopt;
        return region ? std::optional<juce::Range<float>> ({ region->start, region->end }) : std::nullopt;
    };

    using Model = quillo::ui::SelectedFileModel;
    // The three handlers are positional: show a record, clear the panel by giving it an empty
    // record, and apply the loop region again. They use the panel without a null check, so they
    // need it to exist when the model calls them.
    selectedFile->panels[Model::Split] = { [this] (const Model::FileRecord& r, const juce::String&) { getSplitPanel()->setFile (r); },
                                           [this] { getSplitPanel()->setFile ({}); },
                                           [this] { getSplitPanel()->applyLoopRegion(); } };
}

