#pragma once

#include "app/settings/QuilloSettings.h"
#include "core/stack/MidiStackCell.h"
#include "library/records/FileRecord.h"
#include "library/records/FolderFileItem.h"
#include "ui/shell/BrowseTabs.h"
#include "ui/editor/EditorSettings.h"
#include "ui/fileops/FileContextItem.h"
#include "ui/fileops/FileContextMenu.h"
#include "ui/fileops/Receipt.h"
#include "ui/fileops/StoredTranspose.h"
#include "ui/browse/SearchRow.h"
#include "ui/notes/MidiDragExport.h"
#include "ui/notes/StackCellContext.h"
#include "ui/notes/ThumbLoopAccessor.h"
#include "ui/toolkit/HeaderButtons.h"
#include "ui/shell/StatusFooterText.h"
#include "ui/toolkit/QuilloLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class BrowseQueryEngine;
class BrowseQueryService;
class GalaxyCentre;
class GalaxyScope;
class FlexibleCollectionManager;
class DetailPianoRollOverlay;
class MidiStackGridComponent;
class NotePatternCache;
struct NotePattern;
class QuilloMasterProcessor;
namespace LibraryBrowse { struct BrowseQuery; struct BrowseRow; }
class ChordFitPanel;
class SplitPanel;
namespace quillo::master { struct AutoSplitProposal; }
class VariationsPanel;
class KeyShiftPanel;
struct TransformChain;
struct RenameInputs;
enum class AuditionLaunchMode : int32_t;

namespace quillo::ui
{
class LearnPillsOverlay;
class FileTableModel;
class FileTableBox;
class StatusBanner;
class BrowseTabStrip;
class ColumnFilterChipsBar;
class CenterTabStrip;
class ColumnFilterControl;
class StyledButton;
class MessageOverlay;
class SmartCollectionDeleteOverlay;
class CollectionRenameOverlay;
class FileTextInputOverlay;
class FileTypeOverlay;
class DrumMapPanel;
class SectionHeader;
class SectionResizer;
class SlidingSelectionHighlight;
class VResizer;
class CountUpLabel;
class LeftCollapsedRail;
class LeftScrollWatcher;
class CollectionsListBox;
class CollectionsListModel;
class FolderTreeNode;
class FolderOpTiming;
class InspectorPanel;
class InspectorActions;
class LoopRegionStore;
class SelectedFileModel;
class GridController;
class ToolDrawer;
class AutoSplitActions;
class BatchRenameHost;
class DrawerTabStrip;
class StartupSetup;
class UpdateNotice;
class FilesInOut;
struct FolderDragSnapshot;
struct BulkExportJob;
class ProcessorCallbacks;
class StatusFooter;
class OverlayHost;
class SessionPoll;
class WindowSession;
struct WindowEvents;
class WindowEventSubscription;
class GalaxyController;
class DetailRollController;
class HeaderController;
class HeaderSeparator;
class IconPlateButton;
struct TransportStartArm;
class TransportStartStaging;
class SidebarController;
class LastClickArea;
class BrowseController;
class SearchRowController;
class LibraryAudition;
class WindowKeys;
class SettingsHost;
class LegacyImportHost;
class WindowContent;
class WindowGeometry;
class StatusPanel;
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
                           public juce::KeyListener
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

    using TabResources = quillo::ui::TabResources;

