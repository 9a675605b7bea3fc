#pragma once

#include "app/settings/FolderSelection.h"
#include "app/settings/QuilloSettings.h"
#include "ui/browse/ActiveCollection.h"
#include "ui/browse/PinnedBrowseChipsBar.h"
#include "ui/fileops/FileContextItem.h"
#include "ui/fileops/FolderContextMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quillo::ui
{
class FolderCounts;
class FolderQuestions;
class FolderRelocator;
class FolderReveal;
class FolderTreeLnF;
class FolderTreeNode;
class FolderTreeRefresh;
class LibraryPort;
class OverlayHost;
class QuilloFolderTree;
class RootPresence;
class StyledButton;
struct FileMenuActions;
struct SidebarState;

// The window's folder tree and what acts on folders: the tree and its refresh, the
// folder counts, the roots' presence checks, the reveal of copied folders, the folder
// menu, the bulk confirmations, removal, relocation and adding folders.
//
// Threads: message thread. The count and presence passes run on their own lanes; their
// answers come back through the message loop and are dropped once the window is closing.
class SidebarController
{
public:
    // What the window answers the folder tree; all called on the message thread.
    struct Window
    {
        // The window the dialogs sit over and the look of its menus.
        juce::Component* parent = nullptr;
        juce::LookAndFeel* menuLook = nullptr;
        OverlayHost* overlays = nullptr;
        // The browse source the tree follows.
        std::function<void()> refreshFiles;
        std::function<void()> persistActiveBrowseSource;
        std::function<void()> clearSimilarity;
        std::function<bool()> inSimilarityOrRandomMode;
        std::function<void (juce::int64)> revealFileWhenListArrives;
        std::function<void()> clearSelectedFile;
        // The collections list beside the tree.
        std::function<int (const ActiveCollection&)> rowForCollection;
        std::function<void (int)> selectCollectionsRow;
        // The list's own activation of a collection.
        std::function<void (const ActiveCollection&)> activateCollection;
        std::function<juce::String (const ActiveCollection&)> collectionName;
        std::function<void()> layoutContent;
        std::function<void()> repaintCollections;
        std::function<void()> selectAllFilesRow;
        std::function<void()> refreshCollectionBuckets;
        // The sidebar's buttons, highlights, pinned chips and folder count line.
        std::function<void()> updateLeftButtons;
        std::function<void()> updateLeftSelectionHighlights;
        std::function<void (int)> setFoldersSummary;
        std::function<juce::Array<juce::File>()> watchedRoots;
        std::function<bool()> treeSectionShown;
        // Files and folders dropped on a folder row.
        std::function<void (const juce::StringArray&, const juce::Array<juce::int64>&, const juce::File&, bool)> importMidiFiles;
        std::function<void (const juce::File&, const juce::File&)> copyFolderIntoFolder;
        // The window's cards and the folder menu's other entries.
        std::function<void (const juce::String&)> showReceipt;
        std::function<bool (const juce::String&, const juce::String&, const juce::String&, const juce::String&, std::function<void()>)>
            showConfirmation;
        std::function<void (const FolderSelection&, const juce::String&)> openFolderInNewTab;
        std::function<void (const std::vector<juce::int64>&)> openAddedFoldersInNewTab;
        std::function<void (juce::PopupMenu&)> addTransposeMenu;
        std::function<void (std::vector<std::int64_t>, int, juce::String)> requestBulkTranspose;
        std::function<FileMenuActions()> fileMenuActions;
        std::function<void (std::vector<FileContextItem>)> showFileTypeOverlay;
        std::function<void (const juce::String&)> showBatchRenameDialogForFolder;
        // The Collections section's "+" and "-".
        std::function<void()> showNewSmartCollectionEditor;
        std::function<void()> showDeleteSmartCollectionConfirmation;
        std::function<bool()> canDeleteSelectedSmartCollection;
        std::function<void (const juce::File&)> exportFolderWithChanges;
        std::function<void()> clearNotePatternCache;
        std::function<double()> now;
    };

    // The sidebar follows the live source's collections and folders.
    SidebarController (LibraryPort& library, QuilloSettings& settings, juce::Component& content, SidebarState& state,
                       std::vector<ActiveCollection>& activeCollections, FolderSelection& folderSelection,
                       std::shared_ptr<std::atomic<bool>> closedFlag, Window window);
    ~SidebarController();

    // Each joins content when built, in the order the window stacks them.
    void buildPinnedChips();
    void buildFolderTree (bool showEmptyFolders, bool subfolderCountsOn);
    void buildSectionButtons();

    //==== Section buttons ========================================================
    // The "+" and "-" at the right edge (left) of each section's header; hidden with the sidebar.
    void layoutSectionButtons (int left, bool expanded, const juce::Component& foldersHeader, const juce::Component& collectionsHeader);
    // Enabled by the database, the folder selection, the folder chooser, a scan or import and the collection.
    void updateSectionButtons();
    StyledButton& getFolderAddButton() const noexcept { return *folderAddButton; }
    StyledButton& getFolderRemoveButton() const noexcept { return *folderRemoveButton; }
    StyledButton& getCollectionAddButton() const noexcept { return *collectionAddButton; }
    StyledButton& getCollectionDeleteButton() const noexcept { return *collectionDeleteButton; }

    //==== Pinned chips ===========================================================
    void refreshPinnedBrowseChips();
    void pinCollectionToTop (const ActiveCollection& collection);
    void pinFolderToTop (FolderTreeNode& node);
    void selectPinnedBrowseChip (const juce::String& key, const ActiveCollection& collection);
    void pinnedChipClicked (const PinnedBrowseChipsBar::Chip& chip);
    void pinnedChipRemoved (const PinnedBrowseChipsBar::Chip& chip);
    void showPinMenu();
    PinnedBrowseChipsBar& getPinnedChipsBar() const noexcept { return *pinnedChips; }
    const std::vector<QuilloSettings::BrowsePinnedItem>& getBrowsePinnedItems() const noexcept { return browsePinnedItems; }
    const juce::PopupMenu& getLastPinMenu() const noexcept { return lastPinMenu; }

    //==== Folder tree ============================================================
    QuilloFolderTree& getFolderTree() const noexcept { return *folderTree; }
    FolderTreeRefresh& getFolderRefresh() const noexcept { return *folderRefresh; }
    FolderCounts& getFolderCounts() const noexcept { return *folderCounts; }
    FolderReveal& getFolderReveal() const noexcept { return *folderReveal; }
    RootPresence& getRootPresence() const noexcept { return *rootPresence; }

    void refreshFolders (bool force);
    FolderTreeNode* findRealizedFolderNodeByPath (juce::TreeViewItem* item, const juce::String& path) const;
    FolderTreeNode* expandToFolderNode (juce::TreeViewItem* root, const juce::String& path);

    // A click on a folder row: the menu on a popup click, relocation on a missing root's badge.
    void folderRowClicked (FolderTreeNode& node, const juce::MouseEvent& e);
    void showFolderContextMenu (FolderTreeNode& node);
    FolderMenuSnapshot folderMenuSnapshotFor (const FolderTreeNode& node) const;
    // The chosen entry of a folder menu; nothing once the window is closing.
    void folderMenuChosen (int id, const FolderMenuSnapshot& snapshot);
    FolderMenuActions folderMenuActions();
    // Asks in the confirmation slot (dropped while it is taken); the action runs on a later turn.
    void showFolderBulkActionConfirm (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                                      std::function<void()> action);
    void showPinFolderToGenreOverlay (const juce::File& folder, const juce::String& genreName);
    void runFolderFilesAction (const FolderMenuSnapshot& snapshot, FolderMenuActions::FilesAction action, const juce::String& genre);
    void toggleFolderDrumMark (const FolderMenuSnapshot& snapshot);
    void restoreExcludedSubfolders (juce::int64 folderId, const juce::StringArray& paths);
    // Asks, then removes the watched folders and excludes the subfolders; nothing while a scan runs.
    void showRemoveFolderConfirmation (const std::vector<juce::int64>& ids, const std::vector<juce::String>& paths);

    FolderRelocator& getFolderRelocator();
    void beginFolderRelocate (juce::int64 folderId, const juce::File& oldFolder, bool tryVolumeCandidate);
    void showAddFolderDialog();
    void addFolderFromPath (const juce::File& folder);
    bool isAddFolderChooserOpen() const noexcept { return addFolderChooserOpen; }
    // The dialogs and choosers of the folder flows (tests put in their own).
    void setFolderQuestions (std::unique_ptr<FolderQuestions> questions);
    const juce::PopupMenu& getLastFolderMenu() const noexcept { return lastFolderMenu; }

    void addPendingFolderReveal (juce::int64 folderId, const juce::String& path);
    void removePendingFolderReveal (juce::int64 folderId, const juce::String& path);
    // A finished folder scan: open subfolders recounted and copied folders revealed.
    void onFolderScanFinished (juce::int64 folderId, bool completed, bool libraryChanged);

private:
    void wireRootPresence();
    void wireFolderReveal();

    LibraryPort& library;
    QuilloSettings& settings;
    juce::Component& content;
    SidebarState& state;
    // The live source's collections and folders.
    std::vector<ActiveCollection>& activeCollections;
    FolderSelection& folderSelection;
    std::shared_ptr<std::atomic<bool>> closedFlag;
    Window window;

    std::unique_ptr<PinnedBrowseChipsBar> pinnedChips;
    std::vector<QuilloSettings::BrowsePinnedItem> browsePinnedItems;
    juce::PopupMenu lastPinMenu; // the pin menu shown last, for inspection
    std::unique_ptr<FolderTreeLnF> folderTreeLnF; // outlives the tree that uses it
    std::unique_ptr<QuilloFolderTree> folderTree;
    std::unique_ptr<FolderTreeRefresh> folderRefresh; // after the tree it fills
    std::unique_ptr<FolderCounts> folderCounts;       // after the context it fills
    std::unique_ptr<RootPresence> rootPresence;
    std::unique_ptr<FolderReveal> folderReveal; // after the context it highlights in
    // Questions before the relocator that asks them.
    std::unique_ptr<FolderQuestions> folderQuestions;
    std::unique_ptr<FolderRelocator> folderRelocator;
    juce::PopupMenu lastFolderMenu; // the folder menu shown last, for inspection
    bool addFolderChooserOpen = false;
    std::unique_ptr<StyledButton> folderAddButton, folderRemoveButton, collectionAddButton, collectionDeleteButton;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SidebarController)
    JUCE_DECLARE_NON_COPYABLE (SidebarController)
};
} // namespace quillo::ui
