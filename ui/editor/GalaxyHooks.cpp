// What the window answers the galaxy view: picks, drags, the file menu, hover data,
// the rows of files the loaded layout does not hold, and the nearest-neighbour highlight.
#include "ui/editor/BrowseEditor.h"

#include "app/log/QuilloLog.h"
#include "app/platform/FileTimes.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/browse/FileDragOut.h"
#include "ui/browse/FileTableModel.h"
#include "ui/editor/GalaxyCentre.h"
#include "ui/galaxy/GalaxyRenderer.h"

void QuilloBrowseEditor::wireGalaxyHooks()
{
    auto& view = *galaxyView;
    view.onFileActivated = [this] (juce::int64 fileId) { onGalaxyPointClicked (fileId); };
    view.onFileContextMenu = [this] (juce::int64 fileId, juce::Point<int> screenPos) { showGalaxyFileContextMenu (fileId, screenPos); };
    view.onFileDragOut = [this] (juce::int64 fileId)
    {
        const auto record = processorRef.getLibraryOperations().getLibraryFileById (fileId);
        if (record.found && galaxyView != nullptr)
            startLibraryFileDrag (fileId, record.filePath, *galaxyView);
    };
    view.tooltipProvider = [this] (juce::int64 fileId) { return galaxyTooltipDataFor (fileId); };
    galaxyCentre->recordMeta = [this] (juce::int64 fileId)
    {
        GalaxyStackMemberMeta meta;
        const auto record = processorRef.getLibraryOperations().getLibraryFileById (fileId);
        if (! record.found)
            return meta;
        meta = GalaxyLayoutLoad::metaFor (record.filePath, record.key, record.tempo, record.genre, 0);
        if (record.fileName.isNotEmpty())
            meta.name = record.fileName;
        return meta;
    };
}

GalaxyTooltipData QuilloBrowseEditor::galaxyTooltipDataFor (juce::int64 fileId) const
{
    GalaxyTooltipData data;
    const auto record = processorRef.getLibraryOperations().getLibraryFileById (fileId);
    if (! record.found)
        return data;
    data.fileName = record.fileName;
    data.key = record.key;
    data.tempo = record.tempo;
    data.bars = record.duration;
    data.noteCount = record.noteCount;
    data.filePath = record.filePath;
    // The list's row (shown or in a cached page) carries the live rating and the row's time.
    if (const auto* row = liveModel != nullptr ? liveModel->firstLoadedRowFor (fileId) : nullptr)
    {
        data.rating = row->rating;
        data.lastModifiedMs = row->lastModified;
    }
    if (data.lastModifiedMs == 0 && data.filePath.isNotEmpty())
        data.lastModifiedMs = quillo::platform::modificationTimeMs (juce::File (data.filePath));
    return data;
}

void QuilloBrowseEditor::showGalaxyFileContextMenu (juce::int64 fileId, juce::Point<int> screenPos)
{
    const auto record = processorRef.getLibraryOperations().getLibraryFileById (fileId);
    if (! record.found || record.filePath.isEmpty())
        return;
    juce::String type;
    if (liveModel != nullptr)
        for (const auto& row : liveModel->virtualRows)
            if (row.id == fileId)
            {
                type = row.classification;
                break;
            }
    showFileContextMenu ({ { fileId, record.filePath, record.fileName, type, record.genre, record.tempo } }, screenPos, true);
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

void QuilloBrowseEditor::findSimilarInGalaxy (juce::int64 dbId)
{
    if (closedFlag->load() || legacyImportOverlay != nullptr)
        return;
    if (galaxySimilarityIndex == nullptr)
    {
        // The read logs why it was skipped (not on the message thread, database not ready).
        auto vectors = processorRef.getLibraryOperations().getAllGalaxyVectors (0);
        if (vectors.empty())
        {
            QuilloLog::write ("[Galaxy] Similarity: no vectors, cannot find similar");
            return;
        }
        auto index = std::make_shared<std::vector<GalaxySimilaritySearch::Candidate>>();
        index->reserve (vectors.size());
        for (auto& [id, vector] : vectors)
            index->push_back ({ id, std::move (vector) });
        galaxySimilarityIndex = std::move (index);
        QuilloLog::write ("[Galaxy] Similarity index built: " + juce::String ((int) galaxySimilarityIndex->size()) + " vectors");
    }

    const auto& index = *galaxySimilarityIndex;
    const auto source = std::find_if (index.begin(), index.end(), [dbId] (const auto& c) { return c.fileId == dbId; });
    if (source == index.end())
    {
        QuilloLog::write ("[Galaxy] Similarity: source vector not found for id " + juce::String (dbId));
        return;
    }

    galaxyLoadPool.addJob (
        [shared = galaxySimilarityIndex, vector = source->vector, dbId, closed = closedFlag,
         safe = juce::Component::SafePointer<QuilloBrowseEditor> (this),
         view = juce::Component::SafePointer<GalaxyRenderer> (galaxyView.get())]
        {
            if (closed->load())
                return;
            auto nearest = GalaxySimilaritySearch::findNearest (dbId, vector, *shared, 20);
            std::set<juce::int64> neighbours;
            for (const auto& n : nearest)
                neighbours.insert (n.fileId);
            juce::MessageManager::callAsync (
                [neighbours = std::move (neighbours), dbId, closed, safe, view]
                {
                    if (closed->load() || safe == nullptr || view == nullptr || safe->centerTab != 1)
                        return;
                    if (view->similarActive && view->similarSourceId == dbId)
                    {
                        view->clearSimilarHighlight();
                    }
                    else
                    {
                        view->similarActive = true;
                        view->similarSourceId = dbId;
                        view->similarIds = neighbours;
                        view->recomputePointVisibility();
                        view->selectFile (dbId);
                    }
                    QuilloLog::write ("[Galaxy] Similarity highlight: " + juce::String ((int) neighbours.size()) + " neighbors for fileId "
                                      + juce::String (dbId));
                });
        });
}
