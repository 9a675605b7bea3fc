#pragma once

#include "app/settings/FolderSelection.h"
#include "app/settings/QuilloSettings.h"
#include "ui/session/ActiveCollection.h"
#include "ui/browse/PinnedBrowseChipsBar.h"
#include "core/collections/FlexibleCollection.h"
#include "ui/fileops/FolderContextMenu.h"
#include "ui/sidebar/BackgroundActivity.h"
#include "ui/sidebar/SourceTitles.h"
#include "ui/session/WindowEvents.h"
#include "ui/shell/frame/EditorLayout.h"
#include "ui/toolkit/HeaderButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>
#include "ui/shell/sidebar/SidebarStartValues.h"

namespace quillo::ui
{
class BrowseSource;
class CollectionCounts;
class CollectionEditing;
class CollectionsListBox;
class CollectionsListModel;
class CountUpLabel;
class FolderCounts;
class FolderMenu;
class FolderQuestions;
class FolderRelocator;
class FolderReveal;
class FolderTreeLnF;
class FolderTreeNode;
class FolderTreeRefresh;
class LeftCollapsedRail;
class LeftScrollWatcher;
class LibraryPort;
class MembershipBuilds;
class QuilloFolderTree;
class RootPresence;
class SectionHeader;
class SectionButtons;
class SectionResizer;
class SidebarLayout;
class SidebarPins;
class SelectionHighlights;
class StyledButton;
class VResizer;
class WatchedFolderEdits;
class WindowCommands;
struct SidebarState;
struct WindowContext;

// The window's sidebar: the section headers, the collections list with its activation,
// editing, counts and membership builds, the names of sources, the folder tree with its
// refresh, counts, presence checks and reveal of copied folders, the section resizer and
// the folder count line. It hands over to its parts: the pinned chips (SidebarPins), the
// folder menu (FolderMenu), the watched folders' edits (WatchedFolderEdits), the section
// buttons (SectionButtons), the bands over the selected rows (SelectionHighlights) and
// their placement (SidebarLayout).
//
// Threads: message thread. The count, membership and presence passes run on their own
// lanes; their answers come back through the message loop and are dropped once the
// window is closing.
class SidebarController
{
public:
    // What only the window's frame answers: its collapse states, the shown tree, the
    // note pattern cache it holds and its clock. All called on the message thread.
    struct Window
    {
        std::function<juce::Point<int>()> logicalSize;
        // A width handle over content that drags the given logical width.
        std::function<std::unique_ptr<VResizer> (int& width)> makeWidthHandle;
    };

    // The saved looks the sidebar starts with.
    using StartValues = SidebarStartValues;

    // The sidebar follows the browse source's collections and folders and asks the other
    // areas through the context's commands.
    SidebarController (WindowContext& context, BrowseSource& source, juce::Component& content, Window window);
    ~SidebarController();

    // The whole sidebar in the order the window stacks it: chips, sections, highlights, the
    // handle between the sections and the edge. The window's panel sizes stay the window's;
    // the sidebar's handles and headers change them and save them.
    void build (EditorLayout::PanelSizes& panels, const StartValues& start, bool tabsRestored);

    // Each joins content when built, in the order the window stacks them.
    void buildPinnedChips();
    // The Collections header, its list and the list's editing.
    void buildCollections (bool collapsed);
    // The Folders header, the tree, the count and membership passes and the folder count line.
    void buildFolders (bool collapsed, bool showEmptyFolders, bool subfolderCountsOn);
    // The sliding highlights and the handle between the sections.
    void buildHighlights();
    void buildSectionButtons();
    // The highlights follow the lists' scrolling.
    void watchScrolling();
    // The sidebar's edge: the width handle the window made, then the collapsed rail and
    // the collapse toggle, which join content.
    void buildEdge (std::unique_ptr<VResizer> widthHandle, std::function<void()> toggleCollapsed);

