#include "ui/editor/BrowseEditor.h"
#include "ui/shell/window/WindowCommands.h"
#include "ui/shell/window/WindowContext.h"
#include "ui/session/WindowModel.h"

#include "ui/controller/LearnPillsOverlay.h"
#include "ui/controller/MidiControllerPopup.h"
#include "ui/controller/DawSetupPanel.h"
#include "ui/header/HeaderOutputBar.h"
#include "ui/help/HelpOverlay.h"

#include "app/language/QuilloLocalisation.h"
#include "app/log/QuilloLog.h"
#include "app/log/ScopedTiming.h"
#include "core/audition/AuditionEngine.h"
#include "core/collections/FlexibleCollectionManager.h"
#include "library/browse/BrowseQueryEngine.h"
#include "library/browse/BrowseQueryService.h"
#include "library/browse/CollectionMembershipTokens.h"
#include "library/browse/QuilloDatabaseBrowseReader.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/playback/TransportFollow.h"
#include "library/browse/ColumnFilterEngine.h"
#include "registry/SessionRegistry.h"
#include "ui/browse/BrowseQueryBuilding.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableCellComponents.h"
#include "ui/browse/FileTableModel.h"
#include "ui/browse/BrowseTabStrip.h"
#include "ui/browse/ColumnFilterChipsBar.h"
#include "ui/browse/ColumnFilterControl.h"
#include "ui/browse/FilterableBrowseHeader.h"
#include "ui/browse/SimilarityList.h"
#include "ui/browse/StatusBanner.h"
#include "ui/shell/CenterTabStrip.h"
#include "ui/browse/TabResults.h"
#include "ui/toolkit/StyledButton.h"
#include "app/activity/QuilloActivity.h"
#include "core/analysis/MidiClassification.h"
#include "core/audition/TransformChain.h"
#include "ui/chordfit/ChordFitPanel.h"
#include "ui/rhythm/RhythmTransformPanel.h"
#include "ui/split/AutoSplitOverlay.h"
#include "ui/split/SplitPanel.h"
#include "ui/variations/VariationsPanel.h"
#include "ui/groove/GroovePanel.h"
#include "ui/keyshift/KeyShiftPanel.h"
#include "ui/drummap/DrumMapPanel.h"
#include "ui/analysis/AnalysisPanel.h"
#include "ui/hooks/HooksPanel.h"
#include "ui/genres/GenreEditorPanel.h"
#include "ui/smartcollections/SmartCollectionEditorModal.h"
#include "ui/smartcollections/SmartCollectionSources.h"
#include "ui/shell/DragCache.h"
#include "ui/shell/DrawerTabStrip.h"
#include "ui/shell/EditorLayout.h"
#include "ui/shell/HeaderController.h"
#include "ui/shell/HeaderImages.h"
#include "ui/shell/LastClickArea.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/shell/ScaleMenu.h"
#include "ui/shell/TransportStartArm.h"
#include "ui/shell/WindowTransform.h"
#include "ui/inspector/ChainedFilePattern.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/notes/DetailPianoRollOverlay.h"
#include "ui/inspector/SelectedFileModel.h"
#include "app/paths/PathProvider.h"
#include "ui/shell/StatusPanel.h"
#include "ui/shell/VResizer.h"
#include "ui/shell/WindowContent.h"
#include "ui/sidebar/SidebarWidgets.h"
#include "ui/sidebar/FolderCopy.h"
#include "ui/sidebar/FolderReveal.h"
#include "ui/sidebar/FolderFileImport.h"
#include "ui/shell/FilesInOut.h"
#include "ui/shell/FolderDragOut.h"
#include "ui/sidebar/FolderDropOverlay.h"
#include "ui/sidebar/SmartImportOffer.h"
#include "ui/shell/FolderExport.h"
#include "ui/shell/WindowFolderDrop.h"
#include "ui/shell/WindowGeometry.h"
#include "core/rename/RenameSettingsJson.h"
#include "ui/sidebar/FolderTree.h"
#include "ui/sidebar/PinnedChips.h"
#include "ui/sidebar/FolderTreeLnF.h"
#include "ui/rename/BatchRenameDialog.h"
#include "ui/sidebar/BackgroundActivity.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/sidebar/CollectionCounts.h"
#include "ui/sidebar/CollectionsListBox.h"
#include "ui/sidebar/RootPresence.h"
#include "ui/sidebar/FolderCounts.h"
#include "ui/sidebar/MembershipBuilds.h"
#include "ui/sidebar/FolderTreeRefresh.h"
#include "ui/sidebar/SectionHeader.h"
#include "ui/fileops/PinFolderToGenreOverlay.h"
#include "ui/sidebar/FolderQuestions.h"
#include "ui/sidebar/FolderRelocate.h"
#include "app/platform/VolumeClassifier.h"
#include "ui/session/SessionPoll.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/GridPort.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/OutputPort.h"
#include "ui/session/ToolSettingsPort.h"
#include "ui/session/WindowSession.h"
#include "ui/shell/UiScale.h"
#include "ui/fileops/FeedbackOverlays.h"
#include "ui/shell/CollectionEditing.h"
#include "ui/fileops/FileTextInputOverlay.h"
#include "ui/fileops/FileTypeOverlay.h"
#include "ui/fileops/McpActivityIndicator.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/shell/GalaxyCentre.h"
#include "ui/shell/DetailRollController.h"
#include "ui/shell/GalaxyController.h"
#include "ui/shell/SidebarController.h"
#include "ui/shell/BrowseController.h"
#include "ui/shell/SearchRowController.h"
#include "ui/shell/BrowseEdits.h"
#include "ui/shell/FileEditCards.h"
#include "ui/shell/FileMenuEdits.h"
#include "ui/shell/ChangedCopies.h"
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/shell/GridController.h"
#include "ui/shell/ToolDrawer.h"
#include "ui/shell/AutoSplitActions.h"
#include "ui/shell/BatchRenameHost.h"
#include "ui/shell/InspectorActions.h"
#include "ui/shell/InspectorArea.h"
#include "ui/shell/LibraryAudition.h"
#include "ui/shell/WindowKeys.h"
#include "ui/shell/SettingsHost.h"
#include "ui/shell/LegacyImportHost.h"
#include "ui/shell/MidiStackEditorActions.h"
#include "ui/shell/ProcessorCallbacks.h"
#include "ui/shell/StatusFooter.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/about/AboutOverlay.h"
#include "ui/about/UpdateNotice.h"
#include "ui/settings/SettingsOverlay.h"
#include "ui/setup/DiskSpaceWarning.h"
#include "ui/setup/LegacyImportFlow.h"
#include "ui/shell/StartupSetup.h"
#include "ui/toolkit/ClickFocusTraverser.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/SharedPainters.h"
#include "ui/toolkit/ToolHelpText.h"
#include "ui/toolkit/ToolText.h"

namespace Ui = quillo::ui::Ui;
using quillo::ui::uiFont;

namespace
{
constexpr int splitTool = 2;
constexpr int headerHeight = 50;

// The inspector's parts, null until the area is built or the selected file joins it.
quillo::ui::InspectorPanel* inspectorOf (const std::unique_ptr<quillo::ui::InspectorArea>& area)
{
    return area != nullptr && area->isBuilt() ? &area->getInspector() : nullptr;
}
quillo::ui::SelectedFileModel* selectedFileOf (const std::unique_ptr<quillo::ui::InspectorArea>& area)
{
    return area != nullptr ? area->getSelectedFile() : nullptr;
}
MidiStackGridComponent* gridOf (const std::unique_ptr<quillo::ui::ToolDrawer>& drawer)
{
    return drawer != nullptr ? drawer->getMidiStackGrid() : nullptr;
}
quillo::ui::LoopRegionStore* loopRegionsOf (const std::unique_ptr<quillo::ui::InspectorArea>& area)
{
    return area != nullptr ? area->getLoopRegionStore() : nullptr;
}
quillo::ui::DetailRollController* detailRollOf (const std::unique_ptr<quillo::ui::InspectorArea>& area)
{
    return area != nullptr ? area->getDetailRoll() : nullptr;
}

} // namespace

juce::AudioProcessorEditor* quillo::ui::createBrowseEditor (QuilloMasterProcessor& processor)
{
    return new QuilloBrowseEditor (processor);
}

//==============================================================================
QuilloBrowseEditor::QuilloBrowseEditor (QuilloMasterProcessor& p)
    : juce::AudioProcessorEditor (quillo::ui::WindowSession::audioProcessorOf (p)), session (std::make_unique<quillo::ui::WindowSession> (p))
{
    geometry = std::make_unique<quillo::ui::WindowGeometry> (*this, settings);
    quillo::ui::DragCache::removeStale (quillo::ui::DragCache::folder(), juce::Time::currentTimeMillis());

    const QuilloLog::ScopedTiming total ("editor-ctor total");
    setWantsKeyboardFocus (true);
    overlays = std::make_unique<quillo::ui::OverlayHost> (*this, closedFlag);
    fileEditCards = std::make_unique<quillo::ui::FileEditCards> (session->library(), *overlays, closedFlag, [this] (juce::String title, juce::String text)
    { showMessageOverlay (std::move (title), std::move (text)); });
    buildStartupSetup();
    windowEvents = std::make_unique<quillo::ui::WindowEvents>();
    commands = std::make_unique<quillo::ui::WindowCommands>();
    context.reset (new quillo::ui::WindowContext { *this, lookAndFeel, settings, session->audition(), session->library(), session->grid(),
                                                   session->toolSettings(), session->output(), *overlays, *windowEvents, session->model(),
                                                   *commands, closedFlag });
    sessionPoll = session->makePoll (*windowEvents, quillo::ui::SessionPoll::Window { [this] { return pollClock(); },
                                                                                   [this] { return isDragAndDropActive(); } });
    // The folder drag's slice opens each tick (its 8 ms budget is the tick's), then the window's own handlers.
    buildFilesInOut();
    followPoll();

    buildBrowseController();
    QuilloLocalisation::installForWindow();

    setLookAndFeel (&lookAndFeel);
    startSettings = quillo::ui::EditorSettings::read (settings.loadObject());
    buildSettingsHost();

    setResizable (true, true);
    readWindowSettings();

    browse->restoreCenterTab (startSettings.centerTab);
    session->audition().setEngineLooping (startSettings.loopPlaybackEnabled);

    content = std::make_unique<ContentComp> ([this] { layoutContent(); }, [this] (juce::Graphics& g) { browse->paintOverContent (g); });
    addAndMakeVisible (*content);

    startupSetup->buildUpdateNotice ([this] { session->clearAvailableUpdateVersion(); });
    session->setOnUpdateAvailable ([safe = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag]
    {
        if (closed->load() || safe == nullptr)
            return;
        QuilloLog::write ("Update available: " + safe->session->getAvailableUpdateVersion());
        safe->startupSetup->getUpdateNotice().showUpdateNotification (safe->session->getAvailableUpdateVersion());
    });
    session->startStartupUpdateCheckOnce();

    buildLibraryAudition();
    buildHeaderControls();
    buildSidebar();
    buildCentre();
    buildInspector();
    buildDrawer();
    filesInOut->attachDrop (*content);
    session->library().callbacks().onFolderScanFinished = [this] (std::int64_t id, bool ok, bool changed)
    { onFolderScanFinished (id, ok, changed); };
    wireSelectedFile();
    handleWindowCommands();
    buildStatusFooter();
    startupSetup->getUpdateNotice().showUpdateNotification (session->getAvailableUpdateVersion());
    finishStartup();
}

