#include "ui/editor/BrowseEditor.h"

#include "app/activity/QuilloActivity.h"
#include "master/processor/MasterProcessor.h"
#include "ui/editor/DrawerTabStrip.h"
#include "ui/groove/GroovePanel.h"
#include "ui/inspector/SelectedFileModel.h"
#include "ui/notes/DetailPianoRollOverlay.h"
#include "ui/session/SessionPoll.h"

// The groove tool's share of the window: its callbacks, the re-audition request after
// an edit (the poll coalesces it), the pull after an outside change and the preview's playhead.

void QuilloBrowseEditor::wireGroovePanel()
{
    if (groovePanel == nullptr)
        return;
    auto& panel = *groovePanel;
    panel.loopRegions = loopRegionStore.get();
    sessionPoll->grooveChangeSeen();
    panel.onChanged = [this]
    {
        ++transformChangeCounter;
        grooveReaudition.request (pollClock());
        grooveReauditionFileId = live.selectedFileId;
        if (drawerTabs != nullptr)
            drawerTabs->repaint();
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

    wireGroovePresetMenu();

    using Model = quillo::ui::SelectedFileModel;
    selectedFile->panels[Model::Groove] = { [this] (const Model::FileRecord& r, const juce::String&) { groovePanel->setFile (r); },
                                            [this] { groovePanel->setFile ({}); },
                                            [this] { groovePanel->applyLoopRegion(); } };
}

void QuilloBrowseEditor::setGrooveEnabled (bool on)
{
    auto config = processorRef.getGrooveConfig();
    config.enabled = on;
    processorRef.setGrooveConfig (config);
    reAuditionAfterGrooveChange();
    if (groovePanel != nullptr)
    {
        groovePanel->enabled = on;
        groovePanel->enableToggle.setOn (on, false);
        groovePanel->applyKnobActiveStates();
        groovePanel->rerollButton.setEnabled (on);
        groovePanel->resetButton.setEnabled (on);
        groovePanel->previewKey = {};
        groovePanel->repaint();
    }
    if (drawerTabs != nullptr)
        drawerTabs->repaint();
    syncInspectorTransforms();
    juce::StringPairArray details;
    details.set ("enabled", on ? "1" : "0");
    QuilloActivity::dispatchTransform ("transform.groove.enable", on ? "Enabled Groove" : "Disabled Groove", details);
}

void QuilloBrowseEditor::takeRemoteGrooveChange (quillo::ui::ToolSettingChange& change)
{
    if (groovePanel == nullptr || isMouseDownOn (groovePanel))
        return;
    change.taken = true;
    groovePanel->pullAfterOutsideChange();
    if (drawerTabs != nullptr)
        drawerTabs->repaint();
}

void QuilloBrowseEditor::refreshGroovePreview()
{
    if (groovePanel != nullptr)
        groovePanel->maybeRefreshPreview (false);
}

void QuilloBrowseEditor::updateGroovePlayhead()
{
    if (groovePanel == nullptr)
        return;
    const auto state = processorRef.getAuditionState();
    const bool playing = state.playing && state.dbId > 0 && state.dbId == live.selectedFileId;
    if (playing != groovePanel->previewPlaying)
    {
        groovePanel->previewPlaying = playing;
        groovePanel->updateGutter();
    }
    groovePanel->previewThumbnail.gutter.setPlaying (playing);
    const float fraction = playing ? state.progress : -1.0f;
    if (fraction != groovePanel->previewThumbnail.playheadFraction)
    {
        groovePanel->previewThumbnail.playheadFraction = fraction;
        groovePanel->previewThumbnail.repaint();
    }
}

void QuilloBrowseEditor::reAuditionAfterGrooveChange()
{
    // The same restart as the other tool changes, which keeps the mapped preview drum-map-only.
    reAuditionAfterKeyShiftChange();
}
