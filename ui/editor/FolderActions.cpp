// The folder tree's clicks and menu, the folder bulk confirmations and genre pins,
// the relocation of missing folders and adding folders, in this window.
#include "ui/editor/BrowseEditor.h"

#include "app/log/QuilloLog.h"
#include "app/platform/UserFolders.h"
#include "app/platform/VolumeClassifier.h"
#include "core/genres/GenreManager.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/fileops/FeedbackOverlays.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/fileops/PinFolderToGenreOverlay.h"
#include "ui/fileops/Reveal.h"
#include "ui/sidebar/FolderQuestions.h"
#include "ui/sidebar/FolderRelocate.h"
#include "ui/sidebar/FolderTree.h"
#include "ui/sidebar/FolderTreeNode.h"
#include "ui/sidebar/FolderTreeRefresh.h"

namespace
{
// Genre and type actions on a folder ask first above this many files.
constexpr int bulkConfirmAbove = 50;

// Appends to out without clearing it first. The cast passes over items of another type, and deeper
// levels are left to the caller, as toggleFolderDrumMark does with refreshDrumStateRecursive.
void collectChildren (juce::TreeViewItem& item, std::vector<quillo::ui::FolderTreeNode*>& out)
{
    for (int i = 0; i < item.getNumSubItems(); ++i)
        if (auto* child = dynamic_cast<quillo::ui::FolderTreeNode*> (item.getSubItem (i)))
            out.push_back (child);
}
} // namespace

// Needs folderRefresh to exist already, since its context is dereferenced here. The row callback
// keeps a plain this, so the context must not deliver clicks once the window is gone.
void QuilloBrowseEditor::wireFolderActions()
{
    folderQuestions = quillo::ui::makeWindowFolderQuestions (*this);
    auto& context = folderRefresh->context;
    context.rowClicked = [this] (FolderTreeNode& node, const juce::MouseEvent& e) { folderRowClicked (node, e); };
}

// The relocator goes first because getFolderRelocator built it on the old questions object, which
// the assignment replaces. The next relocation builds a new one on the replacement.
void QuilloBrowseEditor::setFolderQuestions (std::unique_ptr<quillo::ui::FolderQuestions> questions)
{
    folderRelocator.reset();
    folderQuestions = std::move (questions);
}

//==== The row click and the menu ==============================================
void QuilloBrowseEditor::folderRowClicked (FolderTreeNode& node, const juce::MouseEvent& e)
{
    // Only the popup button opens the menu: Ctrl+click is the command click here and keeps selecting.
    if (! e.mods.isPopupMenu())
    {
        // Of the clicks that open no menu, those on the missing badge are the ones acted on here;
        // elsewhere on the row the handler returns without touching the selection.
        if (node.isOnMissingBadge (e.getPosition()))
            beginFolderRelocate (node.folderId, node.path, true);
        return;
    }
    showFolderContextMenu (node);
}

// Copies what the menu needs out of the node into plain values. The menu is answered later, when
// the node may no longer be in the tree, so the handlers work from this snapshot and look a node
// up again by path when they need one.
quillo::ui::FolderMenuSnapshot QuilloBrowseEditor::folderMenuSnapshotFor (const FolderTreeNode& node) const
{
    quillo::ui::FolderMenuSnapshot s;
    s.folder = node.path;
    s.path = node.path.getFullPathName();
    s.isSubfolder = node.isSubfolder != 0;
    s.folderId = node.folderId;
    s.name = node.path.getFileName();
    s.isDrum = node.isDrum;
    for (const auto& genre : processorRef.getGenreManager().getEnabledGenres())
        s.genres.add (genre.name);
    // Exclusions are keyed by watched folder id, so they are looked up for a watched folder
    // itself. A subfolder, or a watched folder without an entry in the map, keeps an empty list.
    if (! s.isSubfolder)
    {
        const auto& excluded = processorRef.getLibraryOperations().libraryOpen().getExcludedSubfolders();
        if (const auto it = excluded.find (node.folderId); it != excluded.end())
            for (const auto& path : it->second)
                s.excludedSubfolders.add (path);
    }
    // The selection is copied as it stands when the menu opens, so a change made while the menu is
    // up does not reach the handlers through the snapshot.
    s.selection = live.folderSelection;
    return s;
}