// The last construction phases, in their binding order: the processor's callbacks,
// the first refreshes (they need every widget and callback), the timer, the saved
// scale last (the first layout sees the final size), then the continuation.
void QuilloBrowseEditor::finishStartup()
{
    // Callbacks and the footer.
    installProcessorCallbacks();
    statusFooter->buildPanel (*content, [this] { sidebar->cancelLibraryScan(); });
    sidebar->buildSectionButtons();
    updateLeftButtons();
    buildKeys();

    runFirstRefreshes();

    // The first poll sees no change: the first refreshes already read this library.
    sessionPoll->start();
    const float scale = header->storedScale();
    const auto step = quillo::ui::Ui::snapScale (scale);
    if (! startSettings.windowSizeStored)
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            geometry->openAt (quillo::ui::Ui::fittedDefaultSize (display->userArea, step));
    applyScale (scale);
    attentionPulsePending = ! (bool) settings.getValue ("chevronAttentionPulseSeen", false);
    statusFooter->update(); // composed before the first paint, so the first poll repaints nothing

    // The start-up continuation runs on a later turn of the message loop.
    startupSetup->beginLater();
}

void QuilloBrowseEditor::runFirstRefreshes()
{
    {
        const QuilloLog::ScopedTiming timing ("editor-ctor refreshFolders");
        sidebar->refreshFolders (false);
    }
    if (browse->tabsRestoredFromSaved())
    {
        // The folder tree exists now, so folder tabs get their names (the active one's by the live title).
        for (auto& tab : browse->getTabs())
            tab->title = quillo::ui::BrowseTabs::titleFor (*tab, browse->getSmartCollections(), true, watchedFolderRead());
        if (juce::isPositiveAndBelow (browse->getActiveTabIndex(), (int) browse->getTabs().size()))
            browse->restoreLiveFromTab (*browse->getTabs()[(size_t) browse->getActiveTabIndex()]);
        // The tree's own restore skips restored tabs; the flag keeps it once per window.
        if (! std::exchange (sidebar->getFolderRefresh().lastFileRestored, true) && ! browse->getLiveState().similarityActive)
            if (const auto id = settings.getLastBrowseFileId(); id >= 1)
                browse->getLiveState().pendingRevealFileId = id;
    }
    browse->applyTabStateToUi();
    sidebar->refreshCollectionBuckets();
    sidebar->refreshPinnedBrowseChips();
    {
        const QuilloLog::ScopedTiming timing ("editor-ctor refreshFiles");
        browse->refreshFiles();
    }
    if (gridOf (drawer) != nullptr)
        gridOf (drawer)->refresh();
    {
        const QuilloLog::ScopedTiming timing ("editor-ctor refreshOutputChoices");
        header->refreshOutputChoices();
    }
    if (browse->getCenterTab() == 1 && galaxy != nullptr)
        galaxy->getGalaxyCentre().loadGalaxyLayout();
    header->applyStoredFollowSide();
    session->output().refreshTransportStartArm();
}

void QuilloBrowseEditor::readWindowSettings()
{
    const auto& s = startSettings;
    geometry->openAt ({ s.windowW, s.windowH });
    panels.leftPanelWidth = s.leftPanelWidth;
    panels.inspectorWidth = s.inspectorWidth;
    panels.leftCollapsed = s.leftCollapsed;
    panels.collectionsSplitPermille = s.collectionsSplitPermille;
    panels.collectionsCollapsed = s.collectionsCollapsed;
    panels.foldersCollapsed = s.foldersCollapsed;
}

void QuilloBrowseEditor::buildHeaderControls()
{
    quillo::ui::HeaderController::Window window;
    window.showSettings = [this] { settingsHost->showSettings(); };
    window.layoutContent = [this] { layoutContent(); };
    window.sectionDivider = [this]() -> const juce::Component* { return sidebar != nullptr ? &sidebar->getSectionResizer() : nullptr; };
    window.uiScale = [this] { return uiScale; };
    window.applyScale = [this] (float scale) { applyScale (scale); };
    window.grid = [this] { return gridOf (drawer); };
    window.republishChain = [this] (juce::int64 id) -> std::optional<TransformChain>
    {
        if (browse->getLiveModel() == nullptr)
            return std::nullopt;
        if (libraryAudition->isDrumMapPreviewAudition())
            return libraryAudition->drumMapOnlyTransform();
        return quillo::ui::WindowTransform::withOctave (libraryAudition->activeTransform(), browse->getLiveModel(), id, 0);
    };
    window.launchMode = [this] { return libraryAudition->browserLaunchMode(); };
    window.auditionOwned = [this] (juce::int64 id) { libraryAudition->auditionOwned (id); };
    window.updateAuditionUi = [this] { libraryAudition->updateAuditionUi(); };
    window.updatePlayhead = [this] { libraryAudition->updatePlayhead(); };
    window.openMidiStack = [this]
    {
        drawer->openTool (0);
        layoutContent();
        drawer->repaintTabs();
    };
    window.controllerPopoverChanged = [this]
    {
        if (auto* pills = browse != nullptr ? browse->getLearnPills() : nullptr)
            pills->updateVisibility();
    };
    header = std::make_unique<quillo::ui::HeaderController> (*content, *this, *overlays, session->audition(), session->grid(), session->output(),
                                                             settings, lookAndFeel, closedFlag, std::move (window));
    header->followPoll (*windowEvents);
    transportStart = std::make_unique<quillo::ui::TransportStartStaging> (
        session->audition(), session->output(), closedFlag,
        quillo::ui::TransportStartStaging::Window { [this] { return browse->getLiveState().selectedFileId; },
                                                    [this] { return static_cast<const quillo::ui::SelectedFileModel*> (selectedFileOf (inspectorArea)); },
                                                    [this] { return libraryAudition->activeTransform(); } });
}

void QuilloBrowseEditor::buildLibraryAudition()
{
    quillo::ui::LibraryAudition::Window window;
    window.selectedFileId = [this] { return browse->getLiveState().selectedFileId; };
    window.selectFollowedRow = [this] (juce::int64 id, int row)
    {
        browse->getLiveState().selectedFileId = id;
        browse->getLiveState().selectionFromGalaxy = false;
        browse->selectRowSilently (row);
        browse->getFileTable().repaint();
        updateInspector();
    };
    window.revealFileInList = [this] (juce::int64 id) { browse->revealFileInList (id); };
    window.listModel = [this] { return browse->getLiveModel(); };
    window.fileTable = [this] { return &browse->getFileTable(); };
    window.inspector = [this] { return inspectorOf (inspectorArea); };
    window.inspectorActions = [this] { return inspectorArea != nullptr ? inspectorArea->getInspectorActions() : nullptr; };
    window.selectedFile = [this] { return selectedFileOf (inspectorArea); };
    window.loopRegions = [this] { return loopRegionsOf (inspectorArea); };
    window.drawer = [this] { return drawer.get(); };
    window.galaxy = [this] { return galaxy.get(); };
    window.detailRoll = [this] { return detailRollOf (inspectorArea); };
    window.header = [this] { return header.get(); };
    window.autoSplitOverlay = [this] { return overlays->getOverlayIfOpen<AutoSplitOverlay> (quillo::ui::OverlayTag::autoSplit); };
    window.refreshTransportStartArm = [this] { transportStart->refreshAuditionTransportStartArm(); };
    window.clearTransportStartArm = [this] { transportStart->clearAuditionTransportStartArm(); };
    window.selectGalaxyPick = [this] (juce::int64 id) { browse->selectGalaxyPick (id); };
    window.focusGalaxyLater = [this]
    {
        juce::MessageManager::callAsync ([closed = closedFlag, view = juce::Component::SafePointer<GalaxyRenderer> (&galaxy->getView())]
                                         {
                                             if (! closed->load() && view != nullptr && view->isShowing())
                                                 view->grabKeyboardFocus();
                                         });
    };
    libraryAudition = std::make_unique<quillo::ui::LibraryAudition> (
        quillo::ui::LibraryAudition::Ports { session->audition(), session->library(), session->output(), session->toolSettings() }, settings,
        std::move (window));
    libraryAudition->followPoll (*windowEvents);
}

// Every start, stop and seek of a library file reads the audition state afresh (shell/LibraryAudition).

