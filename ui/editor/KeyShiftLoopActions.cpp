#include "ui/editor/BrowseEditor.h"

#include "app/activity/QuilloActivity.h"
#include "core/audition/TransformChain.h"
#include "master/processor/MasterProcessor.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableCells.h"
#include "ui/shell/ToolDrawer.h"
#include "ui/shell/WindowTransform.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/inspector/SelectedFileModel.h"
#include "ui/keyshift/KeyShiftPanel.h"
#include "ui/notes/DetailPianoRollOverlay.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/split/SplitPanel.h"
#include "ui/variations/VariationsPanel.h"

// Key Shift's one switch, the pills that mirror every tool switch, and the loop
// regions of files that a panel shows other than the selected one.

void QuilloBrowseEditor::setKeyShiftEnabled (bool on)
{
    QuilloMasterProcessor::KeyShiftConfig config;
    {
        const juce::ScopedLock held (processorRef.getProcessorLock());
        config = processorRef.getKeyShiftConfig();
    }
    config.enabled = on;
    processorRef.setKeyShiftConfig (config);

    // A target that only followed the file goes back to the file's own key.
    const bool snapBack = ! on && ! config.targetRootChosen && config.sourceRootKnown && config.sourceRoot != config.targetRoot;
    if (snapBack)
    {
        const juce::ScopedLock held (processorRef.getProcessorLock());
        processorRef.setKeyShiftTargetRootInPlace (juce::jlimit (0, 11, (int) config.sourceRoot));
    }

    reAuditionAfterKeyShiftChange();
    if (getKeyShiftPanel() != nullptr)
    {
        getKeyShiftPanel()->setEnabledFromEditor (on);
        if (snapBack)
        {
            getKeyShiftPanel()->pullFromProcessor();
            getKeyShiftPanel()->repaint();
        }
    }
    if (drawer != nullptr)
        drawer->repaintTabs();
    syncInspectorTransforms();

    juce::StringPairArray details;
    details.set ("enabled", on ? "1" : "0");
    QuilloActivity::dispatchTransform ("transform.keyshift.enable", on ? "Enabled key shift" : "Disabled key shift", details);
}

void QuilloBrowseEditor::reAuditionAfterKeyShiftChange()
{
    ++transformChangeCounter;
    const auto state = processorRef.getAuditionState();
    // A preview, mix or split card has no library id and must not come back as file 0.
    if (! state.playing || state.dbId <= 0)
        return;
    const double position = juce::jlimit (0.0, 1.0, (double) state.progress);
    currentAuditionFileId = state.dbId;
    const auto chain = drumMapOnlyAudition ? drumMapOnlyTransform() : activeTransform();
    processorRef.publishLibraryAudition (state.dbId, chain, position, false, AuditionLaunchMode::Immediate, true, false, false);
}

void QuilloBrowseEditor::syncInspectorTransforms()
{
    const auto keyShift = processorRef.getKeyShiftConfig();
    const bool drumMap = processorRef.getDrumMapConfig().enabled, chordFit = processorRef.getChordFitConfig().enabled;
    const bool groove = processorRef.getGrooveConfig().enabled;
    const bool anyTransform = drumMap || chordFit || keyShift.enabled || groove;
    // The thumbnails always show the raw file: the title says so while a tool changes the sound.
    if (anyTransform != lastRawPatternTitle && fileTable != nullptr)
    {
        lastRawPatternTitle = anyTransform;
        auto& header = fileTable->getHeader();
        const auto title = anyTransform ? TRANS ("Pattern (raw)") : TRANS ("Pattern");
        if (header.getColumnName (quillo::ui::FileTableCells::pattern) != title)
        {
            header.setColumnName (quillo::ui::FileTableCells::pattern, title);
            header.resized();
            header.repaint();
        }
    }
    if (inspector == nullptr)
        return;
    const auto badge = quillo::ui::keyShiftBadgeText (keyShift, true);
    auto& panel = *inspector;
    if (inspectorTransformsSynced && panel.drumMapToggle.getToggleState() == drumMap && panel.chordFitToggle.getToggleState() == chordFit
        && panel.keyShiftToggle.getToggleState() == keyShift.enabled && panel.grooveToggle.getToggleState() == groove && panel.keyShiftBadge == badge)
        return;
    inspectorTransformsSynced = true;
    panel.drumMapToggle.setOn (drumMap, false);
    panel.chordFitToggle.setOn (chordFit, false);
    panel.keyShiftToggle.setOn (keyShift.enabled, false);
    panel.grooveToggle.setOn (groove, false);
    panel.keyShiftBadge = badge;
    panel.keyShiftBadgeShown = badge.isNotEmpty();
    panel.layoutControls();
    panel.repaint();
    if (getSplitPanel() != nullptr)
        getSplitPanel()->refreshTransformPill();
    if (auto* overlay = getDetailOverlay())
        overlay->setKeyShift (keyShift.enabled, badge);
}

void QuilloBrowseEditor::refreshOtherFileLoopPanels()
{
    if (getVariationsPanel() != nullptr)
        getVariationsPanel()->applyLoopRegion();
    if (getSplitPanel() != nullptr)
        getSplitPanel()->applyLoopRegion();
}

void QuilloBrowseEditor::applyLoopResetForFile (juce::int64 fileId, const juce::String& path)
{
    if (path.isEmpty() || loopRegionStore == nullptr)
        return;
    if (loopRegionStore->findRegion (path))
        loopRegionStore->removeRegion (path);
    refreshOtherFileLoopPanels();
    // Id 0 has no library file: it never names the audition.
    if (fileId > 0)
        selectedFile->setAuditionLoop (fileId, false, 0.0, 1.0);
}

void QuilloBrowseEditor::applyLoopChangedForFile (juce::int64 fileId, const juce::String& path, double start, double end)
{
    if (path.isEmpty() || loopRegionStore == nullptr)
        return;
    loopRegionStore->setRegion (path, (float) start, (float) end);
    refreshOtherFileLoopPanels();
    if (fileId > 0)
        selectedFile->setAuditionLoop (fileId, start < end, start, end);
}
