#pragma once

#include "app/settings/QuilloSettings.h"
#include "library/records/WatchedFolder.h"
#include "ui/sidebar/FolderTreeNode.h"
#include "ui/sidebar/SidebarState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace quillo::ui
{
class BrowseSource;
struct WindowContext;

// Keeps the sidebar's folder tree in step with the library: refreshes the rows
// in place while the watched folders stay the same, rebuilds them otherwise,
// restores what was open and selected on the first build, and turns the tree's
// selection into the browse source. Message thread; the one asynchronous hop
// (the posted selection update) checks the window's gone flag and a generation.
class FolderTreeRefresh
{
public:
    using WatchedFolders = std::vector<LibraryBrowse::WatchedFolder>;

    // What the tree asks of the sidebar's other parts; the library, the browse list and
    // the sidebar's own verbs it reaches through the window's context.
    struct Hooks
    {
        // The collections list beside the tree.
        struct Collections
        {
            std::function<int (const ActiveCollection&)> rowForCollection;
            // -1 deselects every row; the window raises the suppress flag around it.
            std::function<void (int row)> selectCollectionsRow;
            std::function<void()> repaintCollections;
        };
        // What of the sidebar follows a step of the tree: the folders' count in its
        // header (-1 leaves it), its section buttons, its chips, its highlights.
        struct Follow
        {
            int watchedFolders = -1;
            bool sectionButtons = false, pinnedChips = false, selectionHighlights = false;
        };
        // The rest of the sidebar: its chips, buttons, highlights, header and passes.
        struct Sidebar
        {
            std::function<void (const Follow&)> follow;
            std::function<void()> clearActivePinKey;
            std::function<void (const std::vector<std::pair<juce::int64, juce::String>>&)> startWatchedRootPresenceCheck;
            std::function<void (juce::int64 folderId)> recountOpenSubfolders;
            std::function<void()> resetFolderCounts; // stops count requests under way
        };
        Collections collections;
        Sidebar sidebar;
    };

    // The tree's selection becomes the source through the source's setters.
    FolderTreeRefresh (juce::TreeView& tree, WindowContext& window, BrowseSource& source, bool& suppressSelectionCallbacks, Hooks hooks);
    ~FolderTreeRefresh();

    void refreshFolders (bool force);
    void persistExpandedPaths (const juce::Array<juce::File>& roots);
    void restoreFolderExpansion (FolderTreeNode& row);
    FolderTreeNode* expandToFolderNode (juce::TreeViewItem* root, const juce::String& target);
    void scheduleFolderTreeSelectionUpdate (bool additive);
    void applyFolderSelection (const FolderSelection& selection, bool additive);
    static FolderTreeNode* findRealizedFolderNodeByPath (juce::TreeViewItem* item, const juce::String& path);

    FolderTreeNode* rootNode() const;
    // Selects the tree rows of the live folder selection, its callbacks silenced.
    void selectLiveSelectionRows();
    static juce::String signatureOf (const WatchedFolders& folders);

    FolderTreeContext context;
    juce::String folderTreeSignature;
    std::set<juce::String> expandedFolderPaths;
    juce::StringArray pendingSelectedFolderPaths;
    bool selectionRestored = false, lastCollectionRestored = false, lastFileRestored = false;
    bool tabsRestored = false;
    std::set<juce::int64> rootsToRecount;
    bool noWatchedFolders = false;
    int selectionUpdateGeneration = 0;
    bool additiveSelectionUpdate = false;

private:
    void refreshInPlace (const WatchedFolders& folders);
    void rebuild (const WatchedFolders& folders, const juce::String& signature);
    void restoreOnce (const juce::Array<juce::File>& roots);
    void restoreSelectedFolders (const juce::Array<juce::File>& roots);
    void restoreLastCollection();
    void pruneSelection (const juce::Array<juce::File>& roots);
    void finish (int watchedFolders);
    void runPostedSelectionUpdate();
    juce::Array<juce::File> rootsOf (const WatchedFolders& folders) const;
    void deselectAllFolderRows();

    const std::vector<ActiveCollection>& activeCollections() const;
    const FolderSelection& activeFolderSelection() const;
    // No file is selected any more; whether the galaxy picked the last one stays.
    void clearSelectedFile();

    juce::TreeView& tree;
    WindowContext& window;
    QuilloSettings& settings;
    BrowseSource& source;
    bool& suppressSelectionCallbacks;
    Hooks hooks;
    std::unique_ptr<FolderTreeNode> root;
    // Posted selection updates check it, so none runs on a deleted refresher.
    std::shared_ptr<std::atomic<bool>> destroyed = std::make_shared<std::atomic<bool>> (false);
};
} // namespace quillo::ui
