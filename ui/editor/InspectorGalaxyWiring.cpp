// The galaxy pick, library file drags and the inspector's callbacks: auditions with their stored loops, the
// transform pills, the audition speed and typed tempo, notes, rating, seek and snap.
#include "ui/editor/BrowseEditor.h"

#include "app/activity/QuilloActivity.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/browse/FileDragOut.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/shell/BrowseController.h"
#include "ui/shell/BrowseEdits.h"
#include "ui/shell/GalaxyController.h"
#include "ui/inspector/SelectedFileModel.h"
#include "ui/notes/LoopRegionStore.h"

namespace
{
// The galaxy pick stops the file while it sounds, is armed for the transport or about to start.
bool auditionHoldsFile (const QuilloMasterProcessor::AuditionState& state, juce::int64 fileId)
{
    if (fileId <= 0)
        return false;
    if (state.playing && state.dbId > 0)
        return state.dbId == fileId;
    return (state.launchArmed && state.armedDbId == fileId) || state.fileDbId == fileId;
}

constexpr int keyShiftTool = 3, chordFitTool = 4, drumMapTool = 5, grooveTool = 6;
} // namespace

quillo::master::AuditionController::LoopRegion QuilloBrowseEditor::storedLoopRegionFor (juce::int64 fileId) const
{
    const auto* sel = selectedFile.get();
    if (fileId == live.selectedFileId && sel != nullptr && sel->selectedFilePath.isNotEmpty())
        return { sel->selectedLoopStart, sel->selectedLoopEnd, sel->selectedLoopActive };
    if (fileId <= 0 || loopRegionStore == nullptr)
        return {};
    juce::String path;
    if (const auto* row = liveModel != nullptr ? liveModel->firstLoadedRowFor (fileId) : nullptr)
        path = row->filePath;
    else
        path = processorRef.getLibraryOperations().getLibraryFileById (fileId).filePath;
    if (path.isEmpty())
        return {};
    if (const auto region = loopRegionStore->findRegion (path))
        return { region->start, region->end, true };
    return {};
}

void QuilloBrowseEditor::onGalaxyPointClicked (juce::int64 fileId)
{
    drumMapOnlyAudition = false;
    const auto state = processorRef.getAuditionState();
    if (auditionHoldsFile (state, fileId))
    {
        currentAuditionFileId = -1;
        processorRef.stopAudition();
        updateAuditionUi();
        updatePlayhead();
        return;
    }

    live.selectedFileId = fileId;
    live.selectionFromGalaxy = true;
    processorRef.getLibraryOperations().stampActivity();
    settings.setLastBrowseFileId (fileId);
    live.pendingRevealFileId = 0;
    const auto rows = liveModel != nullptr ? liveModel->viewportRowsForFileId (fileId) : std::vector<int> {};
    if (! rows.empty())
    {
        selectRowSilently (rows.front());
    }
    else
    {
        fileTable->deselectAllRows();
        updateStatusBanner();
    }

    if (galaxy != nullptr)
        galaxy->getView().selectFile (fileId);
    updateInspector();
    currentAuditionFileId = fileId;
    if (! (fileId > 0 && state.active && state.dbId == fileId))
    {
        // Always at once: a pick on the map is never held for the host's grid.
        processorRef.publishLibraryAudition (fileId, withOctave (activeTransform(), liveModel.get(), fileId, 0), 0.0, true,
                                             AuditionLaunchMode::Immediate, true, true, false);
        applyLoopRegionForAudition (fileId);
    }
    updateAuditionUi();
    updatePlayhead();

    juce::MessageManager::callAsync ([closed = closedFlag, view = juce::Component::SafePointer<GalaxyRenderer> (&galaxy->getView())]
                                     {
                                         if (! closed->load() && view != nullptr && view->isShowing())
                                             view->grabKeyboardFocus();
                                     });
}

