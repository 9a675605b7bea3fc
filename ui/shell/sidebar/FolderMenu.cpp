/*
 * Turns a click on a folder row into a context menu and carries out the chosen entry. The row's
 * facts are put into a snapshot when the menu opens; the menu is built from it, and the chosen id
 * goes with it to the dispatcher, which reaches the handlers here through the FolderMenuActions
 * interface. Most handlers pass the work on to the library, the watched-folder edits, the pins or
 * the window's commands. No node pointer is kept while the menu is open, so handlers that need the
 * row look it up again by path.
 */
#include "ui/shell/sidebar/FolderMenu.h"

#include "app/log/QuilloLog.h"
#include "ui/fileops/FileContextMenu.h"
#include "ui/fileops/PinFolderToGenreOverlay.h"
#include "ui/fileops/Reveal.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/BrowseCommands.h"
#include "ui/session/CardCommands.h"
#include "ui/session/DrawerCommands.h"
#include "ui/session/FileTransferCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowWorkers.h"
#include "ui/shell/browse/BrowseTabs.h"
#include "ui/shell/sidebar/SidebarPins.h"
#include "ui/shell/sidebar/WatchedFolderEdits.h"
#include "ui/sidebar/FolderTree.h"
#include "ui/sidebar/FolderTreeNode.h"
#include "ui/sidebar/FolderTreeRefresh.h"

namespace quillo::ui
{
namespace
{
// Genre and type actions on a folder ask first above this many files.
constexpr int bulkConfirmAbove = 50;

// Takes direct children only; going deeper is left to the node's own recursion. Items of another
// type are skipped, and out is appended to, not cleared.
void collectChildren (juce::TreeViewItem& item, std::vector<FolderTreeNode*>& out)
{
    for (int i = 0; i < item.getNumSubItems(); ++i)
        if (auto* child = dynamic_cast<FolderTreeNode*> (item.getSubItem (i)))
            out.push_back (child);
}
} // namespace

FolderMenu::FolderMenu (WindowContext& contextToUse, const FolderSelection& folderSelectionToUse, QuilloFolderTree& treeToUse,
                        FolderTreeRefresh& foldersToUse, WatchedFolderEdits& editsToUse, SidebarPins& pinsToUse)
    : context (contextToUse),
      library (context.library),
      commands (context.commands),
      folderSelection (folderSelectionToUse),
      tree (treeToUse),
      folders (foldersToUse),
      edits (editsToUse),
      pins (pinsToUse)
{
}

FolderMenu::~FolderMenu() = default;

void FolderMenu::rowClicked (FolderTreeNode& node, const juce::MouseEvent& e)
{
    // Only the popup button opens the menu: Ctrl+click is the command click here and keeps selecting.
    if (! e.mods.isPopupMenu())
    {
        // A plain click acts only when it lands on the badge; anywhere else it ends here without
        // touching the selection.
        if (node.isOnMissingBadge (e.getPosition()))
            edits.beginFolderRelocate (node.folderId, node.path, true);
        return;
    }
    showMenu (node);
}

FolderMenuSnapshot FolderMenu::snapshotFor (const FolderTreeNode& node) const
{
    FolderMenuSnapshot s;
    s.folder = node.path;
    s.path = node.path.getFullPathName();
    s.isSubfolder = node.isSubfolder != 0;
    s.folderId = node.folderId;
    s.name = node.path.getFileName();
    s.isDrum = node.isDrum;
    s.genres = library.enabledGenreNames();
    // Only a watched root lists its excluded subfolders; for a subfolder the list stays empty. A
    // subfolder's folderId names the watched folder it belongs to, so asking here would bring back
    // the root's exclusions.
    if (! s.isSubfolder)
    {
        for (const auto& path : library.getExcludedSubfolders (node.folderId))
            s.excludedSubfolders.add (path);
    }
    // The selection as it is when the menu opens; later changes to the live one don't alter what
    // the chosen entry acts on.
    s.selection = folderSelection;
    return s;
}

void FolderMenu::showMenu (FolderTreeNode& node)
{
    auto snapshot = snapshotFor (node);
    lastFolderMenu = buildFolderContextMenu (snapshot, [this] (juce::PopupMenu& menu) { commands.perform (command::AddTransposeMenu { &menu }); });
    // The look and feel is set on a copy, so lastFolderMenu keeps the entries just as they were
    // built.
    auto menu = lastFolderMenu;
    menu.setLookAndFeel (&context.lookAndFeel);
    // An area of zero size at the pointer makes the menu open there instead of along the tree's
    // edge.
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&tree).withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 }),
                        [self = juce::WeakReference<FolderMenu> (this), lifetime = context.lifetime, snapshot = std::move (snapshot)] (int id)
                        {
                            // The menu answers long after this call returned. The lifetime flag is
                            // read first, and a true value means stop.
                            if (lifetime->load() || self == nullptr)
                                return;
                            self->chosen (id, snapshot);
                        });
}

