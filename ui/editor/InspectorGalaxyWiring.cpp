// The galaxy pick's selection and library file drags out of the window.
#include "ui/editor/BrowseEditor.h"

#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/browse/FileDragOut.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/shell/GalaxyController.h"
#include "ui/shell/LibraryAudition.h"

void QuilloBrowseEditor::onGalaxyPointClicked (juce::int64 fileId) { libraryAudition->pickFromGalaxy (fileId); }

void QuilloBrowseEditor::selectGalaxyPick (juce::int64 fileId)
{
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