// Returns before anything is chosen. The choice arrives later in folderMenuChosen, together with
// the same snapshot the menu was built from, so an id is matched against the content it was made
// for.
void QuilloBrowseEditor::showFolderContextMenu (FolderTreeNode& node)
{
    auto snapshot = folderMenuSnapshotFor (node);
    lastFolderMenu = quillo::ui::buildFolderContextMenu (snapshot, [this] (juce::PopupMenu& menu) { addTransposeMenu (menu); });
    // lastFolderMenu keeps the menu as built; the look and feel is set on a copy, and the copy is
    // what is shown.
    auto menu = lastFolderMenu;
    menu.setLookAndFeel (&lookAndFeel);
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    // The target component comes first because withTargetComponent also sets the target area to
    // that component's bounds. The zero-sized area at the mouse then replaces it, so the menu
    // opens at the pointer.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (folderTree.get()).withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 }),
                        [safe = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag,
                         snapshot = std::move (snapshot)] (int id)
                        {
                            // The window may have closed while the menu was up, so the shared flag
                            // is checked as well as the pointer before the editor is touched.
                            if (closed->load() || safe == nullptr)
                                return;
                            safe->folderMenuChosen (id, snapshot);
                        });
}

void QuilloBrowseEditor::folderMenuChosen (int id, const quillo::ui::FolderMenuSnapshot& snapshot)
{
    // PopupMenu reports 0 when it is dismissed without a choice.
    if (closedFlag->load() || id == 0)
        return;
    quillo::ui::dispatchFolderMenuResult (id, snapshot, folderMenuActions());
}

// Builds the table of handlers that dispatchFolderMenuResult picks from. The callbacks hold a
// plain this and a reference to the library, so the table is made anew for each choice, after the
// closed check, and must not be kept beyond the window.
quillo::ui::FolderMenuActions QuilloBrowseEditor::folderMenuActions()
{
    auto& library = processorRef.getLibraryOperations();
    quillo::ui::FolderMenuActions a;
    a.openInNewTab = [this] (const FolderSelection& selection, const juce::String& title) { openFolderInNewTab (selection, title); };
    a.pinToTop = [this] (const juce::String& path)
    {
        // The node is searched by path instead of being captured, because the tree may have
        // changed since the menu opened. If no realized node has that path, nothing is pinned.
        if (auto* node = findRealizedFolderNodeByPath (folderTree->getRootItem(), path))
            pinFolderToTop (*node);
    };
    a.scan = [&library] (const juce::File& folder, juce::int64 id) { library.watchedFolders().requestLibraryFolderScan (folder, id); };
    a.reveal = [] (const juce::File& folder) { quillo::ui::revealInFinder (folder); };
    a.copyPath = [] (const juce::String& path) { juce::SystemClipboard::copyTextToClipboard (path); };
    a.remove = [this] (const std::vector<juce::int64>& ids, const std::vector<juce::String>& paths) { showRemoveFolderConfirmation (ids, paths); };
    a.changeLocation = [this] (juce::int64 id, const juce::File& folder) { beginFolderRelocate (id, folder, true); };
    a.restore = [this] (juce::int64 id, const juce::StringArray& paths) { restoreExcludedSubfolders (id, paths); };
    a.toggleDrum = [this] (const quillo::ui::FolderMenuSnapshot& s) { toggleFolderDrumMark (s); };
    a.filesAction = [this] (const quillo::ui::FolderMenuSnapshot& s, quillo::ui::FolderMenuActions::FilesAction action, const juce::String& genre)
    { runFolderFilesAction (s, action, genre); };
    a.renameFiles = [this] (const juce::String& path) { showBatchRenameDialogForFolder (path); };
    a.exportWithChanges = [this] (const juce::File& folder) { exportFolderWithChanges (folder); };
    // The file ids are collected when the item is chosen, not when the menu is built. The action
    // travels as an int and is cast back, so the menu must pass values of TransposeAction.
    a.transpose = [this, &library] (const juce::String& path, int action, const juce::String& name)
    { requestBulkTranspose (library.drumFolders().getFileIdsUnderPath (path), (TransposeAction) action, name); };
    a.pinToGenre = [this] (const juce::File& folder, const juce::String& genre) { showPinFolderToGenreOverlay (folder, genre); };
    return a;
}

