#pragma once

#include "core/audition/TransformChain.h"
#include "library/records/BrowseRow.h"
#include "ui/session/FileContextItem.h"
#include "ui/fileops/FileContextMenu.h"
#include "ui/browse/ColumnFilterControl.h"
#include "ui/fileops/StoredTranspose.h"
#include "ui/session/WindowEvents.h"
#include "ui/session/WindowWorkers.h"
#include "ui/shell/browse/BrowseTabs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

enum class AuditionLaunchMode : int32_t;
class BrowseQueryEngine;
class BrowseQueryService;
struct FlexibleCollection;
class FlexibleCollectionManager;
class NotePatternCache;
struct NotePattern;
namespace LibraryBrowse { struct BrowseQuery; }
namespace quillo::master { struct RemoteDefinitionChange; }

namespace quillo::ui
{
class AuditionPort;
class BrowseEdits;
class BrowseSource;
class BrowseTabEngines;
class BrowseTabSet;
class BrowseTabStrip;
class CenterTabStrip;
class ColumnFilterChipsBar;
class StatusBanner;
class FilterableBrowseHeader;
class QuilloLookAndFeel;
struct BrowseQueryInputs;
class ChangedCopies;
class FileDrags;
class FileMenuEdits;
class FileTableBox;
class FileTableLayout;
class FileTableModel;
class GridPort;
class LearnPillsOverlay;
class LibraryPort;
class ListBanner;
class ListFileMenu;
class ListSelection;
class LocalListView;
class OutputPort;
class SearchRowController;
class StoredTransposeEdits;
class ToolSettingsPort;
class TypeMenu;
struct WindowContext;
struct WindowEvents;

// The window's browse list and what acts on its files: the table's callbacks, the file
// menu of the list and the galaxy, the Type menu of a shift-click on a Type cell, the
// stored pitch offsets the list's cells, the keys and the Transpose submenus change, the
// edits waiting for the library, files dragged out with their changed copies, random sets
// shown as the tab's list and the tab of folders just added. It owns the centre: the
// search row, the List / Galaxy switch, the tab strip, the file table and the query
// service that reads its rows.
//
// The controller is the facade: each branch (the tabs, the local lists, the banner, the
// file and Type menus, the drags, the stored transposes, the edits) has a class of its own.
//
// Threads: message thread. The library's writes answer on the message loop; an answer
// is dropped once the window is closing or the controller is gone.
class BrowseController
{
public:
    // What the window answers the browse list that is no verb of another area; all
    // called on the message thread. The rest goes through the context's commands.
    struct Window
    {
        // The key modes the collections showed as the window opened: major, then minor.
        std::function<std::pair<bool, bool>()> keyModesShown;
    };

    // The controller reads and writes the active tab's browse source.
    BrowseController (WindowContext& context, BrowseSource& browseSource, Window window);
    ~BrowseController();

    // Set by a type edit: the next library change does not reload the list; taken once.
    bool takeSkipNextFileRefresh() noexcept { return std::exchange (skipNextFileRefresh, false); }
    // A type edit shows in place: the next library change does not reload the list.
    void skipNextListRefresh() noexcept { skipNextFileRefresh = true; }
    // When the list was last busy, on the high-resolution clock.
    double getLastFileListActivityMs() const noexcept { return lastFileListActivityMs; }
    // The list is busy now: the sidebar's background passes wait for it.
    void noteFileListActivity() noexcept;
    // The newest list pass asked for in the active tab.
    int listGeneration() const noexcept;
    // The table shows the loaded rows again.
    void refreshTable();
    WindowContext& getContext() const noexcept { return context; }
    // How a file started from the list plays: what the audition's settings ask.
    AuditionLaunchMode launchMode() const;

