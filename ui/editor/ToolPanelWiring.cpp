/*
 * Connects the analysis and hooks panels to the window's audition, loop and piano roll actions,
 * and passes each audition state on to the hooks, drum map and analysis panels. Both wiring
 * methods need their panel and the drawer to exist, and end by having the drawer tell its panels
 * the active tab. The playhead update instead skips a panel that is missing. Loop edits from both
 * panels go to the selected file, while the play buttons use the file the panel itself holds.
 */
#include "ui/editor/BrowseEditor.h"

#include "ui/analysis/AnalysisPanel.h"
#include "ui/drummap/DrumMapPanel.h"
#include "ui/hooks/HooksPanel.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/rhythm/RhythmTransformPanel.h"
#include "ui/shell/ToolDrawer.h"

// The window's side of the analysis, hooks and rhythm tools: what their callbacks do,
// and the audition poll's view of them.

void QuilloBrowseEditor::wireAnalysisPanel()
{
    auto* panel = getAnalysisPanel();
    // The panel gets a plain pointer and the window keeps ownership, so the store must stay alive
    // as long as the panel uses it.
    panel->loopRegions = loopRegionStore.get();
    panel->onPlayToggle = [this]
    {
        // The file is looked up at the click; without one, or with an id that is not positive, the
        // button does nothing.
        if (getAnalysisPanel()->hasFile && getAnalysisPanel()->fileRecord.id > 0)
            startOrStopAudition (getAnalysisPanel()->fileRecord.id);
    };
    panel->onLoopChanged = [this] (double start, double end) { applySelectedFileLoopChanged (start, end); };
    panel->onLoopReset = [this] { applySelectedFileLoopReset(); };
    panel->onOpenDetail = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name, ThumbLoopAccessor loop)
    {
        // The panel can open a pattern of another file, so only an exact match with its own
        // record's path counts as selected.
        const bool selected = file.getFullPathName() == getAnalysisPanel()->fileRecord.filePath;
        openDetailPianoRollOverlay (pattern, file, name, selected, std::move (loop), std::nullopt, false, std::nullopt);
    };
    panel->onShowInBrowser = [this] (juce::int64 id) { revealFileInList (id); };
    drawer->tellPanelsActiveTab();
}

void QuilloBrowseEditor::wireHooksPanel()
{
    auto* panel = getHooksPanel();
    panel->loopRegionStore = loopRegionStore.get();
    panel->onToggleFileAudition = [this]
    {
        if (getHooksPanel()->hasFile && getHooksPanel()->record.id > 0)
            startOrStopAudition (getHooksPanel()->record.id);
    };
    // A hook card's own file is a plain file, not the library row.
    panel->onOpenPianoRoll = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name, ThumbLoopAccessor loop, double)
    {
        const bool selected = file.getFullPathName() == getHooksPanel()->record.filePath;
        openDetailPianoRollOverlay (pattern, file, name, selected, std::move (loop), std::nullopt, false, std::nullopt);
    };
    panel->onLoopRegionChanged = [this] (double start, double end) { applySelectedFileLoopChanged (start, end); };
    panel->onLoopRegionCleared = [this] { applySelectedFileLoopReset(); };
    // Setting the audition loop from a hook takes the same route as a loop edit, so it changes the
    // selected file's loop too.
    panel->onSetAuditionLoop = [this] (double start, double end) { applySelectedFileLoopChanged (start, end); };
    drawer->tellPanelsActiveTab();
}

void QuilloBrowseEditor::updateToolPanelPlayheads (const quillo::master::AuditionStateReport::AuditionState& state)
{
    if (getHooksPanel() != nullptr)
        getHooksPanel()->updateAudition (state);
    // The drum map is matched against the window's selection. Requiring an id above 0 keeps
    // "nothing selected" from matching an audition without a library id.
    if (getDrumMapPanel() != nullptr)
        getDrumMapPanel()->updateAudition (state.playing && live.selectedFileId > 0 && state.dbId == live.selectedFileId,
                                      drumMapOnlyAudition, state.progress, state.lengthBeats);
    if (getAnalysisPanel() != nullptr)
    {
        const auto id = getAnalysisPanel()->fileRecord.id;
        const bool playing = state.playing && id > 0 && state.dbId == id;
        getAnalysisPanel()->setPlaying (playing);
        getAnalysisPanel()->thumbnail.gutter.setPlaying (playing);
        // -1 stands for no playhead. A progress of 0.25 is passed on as 0.25 if the panel's file
        // is playing, but gives -1 if another file is.
        const float position = playing ? juce::jlimit (-1.0f, 1.0f, state.progress) : -1.0f;
        const double axis = playing ? state.lengthBeats : 0.0;
        // The exact comparison limits repaints to updates that really move the playhead or change
        // the axis.
        if (position != getAnalysisPanel()->thumbnail.playheadFraction || axis != getAnalysisPanel()->thumbnail.playbackAxisBeats)
        {
            getAnalysisPanel()->thumbnail.playheadFraction = position;
            getAnalysisPanel()->thumbnail.playbackAxisBeats = axis;
            getAnalysisPanel()->thumbnail.repaint();
        }
        // The similar files are matched against whatever library file is playing, not only the
        // panel's own; -1 means none.
        const juce::int64 browserId = state.playing && state.dbId > 0 ? state.dbId : -1;
        getAnalysisPanel()->updateSimilarPlayback (browserId, state.playing ? state.progress : -1.0f, state.lengthBeats);
    }
}