void FolderMenu::chosen (int id, const FolderMenuSnapshot& snapshot)
{
    // JUCE reports 0 when the menu is dismissed without a choice.
    if (context.isClosing() || id == 0)
        return;
    dispatchFolderMenuResult (id, snapshot, *this);
}

void FolderMenu::pinFolderPathToTop (const juce::String& path)
{
    // Finds only rows the tree has realized; for any other path nothing happens.
    if (auto* node = FolderTreeRefresh::findRealizedFolderNodeByPath (tree.getRootItem(), path))
        pins.pinFolderToTop (*node);
}

void FolderMenu::revealFolder (const juce::File& folder) { revealInFinder (folder); }
void FolderMenu::copyFolderPath (const juce::String& path) { juce::SystemClipboard::copyTextToClipboard (path); }
void FolderMenu::scanFolder (const juce::File& folder, juce::int64 id) { library.requestFolderScan (folder, id); }
void FolderMenu::changeFolderLocation (juce::int64 id, const juce::File& folder) { edits.beginFolderRelocate (id, folder, true); }
void FolderMenu::renameFilesInFolder (const juce::String& path) { commands.perform (command::OpenBatchRenameForFolder { path }); }
void FolderMenu::exportFolderWithChanges (const juce::File& folder) { commands.perform (command::ExportFolderWithChanges { folder }); }

// The action and folder name travel with the callback, since the menu's snapshot is gone by the
// time the ids arrive.
void FolderMenu::transposeFilesInFolder (const juce::String& path, int action, const juce::String& folderName)
{
    // A whole library's folder takes a while to list: the ids come back from a worker.
    library.getFileIdsUnderPath (path, { context.lifetime },
                                 [self = juce::WeakReference<FolderMenu> (this), action, folderName] (std::vector<std::int64_t> ids)
                                 {
                                     if (self != nullptr)
                                         self->commands.perform (command::RequestBulkTranspose { std::move (ids), action, folderName });
                                 });
}

void FolderMenu::restoreExcludedSubfolders (juce::int64 folderId, const juce::StringArray& paths)
{
    // When the library refuses, neither the receipt nor the tree refresh follows.
    if (! library.includeSubfolders (folderId, paths))
        return;
    // The first path is read only when there is exactly one: "/Music/Loops" gives "Back in the
    // library: Loops", while three paths give the counted text with 3.
    const auto text = paths.size() != 1 ? TRANS ("%d folders are back in the library").replace ("%d", juce::String (paths.size()))
                                        : TRANS ("Back in the library: %s").replace ("%s", juce::File (paths[0]).getFileName());
    commands.perform (command::ShowReceipt { text, false });
    folders.refreshFolders (true);
}

void FolderMenu::toggleFolderDrumMark (const FolderMenuSnapshot& s)
{
    // The row may have been rebuilt while the menu was open, so it is looked up again. The mark is
    // then flipped from what the row shows now, not from the snapshot's value.
    auto* node = FolderTreeRefresh::findRealizedFolderNodeByPath (tree.getRootItem(), s.path);
    if (node == nullptr)
        return;
    const bool wasDrum = node->isDrum;
    const bool newDrum = ! wasDrum;
    // A watched root carries the mark as its own flag; a subfolder is marked by adding or removing
    // its path under the root's id.
    if (node->isSubfolder == 0)
        library.setWatchedFolderIsDrum (s.folderId, newDrum);
    else if (wasDrum)
        library.removeDrumSubfolderPath (s.folderId, s.path);
    else
        library.addDrumSubfolderPath (s.folderId, s.path);
    node->isDrum = newDrum;

    // The worker may not have written yet: the list is corrected here.
    auto paths = library.getDrumSubfolderPathsForFolder (s.folderId);
    // Example: after marking "/A/B" the list read back may still lack it, and the children would
    // be refreshed from the old state. Both calls change nothing if the list is already right. A
    // root's path goes through the same step, though its mark is stored as a flag.
    if (wasDrum)
        paths.removeString (s.path);
    else
        paths.addIfNotAlreadyThere (s.path);
    std::vector<FolderTreeNode*> children;
    collectChildren (*node, children);
    // The node itself was set above; its children take the new mark and the corrected list down
    // through their own levels.
    for (auto* child : children)
        child->refreshDrumStateRecursive (newDrum, paths);
    tree.repaint();
}