    //==== The centre =================================================================
    // The search row, the file table with its loading label, the banner and the tab strip, in content.
    void buildListArea (juce::Component& content, QuilloLookAndFeel& filterLookAndFeel, bool liveTyping);
    // The List / Galaxy switch and the learn pills over the table, then the saved active tab goes live.
    void buildCentreSwitch (juce::Component& content);
    // The search row, the tab strip, the banner and the list (or the galaxy view in its
    // place) from y down to bottom, in a column mid wide; space is the height below y.
    void layoutCentre (int left, int y, int mid, int space, int bottom, juce::Component& galaxyView);
    // The one way the centre changes between the List (0) and the Galaxy (any index above 0).
    void setActiveCenterTab (int index);
    // The view the centre opens on, set before it is built.
    void restoreCenterTab (int index) noexcept { browseSource.showCentreTab (index); }
    int getCenterTab() const noexcept { return browseSource.centreTab(); }
    // The sidebar, the search row and the table show the active tab's state.
    void applyTabStateToUi();
    // The header shows the order the list has: the relevance mark on the sorted column
    // while a search ranks the hits.
    void showListOrder (bool rankedByRelevance);
    // The list view on the file's folder, the search and collections cleared, the file selected.
    void revealFileInList (juce::int64 fileId);
    juce::String displayNameForActiveSet() const;
    // The active tab's query: its source, search and sort. The query points into the
    // given smart collections (the library's, read by the caller), which outlive its use.
    LibraryBrowse::BrowseQuery buildListSortedQuery (const FlexibleCollectionManager& smartCollections) const;
    void applyOneCollectionToQuery (const ActiveCollection& collection, const FlexibleCollectionManager& smartCollections,
                                    LibraryBrowse::BrowseQuery& query) const;
    // The magnifier, the search buttons' frame and the welcome text over the content.
    void paintOverContent (juce::Graphics&);
    bool welcomeShown() const;
    // Whether the welcome text was painted; the poll repaints when that changes.
    bool wasWelcomeShown() const noexcept { return welcomeWasShown; }
    FileTableBox& getFileTable() const noexcept { return *fileTable; }
    SearchRowController& getSearchRow() const noexcept { return *searchRow; }
    BrowseTabStrip& getBrowseTabStrip() const noexcept;
    CenterTabStrip& getCenterTabStrip() const noexcept { return *centerTabStrip; }
    juce::Label& getLoadingLabel() noexcept { return loadingLabel; }
    // Null when the processor has no controller input.
    LearnPillsOverlay* getLearnPills() const noexcept { return learnPills.get(); }
    BrowseQueryService* getQueryService() const noexcept { return queryService.get(); }

    //==== The window's steps ==========================================================
    // Every finished pattern repaints the list, then the other views that draw them.
    void showPatternsWhenReady (NotePatternCache& cache);
    // The first refreshes, once the folder tree exists: restored folder tabs get their
    // names, the active one goes live and, once per window (the tree's flag), the last
    // browsed file is revealed; then the centre shows the active tab.
    void showFirstTabs (bool& lastFileRestored);
    // A library change: the query ids and the other tabs' results go (they reload when
    // shown again). True when a type edit asked the list not to reload this once.
    bool dropResultsForLibraryChange();
    // The window closes: every tab's engine stops and the table lets go of its model.
    void closeTabEngines();
    // The query service's pools end their jobs.
    void stopQueryService();

    //==== The list ===================================================================
    // The active tab's rows afresh: the local list read by id, or a new query pass.
    void refreshFiles();
    // The settings keep the live source for the next window.
    void persistActiveBrowseSource();
    // The list widens to every file (the no-hits offer and the galaxy's empty scope).
    void showAllFilesScope();

    //==== The tabs ===================================================================
    // The saved tabs as the window opens; then every tab's engine and model, the active one's live.
    void restoreBrowseTabs();
    void activateRestoredTab();
    bool tabsRestoredFromSaved() const noexcept;
    // The new tab always becomes the active one; returns its index.
    int addTab (std::shared_ptr<TabState> tab, bool fromUser);
    void switchToTab (int index);
    // Never the last tab; the neighbour becomes active when the active tab closes.
    void closeTab (int index);
    void persistBrowseTabs();
    // A new tab on one collection ("All Files" for All), made active.
    void openInNewTab (const ActiveCollection& collection);
    const TabList& getTabs() const noexcept;
    int getActiveTabIndex() const noexcept;
    // The active tab's state, model and engine; the state is written through the source's setters.
    const BrowseLiveState& getLiveState() const noexcept { return live; }
    BrowseSource& getSource() const noexcept { return browseSource; }
    FileTableModel* getLiveModel() const noexcept;
    BrowseQueryEngine* getLiveEngine() const noexcept;

    //==== The table's callbacks ====================================================
    void wireFileActions (FileTableModel& model);
    // Shift switches the built-in synthesiser's drums preview before the file starts or stops.
    void onPlayClicked (juce::int64 fileId, juce::ModifierKeys mods);
    void onSortChanged (int columnId, bool forwards);

