// The file context menu of the list and the galaxy.
#include "ui/editor/BrowseEditor.h"

#include "core/genres/GenreManager.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/chordfit/ChordFitPanel.h"
#include "ui/fileops/Reveal.h"
#include "ui/notes/MidiDragExport.h"

// Builds the table of callbacks that the menu's result is dispatched to. Most of them hold a plain
// pointer to the editor, so the table must be used while the editor lives and not be stored.
// showFileContextMenu keeps to this by building it after its closed test and using it at once.
quillo::ui::FileMenuActions QuilloBrowseEditor::fileMenuActions()
{
    const juce::Component::SafePointer<QuilloBrowseEditor> safe (this);
    const auto closed = closedFlag;
    // Unlike the plain callbacks, this one is handed to the library and can run after the window
    // is gone, so it carries the safe pointer and the closed flag. Only a failure with a text is
    // shown.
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
    actions.createRandomSet = [this] (juce::int64 id) { createRandomSetInList (id); };
    actions.useAsChordFitReference = [this] (const juce::String& path)
    {
        // The panel may not exist, in which case the choice has no effect.
        if (getChordFitPanel() != nullptr)
            getChordFitPanel()->loadReference (path, true);
    };
    actions.setType = [this] (const std::vector<FileContextItem>& items) { showFileTypeOverlay (items, true); };
    actions.deleteFiles = [this] (const std::vector<FileContextItem>& items) { showFileDeleteConfirm (items); };
    actions.renameFile = [this] (const std::vector<FileContextItem>& items)
    {
        // Only the first file is renamed; front() on an empty list would be undefined, hence the
        // test.
        if (! items.empty())
            showFileRenameInput (items.front());
    };
    actions.changeBpm = [this] (const std::vector<FileContextItem>& items) { showFileBpmInput (items); };
    actions.changeKey = [this] (const std::vector<FileContextItem>& items) { showFileKeyInput (items); };
    actions.batchRename = [this] (const std::vector<FileContextItem>& items) { showBatchRenameDialog (items); };
    // The number is cast straight to the enum, so the menu's action numbers must stay in step with
    // TransposeAction.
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
    // Stored before the empty test, so an empty request also replaces the list remembered from the
    // last menu.
    lastContextMenuItems = items;
    if (items.empty())
        return;

    quillo::ui::FileMenuInput input;
    input.fromGalaxy = fromGalaxy;
    input.addTransposeMenu = [this] (juce::PopupMenu& menu) { addTransposeMenu (menu); };
    // Row labels are fetched only for a single file with a library id; otherwise they keep their
    // initial value.
    if (items.size() == 1 && items.front().dbId >= 1)
        input.rowLabels = processorRef.getMidiStackRowLabels();
    for (const auto& genre : processorRef.getGenreManager().getEnabledGenres())
        input.enabledGenres.add (genre.name);
    // Tested for a single file only, by asking whether dragging it out would need a render. It
    // must come before the items are moved into the input.
    if (items.size() == 1)
        input.wouldSaveChanged = quillo::ui::selectionWouldSaveChanged (
            items, [this] (const FileContextItem& item)
            { return resolveDragRenderSpec (item.dbId, item.path, 0, 0, std::nullopt).needsRender; });
    input.items = std::move (items);

    auto menu = quillo::ui::buildFileContextMenu (input);
    menu.setLookAndFeel (&lookAndFeel);
    const juce::Component::SafePointer<QuilloBrowseEditor> safe (this);
    // The call returns before a choice is made, so the callback owns its files and genres. Keeping
    // the genre list the menu was built from means that a later change to the enabled genres can't
    // shift the meaning of a chosen id. Closing the menu without a choice gives id 0, which is
    // passed on as well.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ screenPos.x, screenPos.y, 1, 1 }),
                        [safe, closed = closedFlag, chosen = std::move (input.items), genres = input.enabledGenres] (int id)
                        {
                            if (closed->load() || safe == nullptr)
                                return;
                            quillo::ui::dispatchFileMenuResult (id, chosen, genres, safe->fileMenuActions());
                        });
}