    //==== Layout =================================================================
    // The edge and the sections; the folded sidebar shows the rail alone.
    void layout (int left, int headerH, int bodyH, bool leftCollapsed, bool collectionsCollapsed, bool foldersCollapsed, int splitPermille);
    void setSectionsCollapsed (bool collectionsCollapsed, bool foldersCollapsed);
    // The bands over the selected folder and collection rows, hidden when scrolled out of view.
    void updateSelectionHighlights();
    SectionHeader& getFoldersHeader() const noexcept { return *foldersHeader; }
    SectionHeader& getCollectionsHeader() const noexcept { return *collectionsHeader; }
    SectionResizer& getSectionResizer() const noexcept { return *sectionResizer; }
    CountUpLabel& getFileCountLabel() const noexcept { return *fileCountLabel; }
    VResizer& getLeftResizer() const noexcept { return *leftResizer; }
    LeftCollapsedRail& getLeftRail() const noexcept { return *leftRail; }
    SidebarToggleButton& getLeftToggle() noexcept { return leftToggle; }
    // The scan and file-list busy rules the sidebar's background jobs share.
    const BackgroundActivity& getActivity() const noexcept { return activity; }
    // What the collections list and the folder tree read besides the live source.
    SidebarState& getState() const noexcept { return state; }

    //==== Collections ============================================================
    // The collection becomes the live source (additive: joins it, or leaves it when there) and the list follows.
    void applyCollectionActivation (const ActiveCollection& collection, bool additive);
    // The list rebuilt from the library, the primary collection selected, counts refreshed.
    void refreshCollectionBuckets();
    void toggleKeyMode (bool major);
    // The row of the primary active collection, or -1 with none.
    int primaryCollectionRow() const;
    void selectCollectionsRow (int row);
    bool canDeleteSelectedSmartCollection() const;
    CollectionsListBox& getCollectionsList() const noexcept { return *collectionsList; }
    CollectionsListModel& getCollectionsModel() const noexcept { return *collectionsModel; }
    CollectionEditing& getCollectionEditing() const noexcept { return *collectionEditing; }
    CollectionCounts& getCollectionCounts() const noexcept { return *collectionCounts; }
    MembershipBuilds& getMembershipBuilds() const noexcept { return *membershipBuilds; }
    const std::map<juce::String, int>& getSidebarCountCache() const noexcept;
    // The count, membership and folder-count passes stop at their next check.
    void cancelPasses();
    // The window closes: the other areas' verbs find no sidebar any more.
    void windowClosing();
    // The folder tree marks where a drag from the window may land; the end is skipped once closing.
    void beginDragFeedback (const juce::var& description);
    void endDragFeedback();
    // The passes cancelled and the folder count lane joined, as the window's pools stop.
    void stopPools();
    // The library changed: the tree and the collections list reread it.
    void followLibraryChange();
    // The window's first refreshes: the tree first, then (after the browse tabs took their
    // names from it) the collections and the pinned chips.
    void firstRefreshFolders();
    void firstRefreshCollections();
    // The poll's slower tick: queued builds resume, finished counts repaint, the roots are checked.
    void pollSlowTick();
    // After the settings window: empty folders, subfolder counts and collection counts as now set.
    void followSettings();

    //==== Section buttons ========================================================
    // The "+" and "-" at the right edge (left) of each section's header; hidden with the sidebar.
    void layoutSectionButtons (int left, bool expanded);
    // Enabled by the database, the folder selection, the folder chooser, a scan or import and the collection.
    void updateSectionButtons();
    StyledButton& getFolderAddButton() const noexcept;
    StyledButton& getFolderRemoveButton() const noexcept;
    StyledButton& getCollectionAddButton() const noexcept;
    StyledButton& getCollectionDeleteButton() const noexcept;

