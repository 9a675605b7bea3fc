// The galaxy pick and library file drags: auditions with their stored loops.
#include "ui/editor/BrowseEditor.h"

#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/browse/FileDragOut.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/shell/GalaxyController.h"
#include "ui/shell/LibraryAudition.h"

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
} // namespace

void QuilloBrowseEditor::onGalaxyPointClicked (juce::int64 fileId)
{
    libraryAudition->clearDrumMapPreview();
    const auto state = processorRef.getAuditionState();
    if (auditionHoldsFile (state, fileId))
    {
        libraryAudition->auditionLeft();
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
    libraryAudition->auditionOwned (fileId);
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