// Nothing is reported or refreshed unless includeSubfolders succeeds, so the receipt is not shown
// for folders that stayed excluded.
void QuilloBrowseEditor::restoreExcludedSubfolders (juce::int64 folderId, const juce::StringArray& paths)
{
    if (! processorRef.getLibraryOperations().watchedFolders().includeSubfolders (folderId, paths))
        return;
    // One path is named by its last part: "/Music/Loops/Drums" gives "Back in the library: Drums".
    // Three paths give "3 folders are back in the library".
    const auto text = paths.size() != 1 ? TRANS ("%d folders are back in the library").replace ("%d", juce::String (paths.size()))
                                        : TRANS ("Back in the library: %s").replace ("%s", juce::File (paths[0]).getFileName());
    showReceipt (text, false);
    refreshFolders (true);
}

// Flips the drum mark of a watched folder or subfolder and repaints its branch at once. The
// current mark is read from the live node, not from the snapshot, so a mark changed while the menu
// was open is toggled from its present state. Without a realized node nothing is written.
void QuilloBrowseEditor::toggleFolderDrumMark (const quillo::ui::FolderMenuSnapshot& s)
{
    auto* node = findRealizedFolderNodeByPath (folderTree->getRootItem(), s.path);
    if (node == nullptr)
        return;
    auto& drums = processorRef.getLibraryOperations().drumFolders();
    const bool wasDrum = node->isDrum;
    const bool newDrum = ! wasDrum;
    // A watched folder carries the mark on its own record, while a subfolder is marked by adding
    // its path to, or removing it from, the list of the watched folder it belongs to.
    if (node->isSubfolder == 0)
        drums.setWatchedFolderIsDrum (s.folderId, newDrum);
    else if (wasDrum)
        drums.removeDrumSubfolderPath (s.folderId, s.path);
    else
        drums.addDrumSubfolderPath (s.folderId, s.path);
    node->isDrum = newDrum;

    // The worker may not have written yet: the list is corrected here.
    auto paths = processorRef.getLibraryOperations().getDrumSubfolderPathsForFolder (s.folderId);
    // Suppose "/Loops/Kits" was just marked but the list read back lacks it: it is added here.
    // After unmarking, an entry still present is taken out. The children below are then refreshed
    // from the list as it will be.
    if (wasDrum)
        paths.removeString (s.path);
    else
        paths.addIfNotAlreadyThere (s.path);
    // The node already has its new mark, so the refresh starts at its children. Each one gets the
    // new parent state and the corrected path list, and passes them down.
    std::vector<FolderTreeNode*> children;
    collectChildren (*node, children);
    for (auto* child : children)
        child->refreshDrumStateRecursive (newDrum, paths);
    folderTree->repaint();
}

// Applies a genre or type action to the files under the folder. The rows are fetched once, and the
// count in the question, the ids and the items come from that one result, so the action covers the
// files that were counted even if the folder changes before the answer.
void QuilloBrowseEditor::runFolderFilesAction (const quillo::ui::FolderMenuSnapshot& s, quillo::ui::FolderMenuActions::FilesAction action,
                                               const juce::String& genre)
{
    using FilesAction = quillo::ui::FolderMenuActions::FilesAction;
    const auto rows = processorRef.getLibraryOperations().getFileItemsUnderPath (s.path);
    // An empty folder ends here with a log line: no question is asked and no overlay opens.
    if (rows.empty())
    {
        QuilloLog::write ("Folder action skipped: no files under " + s.path);
        return;
    }
    // Two forms of the same rows: the genre actions take bare ids, while the type overlay needs
    // the file details.
    std::vector<FileContextItem> items;
    std::vector<juce::int64> ids;
    for (const auto& row : rows)
    {
        items.push_back ({ row.id, row.filePath, row.fileName, row.midiClassification, row.genre, row.tempo });
        ids.push_back (row.id);
    }
    const auto count = juce::String ((int) items.size());

    // run may be called well after this method has returned, so each closure owns copies of its
    // data and asks guard before it uses this.
    std::function<void()> run;
    juce::String title, message;
    const auto guard = [safe = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag]
    { return ! closed->load() && safe != nullptr; };
    switch (action)
    {
        case FilesAction::clearGenre:
            title = "Change Genre";
            message = "This will clear genre for " + count + " files in '" + s.name + "'. Continue?";
            run = [this, guard, ids] { if (guard()) fileMenuActions().clearGenre (ids); };
            break;
        case FilesAction::setGenre:
            title = "Change Genre";
            message = "This will set genre to '" + genre + "' for " + count + " files in '" + s.name + "'. Continue?";
            run = [this, guard, ids, genre] { if (guard()) fileMenuActions().setGenre (ids, genre); };
            break;
        case FilesAction::setType:
            title = "Set Type";
            message = "This will change types for " + count + " files in '" + s.name + "'. Continue?";
            run = [this, guard, items] { if (guard()) showFileTypeOverlay (items, false); };
            break;
    }
    // The limit itself still runs directly: 50 files start at once, 51 ask first.
    if ((int) items.size() <= bulkConfirmAbove)
        run();
    else
        showFolderBulkActionConfirm (title, message, "Confirm", std::move (run));
}

