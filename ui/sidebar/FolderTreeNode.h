#pragma once

#include "ui/sidebar/FolderOpTiming.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace quillo::ui
{
// Path rules shared by the folder count cache and the tree's sync.
struct FolderCountCachePolicy
{
    // Equal after dropping trailing "/", or below the base after a "/". Case-sensitive.
    static bool isSameOrBelow (const juce::String& path, const juce::String& base);
};

class FolderTreeNode;
class LibraryPort;

// The window's state and library questions that folder rows use. The library
// questions go to the window's library port, on the message thread; without one
// they answer empty or false.
struct FolderTreeContext
{
    // The flag is the sidebar's own, shared with the collections list.
    explicit FolderTreeContext (bool& suppress) : suppressSelectionCallbacks (suppress) {}

    bool showEmptyFolders = true;
    bool subfolderCountsOn = true;
    bool folderTreeRebuilding = false;
    FolderOpTiming* currentFolderOpTiming = nullptr;
    std::shared_ptr<std::atomic<bool>> editorGoneFlag = std::make_shared<std::atomic<bool>> (false);

    // The library the rows show: the files and drum and excluded subfolders under a folder,
    // and the roots' order it keeps.
    LibraryPort* library = nullptr;
    bool hasFilesUnderPath (const juce::String& folderPath) const;
    juce::StringArray drumSubfolderPaths (juce::int64 folderId) const;
    bool isExcludedSubfolder (juce::int64 folderId, const juce::String& path) const;
    void reorderWatchedFolders (const std::vector<juce::int64>& folderIds) const;

    // What the platform says of folders.
    struct Folders
    {
        // The network-volume rule; a test may declare its own folder a network mount.
        std::function<bool (const juce::String& path)> isNetworkPath;
    };
    Folders folders;

    // Folder counts: path to count, path to request ticket, and the queue.
    std::map<juce::String, int> folderCountCache;
    std::map<juce::String, juce::int64> pendingFolderCounts;
    std::function<void (const juce::StringArray& paths)> enqueueFolderCounts;

    // Opened and closed rows: recorded, persisted, highlights moved.
    std::function<void (const juce::String& path, bool open)> recordOpenness;
    std::function<void (bool additive)> scheduleFolderTreeSelectionUpdate;
    bool& suppressSelectionCallbacks;

    // The folder the window is revealing (filled row), and the network probe.
    juce::String revealedFolderPath;
    std::function<void (const juce::String& path, juce::int64 folderId, bool reconnect)> startNetworkFolderProbe;
    std::function<void (bool force)> refreshFolders;
    // Every click on a row (the menu and the badge's relocation are the window's).
    std::function<void (FolderTreeNode& node, const juce::MouseEvent& e)> rowClicked;
};

// One row of the sidebar's folder tree: a watched folder (below the hidden root)
// or a subfolder on disk, loaded the first time its parent opens and synced with
// the disk and the library afterwards. Message thread.
class FolderTreeNode : public juce::TreeViewItem
{
public:
    explicit FolderTreeNode (FolderTreeContext& context);
    ~FolderTreeNode() override;

    bool mightContainSubItems() override;
    void itemOpennessChanged (bool isNowOpen) override;
    int getItemHeight() const override { return 21; }
    void paintItem (juce::Graphics&, int width, int height) override;
    void itemSelectionChanged (bool isNowSelected) override;
    // Not while the popup button presses on this tree: that click opens the row's menu only.
    bool canBeSelected() const override;
    juce::String getTooltip() override;
    void itemClicked (const juce::MouseEvent&) override;
    void itemDoubleClicked (const juce::MouseEvent&) override;
    // A plain click at a row point lies on the Missing badge of an offline watched folder.
    bool isOnMissingBadge (juce::Point<int> rowPoint) const;
    juce::var getDragSourceDescription() override;
    bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails&) override;
    void itemDropped (const juce::DragAndDropTarget::SourceDetails&, int insertIndex) override;
    // The reorder of the watched folders for a drop at an insert index among the root's rows.
    static std::vector<juce::int64> reorderedIds (const std::vector<juce::int64>& rowIds, juce::int64 draggedId, int insertIndex);
    juce::String getUniqueName() const override { return path.getFullPathName(); }

    void loadSubItems();
    juce::Array<juce::File> collectVisibleSubdirs (bool network, const juce::StringArray& keepPaths);
    std::unique_ptr<FolderTreeNode> makeChild (const juce::File& folder, const juce::StringArray& drumPaths, juce::StringArray& pathsToCount);
    // True when a removed child held a selected row.
    bool syncSubItems();
    // Adds a row for a folder this node does not list yet, in name order; false when it is there.
    bool insertChildFolder (const juce::File& folder);
    static bool syncOpenRows (FolderTreeNode& node);
    void refreshDrumStateRecursive (bool parentIsDrum, const juce::StringArray& drumPaths);
    static bool containsSelection (juce::TreeViewItem& item);
    static void collectVisibleChildPaths (FolderTreeNode& node, juce::StringArray& out);
    bool isNetworkNode() const;
    FolderTreeNode* childNode (int index) const;

    int isSubfolder = 0;
    juce::File path;
    juce::Rectangle<int> missingChipBounds;
    juce::int64 folderId = 0;
    juce::String displayName;
    bool isDrum = false;
    bool isOnline = true;
    bool isGenerationsFolder = false;
    bool childrenLoaded = false;
    juce::StringArray parkedNetworkChildren;
    bool childrenChecked = false;
    bool hasChildFolders = false;
    FolderTreeContext& editor;

private:
    FolderOpTiming* timing() const { return editor.currentFolderOpTiming; }
    juce::StringArray drumPathsForInsertion() const;
};
} // namespace quillo::ui