    //==== The selected file ========================================================
    // A file selected in the list becomes the window's selected file: the galaxy, the
    // inspector and the audition follow.
    void applySelectionEffect (juce::int64 fileId);
    // The row becomes the table's one selected row without a selection callback.
    void selectRowSilently (int row);

    //==== The column filters ======================================================
    // The chips bar goes into content; the control works on the live state's filters
    // through the table's funnels and restores the saved ones.
    void buildColumnFilters (juce::Component& content, QuilloSettings& settings, QuilloLookAndFeel& filterLookAndFeel,
                             FilterableBrowseHeader& funnels, ColumnFilterControl::Hooks hooks);
    ColumnFilterControl& getColumnFilterControl() const noexcept { return *columnFilterControl; }
    // Null until built.
    ColumnFilterChipsBar* getColumnFilterChips() const noexcept { return columnFilterChips.get(); }

    //==== The tab's local lists ===================================================
    // The tab's list becomes the source and up to 199 similar files, sorted by Sim%.
    void findSimilarInList (std::int64_t fileId, int similarityMode); // a LibraryBrowse::SimilarityMode
    // Leaves the local list for the query list; the caller refreshes.
    void clearSimilarity();
    // Adds the row (clamped to the table) to the selection and scrolls it into view;
    // false for an empty table.
    bool selectLibraryFileRow (int row);

    // The one-line notice the list last gave (the footer's hint).
    const juce::String& getBrowserNoticeText() const noexcept { return browserNoticeText; }

    //==== The status banner ========================================================
    // Over the list: the source, count and search, or the similarity or random-set reference.
    void updateStatusBanner();
    StatusBanner& getStatusBanner() const noexcept;

    //==== Dragging files out ========================================================
    // What a drag leaving the window hands the system: a folder's files, or each file's
    // changed copy cut to its loop; false for none.
    bool filesForExternalDrop (const juce::var& description, juce::StringArray& files, bool& canMoveFiles);

    //==== The Type menu ============================================================
    static juce::PopupMenu buildTypeMenu (const juce::String& baseClassification);
    // The result replaces the type list of every target.
    void applyTypeMenuResult (const std::vector<juce::int64>& targets, int result);
    // The targets a shift mouse-down on a Type cell chose, until its mouse-up.
    const std::vector<juce::int64>& getTypeMenuTargets() const noexcept;
    bool isTypeWritePending() const noexcept;

    //==== Edits waiting for the library ============================================
    BrowseEdits& edits() const noexcept { return *pendingEdits; }
    // The file menu's delete, tempo, key and rename.
    FileMenuEdits& fileEdits() const noexcept { return *fileMenuEdits; }
    // How the list's files leave the window changed.
    ChangedCopies& changedCopies() const noexcept { return *copies; }

    //==== The file menu ============================================================
    // What the file menu's entries run in this window.
    FileMenuActions fileMenuActions();
    // The items of the file menu shown last.
    const std::vector<FileContextItem>& getLastContextMenuItems() const noexcept;

    //==== Tabs of added folders ====================================================
    // New watched roots in a tab of their own; the previous untouched one gives way.
    void openAddedFoldersInNewTab (const std::vector<juce::int64>& rootIds);

    //==== Random sets ==============================================================
    // The reference and up to 5 drum, bass, chord and melody files in a key of it, as the tab's list.
    void createRandomSetInList (juce::int64 referenceId);

