#include "ui/editor/BrowseEditor.h"

#include "app/activity/QuilloActivity.h"
#include "master/processor/MasterProcessor.h"
#include "ui/shell/ToolDrawer.h"
#include "ui/groove/GroovePanel.h"
#include "ui/inspector/SelectedFileModel.h"
#include "ui/notes/DetailPianoRollOverlay.h"
#include "ui/session/SessionPoll.h"

// The groove tool's share of the window: its callbacks, the re-audition request after
// an edit (the poll coalesces it), the pull after an outside change and the preview's playhead.

void QuilloBrowseEditor::wireGroovePanel()
{
    if (getGroovePanel() == nullptr)
        return;
    auto& panel = *getGroovePanel();
    panel.loopRegions = loopRegionStore.get();
    sessionPoll->grooveChangeSeen();
    panel.onChanged = [this]
    {
        ++transformChangeCounter;
        grooveReaudition.request (pollClock());
        grooveReauditionFileId = live.selectedFileId;
        if (drawer != nullptr)
            drawer->repaintTabs();
    };
    panel.onEnableToggled = [this] (bool on) { setGrooveEnabled (on); };
    panel.onLoopChanged = [this] (double start, double end) { applySelectedFileLoopChanged (start, end); };
    panel.onLoopReset = [this] { applySelectedFileLoopReset(); };
    panel.getTransformChain = [this] { return mappedPreviewTransform(); };
    panel.getTransformRevision = [this] { return transformChangeCounter + selectedFile->previewRevision; };
    panel.onPlayToggle = [this]
    {
        if (live.selectedFileId > 0)
            startOrStopAudition (live.selectedFileId);
    };
    panel.onOpenDetail = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name, const ThumbLoopAccessor& loop)
    {
        // The preview was drawn through the panel's chain: it holds the file's stored shift
        // unless the drum mapping alone plays.
        const bool shifted = mappedPreviewTransform().semitones == activeTransform().semitones;
        openDetailPianoRollOverlay (pattern, file, name, live.selectedFileId > 0, loop, std::nullopt, shifted, std::nullopt);
    };

    using Model = quillo::ui::SelectedFileModel;
    selectedFile->panels[Model::Groove] = { [this] (const Model::FileRecord& r, const juce::String&) { getGroovePanel()->setFile (r); },
                                            [this] { getGroovePanel()->setFile ({}); },
                                            [this] { getGroovePanel()->applyLoopRegion(); } };
}

void QuilloBrowseEditor::setGrooveEnabled (bool on)
{
    auto config = processorRef.getGrooveConfig();
    config.enabled = on;
    processorRef.setGrooveConfig (config);
    reAuditionAfterGrooveChange();
    if (getGroovePanel() != nullptr)
    {
        getGroovePanel()->enabled = on;
        getGroovePanel()->enableToggle.setOn (on, false);
        getGroovePanel()->applyKnobActiveStates();
        getGroovePanel()->rerollButton.setEnabled (on);
        getGroovePanel()->resetButton.setEnabled (on);
        getGroovePanel()->previewKey = {};
        getGroovePanel()->repaint();
    }
    if (drawer != nullptr)
        drawer->repaintTabs();
    syncInspectorTransforms();
    juce::StringPairArray details;
    details.set ("enabled", on ? "1" : "0");
    QuilloActivity::dispatchTransform ("transform.groove.enable", on ? "Enabled Groove" : "Disabled Groove", details);
}

void QuilloBrowseEditor::takeRemoteGrooveChange (quillo::ui::ToolSettingChange& change)
{
    if (getGroovePanel() == nullptr || isMouseDownOn (getGroovePanel()))
        return;
    change.taken = true;
    getGroovePanel()->pullAfterOutsideChange();
    if (drawer != nullptr)
        drawer->repaintTabs();
}

void QuilloBrowseEditor::refreshGroovePreview()
{
    if (getGroovePanel() != nullptr)
        getGroovePanel()->maybeRefreshPreview (false);
}

void QuilloBrowseEditor::updateGroovePlayhead()
{
    if (getGroovePanel() == nullptr)
        return;
    const auto state = processorRef.getAuditionState();
    const bool playing = state.playing && state.dbId > 0 && state.dbId == live.selectedFileId;
    if (playing != getGroovePanel()->previewPlaying)
    {
        getGroovePanel()->previewPlaying = playing;
        getGroovePanel()->updateGutter();
    }
    getGroovePanel()->previewThumbnail.gutter.setPlaying (playing);
    const float fraction = playing ? state.progress : -1.0f;
    if (fraction != getGroovePanel()->previewThumbnail.playheadFraction)
    {
        getGroovePanel()->previewThumbnail.playheadFraction = fraction;
        getGroovePanel()->previewThumbnail.repaint();
    }
}

void QuilloBrowseEditor::reAuditionAfterGrooveChange()
{
    // The same restart as the other tool changes, which keeps the mapped preview drum-map-only.
    reAuditionAfterKeyShiftChange();
}