//==== Bulk confirmation and genre pins =========================================
void QuilloBrowseEditor::showFolderBulkActionConfirm (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                                                      std::function<void()> action)
{
    // Never inside the button's click: the action runs on a later turn of the message loop.
    showConfirmation ({}, title, message, confirmText, [safe = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag,
                                                        action = std::move (action)]
    {
        // An empty action makes the confirmation do nothing. The action is copied into the posted
        // call, so it does not depend on the dialog still existing when it runs.
        if (action)
            juce::MessageManager::callAsync ([safe, closed, action]
            {
                // Checked again here because the window can close between the button click and the
                // later turn.
                if (! closed->load() && safe != nullptr)
                    action();
            });
    });
}

// Offers to apply a genre pin now or later. Both answers end in pinFolderToGenre and differ in
// applyNow alone; a second request while the card is open is ignored.
void QuilloBrowseEditor::showPinFolderToGenreOverlay (const juce::File& folder, const juce::String& genreName)
{
    if (overlays->isOpen (quillo::ui::OverlayTag::pinFolderToGenre))
        return;
    auto& shown = overlays->showOverlay (
        quillo::ui::OverlayTag::pinFolderToGenre,
        std::make_unique<quillo::ui::PinFolderToGenreOverlay> (quillo::ui::PinFolderToGenreOverlay::messageFor (folder, genreName)));
    // Makes the handler for one button. The outer lambda is used just below, while shown is
    // certainly valid; the handler it returns outlives this method and therefore holds safe
    // pointers and copied values instead.
    const auto answer = [this, &shown, folder, genreName] (bool applyNow)
    {
        return [safe = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag,
                card = juce::Component::SafePointer<juce::Component> (&shown), path = folder.getFullPathName(), genreName, applyNow]
        {
            if (closed->load() || safe == nullptr || card == nullptr)
                return;
            // The pin runs on a later turn, outside the card's button callback, so it captures
            // nothing from the card and checks the window once more.
            juce::MessageManager::callAsync ([safe, closed, path, genreName, applyNow]
            {
                if (! closed->load() && safe != nullptr)
                    safe->processorRef.pinFolderToGenre (juce::File (path), genreName, applyNow);
            });
        };
    };
    shown.onApplyNow = answer (true);
    shown.onLater = answer (false);
}

//==== Tabs, relocation and adding folders ======================================
void QuilloBrowseEditor::openFolderInNewTab (const FolderSelection& selection, const juce::String& title)
{
    auto tab = std::make_shared<TabState>();
    // The tab takes the folder ids and path prefixes of the selection; what else the new tab's
    // selection holds stays at its default.
    tab->folderSelection.folderIds = selection.folderIds;
    tab->folderSelection.folderPathPrefixes = selection.folderPathPrefixes;
    // The tab shows the folder alone, so no collection may be active beside it.
    tab->activeCollections.clear();
    tab->sortColumnId = 2;
    tab->sortForwards = true;
    tab->title = title;
    addTab (std::move (tab), true);
}