// Collects the files first, then prepares the texts and the work as a closure, and at the end
// either runs it at once or hands it to the confirmation. The file list is fixed at this point:
// files added while the question is open are not included.
void FolderMenu::runFolderFilesAction (const FolderMenuSnapshot& s, FolderMenuActions::FilesAction action, const juce::String& genre)
{
    using FilesAction = FolderMenuActions::FilesAction;
    const auto rows = library.getFileItemsUnderPath (s.path);
    // An empty folder leaves a log line and no question.
    if (rows.empty())
    {
        QuilloLog::write ("Folder action skipped: no files under " + s.path);
        return;
    }
    std::vector<FileContextItem> items;
    std::vector<juce::int64> ids;
    for (const auto& row : rows)
    {
        items.push_back ({ row.id, row.filePath, row.fileName, row.midiClassification, row.genre, row.tempo });
        ids.push_back (row.id);
    }
    const auto count = juce::String ((int) items.size());

    std::function<void()> run;
    juce::String title, message;
    // The closures below hold a plain this and may run after a confirmation, so each calls guard
    // before it touches a member.
    const auto guard = [self = juce::WeakReference<FolderMenu> (this), lifetime = context.lifetime]
    { return ! lifetime->load() && self != nullptr; };
    // The confirmation's texts are English, put together here, not looked up.
    switch (action)
    {
        case FilesAction::clearGenre:
            title = "Change Genre";
            message = "This will clear genre for " + count + " files in '" + s.name + "'. Continue?";
            run = [this, guard, ids] { if (guard()) commands.perform (command::ClearGenre { ids }); };
            break;
        case FilesAction::setGenre:
            title = "Change Genre";
            message = "This will set genre to '" + genre + "' for " + count + " files in '" + s.name + "'. Continue?";
            run = [this, guard, ids, genre] { if (guard()) commands.perform (command::SetGenre { ids, genre }); };
            break;
        case FilesAction::setType:
            title = "Set Type";
            message = "This will change types for " + count + " files in '" + s.name + "'. Continue?";
            // The type card gets the whole items, whereas the genre commands need the ids alone.
            // Confirming here only opens that card.
            run = [this, guard, items] { if (guard()) commands.perform (command::OpenFileTypeCardForFolder { items }); };
            break;
    }
    // 50 files run straight away, 51 ask first.
    if ((int) items.size() <= bulkConfirmAbove)
        run();
    else
        showBulkActionConfirm (title, message, "Confirm", std::move (run));
}

void FolderMenu::showBulkActionConfirm (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                                       std::function<void()> action)
{
    // Never inside the button's click: the action runs on a later turn of the message loop.
    commands.perform (command::AskConfirmation { {}, title, message, confirmText,
                                                 [self = juce::WeakReference<FolderMenu> (this), lifetime = context.lifetime, action = std::move (action)]
                                                 {
                                                     // An empty action is dropped without posting
                                                     // anything.
                                                     if (action)
                                                         WindowWorkers::postIfAlive ({ lifetime }, [self, action]
                                                         {
                                                             // Checked once more because this object can go away
                                                             // between the click and the posted turn.
                                                             if (self != nullptr)
                                                                 action();
                                                         });
                                                 } });
}

void FolderMenu::showPinFolderToGenreOverlay (const juce::File& folder, const juce::String& genreName)
{
    auto& overlays = context.overlays;
    if (overlays.isOpen (OverlayTag::pinFolderToGenre))
        return;
    auto& shown = overlays.showOverlay (OverlayTag::pinFolderToGenre,
                                        std::make_unique<PinFolderToGenreOverlay> (PinFolderToGenreOverlay::messageFor (folder, genreName)));
    // Builds one handler per button; the two differ only in applyNow. Each holds a safe pointer to
    // the card, so an answer arriving after the card is deleted does nothing.
    const auto answer = [this, &shown, folder, genreName] (bool applyNow)
    {
        return [self = juce::WeakReference<FolderMenu> (this), lifetime = context.lifetime,
                card = juce::Component::SafePointer<juce::Component> (&shown), path = folder.getFullPathName(), genreName, applyNow]
        {
            if (lifetime->load() || self == nullptr || card == nullptr)
                return;
            // Pinning waits for a later turn of the message loop, when the button's click handler
            // has returned.
            WindowWorkers::postIfAlive ({ lifetime }, [self, path, genreName, applyNow]
            {
                if (self != nullptr)
                    self->library.pinFolderToGenre (juce::File (path), genreName, applyNow);
            });
        };
    };
    shown.onApplyNow = answer (true);
    shown.onLater = answer (false);
}

void FolderMenu::showRemoveFolderConfirmation (const std::vector<juce::int64>& ids, const std::vector<juce::String>& paths)
{
    edits.showRemoveFolderConfirmation (ids, paths);
}

// The new tab takes the folder ids and path prefixes from the selection and starts with no active
// collections, so the folders alone decide what it lists. Ownership is shared with whoever takes
// the command.
void FolderMenu::openFolderInNewTab (const FolderSelection& selection, const juce::String& title)
{
    auto tab = std::make_shared<TabState>();
    tab->folderSelection.folderIds = selection.folderIds;
    tab->folderSelection.folderPathPrefixes = selection.folderPathPrefixes;
    tab->activeCollections.clear();
    tab->sortColumnId = 2;
    tab->sortForwards = true;
    tab->title = title;
    commands.perform (command::AddTab { std::move (tab) });
}
} // namespace quillo::ui
