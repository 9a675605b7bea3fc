/*
 * Keeps the sidebar's folder rows in step with the library's watched folders and the stored
 * browsing state, and turns selected rows into the browse source. A refresh compares ids and paths
 * with the last build: if they match, rows are updated in place; otherwise they are built anew,
 * then expansion, the one-time restores and the live selection follow in that order. In the other
 * direction, opening or closing a row updates the stored paths, while selection changes collapse
 * into one posted update. Rows share one context with the count cache and rebuild flag, and
 * selections made from code raise the suppress flag shared with the collections list.
 */
#include "ui/sidebar/FolderTreeRefresh.h"

#include "ui/session/BrowseSource.h"

#include "app/json/FiniteNumber.h"
#include "app/paths/PathProvider.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/BrowseCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowWorkers.h"
#include "ui/sidebar/SourceTitles.h"

namespace quillo::ui
{
namespace
{
// Equal to a root or inside one, ignoring case.
bool insideAnyRoot (const juce::String& path, const juce::Array<juce::File>& roots)
{
    // Both sides are lowercased because isSameOrBelow is case-sensitive: "/Music/Kits" counts as
    // inside "/music". With no roots the answer is false for any path.
    const auto p = path.toLowerCase();
    for (const auto& r : roots)
        if (FolderCountCachePolicy::isSameOrBelow (p, r.getFullPathName().toLowerCase()))
            return true;
    return false;
}

void selectRow (juce::TreeViewItem& item, bool& first)
{
    // The first row of a batch deselects everything else and the later ones add to it, so one flag
    // must be carried through the whole batch.
    item.setSelected (true, first, juce::dontSendNotification);
    first = false;
}

// A tree built alone has no sidebar around it.
void sidebarFollows (const FolderTreeRefresh::Hooks::Sidebar& sidebar, const FolderTreeRefresh::Hooks::Follow& what)
{
    if (sidebar.follow)
        sidebar.follow (what);
}
} // namespace

FolderTreeRefresh::FolderTreeRefresh (juce::TreeView& t, WindowContext& w, BrowseSource& sourceToUse, bool& suppress, Hooks h)
    : context (suppress), tree (t), window (w), settings (w.settings), source (sourceToUse), suppressSelectionCallbacks (suppress),
      hooks (std::move (h))
{
    context.library = &window.library;
    context.recordOpenness = [this] (const juce::String& path, bool open)
    {
        // Opening adds just this path. Closing also forgets everything below it, so reopening the
        // parent later does not bring back old open subfolders. The added "/" keeps siblings
        // apart: closing "/M/Kits" drops "/M/Kits/808" but leaves "/M/Kits2".
        if (open)
            expandedFolderPaths.insert (path);
        else
            for (auto it = expandedFolderPaths.begin(); it != expandedFolderPaths.end();)
                it = (*it == path || it->startsWith (path + "/")) ? expandedFolderPaths.erase (it) : std::next (it);
        juce::Array<juce::File> roots;
        {
            // The roots are read afresh on each change, since persistExpandedPaths drops paths
            // outside them.
            const FolderOpTiming::Step step (context.currentFolderOpTiming, &FolderOpTiming::watched);
            roots = rootsOf (window.library.getWatchedFolders());
        }
        {
            const FolderOpTiming::Step step (context.currentFolderOpTiming, &FolderOpTiming::persist);
            persistExpandedPaths (roots);
        }
        sidebarFollows (hooks.sidebar, { .selectionHighlights = true });
    };
    context.scheduleFolderTreeSelectionUpdate = [this] (bool additive) { scheduleFolderTreeSelectionUpdate (additive); };
}

const std::vector<ActiveCollection>& FolderTreeRefresh::activeCollections() const { return source.get().activeCollections; }
const FolderSelection& FolderTreeRefresh::activeFolderSelection() const { return source.get().folderSelection; }
// File id 0 stands for no selected file; the gallery flag is handed back as it was, so only the
// file changes.
void FolderTreeRefresh::clearSelectedFile() { source.setSelectedFile (0, source.get().selectionFromGalaxy); }

FolderTreeRefresh::~FolderTreeRefresh()
{
    // The flag is set first, so an update already posted does nothing once this object is gone.
    // The tree view does not own its root item, so it must let go of the pointer before the rows
    // are freed.
    destroyed->store (true);
    tree.setRootItem (nullptr);
}

FolderTreeNode* FolderTreeRefresh::rootNode() const
{
    return root.get();
}

juce::String FolderTreeRefresh::signatureOf (const WatchedFolders& folders)
{
    // Only id, path and order count here. Reordering, adding or removing a watched folder changes
    // the text and leads to a rebuild, while a new display name, file count, drum or online state
    // leaves it equal and is handled by refreshInPlace.
    juce::StringArray entries;
    for (const auto& f : folders)
        entries.add (juce::String (f.id) + "|" + f.folderPath);
    return entries.joinIntoString ("\n");
}

juce::Array<juce::File> FolderTreeRefresh::rootsOf (const WatchedFolders& folders) const
{
    return SourceTitles::currentWatchedRoots (folders);
}

void FolderTreeRefresh::refreshFolders (bool force)
{
    // Ids left from the previous refresh would otherwise be recounted again by refreshInPlace.
    rootsToRecount.clear();
    const auto folders = window.library.getWatchedFolders();
    noWatchedFolders = folders.empty();
    if (hooks.sidebar.startWatchedRootPresenceCheck)
    {
        std::vector<std::pair<juce::int64, juce::String>> pairs;
        for (const auto& f : folders)
            pairs.emplace_back (f.id, f.folderPath);
        hooks.sidebar.startWatchedRootPresenceCheck (pairs);
    }
    const auto signature = signatureOf (folders);
    // Updating in place pairs row i with folder i, so it needs the same signature, an existing
    // root and an equal number of rows. If one of these fails, or the caller forces it, the rows
    // are rebuilt.
    if (! force && signature == folderTreeSignature && root != nullptr && root->getNumSubItems() == (int) folders.size())
        refreshInPlace (folders);
    else
        rebuild (folders, signature);
    finish ((int) folders.size());
}

void FolderTreeRefresh::refreshInPlace (const WatchedFolders& folders)
{
    for (size_t i = 0; i < folders.size(); ++i)
    {
        auto* row = root->childNode ((int) i);
        if (row == nullptr)
            continue;
        const auto& f = folders[i];
        row->displayName = f.displayName;
        row->isDrum = f.isDrum;
        row->isOnline = f.isOnline;
        const auto key = row->path.getFullPathName();
        // This comparison must come before the cache is overwritten below. A cached 12 against a
        // new 15 marks the root for a recount of its open subfolders; a root with no cached count
        // yet is stored without one.
        if (const auto it = context.folderCountCache.find (key); it != context.folderCountCache.end() && it->second != f.fileCount)
            rootsToRecount.insert (f.id);
        context.folderCountCache[key] = f.fileCount;
    }
    // Syncing adds and removes rows, so it stays out while a rebuild has the tree half taken apart
    // or half opened.
    if (! context.folderTreeRebuilding)
    {
        const FolderOpTiming record (context.currentFolderOpTiming, "sync", "open folders");
        bool removedSelection = false;
        for (int i = 0; i < root->getNumSubItems(); ++i)
            if (auto* row = root->childNode (i))
                removedSelection = FolderTreeNode::syncOpenRows (*row) || removedSelection;
        // Removed rows took their selection with them, so the source is worked out again from the
        // rows still selected. The update is not additive, so it also drops active collections.
        if (removedSelection)
            scheduleFolderTreeSelectionUpdate (false);
    }
    // Recounts wait until the rows are synced, so they start from the subfolders now listed.
    for (const auto id : rootsToRecount)
        if (hooks.sidebar.recountOpenSubfolders)
            hooks.sidebar.recountOpenSubfolders (id);
}

void FolderTreeRefresh::rebuild (const WatchedFolders& folders, const juce::String& signature)
{
    {
        // The view drops its pointer before the rows are deleted, and the rebuild flag is up for
        // the whole teardown, so openness changes during it can be told from the user's.
        const ScopedRaise rebuilding (context.folderTreeRebuilding);
        tree.setRootItem (nullptr);
        root.reset();
    }
    if (hooks.sidebar.resetFolderCounts)
        hooks.sidebar.resetFolderCounts();
    // Old counts and request tickets belong to the previous rows. They are cleared before the loop
    // below, which fills in the library's count for each root.
    context.folderCountCache.clear();
    context.pendingFolderCounts.clear();

    root = std::make_unique<FolderTreeNode> (context);
    root->displayName = TRANS ("Folders");
    const auto generations = PathProvider::getMusicFolder().getChildFile ("Quillo-Generations").getFullPathName();
    for (const auto& f : folders)
    {
        auto row = std::make_unique<FolderTreeNode> (context);
        row->path = juce::File (f.folderPath);
        row->folderId = f.id;
        row->displayName = f.displayName;
        row->isDrum = f.isDrum;
        row->isOnline = f.isOnline;
        row->isGenerationsFolder = f.folderPath.equalsIgnoreCase (generations);
        context.folderCountCache[row->path.getFullPathName()] = f.fileCount;
        // The root item owns its sub-items from here on, hence the release.
        root->addSubItem (row.release());
    }
    tree.setRootItem (root.get());
    tree.setRootItemVisible (false);
    folderTreeSignature = signature;

    const auto roots = rootsOf (folders);
    // The stored list is the source for expansion after a rebuild. It is pruned and written back
    // before any row opens, so restoreFolderExpansion only meets paths that are still folders
    // inside a root.
    expandedFolderPaths.clear();
    for (const auto& p : settings.getBrowseFolderExpandedPaths())
        if (p.isNotEmpty())
            expandedFolderPaths.insert (p);
    persistExpandedPaths (roots);
    // Expansion comes before the selection steps because those look up rows that already exist; a
    // subfolder whose parent has not been opened has no row to find.
    for (int i = 0; i < root->getNumSubItems(); ++i)
        if (auto* row = root->childNode (i))
            restoreFolderExpansion (*row);

    // With no roots yet, the one-time restores are kept for a later rebuild that has some, rather
    // than being used up on an empty tree.
    if (! roots.isEmpty())
        restoreOnce (roots);
    // Pruning runs first so that selectLiveSelectionRows works from a selection without unwatched
    // roots or paths outside them.
    pruneSelection (roots);
    selectLiveSelectionRows();
}

void FolderTreeRefresh::restoreOnce (const juce::Array<juce::File>& roots)
{
    // Each step below sets its flag before doing its work, so a refresh set off by that work
    // cannot run the same step twice.
    if (tabsRestored)
        return;
    if (! lastFileRestored)
    {
        lastFileRestored = true;
        const bool special = window.commands.perform (command::InSimilarityOrRandomMode {});
        // The last file is revealed only when the window is not in similarity or random mode, and
        // only for ids from 1 up. The reveal is left to wait for the file list.
        if (! special)
            if (const auto id = settings.getLastBrowseFileId(); id >= 1)
                window.commands.perform (command::RevealFileWhenListArrives { id });
    }
    if (! selectionRestored)
    {
        selectionRestored = true;
        restoreSelectedFolders (roots);
    }
    if (! lastCollectionRestored)
    {
        lastCollectionRestored = true;
        restoreLastCollection();
    }
}

void FolderTreeRefresh::restoreSelectedFolders (const juce::Array<juce::File>& roots)
{
    if (pendingSelectedFolderPaths.isEmpty())
        return;
    // Taking the list out empties the member, so these paths are used once even if this runs
    // again.
    const auto paths = std::exchange (pendingSelectedFolderPaths, {});
    FolderSelection restored;
    std::vector<FolderTreeNode*> found;
    for (const auto& p : paths)
    {
        // A stored path is dropped without notice if it is empty, outside the roots or no longer a
        // folder. It is also dropped below if no row exists for it, for example under a parent
        // that stayed closed.
        if (p.isEmpty() || ! insideAnyRoot (p, roots) || ! juce::File (p).isDirectory())
            continue;
        auto* node = findRealizedFolderNodeByPath (root.get(), p);
        if (node == nullptr)
            continue;
        // Subfolders are held by path and watched folders by id, the same split
        // runPostedSelectionUpdate uses when it reads the rows.
        if (node->isSubfolder != 0)
        {
            if (! restored.hasSubfolder (p))
                restored.folderPathPrefixes.push_back (p);
        }
        else
            restored.addRoot (node->folderId);
        found.push_back (node);
    }
    source.restoreSource (activeCollections(), restored);
    clearSelectedFile();

    const ScopedRaise quiet (suppressSelectionCallbacks);
    // Nothing survived, so the stored selection is emptied too and the collections list goes to
    // row 0; otherwise the same dead paths would be tried at the next start.
    if (restored.isEmpty())
    {
        settings.setBrowseFolderSelectedPaths ({});
        if (hooks.collections.selectCollectionsRow)
            hooks.collections.selectCollectionsRow (0);
        deselectAllFolderRows();
        return;
    }
    bool first = true;
    for (auto* node : found)
        selectRow (*node, first);
}

void FolderTreeRefresh::restoreLastCollection()
{
    const auto stored = settings.getValue ("lastBrowseCollection", {});
    auto* object = stored.getDynamicObject();
    // No stored collection is a normal state and leaves the settings alone; only an entry that
    // fails the check below is cleared.
    if (object == nullptr || ! object->hasProperty ("kind"))
        return;
    // A number no int holds is no kind or tempo, and a number outside the kinds names none:
    // such a collection is dropped.
    using Kind = ActiveCollection::Kind;
    const auto kind = ActiveCollection::kindFromStored (quillo::json::wholeNumberOr (object->getProperty ("kind"), 0));
    const auto param = object->getProperty ("param").toString();
    // A missing or unusable tempo index becomes -1, which fails the 0 to 2 check, so a tempo
    // collection without a proper index is dropped instead of falling back to the first one.
    const int tempoIdx = quillo::json::wholeNumberOr (object->getProperty ("tempoIdx"), -1);
    const bool valid = [&]
    {
        if (! kind.has_value())
            return false;
        switch (*kind)
        {
            case Kind::Favorites: case Kind::Recent: case Kind::Unrated: return true;
            case Kind::Key: case Kind::Genre: return param.isNotEmpty();
            case Kind::Tempo: return tempoIdx >= 0 && tempoIdx <= 2;
            // A smart collection may have been deleted since it was stored, so the library is
            // asked whether it still exists.
            case Kind::Flexible: return window.library.smartCollectionExists (param);
            default: return false;
        }
    }();
    if (! valid)
    {
        settings.clearLastBrowseCollection();
        return;
    }
    const bool tempo = *kind == Kind::Tempo;
    // Only the field that belongs to the kind is carried over: a tempo collection gets an empty
    // param, the others get tempo index 0.
    const ActiveCollection last { *kind, tempo ? juce::String() : param, tempo ? tempoIdx : 0 };
    {
        const ScopedRaise quiet (suppressSelectionCallbacks);
        // Row -1 is passed when no hook can name the row. The suppress flag covers only this row
        // change and is down again before the source is set.
        if (hooks.collections.selectCollectionsRow)
            hooks.collections.selectCollectionsRow (hooks.collections.rowForCollection ? hooks.collections.rowForCollection (last) : -1);
    }
    // The browse area stores it, forgets the selected file and lists its files.
    source.setCollections ({ last });
}

void FolderTreeRefresh::pruneSelection (const juce::Array<juce::File>& roots)
{
    const auto& held = activeFolderSelection();
    // Read now because held refers to the source's live selection, which amendSource changes
    // further down.
    const bool rootsOnly = held.folderPathPrefixes.empty();
    auto kept = held;
    auto& paths = kept.folderPathPrefixes;
    paths.erase (std::remove_if (paths.begin(), paths.end(), [&] (const juce::String& p) { return p.isEmpty() || ! insideAnyRoot (p, roots); }),
                 paths.end());
    auto& ids = kept.folderIds;
    const auto hasRow = [this] (juce::int64 id)
    {
        // Watched folders are checked against the rows just built, not the library, so root must
        // exist when this is called.
        for (int i = 0; i < root->getNumSubItems(); ++i)
            if (auto* row = root->childNode (i); row != nullptr && row->folderId == id)
                return true;
        return false;
    };
    ids.erase (std::remove_if (ids.begin(), ids.end(), [&] (juce::int64 id) { return ! hasRow (id); }), ids.end());

    // An unchanged selection leaves the source untouched, so an ordinary rebuild does not disturb
    // the browse area.
    if (kept.folderIds == held.folderIds && kept.folderPathPrefixes == held.folderPathPrefixes)
        return;
    if (! kept.isEmpty())
    {
        source.amendSource (activeCollections(), std::move (kept));
        return;
    }
    clearSelectedFile();
    // When the selection held only watched folders, active collections go along with it; when it
    // also held subfolders, they stay. With ids {7}, no subfolders and folder 7 unwatched, the
    // source ends up empty and the list moves to row 0.
    source.amendSource (rootsOnly ? std::vector<ActiveCollection> {} : activeCollections(), {});
    const ScopedRaise quiet (suppressSelectionCallbacks);
    deselectAllFolderRows();
    if (activeCollections().empty() && hooks.collections.selectCollectionsRow)
        hooks.collections.selectCollectionsRow (0);
}

void FolderTreeRefresh::selectLiveSelectionRows()
{
    if (root == nullptr)
        return;
    const ScopedRaise quiet (suppressSelectionCallbacks);
    bool first = true;
    for (const auto id : activeFolderSelection().folderIds)
        for (int i = 0; i < root->getNumSubItems(); ++i)
            if (auto* row = root->childNode (i); row != nullptr && row->folderId == id)
                selectRow (*row, first);
    // Subfolders without a row are skipped here but stay in the live selection. The isSubfolder
    // test leaves out watched folders, which the id loop above has already matched.
    for (const auto& p : activeFolderSelection().folderPathPrefixes)
        if (auto* node = findRealizedFolderNodeByPath (root.get(), p); node != nullptr && node->isSubfolder != 0)
            selectRow (*node, first);
}

void FolderTreeRefresh::deselectAllFolderRows()
{
    // This call has no option to stay silent, so the callers here raise the suppress flag
    // beforehand.
    tree.clearSelectedItems();
}

void FolderTreeRefresh::finish (int watchedFolders)
{
    sidebarFollows (hooks.sidebar, { .watchedFolders = watchedFolders, .sectionButtons = true, .pinnedChips = true, .selectionHighlights = true });
    tree.repaint();
}

void FolderTreeRefresh::persistExpandedPaths (const juce::Array<juce::File>& roots)
{
    // Without roots every path would count as outside, and the stored expansion would be wiped.
    // Returning early keeps it for when roots are there again.
    if (roots.isEmpty())
        return;
    std::set<juce::String> kept;
    juce::StringArray stored;
    for (const auto& p : expandedFolderPaths)
        if (p.isNotEmpty() && insideAnyRoot (p, roots) && juce::File (p).isDirectory() && kept.insert (p).second)
            stored.add (p);
    expandedFolderPaths = std::move (kept);
    settings.setBrowseFolderExpandedPaths (stored);
}

void FolderTreeRefresh::restoreFolderExpansion (FolderTreeNode& row)
{
    const auto p = row.path.getFullPathName();
    // Descent stops at the first row that is not stored as open, so a stored "/M/A/B" has no
    // effect unless "/M/A" is stored too.
    if (expandedFolderPaths.count (p) == 0 || ! row.path.isDirectory())
        return;
    {
        // The flag marks this opening as part of a rebuild. It is lowered before the recursion,
        // where each row raises it again for itself.
        const ScopedRaise rebuilding (context.folderTreeRebuilding);
        row.setOpen (true);
    }
    // The child rows are read only after setOpen, since a folder loads them the first time it
    // opens.
    for (int i = 0; i < row.getNumSubItems(); ++i)
        if (auto* c = row.childNode (i))
            restoreFolderExpansion (*c);
}

FolderTreeNode* FolderTreeRefresh::expandToFolderNode (juce::TreeViewItem* rootItem, const juce::String& target)
{
    // Walks down from the watched folder that contains the target, opening each ancestor so that
    // its children load. For "/M/Kits/808" it opens "/M" and "/M/Kits" and returns the "808" row
    // without opening it. The result is null if a level has no matching child, and the ancestors
    // opened so far stay open.
    if (rootItem == nullptr || target.isEmpty())
        return nullptr;
    const auto leadsTo = [&target] (const FolderTreeNode* n)
    {
        const auto p = n->path.getFullPathName();
        // The "/" stops "/M/Kit" from claiming "/M/Kits". The comparison is case-sensitive, unlike
        // insideAnyRoot.
        return p == target || target.startsWith (p + "/");
    };
    FolderTreeNode* current = nullptr;
    for (int i = 0; i < rootItem->getNumSubItems() && current == nullptr; ++i)
        if (auto* row = dynamic_cast<FolderTreeNode*> (rootItem->getSubItem (i)); row != nullptr && leadsTo (row))
            current = row;
    while (current != nullptr && current->path.getFullPathName() != target)
    {
        current->setOpen (true);
        FolderTreeNode* next = nullptr;
        for (int i = 0; i < current->getNumSubItems() && next == nullptr; ++i)
            if (auto* c = current->childNode (i); c != nullptr && leadsTo (c))
                next = c;
        current = next;
    }
    return current;
}

FolderTreeNode* FolderTreeRefresh::findRealizedFolderNodeByPath (juce::TreeViewItem* item, const juce::String& path)
{
    // Depth-first search over rows that already exist; unlike expandToFolderNode it opens and
    // loads nothing. The match is exact, including case. An empty path would match the hidden
    // root, which has no path, so callers filter empty paths or check isSubfolder.
    if (item == nullptr)
        return nullptr;
    if (auto* node = dynamic_cast<FolderTreeNode*> (item); node != nullptr && node->path.getFullPathName() == path)
        return node;
    for (int i = 0; i < item->getNumSubItems(); ++i)
        if (auto* found = findRealizedFolderNodeByPath (item->getSubItem (i), path))
            return found;
    return nullptr;
}

void FolderTreeRefresh::scheduleFolderTreeSelectionUpdate (bool additive)
{
    if (hooks.sidebar.clearActivePinKey)
        hooks.sidebar.clearActivePinKey();
    additiveSelectionUpdate = additive;
    // One click can change several rows, each asking for an update. If three requests take numbers
    // 1, 2 and 3, only the post holding 3 still matches when it runs, so the source is set once.
    // The additive choice of the last request wins.
    const int generation = ++selectionUpdateGeneration;
    // The post may run after the window or this object is gone, so both flags are checked before
    // this is used.
    WindowWorkers::postIfAlive ({ context.editorGoneFlag, destroyed },
                                [this, generation]
                                {
                                    if (generation == selectionUpdateGeneration)
                                        runPostedSelectionUpdate();
                                });
}

void FolderTreeRefresh::runPostedSelectionUpdate()
{
    const FolderOpTiming record (context.currentFolderOpTiming, "select", juce::String (tree.getNumSelectedItems()) + " item(s)");
    FolderSelection selection;
    // The selection is read from the rows when the post runs, not when it was requested. The walk
    // also goes into closed rows, so a selected child under a collapsed parent still counts.
    std::function<void (juce::TreeViewItem&)> walk = [&] (juce::TreeViewItem& item)
    {
        for (int i = 0; i < item.getNumSubItems(); ++i)
        {
            auto* node = dynamic_cast<FolderTreeNode*> (item.getSubItem (i));
            if (node == nullptr)
                continue;
            if (node->isSelected())
            {
                const auto p = node->path.getFullPathName();
                if (node->isSubfolder == 0)
                    selection.addRoot (node->folderId);
                else if (p.isNotEmpty() && ! selection.hasSubfolder (p))
                    selection.folderPathPrefixes.push_back (p);
            }
            walk (*node);
        }
    };
    if (root != nullptr)
        walk (*root);
    // The source is changed first; the chips and highlights below follow the new selection.
    applyFolderSelection (selection, additiveSelectionUpdate);
    {
        const FolderOpTiming::Step step (context.currentFolderOpTiming, &FolderOpTiming::chips);
        sidebarFollows (hooks.sidebar, { .pinnedChips = true });
    }
    sidebarFollows (hooks.sidebar, { .selectionHighlights = true });
}

void FolderTreeRefresh::applyFolderSelection (const FolderSelection& selection, bool additive)
{
    // The user is browsing: the background scan waits.
    window.library.stampActivity();
    // The tree's rows are remembered for the next window, as the folders are chosen.
    {
        const FolderOpTiming::Step step (context.currentFolderOpTiming, &FolderOpTiming::settings);
        const auto folders = window.library.getWatchedFolders();
        settings.setBrowseFolderSelectedPaths (SourceTitles::selectedFolderPaths (selection, folders));
    }
    // A copy, because the list may be emptied here and is then handed to setSource as the new one.
    auto collections = activeCollections();
    // An additive choice keeps the active collections beside the folders, and only the first of
    // them is stored for the next start. A plain choice replaces them: the list is emptied, the
    // stored entry cleared and the collections row deselected with -1, under the suppress flag so
    // that this is not taken as a new choice.
    if (additive)
    {
        if (! collections.empty())
        {
            const FolderOpTiming::Step step (context.currentFolderOpTiming, &FolderOpTiming::settings);
            const auto& c = collections.front();
            settings.setLastBrowseCollection ({ ActiveCollection::storedKind (c.kind), c.param, c.tempoIdx });
        }
    }
    else
    {
        collections.clear();
        {
            const FolderOpTiming::Step step (context.currentFolderOpTiming, &FolderOpTiming::settings);
            settings.clearLastBrowseCollection();
        }
        const ScopedRaise quiet (suppressSelectionCallbacks);
        if (hooks.collections.selectCollectionsRow)
            hooks.collections.selectCollectionsRow (-1);
    }
    if (hooks.collections.repaintCollections)
        hooks.collections.repaintCollections();
    {
        // The browse area stores the source, forgets the selected file and a local list, and lists the files.
        const FolderOpTiming::Step step (context.currentFolderOpTiming, &FolderOpTiming::files);
        // Set last, once settings and collections list agree with the choice. An empty selection
        // is passed on as well, which is how deselecting the last folder reaches the source.
        source.setSource (std::move (collections), selection);
    }
    sidebarFollows (hooks.sidebar, { .sectionButtons = true });
}
} // namespace quillo::ui