    //==== Stored transpose =========================================================
    // One file's octave and semitone steps through the coalescer; the loaded rows show them at once.
    void applyStoredTransposeDelta (juce::int64 fileId, int octaveDelta, int semitoneDelta);
    // The "Transpose" submenu (ids 100000 + the action) of the folder and file menus.
    void addTransposeMenu (juce::PopupMenu& menu);
    // Both menus' entry: one file steps through the coalescer, 100 files or more ask first.
    void requestBulkTranspose (std::vector<std::int64_t> fileIds, TransposeAction action, juce::String folderName);
    void runBulkTranspose (std::vector<std::int64_t> fileIds, TransposeAction action);
    TransposeCoalescer* getTransposeCoalescer() const noexcept;
    // The window closes: octave and semitone steps still waiting are stored now.
    void commitPendingTransposes();

private:
    // The local list's rows show (again, once read afresh): the rest of the list follows.
    void localListShown (int selectedRow);
    // What every query of the window reads beside the source: the key modes shown, the
    // smart collections and the time.
    BrowseQueryInputs queryInputs (const FlexibleCollectionManager& smartCollections) const;
    // The verbs the browse area does, each ignored once the window is closing.
    void handleCommands();
    template <typename Command, typename Handler>
    void handleWhileOpen (Handler handler);
    // The browse area's share of the window's poll.
    void followPoll (WindowEvents& events);
    // Another area chose a source: it is stored, the selected file and a local list are
    // left and the list shows the new source's files. A trimmed source is stored.
    void followSourceChange (BrowseSourceChange::What what);
    // The browse area writes the source itself; its own writes do not come back as changes.
    void writeSourceQuietly (std::vector<ActiveCollection> collections, FolderSelection folders);
    void clearSearch();
    // Renamed genres follow; a removed genre or collection leaves the source and the selection.
    void followDefinitionChange (const quillo::master::RemoteDefinitionChange& change);
    void transposeSelectedFile (int octaves, int semitones);
    void dropRecentQueries();
    void updateLearnPills();
    void buildFileTable (juce::Component& content, QuilloLookAndFeel& filterLookAndFeel);
    void buildSearchRow (juce::Component& content, bool liveTyping);
    void buildStatusAndTabs (juce::Component& content);
    void repaintTabStrip();

    WindowContext& context;
    juce::Component& editor;
    juce::LookAndFeel& lookAndFeel;
    QuilloSettings& settings;
    AuditionPort& audition;
    LibraryPort& library;
    ToolSettingsPort& tools;
    OutputPort& output;
    GridPort& grid;
    Window window;
    // Search and centre: the search row, the List / Galaxy switch and the centre tab.
    std::unique_ptr<SearchRowController> searchRow;
    std::unique_ptr<CenterTabStrip> centerTabStrip;
    // The file table and the loading label.
    std::unique_ptr<FileTableBox> fileTable;
    juce::Label loadingLabel;
    // Over the file table while the controller input learns.
    std::unique_ptr<LearnPillsOverlay> learnPills;
    // The query service, warmed up as the window opens; it outlives the tabs' engines.
    std::unique_ptr<BrowseQueryService> queryService;
    bool welcomeWasShown = false;
    // The active tab's state lives in the window model, where every area reads it.
    BrowseSource& browseSource;
    const BrowseLiveState& live;
    std::unique_ptr<BrowseEdits> pendingEdits;
    std::unique_ptr<FileMenuEdits> fileMenuEdits;
    std::unique_ptr<ChangedCopies> copies;
    std::unique_ptr<ListSelection> selection;
    std::unique_ptr<StoredTransposeEdits> transposes;
    std::unique_ptr<TypeMenu> typeMenu;
    std::unique_ptr<FileDrags> drags;
    std::unique_ptr<LocalListView> localLists;
    // The tabs, their strip and the active one's model and engine; before the parts that read them.
    std::unique_ptr<BrowseTabSet> tabSet;
    std::unique_ptr<BrowseTabEngines> tabEngines;
    std::unique_ptr<ListFileMenu> fileMenu;
    std::unique_ptr<FileTableLayout> tableLayout;
    std::unique_ptr<ColumnFilterChipsBar> columnFilterChips;
    std::unique_ptr<ColumnFilterControl> columnFilterControl;
    std::unique_ptr<ListBanner> banner;
    juce::String browserNoticeText;
    bool skipNextFileRefresh = false;
    double lastFileListActivityMs = 0.0;
    // The forced program to return to when the drums preview goes off; none when the window opens.
    int drumsPreviewSavedProgram = -1;

    // The verbs the browse area does for the others and its share of the poll; last, so
    // they end before what they use.
    std::vector<WindowEventSubscription> commandHandlers;
    std::vector<WindowEventSubscription> pollSubscriptions;
    // Raised while the browse area writes the source's collections or folders itself.
    bool writingSource = false;
    WindowEventSubscription sourceSubscription;

    JUCE_DECLARE_WEAK_REFERENCEABLE (BrowseController)
    JUCE_DECLARE_NON_COPYABLE (BrowseController)
};
} // namespace quillo::ui