    //==== Source titles ==========================================================
    // The live folder selection's paths, the watched roots, and the names of folders, collections and sources.
    juce::StringArray selectedFolderPaths() const;
    juce::Array<juce::File> currentWatchedRoots() const;
    juce::String folderSelectionTitle (const FolderSelection& selection, bool preferCount) const;
    juce::String sourceTitleFor (const std::vector<ActiveCollection>& collections, const FolderSelection& selection, bool preferCount) const;
    juce::String displayNameForActiveCollection (const ActiveCollection& collection) const;
    // The browse source's own title.
    juce::String liveSourceTitle() const;
    static juce::String collectionCacheKey (const ActiveCollection& c);
    // The watched folders as the library holds them when called.
    static SourceTitles::WatchedFolderRead watchedFolderRead (LibraryPort& library);

    //==== Pinned chips ===========================================================
    void refreshPinnedBrowseChips();
    void pinCollectionToTop (const ActiveCollection& collection);
    void showPinMenu();
    PinnedBrowseChipsBar& getPinnedChipsBar() const noexcept { return *pinnedChips; }
    const std::vector<QuilloSettings::BrowsePinnedItem>& getBrowsePinnedItems() const noexcept;
    const juce::PopupMenu& getLastPinMenu() const noexcept;
    const juce::String& getActivePinKey() const noexcept;

    //==== Folder tree ============================================================
    QuilloFolderTree& getFolderTree() const noexcept { return *folderTree; }
    FolderTreeRefresh& getFolderRefresh() const noexcept { return *folderRefresh; }
    FolderCounts& getFolderCounts() const noexcept { return *folderCounts; }
    FolderReveal& getFolderReveal() const noexcept { return *folderReveal; }
    RootPresence& getRootPresence() const noexcept { return *rootPresence; }

    void refreshFolders (bool force);
    FolderTreeNode* findRealizedFolderNodeByPath (juce::TreeViewItem* item, const juce::String& path) const;
    FolderTreeNode* expandToFolderNode (juce::TreeViewItem* root, const juce::String& path);

    FolderMenuSnapshot folderMenuSnapshotFor (const FolderTreeNode& node) const;
    // The chosen entry of a folder menu; nothing once the window is closing.
    void folderMenuChosen (int id, const FolderMenuSnapshot& snapshot);
    void showPinFolderToGenreOverlay (const juce::File& folder, const juce::String& genreName);
    FolderRelocator& getFolderRelocator();
    void showAddFolderDialog();
    void addFolderFromPath (const juce::File& folder);
    // The footer's Cancel: the running scan job and the backfill stop.
    void cancelLibraryScan();
    bool isAddFolderChooserOpen() const noexcept;
    // The dialogs and choosers of the folder flows (tests put in their own).
    void setFolderQuestions (std::unique_ptr<FolderQuestions> questions);
    const juce::PopupMenu& getLastFolderMenu() const noexcept;

    void addPendingFolderReveal (juce::int64 folderId, const juce::String& path);
    void removePendingFolderReveal (juce::int64 folderId, const juce::String& path);
    // A finished folder scan: open subfolders recounted and copied folders revealed.
    void onFolderScanFinished (juce::int64 folderId, bool completed, bool libraryChanged);

    // The poll's ticks: a folder highlight expires; on the slow tick the passes resume and
    // the counts and section buttons follow.
    void followPoll (WindowEvents& events);

    //==== What the browse area asks of the sidebar ===============================
    // The active tab's source shown, reporting no new source.
    void showTabSourceInSidebar();
    void showAllFilesInSidebar();
    // The folder's row selected and scrolled into view, every other selection dropped.
    void showFolderInSidebar (const juce::String& folder);
    // The watched roots selected and opened.
    void showRootsSelected (const std::vector<juce::int64>& rootIds);
    // The collection counts wait while the list in view loads.
    void yieldCollectionCounts();
    void scheduleMembershipBuild (std::int64_t ref, FlexibleCollection collection, juce::String token);
    // A rating or file types saved, files played: the counts that depend on them follow.
    void userDataChanged();
    bool noWatchedFolders() const;
    bool legacyImportRunning() const;

private:
    void handleCommands();
    void handleWindowVerbs();
    // The handle between the sections, its centre when shown.
    std::optional<int> sectionDividerCentre() const;
    void stopJobsForImport();
    void resumeJobsAfterImport();
    // The sidebar shows the live source, not the one left behind, with this collections row.
    void showSourceInSidebar (int collectionsRow);
    // The collections row selected (none when negative) and the folder rows cleared, neither reported.
    void selectOnlyCollectionsRow (int row);
    void wireRootPresence();
    void wireFolderReveal();
    void buildFolderTree (bool showEmptyFolders, bool subfolderCountsOn);
    // The pins, once the tree they pin folders from is there.
    void buildPins();
    void wireCollectionsList();
    void wireCollectionEditing();
    void wireMembershipBuilds();
    void wireCollectionCounts();