// Creates the relocator on first use and returns the same one until setFolderQuestions drops it.
// folderQuestions must be set by then, because it is dereferenced here.
quillo::ui::FolderRelocator& QuilloBrowseEditor::getFolderRelocator()
{
    if (folderRelocator == nullptr)
    {
        auto& library = processorRef.getLibraryOperations();
        quillo::ui::FolderRelocator::Hooks hooks;
        // A call instead of a stored list: the relocator gets the watched folders as they are when
        // it asks, not as they were when it was built.
        hooks.watchedFolders = [&library] { return library.getWatchedFolders(); };
        hooks.probe = [&library] (juce::int64 id, juce::String root, int samples, std::function<void (quillo::master::RelocateProbeOutcome)> done)
        { library.relocation().probeRelocateAsync (id, std::move (root), samples, std::move (done)); };
        hooks.relocate = [&library] (std::vector<QuilloDatabase::RelocateItem> items, std::function<void (quillo::master::RelocateFoldersResult)> done)
        { library.relocation().relocateFoldersAsync (std::move (items), std::move (done)); };
        hooks.showReceipt = [this] (const juce::String& text) { showReceipt (text, false); };
        hooks.updateLeftButtons = [this] { updateLeftButtons(); };
        hooks.musicFolder = [] { return quillo::platform::userMusicFolder(); };
        hooks.mountFolders = quillo::platform::VolumeClassifier::volumeMountFolders();
        // Sharing closedFlag lets the relocator see that the window has closed, as the
        // asynchronous callbacks in this class do.
        folderRelocator = std::make_unique<quillo::ui::FolderRelocator> (std::move (hooks), *folderQuestions, closedFlag);
    }
    return *folderRelocator;
}

void QuilloBrowseEditor::beginFolderRelocate (juce::int64 folderId, const juce::File& oldFolder, bool tryVolumeCandidate)
{
    getFolderRelocator().beginFolderRelocate (folderId, oldFolder, tryVolumeCandidate);
}

// Lets one folder chooser be open at a time. The flag is set before the chooser is started and
// cleared in its callback, so a second request in between returns at once.
void QuilloBrowseEditor::showAddFolderDialog()
{
    if (addFolderChooserOpen || folderQuestions == nullptr)
        return;
    addFolderChooserOpen = true;
    folderQuestions->chooseFolder (TRANS ("Select a folder to add"), quillo::platform::userMusicFolder(),
                                   [safe = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag] (juce::File chosen)
                                   {
                                       if (closed->load() || safe == nullptr)
                                           return;
                                       // The flag is cleared and the buttons are updated before
                                       // the result is looked at, so cancelling, which gives an
                                       // empty File, also makes the dialog available again.
                                       safe->addFolderChooserOpen = false;
                                       safe->updateLeftButtons();
                                       if (chosen != juce::File())
                                           safe->addFolderFromPath (chosen);
                                   });
    updateLeftButtons();
}

// Each status gets its own receipt, except that NotAdded and DatabaseNotReady share one. Handle a
// new status here, or the user gets no answer for it.
void QuilloBrowseEditor::addFolderFromPath (const juce::File& folder)
{
    using Status = quillo::master::AddFolderStatus;
    const auto result = processorRef.getLibraryOperations().watchedFolders().addWatchedFolder (folder);
    switch (result.status)
    {
        case Status::Added: showReceipt (TRANS ("Folder added."), false); break;
        case Status::AlreadyWatched: showReceipt (TRANS ("This folder is already watched."), false); break;
        case Status::InsideWatchedFolder: showReceipt (TRANS ("This folder is already inside a watched folder."), false); break;
        case Status::ContainsWatchedFolder: showReceipt (TRANS ("This folder contains an existing watched folder."), false); break;
        case Status::NotAdded:
        case Status::DatabaseNotReady: showReceipt (TRANS ("The folder could not be added."), false); break;
    }
    // The remaining steps need the id of a new folder, so the other outcomes stop after their
    // receipt.
    if (result.status != Status::Added)
        return;
    refreshFolders (false);
    updateLeftButtons();
    openAddedFoldersInNewTab ({ result.folderId });
}