void QuilloBrowseEditor::buildSidebar()
{
    quillo::ui::SidebarController::Window window;
    window.parent = this;
    window.menuLook = &lookAndFeel;
    window.overlays = overlays.get();
    window.refreshFiles = [this] { browse->refreshFiles(); };
    window.persistActiveBrowseSource = [this] { browse->persistActiveBrowseSource(); };
    window.clearSimilarity = [this] { browse->clearSimilarity(); };
    window.inSimilarityOrRandomMode = [this] { return browse->getLiveState().similarityActive || (browse->getLiveModel() != nullptr && browse->getLiveModel()->randomSetActive); };
    window.revealFileWhenListArrives = [this] (juce::int64 id) { browse->getLiveState().pendingRevealFileId = id; };
    window.clearSelectedFile = [this] { browse->getLiveState().selectedFileId = 0; };
    window.forgetGalaxySelection = [this] { browse->getLiveState().selectionFromGalaxy = false; };
    window.smartCollections = [this] { return browse->getSmartCollections(); };
    window.pushGenreColours = [this] { galaxy->pushGenreColours(); };
    window.openInNewTab = [this] (const ActiveCollection& c) { browse->openInNewTab (c); };
    window.layoutContent = [this] { layoutContent(); };
    window.toggleSection = [this] (bool collections)
    {
        if (collections)
            quillo::ui::EditorLayout::toggleSection (panels.collectionsCollapsed, panels.foldersCollapsed);
        else
            quillo::ui::EditorLayout::toggleSection (panels.foldersCollapsed, panels.collectionsCollapsed);
        sidebar->setSectionsCollapsed (panels.collectionsCollapsed, panels.foldersCollapsed);
        settings.setBrowseCollectionsCollapsed (panels.collectionsCollapsed);
        settings.setBrowseFoldersCollapsed (panels.foldersCollapsed);
        layoutContent();
    };
    window.updateLeftButtons = [this] { updateLeftButtons(); };
    window.treeSectionShown = [this] { return ! panels.foldersCollapsed && ! panels.leftCollapsed; };
    window.importMidiFiles = [this] (const juce::StringArray& p, const juce::Array<juce::int64>& ids, const juce::File& f, bool move)
    { filesInOut->getWindowFolderDrop().importMidiFilesToFolder (p, ids, f, move); };
    window.copyFolderIntoFolder = [this] (const juce::File& s, const juce::File& t) { filesInOut->getFolderCopy().copyFolderIntoFolder (s, t); };
    window.showReceipt = [this] (const juce::String& text) { showReceipt (text, false); };
    window.showConfirmation = [this] (const juce::String& name, const juce::String& title, const juce::String& message,
                                      const juce::String& confirmText, std::function<void()> action)
    { return showConfirmation (name, title, message, confirmText, std::move (action)); };
    window.addTab = [this] (std::shared_ptr<TabState> tab) { browse->addTab (std::move (tab), true); };
    window.openAddedFoldersInNewTab = [this] (const std::vector<juce::int64>& ids) { browse->openAddedFoldersInNewTab (ids); };
    window.addTransposeMenu = [this] (juce::PopupMenu& menu) { browse->addTransposeMenu (menu); };
    window.requestBulkTranspose = [this] (std::vector<std::int64_t> ids, int action, juce::String name)
    { browse->requestBulkTranspose (std::move (ids), (TransposeAction) action, std::move (name)); };
    window.fileMenuActions = [this] { return browse->fileMenuActions(); };
    window.showFileTypeOverlay = [this] (std::vector<FileContextItem> items) { fileEditCards->showFileTypeOverlay (std::move (items), false); };
    window.showBatchRenameDialogForFolder = [this] (const juce::String& path) { drawer->getBatchRename().showBatchRenameDialogForFolder (path); };
    window.exportFolderWithChanges = [this] (const juce::File& folder) { filesInOut->getFolderExport().exportFolderWithChanges (folder); };
    window.clearNotePatternCache = [this] { patternCache->clear(); };
    window.now = [this] { return pollClock(); };
    auto& activity = window.activity;
    activity.isLibraryScanning = [this] { return session->library().isLibraryScanning(); };
    activity.lastScanActivityMs = [this] { return session->library().lastScanActivityMs(); };
    activity.queryEngineBusy = [this]
    {
        if (juce::isPositiveAndBelow (browse->getActiveTabIndex(), (int) browse->getTabs().size()) && browse->getTabs()[(size_t) browse->getActiveTabIndex()]->engine != nullptr)
            return browse->getTabs()[(size_t) browse->getActiveTabIndex()]->engine->isRunning();
        return browse->getLiveEngine() != nullptr && browse->getLiveEngine()->isRunning();
    };
    activity.lastForegroundListActivityMs = [this] { return browse != nullptr ? browse->getLastFileListActivityMs() : 0.0; };
    sidebar = std::make_unique<quillo::ui::SidebarController> (session->library(), settings, *content, browse->getLiveState().activeCollections,
                                                               browse->getLiveState().folderSelection, closedFlag, std::move (window));
    sidebar->followPoll (*windowEvents);
    sidebar->buildPinnedChips();

    auto& s = sidebar->getState();
    s.collectionCountsOn = startSettings.showCollectionCounts;
    s.keyExpanded = startSettings.collKeyExpanded;
    s.tempoExpanded = startSettings.collTempoExpanded;
    s.genreExpanded = startSettings.collGenreExpanded;
    s.flexibleExpanded = startSettings.collFlexibleExpanded;
    s.keyShowMajor = startSettings.keyShowMajor;
    s.keyShowMinor = startSettings.keyShowMinor;
    sidebar->buildCollections (panels.collectionsCollapsed);
    sidebar->buildFolders (panels.foldersCollapsed, startSettings.showEmptyFolders, startSettings.showSubfolderCounts);
    sidebar->buildHighlights();

    auto& sectionResizer = sidebar->getSectionResizer();
    sectionResizer.onDragStart = [this] { panels.dragStartValue = panels.collectionsSplitPermille; };
    sectionResizer.onDrag = [this] (int dy)
    {
        panels.collectionsSplitPermille = quillo::ui::EditorLayout::splitPermilleAfterDrag (panels.dragStartValue, dy, uiScale, geometry->logicalH);
        layoutContent();
    };
    sectionResizer.onDragEnd = [this] { settings.setValue ("browseCollectionsSplitPermille", juce::jlimit (100, 900, panels.collectionsSplitPermille)); };

    auto widthHandle = makeWidthHandle (panels.leftPanelWidth, 120, 2000, [this]
    {
        settings.setValue ("browseLeftPanelWidth", juce::jlimit (120, 2000, panels.leftPanelWidth));
        settings.setBrowseInspectorWidth (panels.inspectorWidth);
    });
    widthHandle->onDragStart = [this]
    {
        panels.dragStartValue = panels.leftPanelLaidOutWidth;
        panels.dragStartInspectorWidth = panels.inspectorLaidOutWidth;
    };
    widthHandle->onDrag = [this] (int dx)
    {
        const auto widths = quillo::ui::EditorLayout::sidebarWidthsAfterDrag (panels.dragStartValue, panels.dragStartInspectorWidth, dx, uiScale, geometry->logicalW);
        panels.leftPanelWidth = widths.left;
        panels.inspectorWidth = widths.inspector;
        layoutContent();
    };
    sidebar->buildEdge (std::move (widthHandle), [this]
    {
        panels.leftCollapsed = ! panels.leftCollapsed;
        settings.setBrowseLeftCollapsed (panels.leftCollapsed);
        layoutContent();
    });

    sidebar->watchScrolling();
    sidebar->getFolderRefresh().pendingSelectedFolderPaths = settings.getBrowseFolderSelectedPaths();
    sidebar->getFolderRefresh().tabsRestored = browse->tabsRestoredFromSaved();
}

void QuilloBrowseEditor::onLibraryChanged()
{
    // A write announced by the callback is not reloaded again by the poll.
    sessionPoll->libraryChangeSeen();
    const bool skipFiles = browse->takeSkipNextFileRefresh();
    if (auto* queryService = browse->getQueryService())
        queryService->clearIdCache();
    // Other tabs reload when shown again: nothing of their old results may be reused.
    for (size_t i = 0; i < browse->getTabs().size(); ++i)
    {
        if ((int) i == browse->getActiveTabIndex())
            continue;
        if (auto& engine = browse->getTabs()[i]->engine)
            engine->dropResultsForLibraryChange();
        if (auto& model = browse->getTabs()[i]->model)
            model->clearVirtualRows();
    }
    patternCache->clear();

    sidebar->refreshFolders (false);
    sidebar->refreshCollectionBuckets();
    if (! skipFiles)
        browse->refreshFiles();

    if (galaxy != nullptr)
        galaxy->libraryChanged (sidebar->getActivity().libraryBusy());
    updateLeftButtons();
}

void QuilloBrowseEditor::updateLeftButtons()
{
    if (sidebar != nullptr)
        sidebar->updateSectionButtons();
}
void QuilloBrowseEditor::onFolderScanFinished (juce::int64 folderId, bool completed, bool libraryChanged)
{
    sidebar->onFolderScanFinished (folderId, completed, libraryChanged);
    if (filesInOut->hasWindowFolderDrop())
        filesInOut->getWindowFolderDrop().onFolderScanFinished (folderId, completed);
}

void QuilloBrowseEditor::buildGalaxy()
{
    quillo::ui::GalaxyController::Window window;
    window.scope.inputs = [this] { return GalaxyScope::Inputs { browse->getLiveState().folderSelection, browse->getLiveState().activeCollections, browse->getLiveState().search, browse->getLiveState().columnFilters }; };
    window.scope.applyCollection = [this] (const ActiveCollection& c, LibraryBrowse::BrowseQuery& query) { browse->applyOneCollectionToQuery (c, query); };
    window.scope.folderTitle = [this] (const FolderSelection& selection) { return sidebar->folderSelectionTitle (selection, false); };
    window.scope.collectionName = [this] (const ActiveCollection& c) { return sidebar->displayNameForActiveCollection (c); };
    window.galaxyTabShown = [this] { return browse->getCenterTab() == 1; };
    window.importShowing = [this] { return startupSetup->getLegacyImport().getOverlay() != nullptr; };
    window.showAllFilesScope = [this] { browse->showAllFilesScope(); };
    window.pointClicked = [this] (juce::int64 fileId) { libraryAudition->pickFromGalaxy (fileId); };
    window.showFileMenu = [this] (std::vector<FileContextItem> items, juce::Point<int> screenPos)
    { browse->showFileContextMenu (std::move (items), screenPos, true); };
    window.startFileDrag = [this] (juce::int64 fileId, const juce::String& path, juce::Component& source)
    { browse->startLibraryFileDrag (fileId, path, source); };
    window.listModel = [this] { return static_cast<const FileTableModel*> (browse->getLiveModel()); };
    window.libraryBusy = [this] { return sidebar->getActivity().libraryBusy(); };
    galaxy = std::make_unique<quillo::ui::GalaxyController> (session->library(), settings, *patternCache, *content, closedFlag,
                                                             startSettings.galaxyViewMode, std::move (window));
    galaxy->followPoll (*windowEvents);
}

void QuilloBrowseEditor::buildBrowseController()
{
    handleBrowseAreaCommands();
    quillo::ui::BrowseController::Window window;
    window.patternCache = [this] { return patternCache.get(); };
    window.loopRegions = [this] { return loopRegionsOf (inspectorArea); };
    window.keyModesShown = [this] { return std::pair (startSettings.keyShowMajor, startSettings.keyShowMinor); };
    window.launchMode = [this] { return libraryAudition->browserLaunchMode(); };
    window.watchedFolderRead = [this] { return watchedFolderRead(); };
    window.controllerCalloutOpen = [this] { return header->getMidiControllerCallout() != nullptr; };
    window.noWatchedFolders = [this] { return sidebar != nullptr && sidebar->getFolderRefresh().noWatchedFolders; };
    window.legacyImportRunning = [this] { return sidebar != nullptr && sidebar->getState().legacyImportRunning; };
    browse = std::make_unique<quillo::ui::BrowseController> (*context, session->model().browseSource(), std::move (window));
    browse->restoreBrowseTabs();
}

