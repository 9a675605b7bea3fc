#pragma once

#include "app/settings/QuilloSettings.h"
#include "ui/editor/BrowseTabs.h"
#include "ui/editor/EditorSettings.h"
#include "ui/fileops/FileContextItem.h"
#include "ui/fileops/Receipt.h"
#include "ui/browse/SearchRow.h"
#include "ui/toolkit/HeaderButtons.h"
#include "ui/toolkit/QuilloLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>

class BrowseQueryEngine;
class BrowseQueryService;
class GalaxyCentre;
class GalaxyRenderer;
class FlexibleCollectionManager;
class MidiStackGridComponent;
class NotePatternCache;
class QuilloMasterProcessor;
namespace LibraryBrowse { struct BrowseQuery; struct BrowseRow; }
class ChordFitPanel;
class KeyShiftPanel;
struct TransformChain;

namespace quillo::ui
{
class LearnPillsOverlay;
class FileTableModel;
class FileTableBox;
class StatusBanner;
class BrowseTabStrip;
class StyledButton;
class MessageOverlay;
class SmartCollectionDeleteOverlay;
class FileTextInputOverlay;
class FileTypeOverlay;
class McpActivityIndicator;
class DrumMapPanel;
class SectionHeader;
class LeftCollapsedRail;
class LeftScrollWatcher;
class CollectionsListBox;
class CollectionsListModel;
class FolderTreeNode;
class FolderTreeRefresh;
class FolderCounts;
class MembershipBuilds;
class FolderOpTiming;
struct SidebarState;
} // namespace quillo::ui