    using ContentComp = quillo::ui::WindowContent;
    using Panel = quillo::ui::StatusPanel;
    using VResizer = quillo::ui::VResizer;
    using SectionResizer = quillo::ui::SectionResizer;
    using LeftCollapsedRail = quillo::ui::LeftCollapsedRail;
    using LeftScrollWatcher = quillo::ui::LeftScrollWatcher;
    using CollectionsListBox = quillo::ui::CollectionsListBox;
    using CollectionsListModel = quillo::ui::CollectionsListModel;
    using FolderTreeNode = quillo::ui::FolderTreeNode;
    using FolderOpTiming = quillo::ui::FolderOpTiming;
    using ChordFitPanel = ::ChordFitPanel;
    using SplitPanel = ::SplitPanel;
    using VariationsPanel = ::VariationsPanel;
    using KeyShiftPanel = ::KeyShiftPanel;
    using SlidingSelectionHighlight = quillo::ui::SlidingSelectionHighlight;
    using SectionHeader = quillo::ui::SectionHeader;
    using CountUpLabel = quillo::ui::CountUpLabel;
    using DrawerTabStrip = quillo::ui::DrawerTabStrip;
    using IconPlateButton = quillo::ui::IconPlateButton;
    using HeaderSeparator = quillo::ui::HeaderSeparator;
    using LastClickArea = quillo::ui::LastClickArea;
    using MessageOverlay = quillo::ui::MessageOverlay;
    using SmartCollectionDeleteOverlay = quillo::ui::SmartCollectionDeleteOverlay;
    using CollectionRenameOverlay = quillo::ui::CollectionRenameOverlay;
    using FileContextItem = quillo::ui::FileContextItem;
    using FileTextInputOverlay = quillo::ui::FileTextInputOverlay;
    using FileTypeOverlay = quillo::ui::FileTypeOverlay;
    using DrumMapPanel = quillo::ui::DrumMapPanel;
    using InspectorPanel = quillo::ui::InspectorPanel;
    using LoopRegionStore = quillo::ui::LoopRegionStore;

    explicit QuilloBrowseEditor (QuilloMasterProcessor& processor);
    ~QuilloBrowseEditor() override;