// The verbs the browse area asks of the other areas, done by them: registered before the
// browse area is built, as it asks some while the window opens (an area not built yet
// does nothing).
void QuilloBrowseEditor::handleBrowseAreaCommands()
{
    namespace command = quillo::ui::command;
    auto& c = *commands;
    auto& h = commandHandlers;
    h.push_back (c.handle<command::SelectInGalaxy> ([this] (const auto& v) { if (galaxy != nullptr) galaxy->selectFile (v.fileId); }));
    h.push_back (c.handle<command::ShowGalaxyPick> ([this] (const auto& v) { if (galaxy != nullptr) galaxy->getView().selectFile (v.fileId); }));
    h.push_back (c.handle<command::GalaxyCentreShown> ([this] (const auto& v) { galaxy->centreShown (v.shown, v.changed); }));
    h.push_back (c.handle<command::FocusGalaxy> ([this] (const auto&) { galaxy->getView().grabKeyboardFocus(); }));
    h.push_back (c.handle<command::SyncGalaxyScope> ([this] (const auto&) { galaxy->syncGalaxyScope(); }));
    h.push_back (c.handle<command::CancelGalaxyScopePass> ([this] (const auto&) { galaxy->cancelScopePass(); }));
    h.push_back (c.handle<command::ShowRatingInGalaxy> ([this] (const auto& v) { if (galaxy != nullptr) galaxy->applyRating (v.fileId, v.rating); }));
    h.push_back (c.handle<command::RepaintGalaxyPatterns> ([this] (const auto&) { if (galaxy != nullptr) galaxy->getView().repaint(); }));
    h.push_back (c.handle<command::DrawerPatternsReady> ([this] (const auto&)
    {
        if (gridOf (drawer) != nullptr)
            gridOf (drawer)->repaint();
        if (drawer != nullptr)
            drawer->patternsReady();
    }));
    h.push_back (c.handle<command::CompleteRollNavigation> ([this] (const auto&)
    {
        if (auto* roll = detailRollOf (inspectorArea))
            roll->completePendingNavigation();
    }));
    h.push_back (c.handle<command::StartOrStopAudition> ([this] (const auto& v) { libraryAudition->startOrStopAudition (v.fileId); }));
    h.push_back (c.handle<command::ActiveTransform> ([this] (const auto&) { return libraryAudition->activeTransform(); }));
    h.push_back (c.handle<command::SeekAudition> ([this] (const auto& v) { libraryAudition->seekAudition (v.fileId, v.position); }));
    h.push_back (c.handle<command::AuditionTaken> ([this] (const auto& v) { libraryAudition->auditionOwned (v.fileId); }));
    h.push_back (c.handle<command::UpdateAuditionViews> ([this] (const auto&) { libraryAudition->updateAuditionUi(); }));
    h.push_back (c.handle<command::UpdatePlayhead> ([this] (const auto&) { libraryAudition->updatePlayhead(); }));
    h.push_back (c.handle<command::StopAuditionForDrag> ([this] (const auto&) { libraryAudition->stopAuditionForDragIfNeeded(); }));
    h.push_back (c.handle<command::AutoPlaySelection> ([this] (const auto& v) { libraryAudition->autoPlaySelection (v.fileId); }));
    h.push_back (c.handle<command::UpdateInspector> ([this] (const auto&) { updateInspector(); }));
    h.push_back (c.handle<command::ShowRatingInInspector> ([this] (const auto& v)
    {
        if (auto* inspector = inspectorOf (inspectorArea); inspector != nullptr && inspector->hasFile && inspector->record.id == v.fileId)
        {
            inspector->rating = juce::jlimit (0, 5, v.rating);
            inspector->repaint();
        }
    }));
    // What the selected file sounds like changed too: the staged arm and the groove preview follow the preview revision.
    h.push_back (c.handle<command::SelectedFileOffsetsChanged> ([this] (const auto&)
    {
        if (auto* model = selectedFileOf (inspectorArea))
        {
            ++model->selectedFileRevision;
            ++model->previewRevision;
        }
    }));
    h.push_back (c.handle<command::RefreshDetailRoll> ([this] (const auto&) { inspectorArea->getDetailRoll()->refreshDetailOverlayPattern(); }));
    h.push_back (c.handle<command::ShowTabSourceInSidebar> ([this] (const auto&) { showSourceInSidebar (sidebar->primaryCollectionRow()); }));
    h.push_back (c.handle<command::ShowAllFilesInSidebar> ([this] (const auto&) { showSourceInSidebar (0); }));
    h.push_back (c.handle<command::ShowFolderInSidebar> ([this] (const auto& v)
    {
        {
            // The sidebar shows the new source; its own selection callbacks stay out of it.
            const quillo::ui::ScopedRaise quiet (sidebar->getState().suppressSelectionCallbacks);
            sidebar->selectCollectionsRow (-1);
            sidebar->getFolderTree().clearSelectedItems();
            if (auto* node = sidebar->expandToFolderNode (sidebar->getFolderTree().getRootItem(), v.folder))
            {
                node->setSelected (true, true, juce::dontSendNotification);
                sidebar->getFolderTree().scrollToKeepItemVisible (node);
            }
        }
        updateLeftSelectionHighlights();
    }));
    h.push_back (c.handle<command::ShowRootsSelected> ([this] (const auto& v)
    {
        const quillo::ui::ScopedRaise quiet (sidebar->getState().suppressSelectionCallbacks);
        bool first = true;
        if (auto* root = sidebar->getFolderTree().getRootItem())
            for (int i = 0; i < root->getNumSubItems(); ++i)
                if (auto* node = dynamic_cast<FolderTreeNode*> (root->getSubItem (i));
                    node != nullptr && std::find (v.rootIds.begin(), v.rootIds.end(), node->folderId) != v.rootIds.end())
                {
                    node->setSelected (true, first, juce::dontSendNotification);
                    node->setOpen (true);
                    first = false;
                }
        updateLeftSelectionHighlights();
    }));
    h.push_back (c.handle<command::RefreshPinnedChips> ([this] (const auto&) { sidebar->refreshPinnedBrowseChips(); }));
    h.push_back (c.handle<command::CollectionUserDataChanged> ([this] (const auto&) { if (sidebar != nullptr) sidebar->getCollectionCounts().onUserDataChanged(); }));
    h.push_back (c.handle<command::YieldCollectionCounts> ([this] (const auto&) { if (sidebar != nullptr) sidebar->getCollectionCounts().yieldToForeground(); }));
    h.push_back (c.handle<command::ScheduleMembershipBuild> ([this] (const auto& v)
    {
        if (sidebar != nullptr)
            sidebar->getMembershipBuilds().scheduleMembershipBuild (v.reference, v.collection, v.token, true);
    }));
    h.push_back (c.handle<command::SourceTitle> ([this] (const auto& v) { return sidebar->sourceTitleFor (v.collections, v.folders, false); }));
    h.push_back (c.handle<command::CollectionName> ([this] (const auto& v) { return sidebar->displayNameForActiveCollection (v.collection); }));
    h.push_back (c.handle<command::SaveChangedCopies> ([this] (const auto& v) { filesInOut->getWindowFolderDrop().saveChangedCopies (v.fileIds); }));
    h.push_back (c.handle<command::FolderDragExportFiles> ([this] (const auto& v) { return filesInOut->getFolderDrag().folderDragExportFiles (v.folder); }));
    h.push_back (c.handle<command::FileTableKey> ([this] (const auto& v) { return keys->handleFileTableKey (v.key); }));
    h.push_back (c.handle<command::OpenTextInput> ([this] (const auto& v) { return fileEditCards->openFileTextInput (v.card(), v.onSubmit); }));
}

// The sidebar shows the live source, not the one left behind, with this collections row.
void QuilloBrowseEditor::showSourceInSidebar (int collectionsRow)
{
    {
        const quillo::ui::ScopedRaise quiet (sidebar->getState().suppressSelectionCallbacks);
        sidebar->selectCollectionsRow (collectionsRow);
        sidebar->getFolderTree().clearSelectedItems();
    }
    sidebar->refreshFolders (false);
    sidebar->getFolderRefresh().selectLiveSelectionRows();
    sidebar->refreshPinnedBrowseChips();
    updateLeftSelectionHighlights();
    updateLeftButtons();
}

bool QuilloBrowseEditor::shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails& details, juce::StringArray& files,
                                                               bool& canMoveFiles)
{
    canMoveFiles = false; // the DAW copies
    return browse->filesForExternalDrop (details.description, files);
}
void QuilloBrowseEditor::buildCentre()
{
    browse->buildListArea (*content, lookAndFeel, startSettings.searchLiveTyping);
    // Both are borrowed by every tab's table model, made as the saved tab goes live below.
    inspectorArea = std::make_unique<quillo::ui::InspectorArea> (settings, PathProvider::forUser().getLoopRegionsFile());
    patternCache = std::make_unique<NotePatternCache>();
    // Finished patterns: every view that draws them repaints, and a waiting roll step completes.
    patternCache->onPatternReady = [this]
    {
        if (closedFlag->load())
            return;
        browse->getFileTable().repaint();
        namespace command = quillo::ui::command;
        commands->perform (command::UpdateInspector {});
        commands->perform (command::RepaintGalaxyPatterns {});
        commands->perform (command::DrawerPatternsReady {});
        commands->perform (command::CompleteRollNavigation {});
    };
    buildGalaxy();
    browse->buildCentreSwitch (*content);
}

void QuilloBrowseEditor::buildInspector()
{
    quillo::ui::InspectorArea::Window window;
    window.selectedFileId = [this] { return browse->getLiveState().selectedFileId; };
    window.openDetail = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name, ThumbLoopAccessor loop)
    { inspectorArea->getDetailRoll()->openDetailPianoRollOverlay (pattern, file, name, true, std::move (loop), std::nullopt, false, std::nullopt); };
    window.previewTransform = [this] { return libraryAudition->mappedPreviewTransform(); };
    window.openMidiLearn = [this] (juce::Rectangle<int> screenArea) { header->showMidiControllerPopover (screenArea); };
    window.layoutContent = [this] { layoutContent(); };
    inspectorArea->build (*content, *patternCache, startSettings.inspectorCollapsed, std::move (window));

    quillo::ui::DetailRollController::Window roll;
    roll.uiScale = [this] { return uiScale; };
    roll.selectedFileId = [this] { return browse->getLiveState().selectedFileId; };
    roll.listModel = [this] { return browse->getLiveModel(); };
    roll.selectedFile = [this] { return selectedFileOf (inspectorArea); };
    roll.grid = [this] { return gridOf (drawer); };
    roll.auditionTempo = [this] { return libraryAudition->effectiveAuditionTempo(); };
    roll.launchMode = [this] { return libraryAudition->browserLaunchMode(); };
    roll.activeTransform = [this] { return libraryAudition->activeTransform(); };
    roll.mappedPreviewTransform = [this] { return libraryAudition->mappedPreviewTransform(); };
    roll.dragRenderSpec = [this] (juce::int64 id, const juce::String& path, int octave, int semitone, const std::optional<TransformChain>& chain)
    { return browse->changedCopies().resolveDragRenderSpec (id, path, octave, semitone, chain); };
    roll.applyStoredTransposeDelta = [this] (juce::int64 id, int octaves, int semitones) { browse->applyStoredTransposeDelta (id, octaves, semitones); };
    roll.setKeyShiftEnabled = [this] (bool on) { libraryAudition->setKeyShiftEnabled (on); };
    roll.showMessage = [this] (juce::String title, juce::String text) { showMessageOverlay (std::move (title), std::move (text)); };
    roll.selectLibraryFileRow = [this] (int row) { return browse->selectLibraryFileRow (row); };
    roll.applyLoopRegionForAudition = [this] (juce::int64 id) { libraryAudition->applyLoopRegionForAudition (id); };
    roll.selectedFileLoopChanged = [this] (double start, double end) { inspectorArea->applySelectedFileLoopChanged (start, end); };
    roll.selectedFileLoopReset = [this] { inspectorArea->applySelectedFileLoopReset(); };
    roll.auditionTaken = [this] (juce::int64 id) { libraryAudition->auditionTaken (id); };
    roll.auditionLeft = [this] { libraryAudition->auditionLeft(); };
    roll.updateAuditionUi = [this] { libraryAudition->updateAuditionUi(); };
    roll.updatePlayhead = [this] { libraryAudition->updatePlayhead(); };
    inspectorArea->buildDetailRoll (*this, session->audition(), session->grid(), session->library(), session->toolSettings(), *patternCache,
                                    closedFlag, std::move (roll));
}