    WindowContext& context;
    LibraryPort& library;
    QuilloSettings& settings;
    WindowCommands& commands;
    juce::Component& content;
    const std::unique_ptr<SidebarState> ownedState;
    SidebarState& state;
    // The live source: read here, changed through its setters only.
    BrowseSource& source;
    const std::vector<ActiveCollection>& activeCollections;
    const FolderSelection& folderSelection;
    // A section header's click: the one section folds, the other opens.
    void toggleSection (bool collections);
    bool treeSectionShown() const;

    Window window;
    EditorLayout::PanelSizes* panels = nullptr; // the window's, set by build
    // The scan and file-list busy rules the count and membership passes wait for.
    BackgroundActivity activity;

    // The scroll watcher first: the lists it watches tell it when they go.
    std::unique_ptr<LeftScrollWatcher> scrollWatcher;
    std::unique_ptr<SectionHeader> collectionsHeader;
    std::unique_ptr<CollectionsListModel> collectionsModel;
    std::unique_ptr<CollectionsListBox> collectionsList;
    std::unique_ptr<CollectionEditing> collectionEditing; // after the list it shows menus over
    std::unique_ptr<SelectionHighlights> highlights;
    std::unique_ptr<SectionResizer> sectionResizer;
    std::unique_ptr<SectionHeader> foldersHeader;
    std::unique_ptr<PinnedBrowseChipsBar> pinnedChips;
    std::unique_ptr<FolderTreeLnF> folderTreeLnF; // outlives the tree that uses it
    std::unique_ptr<QuilloFolderTree> folderTree;
    std::unique_ptr<FolderTreeRefresh> folderRefresh; // after the tree it fills
    std::unique_ptr<SidebarPins> pins;                // after the bar and the tree it pins from
    std::unique_ptr<FolderCounts> folderCounts;       // after the context it fills
    std::unique_ptr<RootPresence> rootPresence;
    std::unique_ptr<FolderReveal> folderReveal; // after the context it highlights in
    std::unique_ptr<WatchedFolderEdits> folderEdits; // after the tree, the list and the presence checks it uses
    std::unique_ptr<FolderMenu> folderMenu;          // after the edits and the pins its entries hand over to
    std::unique_ptr<SectionButtons> sectionButtons;  // after the edits and the headers
    // After the tree and the list they count for.
    std::unique_ptr<MembershipBuilds> membershipBuilds;
    std::unique_ptr<CollectionCounts> collectionCounts;
    std::unique_ptr<CountUpLabel> fileCountLabel;
    std::vector<WindowEventSubscription> pollSubscriptions;
    std::unique_ptr<VResizer> leftResizer;
    std::unique_ptr<LeftCollapsedRail> leftRail;
    SidebarToggleButton leftToggle { "Left collapse", SidebarToggleButton::Left };
    std::unique_ptr<SidebarLayout> sidebarLayout; // after every part it places
    // Last: the handlers go before the parts they use.
    std::vector<WindowEventSubscription> commandHandlers;
    std::vector<WindowEventSubscription> windowVerbs;

    JUCE_DECLARE_NON_COPYABLE (SidebarController)
};
} // namespace quillo::ui