void QuilloBrowseEditor::startLibraryFileDrag (juce::int64 fileId, const juce::String& path, juce::Component& source)
{
    const juce::File file (path);
    if (fileId <= 0 || path.isEmpty() || ! file.existsAsFile())
        return;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&source);
    if (container == nullptr)
        return;
    stopAuditionForDragIfNeeded();
    const juce::StringArray paths { path };
    const juce::Array<juce::int64> ids { fileId };
    container->startDragging (quillo::ui::makeStackDragDescription (paths, ids), &source, makeLoopAwareDragImage (paths, fileId), true,
                              nullptr, nullptr);
}

void QuilloBrowseEditor::wireInspectorCallbacks()
{
    auto& panel = *inspector;
    panel.onPlayToggle = [this]
    {
        if (live.selectedFileId != 0)
            startOrStopAudition (live.selectedFileId);
    };
    panel.onSeek = [this] (double position)
    {
        if (live.selectedFileId != 0)
            seekAudition (live.selectedFileId, position);
    };
    panel.snapPosition = [this] (double position) { return snapNormToAxis (position); };
    panel.onDragFile = [this]
    {
        if (inspector->hasFile && inspector->record.id > 0)
            startLibraryFileDrag (inspector->record.id, inspector->record.filePath, inspector->thumbnail);
    };
    panel.onAutoplayChanged = [this] (bool on) { settings.setAutoPlayEnabled (on); };
    panel.onSpeedChanged = [this] (double factor) { applyInspectorSpeed (factor); };
    panel.onBpmEdited = [this] (double bpm) { applyInspectorBpm (bpm); };
    const auto revealWhenOn = [this] (bool on, int tool)
    {
        if (on && settings.getAutoRevealToolTab())
            revealToolTab (tool);
    };
    panel.onDrumMapToggled = [this, revealWhenOn] (bool on)
    {
        applyDrumMapEnabled (on);
        revealWhenOn (on, drumMapTool);
    };
    panel.onChordFitToggled = [this, revealWhenOn] (bool on)
    {
        setChordFitEnabled (on);
        revealWhenOn (on, chordFitTool);
    };
    panel.onKeyShiftToggled = [this, revealWhenOn] (bool on)
    {
        setKeyShiftEnabled (on);
        revealWhenOn (on, keyShiftTool);
    };
    panel.onGrooveToggled = [this, revealWhenOn] (bool on)
    {
        setGrooveEnabled (on);
        revealWhenOn (on, grooveTool);
    };
    panel.onRatingChanged = [this] (juce::int64 fileId, int stars) { browse->edits().onRatingEdited (fileId, stars); };
    panel.onNotesChanged = [this] (juce::int64 fileId, const juce::String& text)
    { browse->edits().writeDescription (fileId, text.substring (0, InspectorPanel::maxCommentLength)); };

    panel.autoPlayToggle.setOn (settings.getAutoPlayEnabled(), false);
    syncInspectorTempoField();
    panel.setCollapsed (inspectorCollapsed);
}

void QuilloBrowseEditor::applyInspectorSpeed (double factor)
{
    processorRef.setAuditionSpeed (factor); // also clears the typed tempo
    syncInspectorTempoField();
    ActivityEvent event;
    event.category = ActivityCategory::Playback;
    event.name = "audition.speed.set";
    event.message = "Set audition speed";
    event.details.set ("factor", juce::String (factor, 2));
    QuilloActivity::dispatch (event);
}

void QuilloBrowseEditor::applyInspectorBpm (double bpm)
{
    processorRef.setCustomAuditionBpm (bpm);
    syncInspectorTempoField();
}

void QuilloBrowseEditor::syncInspectorTempoField()
{
    if (inspector == nullptr)
        return;
    auto& panel = *inspector;
    const bool internalSynth = processorRef.getUnifiedOutputMode() == QuilloMasterProcessor::UnifiedOutputMode::systemSynth;
    if (panel.bpmField.isEditableOnSingleClick() != internalSynth)
    {
        panel.bpmField.setEditable (internalSynth, internalSynth, false);
        panel.applyBpmClearHint();
        panel.layoutControls();
        panel.repaint();
    }
    panel.setCustomActive (internalSynth && processorRef.getCustomAuditionBpm() > 0.0);
    panel.setEffectiveBpm (processorRef.getEffectiveAuditionBpm());
}