std::unique_ptr<QuilloBrowseEditor::VResizer> QuilloBrowseEditor::makeWidthHandle (int& width, int lo, int hi, std::function<void()> persist)
{
    // The drag is in window pixels: divided by the scale it moves the logical width.
    auto handle = std::make_unique<VResizer>();
    content->addAndMakeVisible (*handle);
    handle->onDragStart = [this, &width] { panels.dragStartValue = width; };
    handle->onDrag = [this, &width, lo, hi] (int dx)
    {
        width = juce::jlimit (lo, hi, panels.dragStartValue + Ui::roundHalfAway (dx / (double) uiScale));
        layoutContent();
    };
    handle->onDragEnd = std::move (persist);
    return handle;
}

void QuilloBrowseEditor::buildDrawer()
{
    inspectorArea->setWidthHandle (makeWidthHandle (panels.inspectorWidth, 160, 1200, [this] { settings.setBrowseInspectorWidth (panels.inspectorWidth); }));
    inspectorArea->getWidthHandle().onDragStart = [this] { panels.dragStartValue = panels.inspectorLaidOutWidth; };

    quillo::ui::ToolDrawer::Window window;
    window.layoutContent = [this] { layoutContent(); };
    window.chordFitChanged = [this]
    {
        libraryAudition->reAuditionAfterChordFitChange();
        drawer->repaintTabs();
        libraryAudition->syncInspectorTransforms();
    };
    window.setChordFitEnabled = [this] (bool on) { libraryAudition->setChordFitEnabled (on); };
    window.keyShiftChanged = [this]
    {
        libraryAudition->reAuditionAfterKeyShiftChange();
        drawer->repaintTabs();
        libraryAudition->syncInspectorTransforms();
    };
    window.setKeyShiftEnabled = [this] (bool on) { libraryAudition->setKeyShiftEnabled (on); };
    window.openDetail = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name, bool isLibraryFile,
                                ThumbLoopAccessor loop, bool shifted, std::optional<TransformChain> chain)
    { inspectorArea->getDetailRoll()->openDetailPianoRollOverlay (pattern, file, name, isLibraryFile, std::move (loop), std::nullopt, shifted, std::move (chain)); };
    window.closeDetail = [this] { inspectorArea->getDetailRoll()->closeIfOpen(); };
    window.selectedFileId = [this] { return browse->getLiveState().selectedFileId; };
    window.startOrStopAudition = [this] (juce::int64 id) { libraryAudition->startOrStopAudition (id); };
    window.revealFileInList = [this] (juce::int64 id) { browse->revealFileInList (id); };
    window.reAuditionAfterDrumMapChange = [this] { libraryAudition->reAuditionAfterKeyShiftChange(); };
    window.reAuditionAfterGrooveChange = [this] { libraryAudition->reAuditionAfterKeyShiftChange(); };
    window.syncInspectorTransforms = [this] { libraryAudition->syncInspectorTransforms(); };
    window.transformChanged = [this] { libraryAudition->transformChanged(); };
    window.transformGeneration = [this] { return libraryAudition->getTransformChangeCounter(); };
    window.activeTransform = [this] { return libraryAudition->activeTransform(); };
    window.mappedPreviewTransform = [this] { return libraryAudition->mappedPreviewTransform(); };
    window.loopChangedForFile = [this] (juce::int64 id, const juce::String& path, double start, double end)
    { libraryAudition->applyLoopChangedForFile (id, path, start, end); };
    window.loopResetForFile = [this] (juce::int64 id, const juce::String& path) { libraryAudition->applyLoopResetForFile (id, path); };
    window.refreshGrid = [this]
    {
        if (auto* grid = gridOf (drawer))
            grid->refresh();
    };
    window.recordForStackCell = [this] (const MidiStack::Cell& cell) { return drawer->getMidiStack().getActions().recordForStackCell (cell); };
    window.showAutoSplitOverlay = [this] (const LibraryBrowse::FileRecord& record, quillo::master::AutoSplitProposal proposal)
    { drawer->getAutoSplit().showOverlay (record, std::move (proposal), true); };
    window.playOrStopDrumMapAudition = [this] (bool mapped) { libraryAudition->playOrStopDrumMapAudition (mapped); };
    window.seekDrumMapAudition = [this] (double position, bool mapped) { libraryAudition->seekDrumMapAudition (browse->getLiveState().selectedFileId, position, mapped); };
    window.drumMapPreviewPlays = [this] { return libraryAudition->isDrumMapPreviewAudition(); };
    window.openFileTextInput = [this] (std::unique_ptr<FileTextInputOverlay> overlay,
                                       std::function<void (FileTextInputOverlay&, const juce::String&)> onSubmit)
    { return fileEditCards->openFileTextInput (std::move (overlay), std::move (onSubmit)); };
    window.grooveChangeSeen = [this] { sessionPoll->grooveChangeSeen(); };
    window.clock = [this] { return pollClock(); };
    drawer = std::make_unique<quillo::ui::ToolDrawer> (
        *content, *this, closedFlag,
        quillo::ui::ToolDrawer::Ports { session->audition(), session->grid(), session->library(), session->output(), session->toolSettings() },
        settings, *patternCache, *windowEvents,
        quillo::ui::ToolDrawer::Stored { startSettings.drawerActiveTab, startSettings.drawerTabOrder, startSettings.drawerCollapsed,
                                         startSettings.toolHeaderCollapsed },
        std::move (window));
    quillo::ui::GridController::Window grid;
    grid.selectedFileId = [this] { return browse->getLiveState().selectedFileId; };
    grid.revealFileInList = [this] (juce::int64 id) { browse->revealFileInList (id); };
    grid.rateLibraryFile = [this] (juce::int64 id, int rating) { browse->edits().onRatingEdited (id, rating); };
    grid.openCellInTool = [this] (const MidiStack::Cell& cell, bool variations) { drawer->openCellInTool (cell, variations ? 1 : splitTool); };
    grid.showMidiControllerPopover = [this] (juce::Rectangle<int> target) { header->showMidiControllerPopover (target); };
    grid.setKeyShiftEnabled = [this] (bool on) { libraryAudition->setKeyShiftEnabled (on); };
    grid.openCellRoll = [this] (const NotePattern& pattern, juce::File file, juce::String name, StackCellContext cell)
    { inspectorArea->getDetailRoll()->openDetailPianoRollOverlay (pattern, file, std::move (name), false, {}, std::move (cell), false, std::nullopt); };
    grid.cellDisplayPatternsChanged = [this] { inspectorArea->getDetailRoll()->refreshStackCellPattern(); };
    grid.loopRegions = [this] { return loopRegionsOf (inspectorArea); };
    grid.loopAxisBeats = [this] (juce::int64 id, const juce::String& path) { return browse->changedCopies().loopExportAxisBeats (id, path, nullptr); };
    drawer->buildMidiStack (std::move (grid));
    drawer->build (*drawer->getMidiStackGrid());
    libraryAudition->syncInspectorTransforms();
    drawer->getMidiStack().wire();
    drawer->buildToggles();

    quillo::ui::AutoSplitActions::Window split;
    split.showReceipt = [this] (const juce::String& text, bool wide) { showReceipt (text, wide); };
    split.refreshGridAfterSetChange = [this] { drawer->getMidiStack().getActions().refreshMidiStackAfterSetChange(); };
    split.grid = [this] { return gridOf (drawer); };
    split.stopSplitAudition = [this]
    {
        if (drawer->split() != nullptr)
            drawer->split()->stopAudition();
    };
    drawer->buildFileTools (*overlays, std::move (split),
                            quillo::ui::BatchRenameHost::Window { *this, [this] { return uiScale; },
                                                                  [this] (juce::String title, juce::String text)
                                                                  { showMessageOverlay (std::move (title), std::move (text)); } });
}

void QuilloBrowseEditor::buildKeys()
{
    quillo::ui::WindowKeys::Window window;
    window.fileTable = [this] { return &browse->getFileTable(); };
    window.listModel = [this] { return browse->getLiveModel(); };
    window.grid = [this] { return gridOf (drawer); };
    window.galaxy = [this] { return galaxy.get(); };
    window.centerTab = [this] { return browse->getCenterTab(); };
    window.edits = [this]() -> quillo::ui::BrowseEdits& { return browse->edits(); };
    window.triggerPlayStop = [this] { processorCallbacks->triggerPlayStop(); };
    window.startOrStopAudition = [this] (juce::int64 id) { libraryAudition->startOrStopAudition (id); };
    window.updateLeftButtons = [this] { updateLeftButtons(); };
    window.showSettings = [this] { settingsHost->showSettings(); };
    keys = std::make_unique<quillo::ui::WindowKeys> (*this, browse->getSearchRow().getSearchField(), session->output(), std::move (window));
}
void QuilloBrowseEditor::buildSettingsHost()
{
    quillo::ui::SettingsHost::Window window;
    window.uiScale = [this] { return uiScale; };
    window.startLegacyReimport = [this] { startupSetup->getLegacyImport().flow().startLegacyReimport(); };
    window.showPluginOverview = [this] { startupSetup->showV1NoticeFromSettings(); };
    window.showControllerPopover = [this] (juce::Rectangle<int> area) { header->showMidiControllerPopover (area); };
    window.inspector = [this] { return inspectorOf (inspectorArea); };
    window.sidebar = [this] { return sidebar.get(); };
    window.refreshTransportStartArm = [this] { transportStart->refreshAuditionTransportStartArm(); };
    window.setLiveTyping = [this] (bool on) { browse->getSearchRow().setLiveTyping (on); };
    settingsHost = std::make_unique<quillo::ui::SettingsHost> (*this, *session, *overlays, settings, closedFlag, startSettings.tooltipsEnabled,
                                                               std::move (window));
}
// The setup is made first, as the import it holds is; its pagers and update card come later.
void QuilloBrowseEditor::buildStartupSetup()
{
    startupSetup = std::make_unique<quillo::ui::StartupSetup> (quillo::ui::StartupSetup::Hooks {
        this, closedFlag, [this] (std::function<void()> completion) { startupSetup->getLegacyImport().flow().startLegacyImport (false, std::move (completion)); },
        [this] { return session->library().getDatabaseFile(); } });

    quillo::ui::LegacyImportHost::Window window;
    window.sidebarState = [this] { return sidebar != nullptr ? &sidebar->getState() : nullptr; };
    window.sidebar = [this] { return sidebar.get(); };
    window.galaxy = [this] { return galaxy.get(); };
    window.cancelTabQueries = [this]
    {
        for (auto& tab : browse->getTabs())
            if (tab->engine != nullptr)
                tab->engine->cancelForImport();
        if (browse->getLiveEngine() != nullptr)
            browse->getLiveEngine()->cancelForImport();
    };
    window.queryService = [this] { return browse->getQueryService(); };
    window.loopRegions = [this] { return loopRegionsOf (inspectorArea); };
    startupSetup->buildLegacyImportHost (session->library(), std::move (window));
}
bool QuilloBrowseEditor::keyPressed (const juce::KeyPress& key) { return keys->keyPressed (key); }
bool QuilloBrowseEditor::keyPressed (const juce::KeyPress& key, juce::Component*) { return keys->commandKeyPressed (key); }

