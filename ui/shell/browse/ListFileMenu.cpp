/*
 * Turns a set of files into a popup menu and runs the entry chosen from it. A click in the list
 * collects the selected rows as items and passes them to show, which gathers what the menu depends
 * on, opens it and returns at once. The result comes back later and goes to dispatchFileMenuResult
 * with a newly made set of actions. Those actions pass the work on to the edits, the transposes,
 * the grid, the library, the list's callbacks or the window's commands.
 */
#include "ui/shell/browse/ListFileMenu.h"

#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/fileops/Reveal.h"
#include "ui/session/BrowseSource.h"
#include "ui/session/GridPort.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/CardCommands.h"
#include "ui/session/DrawerCommands.h"
#include "ui/session/FileTransferCommands.h"
#include "ui/session/GalaxyCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/shell/browse/FileMenuEdits.h"
#include "ui/shell/browse/StoredTransposeEdits.h"
#include "ui/shell/files/ChangedCopies.h"

namespace quillo::ui
{
ListFileMenu::ListFileMenu (WindowContext& contextToUse, BrowseSource& sourceToUse, FileMenuEdits& fileEditsToUse, ChangedCopies& copiesToUse,
                            StoredTransposeEdits& transposesToUse, List listToUse)
    : context (contextToUse), browseSource (sourceToUse), fileEdits (fileEditsToUse), copies (copiesToUse), transposes (transposesToUse),
      list (std::move (listToUse))
{
}

ListFileMenu::~ListFileMenu() = default;

void ListFileMenu::onFileContextMenu (int row, juce::Point<int> screenPos)
{
    auto* liveModel = browseSource.shownList();
    if (liveModel == nullptr || browseSource.shownTable() == nullptr)
        return;
    auto& fileTable = *browseSource.shownTable();
    if (! fileTable.isRowSelected (row))
        fileTable.selectRow (row, true, false);
    std::vector<FileContextItem> items;
    // A selected row that rowAt gives nothing for is left out, so the menu may cover fewer files
    // than are selected. When none is left, no menu opens.
    for (const int selected : fileTable.selectedRowsAscending())
        if (const auto* r = liveModel->rows().rowAt (selected))
            items.push_back ({ r->id, r->filePath, r->fileName, r->classification, r->genre, r->tempo });
    if (! items.empty())
        show (std::move (items), screenPos, false);
}

FileMenuActions ListFileMenu::actions()
{
    // The library may answer after the window has begun to close, so the callback holds its own
    // copy of the lifetime flag and a weak reference, and tests both before it uses self. A
    // success shows nothing, and neither does a failure without a message.
    const auto genreDone = [self = juce::WeakReference<ListFileMenu> (this), lifetime = context.lifetime] (bool ok, juce::String message)
    {
        if (lifetime->load() || self == nullptr || ok || message.isEmpty())
            return;
        self->context.commands.perform (command::ShowMessage { TRANS ("Genre Failed"), message });
    };

    FileMenuActions actions;
    // The callbacks below capture this directly, so the actions must not outlive the menu object.
    // show keeps to that by making them only after its own check and using them at once.
    actions.run = [this] (int id, const std::vector<FileContextItem>& items)
    {
        // Needs at least one item, which show ensures. Entries for a single file take the first
        // one and the others take the whole set: with three files, copyPath copies the first path
        // while deleteFiles covers all three.
        const auto& item = items.front();
        auto& commands = context.commands;
        switch (id)
        {
            case FileMenuId::openInFinder: return revealInFinder (juce::File (item.path));
            case FileMenuId::copyPath: return juce::SystemClipboard::copyTextToClipboard (item.path);
            case FileMenuId::revealInList: return list.revealInList (item.dbId);
            case FileMenuId::findSimilarInGalaxy: return commands.perform (command::ShowInGalaxy { item.dbId });
            case FileMenuId::chordFitReference: return commands.perform (command::UseAsChordFitReference { item.path });
            case FileMenuId::createRandomSet: return list.createRandomSet (item.dbId);
            case FileMenuId::deleteFiles: return fileEdits.showFileDeleteConfirm (items);
            case FileMenuId::renameFile: return fileEdits.showFileRenameInput (item);
            case FileMenuId::changeBpm: return fileEdits.showFileBpmInput (items);
            case FileMenuId::changeKey: return fileEdits.showFileKeyInput (items);
            case FileMenuId::batchRename: return commands.perform (command::OpenBatchRename { items });
            case FileMenuId::saveChangedCopy: return commands.perform (command::SaveChangedCopies { fileIdsOf (items) });
            case FileMenuId::sendRandomSet: return commands.perform (command::SendRandomSet {});
            case FileMenuId::autoSplit: return commands.perform (command::AutoSplit { item.dbId });
            case FileMenuId::setType: return commands.perform (command::OpenFileTypeCard { items });
            default: return;
        }
    };
    actions.findSimilarInList = [this] (juce::int64 id, int mode) { list.findSimilarInList (id, mode); };
    // The action arrives as a plain int and is cast without a check, so the menu's numbers have to
    // match the values of TransposeAction.
    actions.transpose = [this] (const std::vector<juce::int64>& ids, int action)
    { transposes.request ({ ids.begin(), ids.end() }, (TransposeAction) action, {}); };
    actions.loadStackRow = [this] (int row, juce::int64 id) { context.grid.loadCellFromLibrary (row, id); };
    actions.setGenre = [this, genreDone] (const std::vector<juce::int64>& ids, const juce::String& genre)
    { context.library.setFilesGenre ({ ids.begin(), ids.end() }, genre, genreDone); };
    actions.clearGenre = [this, genreDone] (const std::vector<juce::int64>& ids)
    { context.library.clearFilesGenre ({ ids.begin(), ids.end() }, genreDone); };
    return actions;
}

void ListFileMenu::show (std::vector<FileContextItem> items, juce::Point<int> screenPos, bool fromGalaxy)
{
    // Copied before the empty check, so a call without files also empties what lastItems returns.
    // It has to be a copy because the items are moved on further down.
    lastContextMenuItems = items;
    if (items.empty())
        return;

    FileMenuInput input;
    input.fromGalaxy = fromGalaxy;
    input.addTransposeMenu = [this] (juce::PopupMenu& menu) { transposes.addMenu (menu); };
    // Stack rows are offered for exactly one file with a library id: a file with id 0 or a
    // selection of two leaves the labels unset.
    if (items.size() == 1 && items.front().dbId >= 1)
        input.rowLabels = context.grid.getMidiStackRowLabels();
    input.enabledGenres = context.library.enabledGenreNames();
    // Asked for a single file only. The answer is whether dragging that file out, as
    // resolveDragRenderSpec sees it, would need a render.
    if (items.size() == 1)
        input.wouldSaveChanged = selectionWouldSaveChanged (
            items, [this] (const FileContextItem& item)
            { return copies.resolveDragRenderSpec (item.dbId, item.path, 0, 0, std::nullopt).needsRender; });
    // Moved only after the checks above have read the items, and before the menu is built from
    // them.
    input.items = std::move (items);

    auto menu = buildFileContextMenu (input);
    menu.setLookAndFeel (&context.lookAndFeel);
    // The callback takes the files and genre names the menu was built from, so a selection or
    // genre list that changes while it is open does not alter what the choice acts on. The items
    // may be moved out here because the menu is already built.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ screenPos.x, screenPos.y, 1, 1 }),
                        [self = juce::WeakReference<ListFileMenu> (this), lifetime = context.lifetime, chosen = std::move (input.items),
                         genres = input.enabledGenres] (int id)
                        {
                            // JUCE also calls this with 0 when the menu is dismissed without a
                            // choice, and that goes to the dispatch like any other id.
                            if (lifetime->load() || self == nullptr)
                                return;
                            dispatchFileMenuResult (id, chosen, genres, self->actions());
                        });
}
} // namespace quillo::ui
