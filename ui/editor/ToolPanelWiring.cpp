#include "ui/editor/BrowseEditor.h"

#include "ui/analysis/AnalysisPanel.h"
#include "ui/drummap/DrumMapPanel.h"
#include "ui/hooks/HooksPanel.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/rhythm/RhythmTransformPanel.h"
#include "ui/toolkit/ToolHelpText.h"

// The window's side of the analysis, hooks and rhythm tools: what their callbacks do,
// which of them is the drawer's active tab, and the audition poll's view of them.

void QuilloBrowseEditor::wireAnalysisPanel()
{
    auto* panel = analysisPanel;
    panel->loopRegions = loopRegionStore.get();
    panel->onPlayToggle = [this]
    {
        if (analysisPanel->hasFile && analysisPanel->fileRecord.id > 0)
            startOrStopAudition (analysisPanel->fileRecord.id);
    };
    panel->onLoopChanged = [this] (double start, double end) { applySelectedFileLoopChanged (start, end); };
    panel->onLoopReset = [this] { applySelectedFileLoopReset(); };
    panel->onOpenDetail = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name, ThumbLoopAccessor loop)
    {
        const bool selected = file.getFullPathName() == analysisPanel->fileRecord.filePath;
        openDetailPianoRollOverlay (pattern, file, name, selected, std::move (loop), std::nullopt, false, std::nullopt);
    };
    panel->onShowInBrowser = [this] (juce::int64 id) { revealFileInList (id); };
    tellToolPanelsActiveTab();
}

void QuilloBrowseEditor::wireHooksPanel()
{
    auto* panel = hooksPanel;
    panel->loopRegionStore = loopRegionStore.get();
    panel->onToggleFileAudition = [this]
    {
        if (hooksPanel->hasFile && hooksPanel->record.id > 0)
            startOrStopAudition (hooksPanel->record.id);
    };
    // A hook card's own file is a plain file, not the library row.
    panel->onOpenPianoRoll = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name, ThumbLoopAccessor loop, double)
    {
        const bool selected = file.getFullPathName() == hooksPanel->record.filePath;
        openDetailPianoRollOverlay (pattern, file, name, selected, std::move (loop), std::nullopt, false, std::nullopt);
    };
    panel->onLoopRegionChanged = [this] (double start, double end) { applySelectedFileLoopChanged (start, end); };
    panel->onLoopRegionCleared = [this] { applySelectedFileLoopReset(); };
    panel->onSetAuditionLoop = [this] (double start, double end) { applySelectedFileLoopChanged (start, end); };
    tellToolPanelsActiveTab();
}

void QuilloBrowseEditor::tellToolPanelsActiveTab()
{
    using Tool = quillo::ui::ToolHelpText::Tool;
    if (analysisPanel != nullptr)
        analysisPanel->setActiveTab (activeDrawerTab == (int) Tool::Analysis);
    if (hooksPanel != nullptr)
        hooksPanel->setActiveTool (activeDrawerTab == (int) Tool::Hooks);
    if (rhythmPanel != nullptr)
    {
        const bool nowActive = activeDrawerTab == (int) Tool::RhythmTransform;
        const bool became = nowActive && ! rhythmPanel->active;
        rhythmPanel->active = nowActive;
        if (became && rhythmPanel->hasFile)
            rhythmPanel->maybeDispatch();
    }
}

void QuilloBrowseEditor::updateToolPanelPlayheads (const quillo::master::AuditionStateReport::AuditionState& state)
{
    if (hooksPanel != nullptr)
        hooksPanel->updateAudition (state);
    if (drumMapPanel != nullptr)
        drumMapPanel->updateAudition (state.playing && live.selectedFileId > 0 && state.dbId == live.selectedFileId,
                                      drumMapOnlyAudition, state.progress, state.lengthBeats);
    if (analysisPanel != nullptr)
    {
        const auto id = analysisPanel->fileRecord.id;
        const bool playing = state.playing && id > 0 && state.dbId == id;
        analysisPanel->setPlaying (playing);
        analysisPanel->thumbnail.gutter.setPlaying (playing);
        const float position = playing ? juce::jlimit (-1.0f, 1.0f, state.progress) : -1.0f;
        const double axis = playing ? state.lengthBeats : 0.0;
        if (position != analysisPanel->thumbnail.playheadFraction || axis != analysisPanel->thumbnail.playbackAxisBeats)
        {
            analysisPanel->thumbnail.playheadFraction = position;
            analysisPanel->thumbnail.playbackAxisBeats = axis;
            analysisPanel->thumbnail.repaint();
        }
        const juce::int64 browserId = state.playing && state.dbId > 0 ? state.dbId : -1;
        analysisPanel->updateSimilarPlayback (browserId, state.playing ? state.progress : -1.0f, state.lengthBeats);
    }
}