std::unique_ptr<juce::ComponentTraverser> QuilloBrowseEditor::createKeyboardFocusTraverser()
{
    return std::make_unique<quillo::ui::ClickFocusTraverser>();
}

quillo::ui::ToolDrawer& QuilloBrowseEditor::getToolDrawer() const noexcept { return *drawer; }

juce::Component& QuilloBrowseEditor::getContent() const noexcept
{
    return *content;
}

juce::Component* QuilloBrowseEditor::findArea (const juce::String& name) const
{
    for (auto* c : { (juce::Component*) &sidebar->getFolderTree(), (juce::Component*) &sidebar->getCollectionsList(), (juce::Component*) inspectorOf (inspectorArea),
                     (juce::Component*) &browse->getFileTable(), (juce::Component*) (galaxy != nullptr ? &galaxy->getView() : nullptr), (juce::Component*) &browse->getSearchRow().getSearchField(),
                     (juce::Component*) &sidebar->getPinnedChipsBar() })
        if (c != nullptr && c->getName() == name)
            return c;
    for (int tool = 0; tool < 10; ++tool)
        if (auto* panel = drawer != nullptr ? drawer->panelFor (tool) : nullptr; panel != nullptr && panel->getName() == name)
            return panel;
    return nullptr;
}

//==============================================================================
void QuilloBrowseEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1a1a1a));
}

void QuilloBrowseEditor::parentHierarchyChanged()
{
    auto* top = getTopLevelComponent();
    if (keyListenerTarget.get() != top)
    {
        if (auto* old = keyListenerTarget.get())
            old->removeKeyListener (this);
        keyListenerTarget = nullptr;
        if (top != this)
        {
            top->addKeyListener (this);
            keyListenerTarget = top;
        }
    }

    if (getPeer() != nullptr)
        refreshScaleBox();

    if (geometry->hostAttachHandled || getPeer() == nullptr)
        return;
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag]
    {
        if (closed->load() || safe == nullptr || safe->geometry->hostAttachHandled || safe->getPeer() == nullptr)
            return;
        safe->geometry->hostAttachHandled = true;
        for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
            QuilloLog::write ("Screen (logical pixels): " + quillo::ui::QuilloScreenInfo::formatDisplayLine (display));
        QuilloLog::write ("Browse window restore (hosted): keeping host bounds=" + safe->getBounds().toString() + " persisted="
                          + juce::String (safe->settings.getBrowseWindowW()) + "x" + juce::String (safe->settings.getBrowseWindowH()));
        safe->reconcileLogicalSizeFromCurrentBounds ("host-attach");
    });
}

//==============================================================================
void QuilloBrowseEditor::refreshScaleBox()
{
    if (header != nullptr)
        header->refreshScaleBox();
}
bool QuilloBrowseEditor::scaleStepFits (float step) const { return quillo::ui::ScaleMenu::scaleStepFits (*this, step); }

void QuilloBrowseEditor::applyScale (float scale)
{
    const int index = Ui::scaleStepIndex (scale);
    const float step = Ui::kUiScaleSteps[(size_t) index];
    const juce::ScopedValueSetter<bool> scalesOwnSize (geometry->scaling, true);
    uiScale = step;
    content->setTransform (juce::AffineTransform::scale (step));

    // The window never sets a constrainer of its own: the framework's default one takes
    // the limits, installs itself and re-applies the bounds.
    setResizeLimits (Ui::scaledCeil (Ui::kMinLogicalW, step), Ui::scaledCeil (Ui::kMinLogicalH, step), Ui::kMaxWindowSize, Ui::kMaxWindowSize);
    setResizable (true, true);

    // Each step starts from the size the user gave the window, shrunk where the step
    // would push the window past its screen, out of reach of this menu.
    auto logical = geometry->getUserSize();
    std::optional<juce::Rectangle<int>> screen;
    if (const auto* display = quillo::ui::ScaleMenu::displayUnderWindow (*this))
        screen = display->userArea;
    if (const auto room = quillo::ui::ScaleMenu::windowRoomOnDisplay (*this))
        logical = Ui::logicalSizeFitting (logical, *room, step);
    geometry->logicalW = logical.x;
    geometry->logicalH = logical.y;
    const juce::Point<int> windowSize (Ui::scaledCeil (logical.x, step), Ui::scaledCeil (logical.y, step));
    // Two steps can give the same window pixels; the content still takes the new logical size.
    if (getWidth() == windowSize.x && getHeight() == windowSize.y)
        resized();
    else
        setSize (windowSize.x, windowSize.y);
    if (screen.has_value())
        quillo::ui::ScaleMenu::keepTopLevelWindowIn (*this, *screen);
    if (header != nullptr)
        header->showScaleStep (index);

    const auto expected = windowSize;
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag, expected]
    {
        if (closed->load() || safe == nullptr)
            return;
        if (safe->getWidth() < expected.x || safe->getHeight() < expected.y)
            QuilloLog::write ("UI scale: host kept the editor at " + juce::String (safe->getWidth()) + "x" + juce::String (safe->getHeight())
                              + " instead of " + juce::String (expected.x) + "x" + juce::String (expected.y)
                              + " -- content is clipped at this scale");
    });
}

void QuilloBrowseEditor::resized()
{
    if (getPeer() != nullptr && getWidth() > 0 && getHeight() > 0)
        geometry->followHostSize (Ui::logicalSizeFor (getWidth(), getHeight(), uiScale));

    if (! geometry->shownOnce)
    {
        QuilloLog::write ("Browse resized pre-show: bounds=" + getBounds().toString() + " logical=" + juce::String (geometry->logicalW) + "x"
                          + juce::String (geometry->logicalH) + " scale=" + juce::String (uiScale) + " peer=" + (getPeer() != nullptr ? "yes" : "no")
                          + " showing=" + (isShowing() ? "yes" : "no"));
        if (isShowing() && getPeer() != nullptr)
            geometry->shownOnce = true;
    }

    if (content != nullptr)
        content->setBounds (0, 0, geometry->logicalW, geometry->logicalH);
    // The host's resize corner stays above the content.
    if (resizableCorner != nullptr)
        resizableCorner->toFront (false);
    if (auto* importOverlay = startupSetup->getLegacyImport().getOverlay())
        importOverlay->setBounds (getLocalBounds());
    overlays->layout();
    if (startupSetup != nullptr)
        startupSetup->layout();
}

juce::Point<int> QuilloBrowseEditor::getLogicalSize() const noexcept { return geometry->getLogicalSize(); }
bool QuilloBrowseEditor::wasShownOnce() const noexcept { return geometry->shownOnce; }