    //==== juce::Component and the listeners ====================================
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    // Folders dragged from the file manager become watched folders (WindowFolderDrop.cpp).
    bool isInterestedInFileDrag (const juce::StringArray& paths) override;
    void fileDragEnter (const juce::StringArray& paths, int x, int y) override;
    void fileDragMove (const juce::StringArray& paths, int x, int y) override;
    void fileDragExit (const juce::StringArray& paths) override;
    void filesDropped (const juce::StringArray& paths, int x, int y) override;
    // A drag of library files leaving the window hands their files to the system.
    bool shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails&, juce::StringArray& files,
                                               bool& canMoveFiles) override;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    // One tick of the window's poll; the session poll runs it every 20 ms.
    void timerCallback();
    quillo::ui::SessionPoll& getSessionPoll() noexcept { return *sessionPoll; }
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
    quillo::ui::OverlayHost& getOverlays() const noexcept { return *overlays; }
    // Replaces the message card showing, if any.
    void showMessageOverlay (juce::String title, juce::String text);
    // The yes/no card, dropped (false) while one shows; the action never runs once the window closes.
    bool showConfirmation (const juce::String& name, const juce::String& title, const juce::String& message,
                           const juce::String& confirmText, std::function<void()> action);
    // A short, translated outcome text; wide takes the banner's whole free width.
    void showReceipt (const juce::String& text, bool wide);
    // MIDI files dropped onto a folder row; ids are -1 where a file has none.
    void importMidiFilesToFolder (const juce::StringArray& paths, const juce::Array<juce::int64>& ids, const juce::File& folder, bool move);
    // A subfolder row dropped on a folder row: copied in as a new subfolder.
    void copyFolderIntoFolder (const juce::File& source, const juce::File& target);
    void dragOperationStarted (const juce::DragAndDropTarget::SourceDetails&) override;
    void dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&) override;
    quillo::ui::Receipt& getReceipt() noexcept { return receipt; }
    // Dropped (false) while one is open; the handler gets each accepted text, ends the modal state itself
    // and never runs once the window closes or the card is gone.
    bool openFileTextInput (std::unique_ptr<FileTextInputOverlay> overlay,
                            std::function<void (FileTextInputOverlay&, const juce::String&)> onSubmit);
    // Dropped while one is open or for no files; patchInPlace updates the loaded rows without a query.
    void showFileTypeOverlay (std::vector<FileContextItem> items, bool patchInPlace);
    // Asks, then deletes the files from the disk and the library (dropped while a confirmation shows).
    void showFileDeleteConfirm (std::vector<FileContextItem> items);
    // Asks for a tempo and sets it in the library, or also in the MIDI files.
    void showFileBpmInput (std::vector<FileContextItem> items);
    // Asks for a key (typed or picked; empty re-detects it) and sets it in the library.
    void showFileKeyInput (std::vector<FileContextItem> items);
    // Asks for a new name (extension kept) and renames the file on disk and in the library.
    void showFileRenameInput (FileContextItem item);
    // The batch-rename dialog over the whole window; refused (with a message) while a rename runs.
    bool canOpenBatchRenameDialog();
    // Opens it with the saved state (void: the setting) and returns what takes the loaded inputs.
    std::function<void (RenameInputs)> openBatchRenameDialog (int fileCount, const juce::var& state);
    void showBatchRenameDialog (std::vector<FileContextItem> items);
    void showBatchRenameDialogForFolder (const juce::String& folderPath);
    // The most specific watched folder that is the folder or holds it; 0 when none.
    juce::int64 watchedFolderIdForFolder (const juce::File& folder) const;

    //==== Drum map ================================================================
    // The drum map panel's audition of the selected file and the restart after a map change (shell/LibraryAudition).
    void reAuditionAfterDrumMapChange();
    void seekDrumMapAudition (juce::int64 fileId, double position, bool mapped);
    // The drum map's Save As name over the window (dropped while a text input is open).
    void showDrumMapSaveAsInput (juce::String initialName, std::function<void (juce::String)> completion);
    quillo::ui::ToolDrawer& getToolDrawer() const noexcept;

    //==== Genre editor ============================================================
    // Modal over the whole window, on the named genre when given; nothing while one is open.
    void showGenreEditor (const juce::String& genreName);
    // Opens the smart-collection editor on the id, or on a new collection; nothing while one is open.
    void showSmartCollectionEditor (const juce::String& collectionId);
    // Deleting and renaming collections and genres (shell/CollectionEditing).
    bool canDeleteSelectedSmartCollection() const;
    void showDeleteSmartCollectionConfirmation();
    void showDeleteSmartCollectionConfirmation (const juce::String& collectionId);
    void showGenreWizard();
    void showGenreDeleteConfirmation (const juce::String& genreName);
    void showCollectionRename (const juce::String& collectionId, const juce::String& currentName, bool isGenre);
    void renameGenreCollection (const juce::String& oldName, const juce::String& newName);
    void renameSmartCollection (const juce::String& collectionId, const juce::String& newName);

    //==== Browse tabs, search row and the file list (the rest on shell/BrowseController) ====
    void applyTabStateToUi();
    void paintOverContent (juce::Graphics&);
    bool welcomeShown() const;
    void setActiveCenterTab (int index);
    quillo::ui::CenterTabStrip& getCenterTabStrip() const noexcept { return *centerTabStrip; }
    quillo::ui::GalaxyController& getGalaxy() const noexcept { return *galaxy; }
    juce::String displayNameForActiveSet() const;
    void revealFileInList (juce::int64 fileId);
    LibraryBrowse::BrowseQuery buildListSortedQuery() const;
    void applyOneCollectionToQuery (const ActiveCollection& collection, LibraryBrowse::BrowseQuery& query) const;

    //==== Acting on files from the list (the browse controller's) ===================
    // The inspector's pills, speed, tempo, notes, rating, play, seek, snap and drag callbacks.
    quillo::ui::InspectorActions& getInspectorActions() const noexcept { return *inspectorActions; }
    quillo::ui::AutoSplitActions& getAutoSplit() const noexcept { return *autoSplit; }
    //==== The sidebar (shell/SidebarController) ===================================
    void showRemoveFolderConfirmation (const std::vector<juce::int64>& ids, const std::vector<juce::String>& paths);
    void showRemoveFolderConfirmation (juce::int64 id);
    void showFolderBulkActionConfirm (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                                      std::function<void()> action);
    void showPinFolderToGenreOverlay (const juce::File& folder, const juce::String& genreName);
    void openFolderInNewTab (const FolderSelection& selection, const juce::String& title);
    void beginFolderRelocate (juce::int64 folderId, const juce::File& oldFolder, bool tryVolumeCandidate);
    void showAddFolderDialog();
    void addFolderFromPath (const juce::File& folder);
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
    juce::String pinKeyForItem (const QuilloSettings::BrowsePinnedItem& item) const;
    void refreshPinnedBrowseChips();
    void pinCollectionToTop (const ActiveCollection& collection);
    void pinFolderToTop (FolderTreeNode& node);
    void selectPinnedBrowseChip (const juce::String& key, const ActiveCollection& collection);
    void showPinMenu();
    const std::vector<QuilloSettings::BrowsePinnedItem>& getBrowsePinnedItems() const noexcept;
    juce::StringArray selectedFolderPaths() const;
    juce::Array<juce::File> currentWatchedRoots() const;
    juce::String folderSelectionTitle (const FolderSelection& selection, bool preferCount) const;
    juce::String sourceTitleFor (const std::vector<ActiveCollection>& collections, const FolderSelection& selection, bool preferCount) const;
    juce::String displayNameForActiveCollection (const ActiveCollection& collection) const;
    static juce::String collectionCacheKey (const ActiveCollection& c) { return quillo::ui::SourceTitles::collectionCacheKey (c); }

    //==== Views (tests, later panels) ===========================================
    float getUiScale() const noexcept { return uiScale; }
    juce::Point<int> getLogicalSize() const noexcept;
    FileTableBox& getFileTable() const noexcept { return *fileTable; }
    quillo::ui::SearchRowController& getSearchRow() const noexcept { return *searchRow; }
    BrowseTabStrip& getBrowseTabStrip() const noexcept { return *browseTabStrip; }
    bool wasShownOnce() const noexcept;
    std::shared_ptr<std::atomic<bool>> closedFlagShare() const { return closedFlag; }
    juce::Component& getContent() const noexcept;
    Panel& getFooter() const noexcept;

    // The header's output picker and texts; rebuilt only when their inputs changed.
    void refreshOutputChoices();
    // The DAW setup callout under its button; one at a time.
    void showDawSetupCallout();
    quillo::ui::HeaderController& getHeader() const noexcept { return *header; }
    quillo::ui::BrowseController& getBrowse() const noexcept { return *browse; }
    // The help layer over the whole window; one at a time.
    void showHelp();
    // Stops every playback and silences every preview destination.
    void stopAll();
    // The scale box's choice: ids 1..6 are 75% to 200%.
    void chooseScaleId (int id);

    // The settings window over the whole window; ignored while one is open.
    void showSettings();

    // The first-run setup pager and what follows it (see StartupSetup).
    void showSetupPager();
    void resumeSetupPagerAfterImport();
    void continueStartupAfterSetup();
    void maybeShowDiskSpaceWarning();
    // The plug-in overview page alone, on a later turn of the message loop.
    void showV1NoticeFromSettings();
    // The earlier generation's data, imported in the background; the completion runs on the message thread.
    void startLegacyImport (bool overwrite, std::function<void()> completion);
    // Asks, then imports over the current data (the settings' Maintenance page).
    void startLegacyReimport();
    quillo::ui::LegacyImportHost& getLegacyImport() const noexcept { return *legacyImportHost; }
    quillo::ui::StartupSetup& getStartupSetup() const noexcept { return *startupSetup; }

    // The card that offers a newer version; nothing for an empty or dismissed one.
    void showUpdateNotification (const juce::String& newVersion);
    quillo::ui::UpdateNotice& getUpdateNotice() const noexcept { return *updateNotice; }

    // The controller panel in a call-out box over the area; nothing while one is open.
    void showMidiControllerPopover (juce::Rectangle<int> targetArea);
    juce::CallOutBox* getMidiControllerCallout() const noexcept { return midiControllerCallout.getComponent(); }

    // A panel area by name ("Folders", "Collections", "Inspector", "Files", "Galaxy",
    // "Search", "Pinned", or a tool panel's title); null when unknown.
    juce::Component* findArea (const juce::String& name) const;

    //==== Transform tools ========================================================
    // The tool settings plus the selected file's stored shift: every audition, drag and export uses it.
    TransformChain activeTransform() const;
    TransformChain drumMapOnlyTransform() const;
    // The drum mapping alone while the Drum Map panel's audition runs, else activeTransform.
    TransformChain mappedPreviewTransform() const;
    static TransformChain withOctave (TransformChain chain, const FileTableModel* model, juce::int64 fileId, int extraOctaves);
    bool chainRemapsPitch() const;
    bool detailOverlayNeedsChainRender (int octaveOffset, int semitoneOffset) const;
    void setChordFitEnabled (bool on);
    void reAuditionAfterChordFitChange();
    void setKeyShiftEnabled (bool on);
    // Key Shift's restart, the pills of every tool switch, and loops of files other than the selected one (shell/LibraryAudition).
    void reAuditionAfterKeyShiftChange();
    void syncInspectorTransforms();
    void applyLoopChangedForFile (juce::int64 fileId, const juce::String& path, double start, double end);
    void applyLoopResetForFile (juce::int64 fileId, const juce::String& path);
    // The groove stage on or off, with its panel, tab and pill (the drawer's).
    void setGrooveEnabled (bool on);
    // The running audition restarts in place (the drum mapping alone while the mapped preview plays).
    void reAuditionAfterGrooveChange();

    //==== The selected file ========================================================
    // Hands the selected file to the inspector and the tool panels.
    void updateInspector();
    void applySelectedFileLoopChanged (double start, double end);
    void applySelectedFileLoopReset();
    InspectorPanel& getInspector() const noexcept { return *inspector; }
    quillo::ui::SelectedFileModel& getSelectedFile() const noexcept { return *selectedFile; }
    LoopRegionStore* getLoopRegionStore() const noexcept { return loopRegionStore.get(); }
    //==== The detail piano roll (shell/DetailRollController) =========================
    // Full-window, for a library row, a grid cell or any file; nothing while one shows.
    void openDetailPianoRollOverlay (const NotePattern& pattern, const juce::File& file, juce::String name, bool isLibraryFile,
                                     ThumbLoopAccessor loopAccessor, std::optional<StackCellContext> stackCell,
                                     bool patternIncludesStoredShift, std::optional<TransformChain> chainOverride);
    // Steps the open overlay to the previous (-1) or next (+1) row of the file list.
    void navigateDetailPianoRollOverlay (int delta);
    // A fraction of the selected file's axis snapped to whole beats.
    double snapNormToAxis (double norm) const;
    void applyLoopRegionForAudition (juce::int64 libraryId);
    //==== Changed copies (the browse controller's) ===================================
    using TransposeAction = quillo::ui::TransposeAction;
    using TransposeCoalescer = quillo::ui::TransposeCoalescer;
    DetailPianoRollOverlay* getDetailOverlay() const noexcept;
    // Replaces the open overlay's pattern with the selected file through the window's chain.
    void refreshDetailOverlayPattern();

    //==== Header, sidebar buttons, keys (shell/HeaderController, shell/SidebarController, shell/WindowKeys) ====
    void showAbout();
    // A running browser preview moves to the output just chosen.
    void republishAuditionForOutputChange();
    void openAddedFoldersInNewTab (const std::vector<juce::int64>& rootIds);
    quillo::ui::SidebarController& getSidebar() const noexcept { return *sidebar; }
    juce::TextButton& getScanCancelButton() noexcept;
    quillo::ui::WindowKeys& getKeys() const noexcept { return *keys; }

    //==== Files in and out of the window (shell/FilesInOut) ========================
    void beginFolderDragPreparation (const juce::File& folder);
    void advanceFolderDragPreparation();
    bool folderExportWouldChange (const std::vector<LibraryBrowse::FolderFileItem>& files) const;
    juce::StringArray folderDragExportFiles (const juce::File& folder);
    void showFolderDragNotice (const juce::String& text);
    using FolderDragSnapshot = quillo::ui::FolderDragSnapshot;
    void saveChangedCopies (const std::vector<juce::int64>& ids);
    void onFolderScanFinished (juce::int64 folderId, bool completed, bool changed);
    bool isLeftSidebarCollapsed() const noexcept { return leftCollapsed; }
    void exportFolderWithChanges (const juce::File& folder);
    void runBulkExportStep (std::shared_ptr<quillo::ui::BulkExportJob> job);
    quillo::ui::FilesInOut& getFilesInOut() const noexcept { return *filesInOut; }

    //==== The MidiStack grid (GridController) =====================================
    void showMidiStackSetMenu();
    void sendRandomSetToStack();
    void refreshMidiStackAfterSetChange();
    LibraryBrowse::FileRecord recordForStackCell (const MidiStack::Cell& cell) const;
    // Null until the drawer is built.
    MidiStackGridComponent* getMidiStackGrid() const noexcept;

    //==== Live window: start-up finish, poll, footer, processor callbacks, learned actions ====
    // The last construction phases: callbacks, first refreshes, timer, scale, continuation.
    void finishStartup();
    // Stops the MidiStack when a row plays or waits to launch, else launches all rows.
    void triggerPlayStop();
    void triggerOctaveShift (int delta);
    void triggerSemitoneShift (int delta);
    // What the processor tells the window: remote commands, controller actions, the host transport, library notices.
    quillo::ui::ProcessorCallbacks& getProcessorCallbacks() const noexcept { return *processorCallbacks; }
    bool isAttentionPulsePending() const noexcept { return attentionPulsePending; }
    // The poll's high-resolution clock in ms; tests replace it.
    std::function<double()> pollClock = [] { return juce::Time::getMillisecondCounterHiRes(); };