// The Doruvu's window: the one editor the host opens for a QuilloMasterProcessor. It
// owns every area of the window, the pools that feed them and the callbacks through
// which the processor reaches it; everything is laid out in logical pixels by one
// pass (layoutContent) and magnified by the UI scale.
//
// Threads: everything here runs on the message thread. Worker jobs on the window's
// pools never touch it; they post results back, and every posted call checks the
// window's safe reference and closedFlag first.
class QuilloBrowseEditor : public juce::AudioProcessorEditor,
                           public juce::DragAndDropContainer,
                           public juce::FileDragAndDropTarget,
                           public juce::TableHeaderComponent::Listener,
                           public juce::KeyListener,
                           public juce::Timer
{
public:
    using ActiveCollection = quillo::ui::ActiveCollection;
    using TabState = quillo::ui::TabState;
    using FileTableModel = quillo::ui::FileTableModel;
    using FileTableBox = quillo::ui::FileTableBox;
    using StatusBanner = quillo::ui::StatusBanner;
    using BrowseTabStrip = quillo::ui::BrowseTabStrip;
    using SearchClearLnF = quillo::ui::SearchClearLnF;
    using StyledButton = quillo::ui::StyledButton;

    // A tab's model and engine; the engine goes first.
    struct TabResources
    {
        TabResources();
        TabResources (TabResources&&) noexcept;
        ~TabResources();
        std::unique_ptr<FileTableModel> model;
        std::unique_ptr<BrowseQueryEngine> engine;
    };

    class ContentComp;
    class Panel;
    class VResizer;
    class SectionResizer;
    using LeftCollapsedRail = quillo::ui::LeftCollapsedRail;
    using LeftScrollWatcher = quillo::ui::LeftScrollWatcher;
    using CollectionsListBox = quillo::ui::CollectionsListBox;
    using CollectionsListModel = quillo::ui::CollectionsListModel;
    using FolderTreeNode = quillo::ui::FolderTreeNode;
    using FolderOpTiming = quillo::ui::FolderOpTiming;
    class PlaceholderPanel;
    using ChordFitPanel = ::ChordFitPanel;
    using KeyShiftPanel = ::KeyShiftPanel;
    class SlidingSelectionHighlight;
    using SectionHeader = quillo::ui::SectionHeader;
    class CountUpLabel;
    class DrawerTabStrip;
    class IconPlateButton;
    using MessageOverlay = quillo::ui::MessageOverlay;
    using SmartCollectionDeleteOverlay = quillo::ui::SmartCollectionDeleteOverlay;
    using FileContextItem = quillo::ui::FileContextItem;
    using FileTextInputOverlay = quillo::ui::FileTextInputOverlay;
    using FileTypeOverlay = quillo::ui::FileTypeOverlay;
    using DrumMapPanel = quillo::ui::DrumMapPanel;

    explicit QuilloBrowseEditor (QuilloMasterProcessor& processor);
    ~QuilloBrowseEditor() override;

    //==== juce::Component and the listeners ====================================
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    bool isInterestedInFileDrag (const juce::StringArray&) override { return false; }
    void filesDropped (const juce::StringArray&, int, int) override {}
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    void timerCallback() override;
    void tableColumnsChanged (juce::TableHeaderComponent*) override;
    void tableColumnsResized (juce::TableHeaderComponent*) override;
    void tableSortOrderChanged (juce::TableHeaderComponent*) override;
    void tableColumnDraggingChanged (juce::TableHeaderComponent*, int columnIdNowBeingDragged) override;

    //==== Layout and scale ======================================================
    void applyScale (float scale);
    bool scaleStepFits (float step) const;
    void reconcileLogicalSizeFromCurrentBounds (const juce::String& reason);
    void layoutContent();
    void updateLeftButtons();
    void updateLeftSelectionHighlights();
    void refreshScaleBox();

    //==== Reports and confirmations ============================================
    // Replaces the message card showing, if any.
    void showMessageOverlay (juce::String title, juce::String text);
    // The yes/no card; dropped (false) while one is showing. The action runs on
    // confirm only, and never once the window is closing or gone.
    bool showConfirmation (const juce::String& name, const juce::String& title, const juce::String& message,
                           const juce::String& confirmText, std::function<void()> action);
    // A short outcome text in the status banner; wide lets it take the banner's
    // whole free width. Callers translate it.
    void showReceipt (const juce::String& text, bool wide);
    quillo::ui::Receipt& getReceipt() noexcept { return receipt; }
    // Shows a built text input (its flow has set its check box); dropped (false)
    // while one is open. The handler gets each text the validator accepted and ends
    // the card's modal state with 1 itself; it never runs once the window is
    // closing or the card is gone.
    bool openFileTextInput (std::unique_ptr<FileTextInputOverlay> overlay,
                            std::function<void (FileTextInputOverlay&, const juce::String&)> onSubmit);
    FileTextInputOverlay* getFileTextInputOverlay() const noexcept { return fileTextInputOverlay.get(); }
    // The type card for the files (dropped while one is open, or for no files). With
    // patchInPlace the loaded rows take the new types without a fresh query.
    void showFileTypeOverlay (std::vector<FileContextItem> items, bool patchInPlace);
    FileTypeOverlay* getFileTypeOverlay() const noexcept { return fileTypeOverlay.get(); }
    bool isPatchingTypesInPlace() const noexcept { return patchTypesInPlace; }
    MessageOverlay* getMessageOverlay() const noexcept { return messageOverlay.get(); }
    SmartCollectionDeleteOverlay* getConfirmOverlay() const noexcept { return confirmOverlay.get(); }

    //==== Drum map ================================================================
    // The drum-map stage on or off, from the panel's toggle and the editor's own switch.
    void applyDrumMapEnabled (bool on);
    // The drum map's Save As name over the window (dropped while a text input is open).
    void showDrumMapSaveAsInput (juce::String initialName, std::function<void (juce::String)> completion);
    DrumMapPanel* getDrumMapPanel() const noexcept { return drumMapPanel; }

    //==== Browse tabs ============================================================
    TabResources createTabResources (std::shared_ptr<TabState> tab);
    // The new tab always becomes the active one; returns its index.
    int addTab (std::shared_ptr<TabState> tab, bool fromUser);
    void switchToTab (int index);
    // Never the last tab; the neighbour becomes active when the active tab closes.
    void closeTab (int index);
    void saveLiveIntoTab (TabState& tab);
    void restoreLiveFromTab (TabState& tab);
    void applyTabStateToUi();
    void updateActiveTabTitle();
    void persistBrowseTabs();
    void persistActiveBrowseSource();
    // A new tab on one collection ("All Files" for kind 0), made active.
    void openInNewTab (const ActiveCollection& collection);
    void reorderTab (int from, int to);

    //==== Search row and status ===================================================
    void updateSearchControls();
    void layoutSearchRowIcons();
    void clearSearch();
    void addSearchToHistory (const juce::String& text);
    void updateNoHitsOffer();
    void layoutNoHitsOffer();
    void showAllFilesScope();
    void updateStatusBanner();

    //==== The file list ===========================================================
    void refreshFiles();
    void trimFileSelectionSilently();
    void revealFileInList (juce::int64 fileId);
    LibraryBrowse::BrowseQuery buildListSortedQuery() const;
    void applyOneCollectionToQuery (const ActiveCollection& collection, LibraryBrowse::BrowseQuery& query) const;
    void applyPendingOverlaysToRow (LibraryBrowse::BrowseRow& row) const;
    void applyRatingVisual (juce::int64 fileId, int rating);

    //==== Library sidebar ========================================================
    // The sidebar follows the library: rows in place, collections rebuilt.
    void onLibraryChanged();
    void refreshFolders (bool force);
    void refreshCollectionBuckets();
    void applyCollectionActivation (const ActiveCollection& collection, bool additive);
    void applyFolderSelection (const FolderSelection& selection, bool additive);
    void scheduleFolderTreeSelectionUpdate (bool additive);
    void toggleKeyMode (bool major);
    FolderTreeNode* findRealizedFolderNodeByPath (juce::TreeViewItem* item, const juce::String& path) const;
    FolderTreeNode* expandToFolderNode (juce::TreeViewItem* root, const juce::String& path);
    const ActiveCollection& primaryActiveCollection() const;
    juce::TreeView& getFolderTree() const noexcept { return *folderTree; }
    CollectionsListBox& getCollectionsList() const noexcept { return *collectionsList; }
    CollectionsListModel& getCollectionsModel() const noexcept { return *collectionsModel; }
    quillo::ui::FolderTreeRefresh& getFolderRefresh() const noexcept { return *folderRefresh; }
    SectionHeader& getFoldersHeader() const noexcept { return *foldersHeader; }
    SectionHeader& getCollectionsHeader() const noexcept { return *collectionsHeader; }
    LeftCollapsedRail& getLeftRail() const noexcept { return *leftRail; }

    //==== Browse source titles ===================================================
    juce::StringArray selectedFolderPaths() const;
    juce::Array<juce::File> currentWatchedRoots() const;
    juce::String folderSelectionTitle (const FolderSelection& selection, bool preferCount) const;
    juce::String sourceTitleFor (const std::vector<ActiveCollection>& collections, const FolderSelection& selection, bool preferCount) const;
    juce::String displayNameForActiveCollection (const ActiveCollection& collection) const;
    static juce::String collectionCacheKey (const ActiveCollection& c) { return quillo::ui::SourceTitles::collectionCacheKey (c); }

    //==== Views (tests, later panels) ===========================================
    float getUiScale() const noexcept { return uiScale; }
    juce::Point<int> getLogicalSize() const noexcept { return { logicalW, logicalH }; }
    const quillo::ui::TabList& getTabs() const noexcept { return tabs; }
    quillo::ui::BrowseLiveState& getLiveState() noexcept { return live; }
    FileTableModel* getLiveModel() const noexcept { return liveModel.get(); }
    BrowseQueryEngine* getLiveEngine() const noexcept { return liveEngine.get(); }
    FileTableBox& getFileTable() const noexcept { return *fileTable; }
    const juce::Label& getLoadingLabel() const noexcept { return loadingLabel; }
    juce::TextEditor& getSearchField() noexcept { return searchField; }
    juce::TextButton& getSearchClearButton() noexcept { return searchClearButton; }
    juce::ImageButton& getSearchHistoryButton() noexcept { return searchHistoryButton; }
    const juce::Label& getNoResultsLabel() const noexcept { return noResultsLabel; }
    StyledButton& getAllFilesButton() const noexcept { return *allFilesButton; }
    StatusBanner& getStatusBanner() const noexcept { return *statusBanner; }
    BrowseTabStrip& getBrowseTabStrip() const noexcept { return *browseTabStrip; }
    int getActiveTabIndex() const noexcept { return activeTab; }
    const quillo::ui::EditorSettings& getStartSettings() const noexcept { return startSettings; }
    bool wasShownOnce() const noexcept { return shownOnce; }
    std::shared_ptr<std::atomic<bool>> closedFlagShare() const { return closedFlag; }
    juce::Component& getContent() const noexcept;
    DrawerTabStrip& getDrawerTabs() const noexcept { return *drawerTabs; }
    juce::ComboBox& getScaleBox() noexcept { return scaleBox; }
    Panel& getFooter() const noexcept { return *footer; }
    IconPlateButton& getAboutButton() const noexcept { return *aboutButton; }
    quillo::ui::McpActivityIndicator& getMcpActivity() const noexcept { return *mcpActivity; }
    int getActiveDrawerTab() const noexcept { return activeDrawerTab; }
    const std::array<int, 10>& getDrawerTabOrder() const noexcept { return drawerTabOrder; }

    // The controller panel in a call-out box over the given area (window coordinates);
    // a second call while one is open does nothing.
    void showMidiControllerPopover (juce::Rectangle<int> targetArea);
    juce::CallOutBox* getMidiControllerCallout() const noexcept { return midiControllerCallout.getComponent(); }
    quillo::ui::LearnPillsOverlay* getLearnPillsOverlay() const noexcept { return learnPills.get(); }

    // A panel area by name ("Folders", "Collections", "Inspector", "Files", "Galaxy",
    // "Search", "Pinned", or a tool panel's title); null when unknown.
    juce::Component* findArea (const juce::String& name) const;
    ChordFitPanel* getChordFitPanel() const noexcept { return chordFitPanel; }
    KeyShiftPanel* getKeyShiftPanel() const noexcept { return keyShiftPanel; }
    int getTransformChangeCounter() const noexcept { return transformChangeCounter; }

    //==== Transform tools ========================================================
    // The chain every audition, drag and export of a library file goes through.
    TransformChain activeTransform() const;
    void setChordFitEnabled (bool on);
    void reAuditionAfterChordFitChange();
    void setKeyShiftEnabled (bool on);

private:
    quillo::ui::SourceTitles::WatchedFolderRead watchedFolderRead() const;
    void cleanDragCache();
    void restoreBrowseTabs();
    void readWindowSettings();
    void buildHeader();
    void buildSidebar();
    void wireCollections();
    void wireFolderTree();
    void toggleSidebarSection (bool collections);
    void buildCentre();
    void buildInspector();
    void buildDrawer();
    std::unique_ptr<VResizer> makeWidthHandle (int& width, int lo, int hi, std::function<void()> persist);
    void clearProcessorCallbacks();
    void saveWindowGeometry();
    void releaseMaintenanceIfStillHeld();
    void stopPools();
    void activateRestoredTab();
    void buildFileTable();
    void storeTableLayout();
    void wireTableModel (FileTableModel& model, const std::weak_ptr<TabState>& tab);
    void wireTabEngine (BrowseQueryEngine& engine, const std::weak_ptr<TabState>& tab);
    void selectRowSilently (int row);
    void updateInspector() {}
    void buildSearchRow();
    void buildStatusAndTabs();
    void clearSimilarity();
    void showRecentSearchesMenu();
    void stampFileListActivity();
    // applyPendingOverlaysToRow while any edit is unconfirmed, else empty.
    std::function<void (LibraryBrowse::BrowseRow&)> pendingOverlay() const;

    // The tab's model and whether it is the active tab; null when gone or cancelled.
    std::shared_ptr<TabState> liveTabFor (const std::weak_ptr<TabState>& weak, FileTableModel*& model, bool& active) const;
    void onTabQueryResult (const std::weak_ptr<TabState>& tab, int generation, std::int64_t total, std::int64_t revealId,
                           std::int64_t revealRow, std::int64_t selectedId, std::int64_t selectedRow, double passStartMs,
                           std::vector<LibraryBrowse::BrowseRow> rows);
    void onTabFirstPage (const std::weak_ptr<TabState>& tab, int generation, std::int64_t totalAtLeast,
                         std::vector<LibraryBrowse::BrowseRow> rows);
    void onTabPage (const std::weak_ptr<TabState>& tab, int page, std::vector<LibraryBrowse::BrowseRow> rows);

    void layoutHeader (int W, int headerH);
    void layoutSidebar (int left, int headerH, int bodyH);
    void layoutMiddle (int left, int mid, int headerH, int bodyH);
    void layoutDrawer (int x, int right, int headerH, int bodyH);
    void layoutToggles (int headerH);

    juce::Component* topLevelForKeys() const;
    juce::DocumentWindow* hostDocumentWindow() const;
    bool hostIsFullScreen() const;

    // 2. The processor; it outlives the window.
    QuilloMasterProcessor& processorRef;

    // 3. Look and settings.
    quillo::ui::QuilloLookAndFeel lookAndFeel;
    QuilloSettings settings;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    bool tooltipsEnabled = true;
    float uiScale = 1.0f;
    int logicalW = 880, logicalH = 620;
    int savedLogicalW = 880, savedLogicalH = 620;
    bool hostAttachHandled = false;
    bool shownOnce = false;
    bool firstShowChecked = false;
    juce::WeakReference<juce::Component> keyListenerTarget;
    quillo::ui::EditorSettings startSettings;

    // 4. The content.
    std::unique_ptr<ContentComp> content;

    // 5. Header.
    std::unique_ptr<IconPlateButton> aboutButton;
    std::unique_ptr<quillo::ui::McpActivityIndicator> mcpActivity;
    juce::Label scaleLabel;
    juce::ComboBox scaleBox;

    // 6. Sidebar. The scroll watcher first: the lists it watches tell it when they go.
    std::unique_ptr<LeftScrollWatcher> scrollWatcher;
    std::unique_ptr<SectionHeader> collectionsHeader;
    std::unique_ptr<PlaceholderPanel> pinnedChips;
    std::unique_ptr<quillo::ui::SidebarState> sidebarState;
    std::unique_ptr<CollectionsListModel> collectionsModel;
    std::unique_ptr<CollectionsListBox> collectionsList;
    std::unique_ptr<SlidingSelectionHighlight> folderHighlight;
    std::unique_ptr<SlidingSelectionHighlight> collectionHighlight;
    std::unique_ptr<SectionResizer> sectionResizer;
    std::unique_ptr<SectionHeader> foldersHeader;
    std::unique_ptr<juce::TreeView> folderTree;
    std::unique_ptr<quillo::ui::FolderTreeRefresh> folderRefresh; // after the tree it fills
    std::unique_ptr<quillo::ui::FolderCounts> folderCounts;       // after the context it fills
    std::unique_ptr<quillo::ui::MembershipBuilds> membershipBuilds;
    void wireMembershipBuilds();
    std::unique_ptr<CountUpLabel> fileCountLabel;
    std::unique_ptr<VResizer> leftResizer;
    std::unique_ptr<LeftCollapsedRail> leftRail;
    quillo::ui::SidebarToggleButton leftToggle { "Left collapse", quillo::ui::SidebarToggleButton::Left };
    int leftPanelWidth = 184;
    bool leftCollapsed = false;
    int collectionsSplitPermille = 400;
    bool collectionsCollapsed = false;
    bool foldersCollapsed = false;
    int dragStartValue = 0;
    int dragStartInspectorWidth = 0;
    std::uint32_t lastSeenLibraryCounter = 0;
    bool sidebarSawLibraryOpen = false;

    // 7. Search and centre.
    SearchClearLnF searchClearLnF; // before the button that uses it
    juce::TextEditor searchField { "Search" };
    juce::TextButton searchClearButton { "x" };
    juce::ImageButton searchHistoryButton { "Recent searches" };
    juce::Label noResultsLabel;
    std::unique_ptr<StyledButton> allFilesButton;
    std::unique_ptr<StatusBanner> statusBanner;
    std::unique_ptr<BrowseTabStrip> browseTabStrip;
    int liveSearchTick = 0;
    bool liveTyping = false;
    int centerTab = 0;
    juce::String galaxyViewMode;

    // 8. Three one-thread pools.
    juce::ThreadPool galaxyLoadPool { 1 };
    juce::ThreadPool galaxyScopePool { 1 };
    juce::ThreadPool detailPool { 1 };

    // 9. The file table, the loading label and the edits the library has not confirmed yet.
    std::unique_ptr<FileTableBox> fileTable;
    juce::Label loadingLabel;
    std::map<juce::int64, int> pendingRatings;
    std::map<juce::int64, juce::String> pendingDescriptions;
    std::map<juce::int64, juce::String> pendingTypes;
    double lastFileListActivityMs = 0.0;
    // One pattern cache for the galaxy and the drawer's panels; declared first so it outlives them.
    std::unique_ptr<NotePatternCache> patternCache;
    std::unique_ptr<GalaxyRenderer> galaxyView;
    // Over the file table while the controller input learns.
    std::unique_ptr<quillo::ui::LearnPillsOverlay> learnPills;
    juce::Component::SafePointer<juce::CallOutBox> midiControllerCallout;
    std::unique_ptr<GalaxyCentre> galaxyCentre; // after the view it wires

    // 11. Query machinery.
    std::unique_ptr<BrowseQueryService> queryService;
    std::shared_ptr<std::atomic<bool>> liveCancel = std::make_shared<std::atomic<bool>> (false);
    // The smart collections as stored when the window opened (the processor keeps its own).
    std::unique_ptr<FlexibleCollectionManager> smartCollections;
    quillo::ui::TabList tabs;
    int activeTab = 0;
    // The active tab's state, model and engine.
    quillo::ui::BrowseLiveState live;
    std::unique_ptr<FileTableModel> liveModel;
    std::unique_ptr<BrowseQueryEngine> liveEngine;
    bool tabsFromSaved = false;

    // 12. Counts and memberships.
    juce::ThreadPool countPool { 1 };
    juce::ThreadPool membershipPool { 1 };
    std::shared_ptr<std::atomic<bool>> countCancel = std::make_shared<std::atomic<bool>> (false);
    std::shared_ptr<std::atomic<bool>> membershipCancel = std::make_shared<std::atomic<bool>> (false);
    std::shared_ptr<std::atomic<bool>> galaxyScopeCancel = std::make_shared<std::atomic<bool>> (false);

    // 13. The closed flag: false until the destructor's first step.
    std::shared_ptr<std::atomic<bool>> closedFlag = std::make_shared<std::atomic<bool>> (false);

    // 14. Legacy import.
    juce::ThreadPool legacyImportPool { 1 };
    std::shared_ptr<std::atomic<bool>> legacyImportCancel = std::make_shared<std::atomic<bool>> (false);
    std::unique_ptr<juce::Component> legacyImportOverlay;

    // 15. Folder counts.
    juce::ThreadPool folderCountPool { 1 };
    std::shared_ptr<std::atomic<bool>> folderCountCancel = std::make_shared<std::atomic<bool>> (false);

    // 17. Right side.
    int inspectorWidth = 400;
    bool inspectorCollapsed = false;
    std::unique_ptr<PlaceholderPanel> inspector;
    std::unique_ptr<VResizer> rightResizer;
    quillo::ui::ChevronToggleButton inspectorToggle { "Inspector collapse", quillo::ui::AnimatedChevron::Up };
    quillo::ui::SidebarToggleButton drawerToggle { "Tools collapse", quillo::ui::SidebarToggleButton::Right };
    bool toolHeaderCollapsed = false;
    quillo::ui::ChevronToggleButton toolHeaderToggle { "Tool header collapse", quillo::ui::AnimatedChevron::Up };

    // 18. Drawer and tools.
    int activeDrawerTab = 0;
    std::array<int, 10> drawerTabOrder = quillo::ui::EditorSettings::defaultDrawerOrder;
    bool drawerCollapsed = false;
    std::unique_ptr<DrawerTabStrip> drawerTabs;
    std::array<std::unique_ptr<juce::Component>, 10> toolPanels;
    MidiStackGridComponent* midiStackGrid = nullptr;
    ChordFitPanel* chordFitPanel = nullptr; // owned by toolPanels
    KeyShiftPanel* keyShiftPanel = nullptr;  // owned by toolPanels
    int transformChangeCounter = 0;
    int64_t auditionedLibraryId = -1;
    DrumMapPanel* drumMapPanel = nullptr; // owned by toolPanels
    uint32_t seenDrumMapChanges = 0;

    // 19. The status footer.
    std::unique_ptr<Panel> footer;
    juce::TextButton scanCancelButton;

    // 20. Modal cards, one slot each.
    std::unique_ptr<MessageOverlay> messageOverlay;
    std::unique_ptr<SmartCollectionDeleteOverlay> confirmOverlay;
    std::unique_ptr<FileTextInputOverlay> fileTextInputOverlay;
    std::unique_ptr<FileTypeOverlay> fileTypeOverlay;
    // Set from a file-list type write until its completion.
    bool patchTypesInPlace = false;
    quillo::ui::Receipt receipt;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuilloBrowseEditor)
};

namespace quillo::ui
{
// The maker the plug-in entry hands to the processor.
juce::AudioProcessorEditor* createBrowseEditor (QuilloMasterProcessor& processor);
} // namespace quillo::ui