void QuilloBrowseEditor::reconcileLogicalSizeFromCurrentBounds (const juce::String& reason)
{
    if (getPeer() == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;
    const auto logical = Ui::logicalSizeFor (getWidth(), getHeight(), uiScale);
    if (logical.x == geometry->logicalW && logical.y == geometry->logicalH && content != nullptr && content->getWidth() == geometry->logicalW
        && content->getHeight() == geometry->logicalH)
        return;
    QuilloLog::write ("Browse size reconcile (" + reason + "): bounds=" + getBounds().toString() + " logical " + juce::String (geometry->logicalW)
                      + "x" + juce::String (geometry->logicalH) + " -> " + juce::String (logical.x) + "x" + juce::String (logical.y));
    geometry->logicalW = logical.x;
    geometry->logicalH = logical.y;
    resized();
}

//==============================================================================
void QuilloBrowseEditor::layoutContent()
{
    if (content == nullptr || statusFooter == nullptr || statusFooter->getPanel() == nullptr || drawer == nullptr || ! drawer->isBuilt())
        return; // still being built
    const int W = content->getWidth(), H = content->getHeight();

    const int headerH = juce::jmin (headerHeight, H);
    header->layout (W, headerH);

    const int footerH = juce::jmin (22, H - headerH);
    statusFooter->layout (W, H, footerH);
    const int bodyH = juce::jmax (0, H - headerH - footerH);

    const auto columns = quillo::ui::EditorLayout::columns (W, panels.leftPanelWidth, panels.leftCollapsed, panels.inspectorWidth, drawer->isCollapsed());
    panels.inspectorLaidOutWidth = columns.mid;
    const int left = juce::jmin (columns.left, W);
    panels.leftPanelLaidOutWidth = left;

    sidebar->layout (left, headerH, bodyH, panels.leftCollapsed, panels.collectionsCollapsed, panels.foldersCollapsed, panels.collectionsSplitPermille);
    layoutMiddle (left, columns.mid, headerH, bodyH);
    const int drawerX = left + columns.mid;
    drawer->layout (drawerX, columns.right, headerH, bodyH);
    auto& rightResizer = inspectorArea->getWidthHandle();
    rightResizer.setVisible (! drawer->isCollapsed());
    rightResizer.setBounds (drawerX - 3, headerH, 6, bodyH);
    layoutToggles (headerH);

    for (auto* c : { (juce::Component*) &sidebar->getLeftToggle(), (juce::Component*) &inspectorArea->getToggle(), (juce::Component*) &drawer->getToolHeaderToggle(),
                     (juce::Component*) &drawer->getDrawerToggle(), (juce::Component*) &sidebar->getLeftResizer(), (juce::Component*) &sidebar->getSectionResizer(),
                     (juce::Component*) &rightResizer })
        c->toFront (false);
    if (auto* importOverlay = startupSetup->getLegacyImport().getOverlay())
    {
        importOverlay->setBounds (getLocalBounds());
        importOverlay->toFront (false);
    }
    // Last, so an open help layer veils the toggles and handles raised above.
    header->layoutHelp (W, headerH, left, columns.mid, bodyH);
}

void QuilloBrowseEditor::layoutMiddle (int left, int mid, int headerH, int bodyH)
{
    auto& inspector = inspectorArea->getInspector();
    const int inspectorH = inspectorArea->isCollapsed() ? 30 : 186;
    inspector.setBounds (left, headerH, mid, juce::jmin (inspectorH, bodyH));
    inspector.setVisible (true);

    browse->layoutCentre (left, headerH + inspectorH, mid, juce::jmax (0, bodyH - inspectorH), headerH + bodyH, galaxy->getView());
}

void QuilloBrowseEditor::layoutToggles (int headerH)
{
    auto& leftToggle = sidebar->getLeftToggle();
    auto& leftRail = sidebar->getLeftRail();
    auto& inspectorToggle = inspectorArea->getToggle();
    const bool inspectorCollapsed = inspectorArea->isCollapsed();
    auto& inspector = inspectorArea->getInspector();
    const auto slot = inspectorCollapsed ? inspector.computeCollapsedSummaryRects().chevronSlot : inspector.computeExpandedLayout().chevronSlot;
    inspectorToggle.setBounds (juce::Rectangle<int> (18, 18).withCentre (slot.getCentre() + inspector.getPosition()));
    if (panels.leftCollapsed)
    {
        leftToggle.setTopLeftPosition (leftToggle.getX(), inspectorToggle.getY());
        const int start = leftToggle.getY() - headerH + leftToggle.getHeight() + 6;
        if (leftRail.topInset != start)
        {
            leftRail.topInset = start;
            leftRail.repaint();
        }
    }
    const auto tip = [] (bool collapsed, const char* expand, const char* collapse) { return TRANS (collapsed ? expand : collapse); };
    leftToggle.collapsed = panels.leftCollapsed;
    leftToggle.setTooltip (tip (panels.leftCollapsed, "Expand folders", "Collapse folders"));
    leftRail.tooltip = leftToggle.getTooltip();
    inspectorToggle.setTooltip (tip (inspectorCollapsed, "Expand inspector", "Collapse inspector"));
    if (inspectorToggle.collapsed != inspectorCollapsed)
    {
        inspectorToggle.collapsed = inspectorCollapsed;
        inspectorToggle.chevron.setFlipped (inspectorCollapsed, true);
    }
    drawer->updateToggles();
}

//==============================================================================
quillo::ui::SourceTitles::WatchedFolderRead QuilloBrowseEditor::watchedFolderRead() const
{
    return quillo::ui::SidebarController::watchedFolderRead (session->library());
}

void QuilloBrowseEditor::updateLeftSelectionHighlights()
{
    if (sidebar != nullptr)
        sidebar->updateSelectionHighlights();
}

void QuilloBrowseEditor::buildFilesInOut()
{
    quillo::ui::FilesInOut::Window window;
    auto& drag = window.drag;
    drag.parent = this;
    drag.dragActive = [this] { return isDragAndDropActive(); };
    drag.renderSpec = [this] (juce::int64 id, const juce::String& path) { return browse->changedCopies().resolveDragRenderSpec (id, path, 0, 0, std::nullopt); };
    drag.loopAxisBeats = [this] (juce::int64 id, const juce::String& path) { return browse->changedCopies().loopExportAxisBeats (id, path, nullptr); };
    drag.loopRegions = [this] { return loopRegionsOf (inspectorArea); };

    auto& hooks = window.copy;
    hooks.fileItemsUnderPath = [this] (const juce::String& p) { return session->library().getFileItemsUnderPath (p); };
    hooks.showReceipt = [this] (const juce::String& t) { showReceipt (t, false); };
    hooks.activeToolChanges = [this] { return quillo::ui::FolderExport::activeToolChanges (session->toolSettings()); };
    hooks.hasLoopRegion = [this] (const juce::String& path)
    {
        auto* loopRegions = loopRegionsOf (inspectorArea);
        const auto region = loopRegions != nullptr ? loopRegions->findRegion (path) : std::nullopt;
        return region.has_value() && (region->start > 0.0001f || region->end < 0.9999f);
    };
    hooks.confirm = [this] (const juce::String& message, bool three, std::function<void (int)> answer)
    {
        if (three)
            quillo::ui::QuilloMessageDialog::showThreeButton (this, TRANS ("Copy Folder"), message, TRANS ("Copy with Changes"),
                                                              TRANS ("Copy Originals"), TRANS ("Cancel"), answer);
        else
            quillo::ui::QuilloMessageDialog::showOkCancel (this, TRANS ("Copy Folder"), message, TRANS ("Copy"), TRANS ("Cancel"),
                                                           [answer] (bool ok) { answer (ok ? 1 : 0); });
    };
    hooks.showCard = [this] (quillo::ui::FolderCopyCard& card)
    {
        content->addAndMakeVisible (card);
        auto area = content->getLocalBounds().reduced (12);
        card.setBounds (area.removeFromBottom (64).removeFromRight (320));
        card.toFront (false);
    };
    hooks.revealsNewFolders = [this] { return sidebar != nullptr && sidebar->getFolderTree().isShowing(); };
    hooks.addPendingReveal = [this] (juce::int64 id, const juce::String& path) { sidebar->addPendingFolderReveal (id, path); };
    hooks.removePendingReveal = [this] (juce::int64 id, const juce::String& path) { sidebar->removePendingFolderReveal (id, path); };
    hooks.requestFolderScan = [this] (const juce::File& f, juce::int64 id)
    { return session->library().watchedFolders().requestLibraryFolderScan (f, id); };
    hooks.after1ms = [] (std::function<void()> fn) { juce::Timer::callAfterDelay (1, std::move (fn)); };
    hooks.changedCopy = [this] (juce::int64 id, juce::String& name) { return browse->changedCopies().changedExportFile (id, name); };

    auto& dropWindow = window.drop;
    dropWindow.parent = this;
    dropWindow.blockedByModal = [this] { return isCurrentlyBlockedByAnotherModalComponent(); };
    dropWindow.watchedRoots = [this] { return sidebar->currentWatchedRoots(); };
    dropWindow.expandSidebar = [this]
    {
        if (! panels.leftCollapsed)
            return;
        panels.leftCollapsed = false;
        settings.setBrowseLeftCollapsed (false);
        layoutContent();
    };
    dropWindow.refreshFolders = [this] (bool force) { sidebar->refreshFolders (force); };
    dropWindow.updateLeftButtons = [this] { updateLeftButtons(); };
    dropWindow.openAddedFoldersInNewTab = [this] (const std::vector<juce::int64>& ids) { browse->openAddedFoldersInNewTab (ids); };
    dropWindow.showReceipt = [this] (const juce::String& text) { showReceipt (text, false); };
    dropWindow.changedCopy = [this] (juce::int64 id, juce::String& name) { return browse->changedCopies().changedExportFile (id, name); };
    dropWindow.openBatchRename = [this] (int count, RenameInputs inputs)
    {
        if (! drawer->getBatchRename().canOpenBatchRenameDialog())
            return false;
        const auto state = QuilloRename::withFileInfoWithoutOldName (settings.getBatchRename());
        drawer->getBatchRename().openBatchRenameDialog (count, state) (std::move (inputs));
        return true;
    };

    auto& exportWindow = window.exportWindow;
    exportWindow.changedCopy = [this] (juce::int64 id, juce::String& name) { return browse->changedCopies().changedExportFile (id, name); };
    exportWindow.showReceipt = [this] (const juce::String& text) { showReceipt (text, false); };
    filesInOut = std::make_unique<quillo::ui::FilesInOut> (session->library(), session->toolSettings(), session->output(), *overlays,
                                                           *windowEvents, closedFlag, std::move (window));
}

bool QuilloBrowseEditor::isInterestedInFileDrag (const juce::StringArray& paths) { return filesInOut->getWindowFolderDrop().isInterestedInFileDrag (paths); }
void QuilloBrowseEditor::fileDragEnter (const juce::StringArray& paths, int, int) { filesInOut->getWindowFolderDrop().fileDragEnter (paths); }
void QuilloBrowseEditor::fileDragMove (const juce::StringArray&, int, int) { filesInOut->getWindowFolderDrop().fileDragMove(); }
void QuilloBrowseEditor::fileDragExit (const juce::StringArray&) { filesInOut->getWindowFolderDrop().fileDragExit(); }
void QuilloBrowseEditor::filesDropped (const juce::StringArray& paths, int, int) { filesInOut->getWindowFolderDrop().filesDropped (paths); }
void QuilloBrowseEditor::dragOperationStarted (const juce::DragAndDropTarget::SourceDetails& details)
{
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    QuilloLog::write ("drag started: source=" + (details.sourceComponent != nullptr ? details.sourceComponent->getName() : juce::String ("?"))
                      + " mouse=" + mouse.toString());
    if (sidebar != nullptr)
        sidebar->getFolderTree().beginInternalDragFeedback (details.description);
    filesInOut->getFolderDrag().dragStarted (details.description);
}

void QuilloBrowseEditor::dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&)
{
    QuilloLog::write ("drag ended");
    if (! closedFlag->load() && sidebar != nullptr)
        sidebar->getFolderTree().endMidiDragFeedback();
    filesInOut->getFolderDrag().dragEnded();
}

QuilloBrowseEditor::~QuilloBrowseEditor()
{
    closedFlag->store (true);
    commandHandlers.clear();
    session->audition().setBrowsedCollectionId ({});
    if (filesInOut != nullptr)
        filesInOut->getFolderExport().cancel();
    session->audition().setLoopRegionKeysMovedHandler (nullptr);
    session->output().clearStackFeedbackHandlers();
    // Their modal callbacks arrive after this and find the flag set.
    if (processorCallbacks != nullptr)
        processorCallbacks->dropLearnConflictPrompt();
    overlays->closeAll();
    startupSetup->close();
    // The box deletes itself later; its callbacks find the flag set.
    if (header != nullptr)
        header->dismissDawSetupCallout();
    const QuilloLog::ScopedTiming total ("editor-dtor total");

    session->audition().setTransportStartHandlers (nullptr, nullptr);
    session->output().setAutoFollowTarget (quillo::master::AutoFollowTarget::None);
    if (auto* top = keyListenerTarget.get())
        top->removeKeyListener (this);
    keyListenerTarget = nullptr;
    keys.reset();

    browse->persistBrowseTabs();

    startupSetup->getLegacyImport().flow().shutdown();
    session->setOnUpdateAvailable (nullptr);

    QuilloLog::write ("S4a: cancelling " + juce::String ((int) browse->getTabs().size()) + " tab engines");
    for (auto& tab : browse->getTabs())
    {
        tab->cancel->store (true);
        if (tab->engine != nullptr)
            tab->engine->closeTab();
    }
    if (browse->getLiveEngine() != nullptr)
        browse->getLiveEngine()->closeTab();
    browse->getFileTable().setModel (nullptr);
    galaxy->cancelScopePass();
    stopPools();

    if (processorCallbacks != nullptr)
        processorCallbacks->clear();
    geometry->save();
    sessionPoll->stop();

    setLookAndFeel (nullptr);
}

void QuilloBrowseEditor::stopPools()
{
    if (auto* queryService = browse->getQueryService())
    {
        const QuilloLog::ScopedTiming timing ("editor-dtor queryService shutdown");
        queryService->getQueryPool().removeAllJobs (true, 2000);
        queryService->getPagePool().removeAllJobs (true, -1);
    }
    {
        const QuilloLog::ScopedTiming timing ("editor-dtor galaxyScopePool join");
        galaxy->stopScopeLane();
    }
    if (sidebar != nullptr)
    {
        sidebar->cancelPasses();
        const QuilloLog::ScopedTiming timing ("editor-dtor folderCountPool join");
        sidebar->getFolderCounts().folderCountPool.stop (2000);
    }
    {
        const QuilloLog::ScopedTiming timing ("editor-dtor galaxyLoadPool join");
        galaxy->stopLoadLane();
    }
}

//==== The window's share of its poll ===========================================
void QuilloBrowseEditor::timerCallback() { sessionPoll->tick(); }

