// The file context menu of the list and the galaxy, and the galaxy similarity search it offers.
#include "ui/editor/BrowseEditor.h"

#include "app/log/QuilloLog.h"
#include "core/genres/GenreManager.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/chordfit/ChordFitPanel.h"
#include "ui/fileops/Reveal.h"
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/notes/MidiDragExport.h"

namespace
{
namespace Id = quillo::ui::FileMenuId;

// Entries whose dialogs this window does not host yet stay disabled.
bool windowRuns (int id)
{
    switch (id)
    {
        case Id::createRandomSet:
            return false;
        default:
            return true;
    }
}
} // namespace

quillo::ui::FileMenuActions QuilloBrowseEditor::fileMenuActions()
{
    const juce::Component::SafePointer<QuilloBrowseEditor> safe (this);
    const auto closed = closedFlag;
    const auto genreDone = [safe, closed] (bool ok, juce::String message)
    {
        if (closed->load() || safe == nullptr || ok || message.isEmpty())
            return;
        safe->showMessageOverlay (TRANS ("Genre Failed"), message);
    };

    quillo::ui::FileMenuActions actions;
    actions.reveal = [] (const juce::File& file) { quillo::ui::revealInFinder (file); };
    actions.copyPath = [] (const juce::String& path) { juce::SystemClipboard::copyTextToClipboard (path); };
    actions.revealInList = [this] (juce::int64 id) { revealFileInList (id); };
    actions.findSimilarInGalaxy = [this] (juce::int64 id) { findSimilarInGalaxy (id); };
    actions.findSimilarInList = [this] (juce::int64 id, int mode) { findSimilarInList (id, mode); };
    actions.useAsChordFitReference = [this] (const juce::String& path)
    {
        if (chordFitPanel != nullptr)
            chordFitPanel->loadReference (path, true);
    };
    actions.setType = [this] (const std::vector<FileContextItem>& items) { showFileTypeOverlay (items, true); };
    actions.deleteFiles = [this] (const std::vector<FileContextItem>& items) { showFileDeleteConfirm (items); };
    actions.renameFile = [this] (const std::vector<FileContextItem>& items)
    {
        if (! items.empty())
            showFileRenameInput (items.front());
    };
    actions.changeBpm = [this] (const std::vector<FileContextItem>& items) { showFileBpmInput (items); };
    actions.changeKey = [this] (const std::vector<FileContextItem>& items) { showFileKeyInput (items); };
    actions.batchRename = [this] (const std::vector<FileContextItem>& items) { showBatchRenameDialog (items); };
    actions.transpose = [this] (const std::vector<juce::int64>& ids, int action)
    { requestBulkTranspose ({ ids.begin(), ids.end() }, (TransposeAction) action, {}); };
    actions.sendRandomSet = [this] { sendRandomSetToStack(); };
    actions.autoSplit = [this] (juce::int64 id) { autoSplitToStack (id); };
    actions.saveChangedCopies = [this] (const std::vector<juce::int64>& ids) { saveChangedCopies (ids); };
    actions.loadStackRow = [this] (int row, juce::int64 id) { processorRef.loadCellFromLibrary (row, id); };
    actions.setGenre = [this, genreDone] (const std::vector<juce::int64>& ids, const juce::String& genre)
    { processorRef.getLibraryOperations().classification().setFilesGenre ({ ids.begin(), ids.end() }, genre, genreDone); };
    actions.clearGenre = [this, genreDone] (const std::vector<juce::int64>& ids)
    { processorRef.getLibraryOperations().classification().clearFilesGenre ({ ids.begin(), ids.end() }, genreDone); };
    return actions;
}

void QuilloBrowseEditor::showFileContextMenu (std::vector<FileContextItem> items, juce::Point<int> screenPos, bool fromGalaxy)
{
    lastContextMenuItems = items;
    if (items.empty())
        return;

    quillo::ui::FileMenuInput input;
    input.fromGalaxy = fromGalaxy;
    input.actionAvailable = windowRuns;
    input.addTransposeMenu = [this] (juce::PopupMenu& menu) { addTransposeMenu (menu); };
    if (items.size() == 1 && items.front().dbId >= 1)
        input.rowLabels = processorRef.getMidiStackRowLabels();
    for (const auto& genre : processorRef.getGenreManager().getEnabledGenres())
        input.enabledGenres.add (genre.name);
    if (items.size() == 1)
        input.wouldSaveChanged = quillo::ui::selectionWouldSaveChanged (
            items, [this] (const FileContextItem& item)
            { return resolveDragRenderSpec (item.dbId, item.path, 0, 0, std::nullopt).needsRender; });
    input.items = std::move (items);

    auto menu = quillo::ui::buildFileContextMenu (input);
    menu.setLookAndFeel (&lookAndFeel);
    const juce::Component::SafePointer<QuilloBrowseEditor> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ screenPos.x, screenPos.y, 1, 1 }),
                        [safe, closed = closedFlag, chosen = std::move (input.items), genres = input.enabledGenres] (int id)
                        {
                            if (closed->load() || safe == nullptr)
                                return;
                            quillo::ui::dispatchFileMenuResult (id, chosen, genres, safe->fileMenuActions());
                        });
}

void QuilloBrowseEditor::findSimilarInGalaxy (juce::int64 dbId)
{
    if (legacyImportOverlay != nullptr)
        return;
    if (galaxySimilarityIndex == nullptr)
    {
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
            juce::MessageManager::callAsync (
                [nearest = std::move (nearest), dbId, closed, safe, view]
                {
                    if (closed->load() || safe == nullptr || view == nullptr || safe->centerTab != 1)
                        return;
                    if (view->similarActive && view->similarSourceId == dbId)
                    {
                        view->clearSimilarHighlight();
                        return;
                    }
                    view->similarActive = true;
                    view->similarSourceId = dbId;
                    view->similarIds.clear();
                    for (const auto& n : nearest)
                        view->similarIds.insert (n.fileId);
                    view->recomputePointVisibility();
                });
        });
}