private:
    quillo::ui::SourceTitles::WatchedFolderRead watchedFolderRead() const;
    void wireSelectedFile();
    void readWindowSettings();
    void buildSidebar();
    void buildCentre();
    void buildGalaxy();
    void buildInspector();
    void buildDrawer();
    // Brings a tool's drawer tab forward (the grid stays while a row is muted or soloed).
    void revealToolTab (int tool);
    // The sidebar's and the inspector's widths in the last layout: where a width drag starts.
    int leftPanelLaidOutWidth = 0;
    int inspectorLaidOutWidth = 0;
    //===============================================================================
    std::unique_ptr<VResizer> makeWidthHandle (int& width, int lo, int hi, std::function<void()> persist);
    void buildMidiStack();
    void stopPools();
    void buildFileTable();
    void storeTableLayout();
    void buildSearchRow();
    void buildStatusAndTabs();

    void layoutMiddle (int left, int mid, int headerH, int bodyH);
    void layoutToggles (int headerH);

    // The session whose ports the window's parts reach the processor through (the
    // processor outlives the window), the poll that reads its counters and the events it raises.
    std::unique_ptr<quillo::ui::WindowSession> session;
    std::unique_ptr<quillo::ui::WindowEvents> windowEvents;
    std::unique_ptr<quillo::ui::SessionPoll> sessionPoll;
    std::vector<quillo::ui::WindowEventSubscription> pollSubscriptions;

    // Look and settings.
    quillo::ui::QuilloLookAndFeel lookAndFeel;
    QuilloSettings settings;
    // The settings window and the tooltip window its settings switch.
    std::unique_ptr<quillo::ui::SettingsHost> settingsHost;
    void buildSettingsHost();
    float uiScale = 1.0f;
    // The logical size, the size outside full screen and how far the window has shown.
    std::unique_ptr<quillo::ui::WindowGeometry> geometry;
    juce::WeakReference<juce::Component> keyListenerTarget;
    quillo::ui::EditorSettings startSettings;

    // The content.
    std::unique_ptr<ContentComp> content;

    // Header: its controls, output choices, DAW setup callout, scale menu and help layer.
    std::unique_ptr<quillo::ui::HeaderController> header;
    void buildHeaderControls();

    // Sidebar: its controller, then its width, split and collapse states.
    std::unique_ptr<quillo::ui::SidebarController> sidebar;
    int leftPanelWidth = 184, collectionsSplitPermille = 400;
    bool leftCollapsed = false, collectionsCollapsed = false, foldersCollapsed = false;
    int dragStartValue = 0, dragStartInspectorWidth = 0;

    // Search and centre.
    std::unique_ptr<quillo::ui::SearchRowController> searchRow;
    std::unique_ptr<BrowseTabStrip> browseTabStrip;
    std::unique_ptr<quillo::ui::CenterTabStrip> centerTabStrip;
    int centerTab = 0;

    // The file table and the loading label.
    std::unique_ptr<FileTableBox> fileTable;
    juce::Label loadingLabel;
    // One pattern cache for the galaxy and the drawer's panels; declared first so it outlives them.
    std::unique_ptr<NotePatternCache> patternCache;
    // The galaxy area: its view, loads, scope passes and lanes.
    std::unique_ptr<quillo::ui::GalaxyController> galaxy;
    // Over the file table while the controller input learns.
    std::unique_ptr<quillo::ui::LearnPillsOverlay> learnPills;
    juce::Component::SafePointer<juce::CallOutBox> midiControllerCallout;

    // Query machinery.
    std::unique_ptr<BrowseQueryService> queryService;
    // The smart collections as stored when the window opened (the processor keeps its own).
    std::unique_ptr<FlexibleCollectionManager> smartCollections;
    // The browse list, its tabs and what acts on its files.
    std::unique_ptr<quillo::ui::BrowseController> browse;
    void buildBrowseController();

    // The closed flag: false until the destructor's first step.
    std::shared_ptr<std::atomic<bool>> closedFlag = std::make_shared<std::atomic<bool>> (false);

    // The earlier generation's import and the library swap it needs.
    std::unique_ptr<quillo::ui::LegacyImportHost> legacyImportHost;
    void buildLegacyImportHost();


    // Right side.
    int inspectorWidth = 400;
    bool inspectorCollapsed = false;
    std::unique_ptr<LoopRegionStore> loopRegionStore;
    std::unique_ptr<InspectorPanel> inspector;
    std::unique_ptr<quillo::ui::InspectorActions> inspectorActions;
    std::unique_ptr<quillo::ui::SelectedFileModel> selectedFile;
    // The detail piano roll, its renders and navigation.
    std::unique_ptr<quillo::ui::DetailRollController> detailRoll;
    void buildDetailRoll();
    std::unique_ptr<VResizer> rightResizer;
    quillo::ui::ChevronToggleButton inspectorToggle { "Inspector collapse", quillo::ui::AnimatedChevron::Up };

    // The tool drawer: its tabs, panels and collapsed states; then the grid, its tool 0.
    std::unique_ptr<quillo::ui::ToolDrawer> drawer;
    std::unique_ptr<quillo::ui::GridController> midiStack;
    // A file's tracks sent to the grid's rows, and the batch-rename dialog's hosting.
    std::unique_ptr<quillo::ui::AutoSplitActions> autoSplit;
    std::unique_ptr<quillo::ui::BatchRenameHost> batchRename;
    // The audition of library files and the views that follow it.
    std::unique_ptr<quillo::ui::LibraryAudition> libraryAudition;
    void buildLibraryAudition();
    int selectedFileRevision = 0;

    // The window's keys and the last-click tracker.
    std::unique_ptr<quillo::ui::WindowKeys> keys;
    void buildKeys();

    // The modal cards, one slot each.
    std::unique_ptr<quillo::ui::OverlayHost> overlays;
    void onSmartCollectionSaved (const juce::String& initialId, bool createMode, const juce::String& savedId);
    std::unique_ptr<quillo::ui::StartupSetup> startupSetup;
    std::unique_ptr<quillo::ui::UpdateNotice> updateNotice;
    quillo::ui::Receipt receipt;

    // Files in and out of the window, and the window's one file chooser.
    void buildFilesInOut();
    std::unique_ptr<quillo::ui::FilesInOut> filesInOut;
    std::unique_ptr<juce::FileChooser> activeFileChooser;
    //==== Live window (start-up, the poll, the processor's callbacks) ============
    void installProcessorCallbacks();
    void runFirstRefreshes();
    // The window's own handlers of the poll's events.
    void followPoll();
    void buildStatusFooter();
    std::unique_ptr<quillo::ui::ProcessorCallbacks> processorCallbacks;
    std::unique_ptr<quillo::ui::StatusFooter> statusFooter;
    bool attentionPulsePending = false;
    // Whether the welcome text was painted; the poll repaints when that changes.
    bool welcomeWasShown = false;

public:
    //==== Audition state, transport-start arm and playheads (shell/LibraryAudition, shell/TransportStartArm.cpp) ====
    // Stages the selected file to start with the host transport, keeps it current or drops it.
    void refreshAuditionTransportStartArm();
    // Drops the arm; a staged clip that has not started is stopped.
    void clearAuditionTransportStartArm();
    // The processor's transport-start commit of the staged clip; true when committed.
    bool onCommitArmedAudition();
    // The staged clip and the poll's arm step (refresh, or after a consumed clip ended, arm again).
    quillo::ui::TransportStartStaging& getTransportStart() const noexcept { return *transportStart; }
    // The audition of library files, its state and the views that follow it.
    quillo::ui::LibraryAudition& getLibraryAudition() const noexcept { return *libraryAudition; }

private:
    std::unique_ptr<quillo::ui::TransportStartStaging> transportStart;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuilloBrowseEditor)
};

namespace quillo::ui
{
// The maker the plug-in entry hands to the processor.
juce::AudioProcessorEditor* createBrowseEditor (QuilloMasterProcessor& processor);
} // namespace quillo::ui