// What of the poll is the window's own: every tick its flags, the receipt and the first
// showing; every slow tick the learn pills, the transport-start arm, the
// output choices, the audition's views and the welcome text.
void QuilloBrowseEditor::followPoll()
{
    using namespace quillo::ui;
    auto& events = *windowEvents;
    pollSubscriptions.push_back (events.tick.subscribe ([this] (const PollTick&)
    {
        // The background scan timer holds off while any tab's query runs.
        bool queryInFlight = browse->getLiveEngine() != nullptr && browse->getLiveEngine()->isRunning();
        for (const auto& tab : browse->getTabs())
            queryInFlight = queryInFlight || (tab->engine != nullptr && tab->engine->isRunning());
        if (queryInFlight)
            session->library().stampActivity();

        startupSetup->getUpdateNotice().tick();
        if (receipt.expireIfDue())
            statusFooter->showNotice ({}, false);

        // The first tick on screen takes the size the host gave the window.
        if (! geometry->firstShowChecked && isShowing() && getPeer() != nullptr)
        {
            geometry->firstShowChecked = true;
            reconcileLogicalSizeFromCurrentBounds ("first-show");
            if (! geometry->shownOnce)
            {
                geometry->shownOnce = true;
                QuilloLog::write ("Browse editor first showing: bounds=" + getBounds().toString() + " logical=" + juce::String (geometry->logicalW)
                                  + "x" + juce::String (geometry->logicalH));
                if (attentionPulsePending)
                {
                    attentionPulsePending = false;
                    settings.setValue ("chevronAttentionPulseSeen", true);
                    sidebar->getLeftToggle().startAttention();
                    inspectorArea->getToggle().chevron.startAttention();
                    drawer->getDrawerToggle().startAttention();
                }
            }
        }
    }));
    pollSubscriptions.push_back (events.libraryChanged.subscribe ([this] (const LibraryChange&) { onLibraryChanged(); }));
    pollSubscriptions.push_back (events.libraryWorkChanged.subscribe ([this] (const LibraryWork& work)
    {
        browse->getSearchRow().followScan (work.scanning);
        statusFooter->showBusy (work.busy);
    }));
    pollSubscriptions.push_back (events.slowTick.subscribe ([this] (const PollTick&)
    {
        if (auto* pills = browse->getLearnPills())
            pills->updateVisibility();
        transportStart->maintain();
        header->refreshOutputChoices();
        libraryAudition->updateAuditionUi();
        if (browse->welcomeShown() != browse->wasWelcomeShown())
            content->repaint (browse->getFileTable().getBounds());
    }));
}

// Subscribes after every other part of the window, so it reads what their slow ticks changed.
void QuilloBrowseEditor::buildStatusFooter()
{
    quillo::ui::StatusFooter::Window window;
    window.stackGrid = [this] { return gridOf (drawer); };
    window.header = [this] { return header.get(); };
    window.selectedFile = [this] { return selectedFileOf (inspectorArea); };
    window.listModel = [this] { return browse->getLiveModel(); };
    window.liveState = [this]() -> const quillo::ui::BrowseLiveState& { return browse->getLiveState(); };
    window.loadingVisible = [this] { return browse->getLoadingLabel().isVisible(); };
    window.statusHint = [this] { return browse->getBrowserNoticeText(); };
    window.transientNotice = [this] { return receipt.getText(); };
    window.pointerOverWindow = [this] { return isMouseOverOrDragging (true); };
    window.standalone = [this] { return session->output().getWrapperType() == (int) juce::AudioProcessor::wrapperType_Standalone; };
    statusFooter = std::make_unique<quillo::ui::StatusFooter> (session->audition(), session->library(), *windowEvents, std::move (window));
}

QuilloBrowseEditor::Panel& QuilloBrowseEditor::getFooter() const noexcept { return *statusFooter->getPanel(); }
juce::TextButton& QuilloBrowseEditor::getScanCancelButton() noexcept { return statusFooter->getCancelButton(); }

void QuilloBrowseEditor::installProcessorCallbacks()
{
    quillo::ui::ProcessorCallbacks::Window window;
    window.sidebar = [this] { return sidebar.get(); };
    window.galaxy = [this] { return galaxy.get(); };
    window.stackGrid = [this] { return gridOf (drawer); };
    window.listModel = [this] { return browse->getLiveModel(); };
    window.table = [this] { return &browse->getFileTable(); };
    window.liveState = [this]() -> quillo::ui::BrowseLiveState& { return browse->getLiveState(); };
    window.centerTab = [this] { return browse->getCenterTab(); };
    window.clearSearchSilently = [this]
    {
        browse->getSearchRow().getSearchField().setText ({}, juce::dontSendNotification);
        browse->getLiveState().search = {};
        browse->getLiveState().searchRefreshPending = false;
        browse->getSearchRow().updateSearchControls();
    };
    window.applyCollectionActivation = [this] (const ActiveCollection& c, bool additive) { sidebar->applyCollectionActivation (c, additive); };
    window.persistActiveBrowseSource = [this] { browse->persistActiveBrowseSource(); };
    window.refreshCollectionBuckets = [this] { sidebar->refreshCollectionBuckets(); };
    window.refreshFiles = [this] { browse->refreshFiles(); };
    window.updateLeftButtons = [this] { updateLeftButtons(); };
    window.applyStoredTransposeDelta = [this] (juce::int64 id, int octaves, int semitones) { browse->applyStoredTransposeDelta (id, octaves, semitones); };
    window.startAudition = [this] (juce::int64 id, AuditionLaunchMode mode) { libraryAudition->startAudition (id, mode); };
    window.commitArmedAudition = [this] { return transportStart->onCommitArmedAudition(); };
    window.libraryBusy = [this] { return sidebar->getActivity().libraryBusy(); };
    window.queryService = [this] { return browse->getQueryService(); };
    window.wireLibraryEditCallbacks = [this] { browse->edits().wireLibraryEditCallbacks(); };
    processorCallbacks = std::make_unique<quillo::ui::ProcessorCallbacks> (
        *this, quillo::ui::ProcessorCallbacks::Ports { session->audition(), session->grid(), session->library(), session->output() },
        closedFlag, std::move (window));
    processorCallbacks->install();
}

//==============================================================================
using quillo::ui::OverlayTag;

void QuilloBrowseEditor::showMessageOverlay (juce::String title, juce::String text)
{
    overlays->closeOverlay (OverlayTag::message);
    overlays->showOverlay (OverlayTag::message, std::make_unique<MessageOverlay> (std::move (title), std::move (text)));
}

bool QuilloBrowseEditor::showConfirmation (const juce::String& name, const juce::String& title, const juce::String& message,
                                           const juce::String& confirmText, std::function<void()> action)
{
    if (overlays->isOpen (OverlayTag::confirmation))
        return false;
    auto& shown = overlays->showOverlay (OverlayTag::confirmation, std::make_unique<SmartCollectionDeleteOverlay> (name, title, message, confirmText));
    shown.onConfirm = [safe = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag, action = std::move (action)] {
        if (closed->load() || safe == nullptr || ! action)
            return;
        action();
    };
    return true;
}

void QuilloBrowseEditor::showReceipt (const juce::String& text, bool wide)
{
    receipt.show (text, wide);
    if (statusFooter != nullptr)
        statusFooter->showNotice (text, wide);
}

void QuilloBrowseEditor::updateInspector() { inspectorArea->updateInspector(); }

void QuilloBrowseEditor::wireSelectedFile()
{
    using Model = quillo::ui::SelectedFileModel;
    auto model = std::make_unique<Model> (Model::Owner {
        session->audition(), session->library(), inspectorArea->getInspector(), inspectorArea->getLoopRegionStore(), &browse->edits().getPendingDescriptions(),
        [this] { return browse->getLiveModel(); }, [this] { browse->getFileTable().repaint(); },
        [this] { return (bool) settings.getValue ("autoPlayEnabled", false); },
        [this] { return libraryAudition->getCurrentAuditionFileId(); }, {} });
    drawer->joinSelectedFile (*model, inspectorArea->getLoopRegionStore());

    quillo::ui::InspectorActions::Window actions;
    actions.selectedFileId = [this] { return browse->getLiveState().selectedFileId; };
    actions.startOrStopAudition = [this] (juce::int64 id) { libraryAudition->startOrStopAudition (id); };
    actions.seekAudition = [this] (juce::int64 id, double position) { libraryAudition->seekAudition (id, position); };
    actions.snapNormToAxis = [this] (double position) { return inspectorArea->getDetailRoll()->snapNormToAxis (position); };
    actions.startLibraryFileDrag = [this] (juce::int64 id, const juce::String& path, juce::Component& source)
    { browse->startLibraryFileDrag (id, path, source); };
    actions.setChordFitEnabled = [this] (bool on) { libraryAudition->setChordFitEnabled (on); };
    actions.setKeyShiftEnabled = [this] (bool on) { libraryAudition->setKeyShiftEnabled (on); };
    actions.rateFile = [this] (juce::int64 fileId, int stars) { browse->edits().onRatingEdited (fileId, stars); };
    actions.describeFile = [this] (juce::int64 fileId, const juce::String& cut) { browse->edits().writeDescription (fileId, cut); };
    inspectorArea->join (std::move (model), std::make_unique<quillo::ui::InspectorActions> (inspectorArea->getInspector(), session->audition(),
                                                                                            session->output(), *drawer, settings, std::move (actions)));
    session->audition().setLoopRegionKeysMovedHandler (
        [safe = juce::Component::SafePointer<QuilloBrowseEditor> (this),
         closed = closedFlag] (const juce::Array<std::pair<juce::String, juce::String>>& moves)
        {
            if (closed->load() || safe == nullptr)
                return;
            safe->inspectorArea->getSelectedFile()->loopKeysMoved (moves);
        });
}

// The verbs whose areas do not yet register their own handlers.
void QuilloBrowseEditor::handleWindowCommands()
{
    namespace command = quillo::ui::command;
    auto& c = *commands;
    commandHandlers.push_back (c.handle<command::ShowInGalaxy> ([this] (const auto& v) { galaxy->findSimilarInGalaxy (v.fileId); }));
    commandHandlers.push_back (c.handle<command::UseAsChordFitReference> ([this] (const auto& v)
    {
        if (auto* chordFit = drawer->chordFit())
            chordFit->loadReference (v.path, true);
    }));
    commandHandlers.push_back (c.handle<command::OpenBatchRename> ([this] (const auto& v) { drawer->getBatchRename().showBatchRenameDialog (v.items); }));
    commandHandlers.push_back (c.handle<command::SendRandomSet> ([this] (const auto&) { drawer->getMidiStack().getActions().sendRandomSetToStack(); }));
    commandHandlers.push_back (c.handle<command::AutoSplit> ([this] (const auto& v) { drawer->getAutoSplit().autoSplitToStack (v.fileId); }));
    commandHandlers.push_back (c.handle<command::OpenFileTypeCard> ([this] (const auto& v) { fileEditCards->showFileTypeOverlay (v.items, true); }));
    commandHandlers.push_back (c.handle<command::ShowMessage> ([this] (const auto& v) { showMessageOverlay (v.title, v.text); }));
    commandHandlers.push_back (c.handle<command::AskConfirmation> ([this] (const auto& v)
    { return showConfirmation (v.name, v.title, v.message, v.confirmText, v.onConfirm); }));
    commandHandlers.push_back (c.handle<command::ShowReceipt> ([this] (const auto& v) { showReceipt (v.text, v.wide); }));
    commandHandlers.push_back (c.handle<command::LayoutContent> ([this] (const auto&) { layoutContent(); }));
}
