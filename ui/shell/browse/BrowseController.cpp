// The browse list's controller: its wiring to the window's session, the Type menu of
// a shift-click on a Type cell and the file menu of the list and the galaxy.
#include "ui/shell/browse/BrowseController.h"
#include "ui/session/BrowseSource.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "app/log/ScopedTiming.h"
#include "core/analysis/MidiClassification.h"
#include "library/browse/BrowseQueryEngine.h"
#include "library/browse/BrowseSqlBuilder.h"
#include "library/browse/ColumnFilterEngine.h"
#include "master/libraryops/GenreDefinitionChanges.h"
#include "ui/browse/ColumnFilterChipsBar.h"
#include "ui/browse/FileDragOut.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableCellComponents.h"
#include "ui/browse/FileTableCells.h"
#include "ui/browse/FileTableModel.h"
#include "ui/browse/SimilarityList.h"
#include "ui/browse/StatusBanner.h"
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/shell/browse/BrowseEdits.h"
#include "ui/shell/browse/BrowseTabEngines.h"
#include "ui/shell/files/ChangedCopies.h"
#include "ui/smartcollections/SmartCollectionSources.h"
#include "ui/shell/browse/FileMenuEdits.h"
#include "ui/notes/BrowserLaunchMode.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/notes/NoteThumbnailRenderer.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowModel.h"
#include "core/genres/GenreDefinition.h"
#include "ui/fileops/FileTextInputOverlay.h"
#include "ui/fileops/Reveal.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/GridPort.h"
#include "ui/notes/MidiDragExport.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/OutputPort.h"
#include "ui/session/ToolSettingsPort.h"
#include "ui/sidebar/FolderTree.h"
#include "app/settings/QuilloSettings.h"
#include "core/collections/FlexibleCollectionManager.h"
#include "library/browse/BrowseQueryService.h"
#include "ui/browse/BrowseQueryBuilding.h"
#include "ui/browse/BrowseTabStrip.h"
#include "ui/browse/FilterableBrowseHeader.h"
#include "ui/controller/LearnPillsOverlay.h"
#include "ui/session/ControllerInputPort.h"
#include "ui/shell/browse/CenterTabStrip.h"
#include "ui/shell/browse/ContentOverlays.h"
#include "ui/shell/galaxy/GalaxyScope.h"
#include "ui/shell/window/LegacyImportHost.h"
#include "ui/shell/window/ProcessorCallbacks.h"
#include "ui/shell/browse/SearchRowController.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/QuilloLookAndFeel.h"

#include <algorithm>
#include <climits>
#include <type_traits>

namespace
{
// The rows of the ids in their order (repeats kept), as the library reads them: an id
// without a row is left out.
std::vector<LibraryBrowse::BrowseRow> rowsInIdOrder (const std::vector<std::int64_t>& ids, std::vector<LibraryBrowse::BrowseRow> read)
{
    std::map<std::int64_t, const LibraryBrowse::BrowseRow*> byId;
    for (const auto& row : read)
        byId.emplace (row.id, &row);
    std::vector<LibraryBrowse::BrowseRow> rows;
    rows.reserve (ids.size());
    for (const auto id : ids)
        if (const auto found = byId.find (id); found != byId.end())
            rows.push_back (*found->second);
    return rows;
}
} // namespace

namespace quillo::ui
{
std::vector<int> selectedRowsAscending (const juce::TableListBox& table)
{
    std::vector<int> rows;
    const auto selected = table.getSelectedRows();
    for (int i = 0; i < selected.size(); ++i)
        rows.push_back (selected[i]);
    return rows;
}

BrowseController::BrowseController (WindowContext& contextToUse, BrowseSource& sourceToUse, Window windowToUse)
    : context (contextToUse),
      editor (context.editor),
      lookAndFeel (context.lookAndFeel),
      settings (context.settings),
      audition (context.audition),
      library (context.library),
      tools (context.tools),
      output (context.output),
      grid (context.grid),
      window (std::move (windowToUse)),
      localListReads (context.workers, 1, juce::Thread::Priority::normal, WindowWorkers::Lane::Going::leavesItsJobs),
      queryService (std::make_unique<BrowseQueryService>()),
      browseSource (sourceToUse),
      live (sourceToUse.get()),
      pendingEdits (std::make_unique<BrowseEdits> (*this, context)),
      fileMenuEdits (std::make_unique<FileMenuEdits> (*this, context))
{
    // Read ahead of the user's first search, while the window comes up.
    queryService->warmUp (library.getDatabaseFile());
    copies = std::make_unique<ChangedCopies> (context);
    tabEngines = std::make_unique<BrowseTabEngines> (*this, context);
    commandHandlers.push_back (context.commands.handle<command::RevealInLibrary> ([this] (const auto& c) { revealFileInList (c.fileId); }));
    handleCommands();
    followPoll (context.events);
    sourceSubscription = browseSource.changed.subscribe ([this] (const BrowseSourceChange& change) { followSourceChange (change.what); });
}

BrowseController::~BrowseController() { browseSource.showList (nullptr, nullptr); }

SourceTitles::WatchedFolderRead BrowseController::watchedFolders() const
{
    return [&libraryToRead = library] { return libraryToRead.getWatchedFolders(); };
}

void BrowseController::publishShownList() { browseSource.showList (liveModel.get(), fileTable.get()); }

//==== The verbs the browse area does =============================================
template <typename Command, typename Handler>
void BrowseController::handleWhileOpen (Handler handler)
{
    using Result = typename CommandResult<Command>::type;
    commandHandlers.push_back (context.commands.handle<Command> ([this, handler = std::move (handler)] (const Command& c) -> Result
    {
        // A closing window's teardown asks nothing of the list any more.
        if (context.isClosing())
        {
            if constexpr (std::is_void_v<Result>)
                return;
            else
                return Result {};
        }
        return handler (c);
    }));
}

void BrowseController::handleCommands()
{
    handleWhileOpen<command::RateFile> ([this] (const auto& v) { pendingEdits->onRatingEdited (v.fileId, v.stars); });
    handleWhileOpen<command::LoopAxisBeats> ([this] (const auto& v) { return copies->loopExportAxisBeats (v.fileId, v.path, nullptr); });
    handleWhileOpen<command::RefreshFiles> ([this] (const auto&) { refreshFiles(); });
    handleWhileOpen<command::InSimilarityOrRandomMode> ([this] (const auto&) { return inSimilarityOrRandomMode(); });
    handleWhileOpen<command::RevealFileWhenListArrives> ([this] (const auto& v) { browseSource.setPendingReveal (v.fileId); });
    handleWhileOpen<command::OpenInNewTab> ([this] (const auto& v) { openInNewTab (v.collection); });
    handleWhileOpen<command::AddTab> ([this] (const auto& v) { addTab (v.tab, true); });
    handleWhileOpen<command::OpenAddedFoldersInNewTab> ([this] (const auto& v) { openAddedFoldersInNewTab (v.rootIds); });
    handleWhileOpen<command::AddTransposeMenu> ([this] (const auto& v) { addTransposeMenu (*v.menu); });
    handleWhileOpen<command::RequestBulkTranspose> ([this] (const auto& v)
    { requestBulkTranspose (v.fileIds, (TransposeAction) v.action, v.folderName); });
    handleWhileOpen<command::ClearGenre> ([this] (const auto& v) { fileMenuActions().clearGenre (v.fileIds); });
    handleWhileOpen<command::SetGenre> ([this] (const auto& v) { fileMenuActions().setGenre (v.fileIds, v.genre); });
    handleWhileOpen<command::ListQueryRunning> ([this] (const auto&) { return activeQueryRunning(); });
    handleWhileOpen<command::LastFileListActivityMs> ([this] (const auto&) { return getLastFileListActivityMs(); });
    handleWhileOpen<command::ClearSearch> ([this] (const auto&) { clearSearch(); });
    handleWhileOpen<command::FollowDefinitionChange> ([this] (const auto& v) { followDefinitionChange (v.change); });
    handleWhileOpen<command::StepListSelection> ([this] (const auto& v) { stepListSelection (v.action); });
    handleWhileOpen<command::TransposeSelectedFile> ([this] (const auto& v) { transposeSelectedFile (v.octaves, v.semitones); });
    handleWhileOpen<command::DropRecentQueries> ([this] (const auto&) { dropRecentQueries(); });
    handleWhileOpen<command::UpdateLearnPills> ([this] (const auto&) { updateLearnPills(); });
    handleWhileOpen<command::RateFiles> ([this] (const auto& v) { pendingEdits->rateFiles (v.fileIds, v.stars); });
    handleWhileOpen<command::SetLiveTyping> ([this] (const auto& v) { searchRow->setLiveTyping (v.on); });
    handleWhileOpen<command::CancelQueriesForImport> ([this] (const auto&) { cancelQueriesForImport(); });
    handleWhileOpen<command::DrainQueriesForImport> ([this] (const auto&) { return LegacyImportHost::drainForSwap (queryService.get()); });
    handleWhileOpen<command::ListFooterState> ([this] (const auto&)
    {
        return command::ListFooterState::Shown { liveModel != nullptr, liveModel != nullptr ? liveModel->rows().getTotal() : 0, loadingLabel.isVisible(),
                                                 browserNoticeText };
    });
    handleWhileOpen<command::SelectFollowedRow> ([this] (const auto& v) { selectFollowedRow (v.fileId, v.row); });
    handleWhileOpen<command::SelectGalaxyPick> ([this] (const auto& v) { selectGalaxyPick (v.fileId); });
    handleWhileOpen<command::NarrowQueryToCollection> ([this] (const auto& v) { applyOneCollectionToQuery (v.collection, *v.smartCollections, *v.query); });
    handleWhileOpen<command::ShowAllFilesScope> ([this] (const auto&) { showAllFilesScope(); });
    handleWhileOpen<command::ShowFileMenu> ([this] (const auto& v) { showFileContextMenu (v.items, v.screenPos, v.fromGalaxy); });
    handleWhileOpen<command::StartLibraryFileDrag> ([this] (const auto& v) { startLibraryFileDrag (v.fileId, v.path, *v.source); });
    handleWhileOpen<command::SelectListRow> ([this] (const auto& v) { return selectLibraryFileRow (v.row); });
    handleWhileOpen<command::MoveStoredTranspose> ([this] (const auto& v) { applyStoredTransposeDelta (v.fileId, v.octaves, v.semitones); });
    handleWhileOpen<command::InstallLibraryEditCallbacks> ([this] (const auto&) { edits().wireLibraryEditCallbacks(); });
    handleWhileOpen<command::DescribeFile> ([this] (const auto& v) { edits().writeDescription (v.fileId, v.text); });
    handleWhileOpen<command::PendingDescriptions> ([this] (const auto&) { return &edits().getPendingDescriptions(); });
    handleWhileOpen<command::RepaintList> ([this] (const auto&) { getFileTable().repaint(); });
}

void BrowseController::followSourceChange (BrowseSourceChange::What what)
{
    using What = BrowseSourceChange::What;
    if (writingSource || context.isClosing())
        return;
    if (what == What::source)
    {
        persistActiveBrowseSource();
        // A source chosen outside the galaxy also ends the selection made in it.
        browseSource.setSelectedFile (0, false);
        clearSimilarity();
        refreshFiles();
    }
    else if (what == What::sourceAmended)
        persistActiveBrowseSource();
}

void BrowseController::writeSourceQuietly (std::vector<ActiveCollection> collections, FolderSelection folders)
{
    const juce::ScopedValueSetter<bool> own (writingSource, true);
    browseSource.setSource (std::move (collections), std::move (folders));
}

// Each share of a tick is its own subscription, in the order the tick runs them.
void BrowseController::followPoll (WindowEvents& events)
{
    // The background scan timer holds off while any tab's query runs.
    pollSubscriptions.push_back (events.tick.subscribe ([this] (const PollTick&)
    {
        if (anyQueryRunning())
            library.stampActivity();
    }));
    pollSubscriptions.push_back (events.libraryWorkChanged.subscribe ([this] (const LibraryWork& work)
    {
        if (searchRow != nullptr)
            searchRow->followScan (work.scanning);
    }));
    pollSubscriptions.push_back (events.slowTick.subscribe ([this] (const PollTick&) { updateLearnPills(); }));
    // The welcome text is painted over the content, where the table sits.
    pollSubscriptions.push_back (events.slowTick.subscribe ([this] (const PollTick&)
    {
        if (fileTable == nullptr || welcomeShown() == wasWelcomeShown())
            return;
        if (auto* content = fileTable->getParentComponent())
            content->repaint (fileTable->getBounds());
    }));
}

bool BrowseController::anyQueryRunning() const
{
    bool running = liveEngine != nullptr && liveEngine->isRunning();
    for (const auto& tab : tabs)
        running = running || (tab->engine != nullptr && tab->engine->isRunning());
    return running;
}

bool BrowseController::activeQueryRunning() const
{
    if (juce::isPositiveAndBelow (activeTab, (int) tabs.size()) && tabs[(size_t) activeTab]->engine != nullptr)
        return tabs[(size_t) activeTab]->engine->isRunning();
    return liveEngine != nullptr && liveEngine->isRunning();
}

bool BrowseController::inSimilarityOrRandomMode() const
{
    return live.localList.active || (liveModel != nullptr && liveModel->listing.randomSetActive);
}

void BrowseController::clearSearch()
{
    searchRow->getSearchField().setText ({}, juce::dontSendNotification);
    browseSource.setSearch ({});
    browseSource.setSearchRefreshPending (false);
    searchRow->updateSearchControls();
}

void BrowseController::followDefinitionChange (const quillo::master::RemoteDefinitionChange& change)
{
    auto collections = live.activeCollections;
    for (auto& active : collections)
        if (active.kind == 6)
            for (const auto& [oldName, newName] : change.genreRenames)
                if (active.param == oldName)
                {
                    active.param = newName;
                    break;
                }
    const auto before = collections.size();
    std::erase_if (collections, [&change] (const ActiveCollection& c)
    {
        return (c.kind == 6 && change.removedGenres.contains (c.param)) || (c.kind == 7 && change.removedCollections.contains (c.param));
    });
    const bool removed = collections.size() != before;
    // Stored as the library now names it.
    browseSource.amendSource (std::move (collections), live.folderSelection);
    if (! removed)
        return;
    browseSource.setSelectedFile (0, live.selectionFromGalaxy);
    fileTable->deselectAllRows();
}

void BrowseController::stepListSelection (int action)
{
    if (browseSource.centreTab() != 1 && liveModel != nullptr)
        ProcessorCallbacks::stepListSelection (action, *liveModel, *fileTable);
}

void BrowseController::transposeSelectedFile (int octaves, int semitones)
{
    if (const auto id = ProcessorCallbacks::transposeTargetFileId (browseSource.centreTab(), liveModel.get(), *fileTable); id > 0)
        applyStoredTransposeDelta (id, octaves, semitones);
}

void BrowseController::dropRecentQueries()
{
    if (queryService != nullptr)
        queryService->dropIdsWhere (ProcessorCallbacks::isRecentDependentQueryKey);
}

void BrowseController::updateLearnPills()
{
    if (learnPills != nullptr)
        learnPills->updateVisibility();
}

void BrowseController::cancelQueriesForImport()
{
    for (auto& tab : tabs)
        if (tab->engine != nullptr)
            tab->engine->cancelForImport();
    if (liveEngine != nullptr)
        liveEngine->cancelForImport();
}

void BrowseController::selectFollowedRow (juce::int64 fileId, int row)
{
    browseSource.setSelectedFile (fileId, false);
    selectRowSilently (row);
    fileTable->repaint();
}

//==== The window's steps ==========================================================
void BrowseController::showPatternsWhenReady (NotePatternCache& cache)
{
    cache.onPatternReady = [this]
    {
        if (context.isClosing())
            return;
        fileTable->repaint();
        context.commands.perform (command::UpdateInspector {});
        context.commands.perform (command::RepaintGalaxyPatterns {});
        context.commands.perform (command::DrawerPatternsReady {});
        context.commands.perform (command::CompleteRollNavigation {});
    };
}

void BrowseController::showFirstTabs (bool& lastFileRestored)
{
    if (tabsFromSaved)
    {
        // The folder tree exists now, so folder tabs get their names (the active one's by the live title).
        const auto smartCollections = library.smartCollections();
        for (auto& tab : tabs)
            tab->title = BrowseTabs::titleFor (*tab, &smartCollections, true, watchedFolders());
        if (juce::isPositiveAndBelow (activeTab, (int) tabs.size()))
            restoreLiveFromTab (*tabs[(size_t) activeTab]);
        // The tree's own restore skips restored tabs; the flag keeps it once per window.
        if (! std::exchange (lastFileRestored, true) && ! live.localList.active)
            if (const auto id = settings.getLastBrowseFileId(); id >= 1)
                browseSource.setPendingReveal (id);
    }
    applyTabStateToUi();
}

bool BrowseController::dropResultsForLibraryChange()
{
    const bool skipFiles = takeSkipNextFileRefresh();
    if (queryService != nullptr)
        queryService->clearIdCache();
    // Other tabs reload when shown again: nothing of their old results may be reused.
    for (size_t i = 0; i < tabs.size(); ++i)
    {
        if ((int) i == activeTab)
            continue;
        if (auto& engine = tabs[i]->engine)
            engine->dropResultsForLibraryChange();
        if (auto& model = tabs[i]->model)
            model->clearVirtualRows();
    }
    return skipFiles;
}

void BrowseController::closeTabEngines()
{
    QuilloLog::write ("S4a: cancelling " + juce::String ((int) tabs.size()) + " tab engines");
    for (auto& tab : tabs)
    {
        tab->cancel->store (true);
        if (tab->engine != nullptr)
            tab->engine->closeTab();
    }
    if (liveEngine != nullptr)
        liveEngine->closeTab();
    fileTable->setModel (nullptr);
}

void BrowseController::stopQueryService()
{
    if (queryService == nullptr)
        return;
    const QuilloLog::ScopedTiming timing ("editor-dtor queryService shutdown");
    queryService->getQueryPool().removeAllJobs (true, 2000);
    queryService->getPagePool().removeAllJobs (true, -1);
}

void BrowseController::noteFileListActivity() noexcept { lastFileListActivityMs = juce::Time::getMillisecondCounterHiRes(); }

AuditionLaunchMode BrowseController::launchMode() const { return browserAuditionLaunchMode (audition); }

int BrowseController::listGeneration() const noexcept { return liveEngine != nullptr ? liveEngine->getGeneration() : 0; }

void BrowseController::refreshTable()
{
    fileTable->updateContent();
    fileTable->repaint();
}

//==== The centre ==================================================================
void BrowseController::buildListArea (juce::Component& content, QuilloLookAndFeel& filterLookAndFeel, bool liveTyping)
{
    buildSearchRow (content, liveTyping);
    buildFileTable (content, filterLookAndFeel);
    buildStatusAndTabs (content);
}

void BrowseController::buildCentreSwitch (juce::Component& content)
{
    centerTabStrip = std::make_unique<CenterTabStrip>();
    centerTabStrip->getActiveIndex = [this] { return browseSource.centreTab(); };
    centerTabStrip->onSelect = [this] (int index) { setActiveCenterTab (index); };
    content.addAndMakeVisible (*centerTabStrip);
    if (context.controllerInput.hasControllerInput())
    {
        learnPills = std::make_unique<LearnPillsOverlay> (context.controllerInput, LearnPillsOverlay::Editor {
            [this] { return browseSource.galaxyShown(); }, [this] { return context.commands.perform (command::ControllerCalloutOpen {}); } });
        content.addChildComponent (*learnPills);
        learnPills->updateVisibility();
    }
    activateRestoredTab();
    searchRow->getSearchField().setText (live.search, juce::dontSendNotification);
}

void BrowseController::buildFileTable (juce::Component& content, QuilloLookAndFeel& filterLookAndFeel)
{
    fileTable = std::make_unique<FileTableBox>();
    publishShownList();
    content.addAndMakeVisible (*fileTable);
    auto filterHeader = std::make_unique<FilterableBrowseHeader>();
    auto& funnels = *filterHeader;
    fileTable->setHeader (std::move (filterHeader));
    funnels.onAutoSizeColumn = [this] (int columnId) { fileTable->autoSizeColumn (columnId); };
    funnels.onAutoSizeAll = [this] { fileTable->autoSizeAllColumns(); };
    auto& header = fileTable->getHeader();
    FileTableColumns::addColumns (header);
    if (const auto layout = settings.getValue ("browseTableHeaderV3", juce::String()).toString(); layout.isNotEmpty())
        header.restoreFromString (layout);
    FileTableColumns::giveTitlesTheirRoom (header);
    FileTableColumns::enforceFixedColumns (header);
    const auto& active = *tabs[(size_t) activeTab];
    FileTableColumns::syncSimilarityColumn (header, active.localList.active);
    const auto [column, forwards] = FileTableColumns::validatedSort (header, active.localList.active);
    tabs[(size_t) activeTab]->sortColumnId = column;
    tabs[(size_t) activeTab]->sortForwards = forwards;
    header.addListener (this);
    fileTable->onKeyPress = [this] (const juce::KeyPress& key) { return context.commands.perform (command::FileTableKey { key }); };

    ColumnFilterControl::Hooks hooks;
    hooks.refreshFiles = [this] { refreshFiles(); };
    hooks.layoutContent = [this] { context.commands.perform (command::LayoutContent {}); };
    hooks.genreNames = [this]
    {
        std::set<juce::String> names;
        for (const auto& genre : library.getAllGenres())
            names.insert (genre.name);
        return names;
    };
    hooks.timeSignatures = [this] { return library.getDistinctTimeSignatures(); };
    buildColumnFilters (content, settings, filterLookAndFeel, funnels, std::move (hooks));

    loadingLabel.setText (TRANS ("Loading..."), juce::dontSendNotification);
    loadingLabel.setFont (uiFont (12.0f));
    loadingLabel.setJustificationType (juce::Justification::centred);
    loadingLabel.setColour (juce::Label::textColourId, juce::Colour (0xff8a8a8a));
    content.addChildComponent (loadingLabel);
}

void BrowseController::buildSearchRow (juce::Component& content, bool liveTyping)
{
    SearchRowController::Window row;
    row.source = [this]() -> BrowseSource& { return browseSource; };
    row.refreshFiles = [this] { refreshFiles(); };
    row.clearSimilarity = [this] { clearSimilarity(); };
    row.showAllFilesScope = [this] { showAllFilesScope(); };
    row.hasSize = [this] { return editor.getWidth() >= 1 && editor.getHeight() >= 1; };
    row.noHitsInputs = [this]
    {
        NoHitsInputs in;
        in.hasModel = liveModel != nullptr;
        in.rows = liveModel != nullptr ? liveModel->getNumRows() : 0;
        in.loadingVisible = loadingLabel.isVisible();
        in.search = live.search;
        in.scopeLimited = ! live.folderSelection.folderIds.empty() || ! live.folderSelection.folderPathPrefixes.empty()
                          || std::any_of (live.activeCollections.begin(), live.activeCollections.end(), [] (const ActiveCollection& c) { return c.kind != 0; });
        in.similarityOrRandomSet = live.localList.active || (liveModel != nullptr && liveModel->listing.randomSetActive);
        in.scanning = library.isLibraryScanning();
        in.listView = browseSource.centreTab() == 0;
        return in;
    };
    row.sourceTitle = [this] { return context.commands.perform (command::SourceTitle { live.activeCollections, live.folderSelection }); };
    row.table = [this] { return static_cast<juce::Component*> (fileTable.get()); };
    searchRow = std::make_unique<SearchRowController> (content, lookAndFeel, settings, library, context.lifetime, std::move (row));
    searchRow->setLiveTyping (liveTyping);
}

void BrowseController::buildStatusAndTabs (juce::Component& content)
{
    buildStatusBanner (content);

    browseTabStrip = std::make_unique<BrowseTabStrip>();
    content.addAndMakeVisible (*browseTabStrip);
    browseTabStrip->getTabCount = [this] { return (int) tabs.size(); };
    browseTabStrip->getActiveIndex = [this] { return activeTab; };
    browseTabStrip->getTitle = [this] (int i) { return juce::isPositiveAndBelow (i, (int) tabs.size()) ? tabs[(size_t) i]->title : juce::String(); };
    browseTabStrip->getBadge = [this] (int i)
    {
        if (i != activeTab || browseSource.centreTab() != 0 || liveModel == nullptr)
            return juce::String();
        return formatBrowseTabCountBadge (liveModel->rows().getTotal(), liveModel->rows().isTotalLowerBound());
    };
    browseTabStrip->onSelectTab = [this] (int i) { switchToTab (i); };
    browseTabStrip->onCloseTab = [this] (int i) { closeTab (i); };
    browseTabStrip->onNewTab = [this] { openInNewTab ({}); };
    browseTabStrip->onReorder = [this] (int from, int to) { reorderTab (from, to); };
}

void BrowseController::repaintTabStrip()
{
    if (browseTabStrip != nullptr)
        browseTabStrip->repaint();
}

void BrowseController::layoutCentre (int left, int y, int mid, int space, int bottom, juce::Component& galaxyView)
{
    const bool galaxyShown = browseSource.centreTab() == 1;
    const int searchH = juce::jmin (space, galaxyShown ? 58 : 34);
    using Switch = CenterTabStrip;
    const bool compactSwitch = mid < 330;
    if (centerTabStrip->compact != compactSwitch)
    {
        centerTabStrip->compact = compactSwitch;
        centerTabStrip->repaint();
    }
    const int switchW = Switch::tabWidth (compactSwitch, 0) + Switch::tabWidth (compactSwitch, 1) + 18;
    const bool switchFits = mid - 16 - switchW - 6 > 85;
    const int fieldW = switchFits ? mid - 16 - switchW - 6 : mid - 16;
    centerTabStrip->setBounds (switchFits ? juce::Rectangle<int> (left + 8 + fieldW + 6, y, switchW, juce::jmin (34, searchH)) : juce::Rectangle<int>());
    searchRow->getSearchField().setBounds (left + 8, y + juce::jmin (4, searchH), juce::jmax (0, fieldW), juce::jmax (0, juce::jmin (26, searchH - 8)));
    searchRow->layoutSearchRowIcons();
    y += searchH;
    browseTabStrip->setVisible (! galaxyShown);
    getStatusBanner().setVisible (! galaxyShown);
    if (! galaxyShown)
    {
        const int stripH = juce::jmin (26, juce::jmax (0, bottom - y));
        browseTabStrip->setBounds (left, y, mid, stripH);
        y += stripH;
        const int bannerH = juce::jmin (26, juce::jmax (0, bottom - y));
        y += layoutBannerAndChips (left, y, mid, bannerH, bottom);
    }
    else
    {
        getColumnFilterChips()->setBounds ({});
    }

    const juce::Rectangle<int> listArea (left, y, mid, juce::jmax (0, bottom - y));
    fileTable->setBounds (listArea);
    fileTable->setVisible (! galaxyShown);
    loadingLabel.setBounds (listArea.withTrimmedTop (24).withHeight (juce::jmin (40, listArea.getHeight())));
    if (searchRow != nullptr)
        searchRow->layoutNoHitsOffer();
    galaxyView.setBounds (listArea);
    galaxyView.setVisible (galaxyShown);
    if (learnPills != nullptr)
    {
        learnPills->setBounds (listArea);
        if (learnPills->isVisible())
            learnPills->toFront (false);
    }
}

void BrowseController::setActiveCenterTab (int index)
{
    const int target = index > 0 ? 1 : 0;
    if (target != browseSource.centreTab())
    {
        browseSource.showCentreTab (target);
        settings.updateObject ([target] (juce::DynamicObject& o) { o.setProperty ("browseCenterTab", target); });
        QuilloLog::write (target == 1 ? "ui: view -> galaxy" : "ui: view -> list");
        context.commands.perform (command::GalaxyCentreShown { target == 1, true });
        context.commands.perform (command::LayoutContent {});
        editor.repaint();
        centerTabStrip->repaint();
        browseTabStrip->repaint();
        if (target == 1)
            context.commands.perform (command::FocusGalaxy {});
        else
            fileTable->grabKeyboardFocus();
    }
    else
    {
        context.commands.perform (command::GalaxyCentreShown { target == 1, false });
    }
    if (target == 1)
        context.commands.perform (command::SyncGalaxyScope {});
    if (learnPills != nullptr)
        learnPills->updateVisibility();
    searchRow->updateNoHitsOffer();
}

void BrowseController::revealFileInList (juce::int64 fileId)
{
    const auto record = library.getLibraryFileById (fileId);
    if (! record.found || record.filePath.isEmpty())
    {
        QuilloLog::write ("reveal skipped: db id " + juce::String (fileId) + " not in library");
        return;
    }
    const auto folder = juce::File (record.filePath).getParentDirectory().getFullPathName();

    setActiveCenterTab (0);
    browseSource.setSearch ({});
    searchRow->getSearchField().setText ({}, juce::dontSendNotification);
    searchRow->updateSearchControls();
    FolderSelection folders;
    bool isRoot = false;
    for (const auto& watched : library.getWatchedFolders())
        if (watched.folderPath.equalsIgnoreCase (folder))
        {
            folders.addRoot (watched.id);
            isRoot = true;
            break;
        }
    if (! isRoot)
        folders.folderPathPrefixes.push_back (folder);
    writeSourceQuietly ({}, std::move (folders));
    settings.setBrowseFolderSelectedPaths ({ folder });
    persistActiveBrowseSource();
    context.commands.perform (command::ShowFolderInSidebar { folder });

    browseSource.setSelectedFile (fileId, false);
    browseSource.setPendingReveal (fileId);
    clearSimilarity();
    refreshFiles();
}

void BrowseController::applyTabStateToUi()
{
    context.commands.perform (command::ShowTabSourceInSidebar {});
    searchRow->getSearchField().setText (live.search, juce::dontSendNotification);
    searchRow->updateSearchControls();
    auto& header = fileTable->getHeader();
    header.setSortColumnId (live.sortColumnId, live.sortForwards);
    showListOrder (! live.localList.active && ranksByRelevance (buildListSortedQuery (library.smartCollections())));
    if (liveModel != nullptr)
        liveModel->listing.showSimilarityColumn = live.localList.active;
    FileTableColumns::syncSimilarityColumn (header, live.localList.active);
    getColumnFilterControl().showLiveState();
    context.commands.perform (command::LayoutContent {});
    updateActiveTabTitle();
    updateStatusBanner();

    const int pending = live.pendingSelectionRow;
    fileTable->deselectAllRows();
    browseSource.setPendingSelectionRow (pending);

    if (live.selectedFileId != 0 && liveModel != nullptr)
    {
        const auto rows = liveModel->rows().viewportRowsForFileId (live.selectedFileId);
        if (! rows.empty())
            selectRowSilently (*std::min_element (rows.begin(), rows.end()));
    }
    updateStatusBanner();
    context.commands.perform (command::UpdateInspector {});
    loadingLabel.setVisible (false);
    searchRow->updateNoHitsOffer();
    context.commands.perform (command::RefreshPinnedChips {});
}

void BrowseController::showListOrder (bool rankedByRelevance)
{
    auto& header = fileTable->getHeader();
    auto* look = dynamic_cast<QuilloLookAndFeel*> (&header.getLookAndFeel());
    if (look == nullptr)
        return;
    const int column = rankedByRelevance ? live.sortColumnId : 0;
    if (column == look->relevanceColumnId)
        return;
    look->relevanceColumnId = column;
    header.repaint();
}

juce::String BrowseController::displayNameForActiveSet() const
{
    return GalaxyScope::displayNameForActiveSet (live.activeCollections, [this] (const ActiveCollection& c)
                                                { return context.commands.perform (command::CollectionName { c }); });
}

void BrowseController::applyOneCollectionToQuery (const ActiveCollection& collection, const FlexibleCollectionManager& smartCollections,
                                                  LibraryBrowse::BrowseQuery& query) const
{
    const auto [major, minor] = window.keyModesShown();
    BrowseQueryInputs inputs;
    inputs.keyShowMajor = major;
    inputs.keyShowMinor = minor;
    inputs.smartCollections = &smartCollections;
    inputs.nowMs = juce::Time::currentTimeMillis();
    quillo::ui::applyOneCollectionToQuery (collection, query, inputs);
}

LibraryBrowse::BrowseQuery BrowseController::buildListSortedQuery (const FlexibleCollectionManager& smartCollections) const
{
    const auto [major, minor] = window.keyModesShown();
    BrowseQueryInputs inputs;
    inputs.collections = live.activeCollections;
    inputs.folders = live.folderSelection;
    inputs.search = live.search;
    inputs.sortColumnId = live.sortColumnId;
    inputs.sortForwards = live.sortForwards;
    inputs.keyShowMajor = major;
    inputs.keyShowMinor = minor;
    inputs.smartCollections = &smartCollections;
    inputs.nowMs = juce::Time::currentTimeMillis();
    return quillo::ui::buildListSortedQuery (inputs);
}

void BrowseController::paintOverContent (juce::Graphics& g)
{
    if (! context.overlays.isOpen (OverlayTag::help))
    {
        auto& field = searchRow->getSearchField();
        if (field.isVisible())
            ContentOverlays::paintMagnifier (g, field.getBounds());
        const auto& clear = searchRow->getSearchClearButton();
        const bool clearShown = clear.isVisible() && ! clear.getBounds().isEmpty();
        ContentOverlays::paintSearchButtonsFrame (g, searchRow->getSearchHistoryButton().getBounds(), clearShown ? clear.getBounds() : juce::Rectangle<int>());
    }
    welcomeWasShown = welcomeShown();
    if (welcomeWasShown)
        ContentOverlays::paintWelcome (g, fileTable->getBounds());
}

bool BrowseController::welcomeShown() const
{
    ContentOverlays::WelcomeInputs in;
    in.listView = browseSource.centreTab() == 0;
    in.tableVisible = fileTable != nullptr && fileTable->isVisible();
    in.table = fileTable != nullptr ? fileTable->getBounds() : juce::Rectangle<int>();
    in.noWatchedFolders = context.commands.perform (command::NoWatchedFolders {});
    in.scanning = library.isLibraryScanning();
    in.legacyImportRunning = context.commands.perform (command::LegacyImportRunning {});
    in.emptyStateShown = searchRow != nullptr && searchRow->getNoResultsLabel().isVisible();
    in.helpOpen = context.overlays.isOpen (OverlayTag::help);
    in.learnOverlayShown = learnPills != nullptr && learnPills->isVisible();
    return ContentOverlays::welcomeShown (in);
}

//==== The table header ============================================================
void BrowseController::storeTableLayout()
{
    auto layout = fileTable->getHeader().toString();
    if (layout == storedTableLayout)
        return;
    settings.setBrowseTableHeader (layout);
    storedTableLayout = std::move (layout);
}

void BrowseController::tableColumnsChanged (juce::TableHeaderComponent* header)
{
    if (fileTable == nullptr || header != &fileTable->getHeader())
        return;
    header->setColumnVisible (9, true);
    header->setColumnWidth (9, 40);
    header->moveColumn (9, 0);
    storeTableLayout();
}

void BrowseController::tableColumnsResized (juce::TableHeaderComponent* header)
{
    if (fileTable != nullptr && header == &fileTable->getHeader())
        storeTableLayout();
}

void BrowseController::tableSortOrderChanged (juce::TableHeaderComponent* header)
{
    if (fileTable != nullptr && header == &fileTable->getHeader())
        storeTableLayout();
}

void BrowseController::tableColumnDraggingChanged (juce::TableHeaderComponent* header, int columnIdNowBeingDragged)
{
    if (fileTable != nullptr && header == &fileTable->getHeader() && columnIdNowBeingDragged == 0)
        storeTableLayout();
}

TabResources BrowseController::createTabResources (std::shared_ptr<TabState> tab) { return tabEngines->createTabResources (std::move (tab)); }

void BrowseController::selectRowSilently (int row)
{
    juce::SparseSet<int> rows;
    rows.addRange ({ row, row + 1 });
    auto& table = getFileTable();
    table.setSelectedRows (rows, juce::dontSendNotification);
    table.scrollToEnsureRowIsOnscreen (row);
    updateStatusBanner();
}

//==== The column filters ==========================================================
void BrowseController::buildColumnFilters (juce::Component& content, QuilloSettings& settings, QuilloLookAndFeel& filterLookAndFeel,
                                           FilterableBrowseHeader& funnels, ColumnFilterControl::Hooks hooks)
{
    columnFilterChips = std::make_unique<ColumnFilterChipsBar>();
    content.addChildComponent (*columnFilterChips);
    columnFilterControl = std::make_unique<ColumnFilterControl> (browseSource, settings, filterLookAndFeel, funnels,
                                                                 *columnFilterChips, std::move (hooks), context.lifetime);
    columnFilterControl->restore();
}

//==== The tab's local lists =======================================================
void BrowseController::findSimilarInList (std::int64_t fileId, int similarityMode)
{
    const auto mode = (LibraryBrowse::SimilarityMode) similarityMode;
    const auto source = library.getLibraryFileById (fileId);
    if (! source.found)
    {
        QuilloLog::write ("Find Similar List: source not found id=" + juce::String (fileId));
        return;
    }
    if (getLiveModel() == nullptr)
        return;
    // The search reads the library for a while: the list shows once its answer is back.
    library.findSimilarFiles (localListReads, fileId, 199, mode, askForLocalList(),
                              [self = juce::WeakReference<BrowseController> (this), fileId, similarityMode,
                               sourceName = source.fileName] (SimilarFilesFound found)
                              {
                                  if (self != nullptr)
                                      self->showSimilarList (fileId, similarityMode, sourceName, found);
                              });
}

std::vector<WindowWorkers::Flag> BrowseController::askForLocalList()
{
    if (localListAsked != nullptr)
        localListAsked->store (true);
    localListAsked = std::make_shared<std::atomic<bool>> (false);
    return { context.lifetime, localListAsked };
}

void BrowseController::showSimilarList (std::int64_t fileId, int similarityMode, const juce::String& sourceName,
                                        const SimilarFilesFound& found)
{
    const auto mode = (LibraryBrowse::SimilarityMode) similarityMode;
    // Gone from the library since it was asked for.
    if (! found.sourceFound)
    {
        QuilloLog::write ("Find Similar List: source not found id=" + juce::String (fileId));
        return;
    }
    auto* listModel = getLiveModel();
    if (listModel == nullptr)
        return;
    const auto& results = found.records;
    QuilloLog::write ("findSimilarFiles id=" + juce::String (fileId) + " count=" + juce::String ((int) results.size()) + " elapsedMs="
                      + juce::String (found.elapsedMs, 1));
    ActivityEvent event;
    event.category = ActivityCategory::Browse;
    event.name = "similar.run";
    event.message = "Find similar files";
    event.details.set ("mode", juce::String ((int) mode));
    event.details.set ("source", juce::String (fileId));
    event.details.set ("resultCount", juce::String ((int) results.size()));
    QuilloActivity::dispatch (event);
    BrowseLocalList similar;
    similar.active = true;
    SimilarityList::build (fileId, results, similar.resultIds, similar.scores);
    similar.sourceName = sourceName;
    browseSource.setLocalList (std::move (similar));
    listModel->listing.randomSetActive = false;
    listModel->listing.randomSetReferenceId = 0;
    browseSource.setPendingSelectionRow (-1);
    browseSource.setSort (10, false);
    auto& table = getFileTable();
    table.getHeader().setSortColumnId (10, false);
    browseSource.setSelectedFile (fileId, false);
    setActiveCenterTab (0);
    rowsReadWithList = found.rows;
    refreshFiles(); // sorts and shows the local list, selecting the source
    rowsReadWithList.clear();
    if (const int row = table.getSelectedRow(); row >= 0)
        table.scrollToEnsureRowIsOnscreen (row);
}

void BrowseController::sortSimilarityRowsLocal()
{
    auto* listModel = getLiveModel();
    if (! live.localList.active || listModel == nullptr)
        return;
    auto rows = listModel->rows().getLocalRows();
    SimilarityList::sortRows (rows, live.localList.scores, live.sortColumnId, live.sortForwards);
    browseSource.setLocalListOrder (SimilarityList::idsInRowOrder (rows, live.localList.resultIds));
    listModel->rows().setLocalRows (std::move (rows));
    trimFileSelectionSilently();
    getFileTable().updateContent();
    getFileTable().repaint();
}

void BrowseController::clearSimilarity()
{
    // A local list still being read is left as well.
    if (localListAsked != nullptr)
        localListAsked->store (true);
    auto* listModel = getLiveModel();
    // The least of leaving a similarity list: the list's own state goes.
    if (! live.localList.active && (listModel == nullptr || ! listModel->listing.randomSetActive))
        return;
    browseSource.setLocalList ({});
    // A query list cannot sort by score.
    if (live.sortColumnId == 10)
        browseSource.setSort (2, true);
    if (listModel != nullptr)
    {
        listModel->listing.randomSetActive = false;
        listModel->listing.randomSetReferenceId = 0;
        listModel->listing.showSimilarityColumn = false;
    }
    FileTableColumns::syncSimilarityColumn (getFileTable().getHeader(), false);
}

void BrowseController::trimFileSelectionSilently()
{
    auto* listModel = getLiveModel();
    const int n = listModel != nullptr ? listModel->getNumRows() : 0;
    auto& table = getFileTable();
    auto selected = table.getSelectedRows();
    if (selected.isEmpty() || selected[selected.size() - 1] < n)
        return;
    selected.removeRange ({ n, INT_MAX });
    table.setSelectedRows (selected, juce::dontSendNotification);
}

bool BrowseController::selectLibraryFileRow (int row)
{
    auto* listModel = getLiveModel();
    if (listModel == nullptr || listModel->getNumRows() <= 0)
        return false;
    row = juce::jlimit (0, listModel->getNumRows() - 1, row);
    auto& table = getFileTable();
    table.selectRow (row, true, false);
    table.scrollToEnsureRowIsOnscreen (row);
    return true;
}

//==== The table's callbacks =======================================================
void BrowseController::wireFileActions (FileTableModel& model)
{
    model.tableHooks().onRowClicked = [this] (int row, juce::ModifierKeys mods, bool isMouseUp)
    { getFileTable().selectRowsBasedOnModifierKeys (row, mods, isMouseUp); };
    model.playbackHooks().isGmDrumsPreview = [this] { return output.isAuditionDrums(); };
    model.playbackHooks().onPlayClicked = [this] (std::int64_t fileId, juce::ModifierKeys mods) { onPlayClicked (fileId, mods); };
    model.playbackHooks().onSeekRequested = [this] (std::int64_t fileId, double position) { context.commands.perform (command::SeekAudition { fileId, position }); };
    model.tableHooks().onContextMenu = [this] (int row, juce::Point<int> screenPos) { onFileContextMenu (row, screenPos); };
    model.tableHooks().onSortChanged = [this] (int columnId, bool forwards) { onSortChanged (columnId, forwards); };
    auto& edits = *pendingEdits;
    model.editHooks().onOctaveChanged = [&edits] (std::int64_t fileId, int value) { edits.onOffsetChanged (true, fileId, value); };
    model.editHooks().onSemitoneChanged = [&edits] (std::int64_t fileId, int value) { edits.onOffsetChanged (false, fileId, value); };
    model.editHooks().onDescriptionChanged = [&edits] (std::int64_t fileId, const juce::String& text) { edits.onDescriptionEdited (fileId, text); };
    model.editHooks().onRatingChanged = [&edits] (std::int64_t fileId, int rating, int) { edits.onRatingEdited (fileId, rating); };
    model.editHooks().onTypeCellClicked = [this] (int row, juce::Rectangle<int> area) { onTypeCellClicked (row, area); };
    model.editHooks().onShowTypeMenu = [this] { onShowTypeMenu(); };
    model.playbackHooks().onDragStarted = [this] (int row, const juce::File&, std::int64_t) { startFileDrag (row); };
    model.playbackHooks().hasActiveTransform = [this] { return tools.anyToolEnabled(); };
}

void BrowseController::onPlayClicked (juce::int64 fileId, juce::ModifierKeys mods)
{
    if (! mods.isShiftDown())
    {
        context.commands.perform (command::StartOrStopAudition { fileId });
        return;
    }
    if (output.getOutputMode() != OutputPort::Mode::systemSynth)
    {
        context.commands.perform (command::StartOrStopAudition { fileId });
        browserNoticeText = TRANS ("Drums preview needs the Internal Synth");
        updateStatusBanner();
        return;
    }

    if (output.isAuditionDrums())
    {
        audition.setDrumsPreview (false, drumsPreviewSavedProgram);
    }
    else
    {
        drumsPreviewSavedProgram = output.getAuditionInstrument();
        audition.setDrumsPreview (true, -1);
    }
    context.commands.perform (command::UpdateAuditionViews {});
    getFileTable().repaint();
    context.commands.perform (command::StartOrStopAudition { fileId });
}

void BrowseController::onFileContextMenu (int row, juce::Point<int> screenPos)
{
    auto* liveModel = getLiveModel();
    if (liveModel == nullptr)
        return;
    auto& fileTable = getFileTable();
    if (! fileTable.isRowSelected (row))
        fileTable.selectRow (row, true, false);
    std::vector<FileContextItem> items;
    for (const int selected : selectedRowsAscending (fileTable))
        if (const auto* r = liveModel->rows().rowAt (selected))
            items.push_back ({ r->id, r->filePath, r->fileName, r->classification, r->genre, r->tempo });
    if (! items.empty())
        showFileContextMenu (std::move (items), screenPos, false);
}

void BrowseController::onSortChanged (int columnId, bool forwards)
{
    namespace Cells = FileTableCells;
    if (columnId == Cells::play || columnId == Cells::pattern || columnId == Cells::type || columnId == Cells::dragHandle
        || columnId == Cells::octave)
        return;
    if (live.localList.active && live.localList.preserveOrder)
        return;
    // The header telling of the order the list already has, set to match it in code.
    if (columnId == live.sortColumnId && forwards == live.sortForwards)
        return;
    if (columnId == Cells::rating && forwards && live.sortColumnId != Cells::rating)
    {
        // Best-rated first: the header calls back with the descending order.
        getFileTable().getHeader().setSortColumnId (Cells::rating, false);
        return;
    }
    browseSource.setSort (columnId, forwards);
    // Similarity lists are sorted in memory with find-similar; until then they refresh.
    refreshFiles();
}

//==== The selected file ==========================================================
void BrowseController::applySelectionEffect (juce::int64 fileId)
{
    context.settings.setLastBrowseFileId (fileId);
    browseSource.setPendingReveal (0);
    context.commands.perform (command::SelectInGalaxy { fileId });
    if (const auto* model = getLiveModel(); model != nullptr)
        if (const auto* row = model->rows().firstLoadedRowFor (fileId); row != nullptr && row->filePath.isNotEmpty())
            QuilloLog::write ("Selected file: " + row->filePath);
    // The inspector follows the selection, after the galaxy and before the audition.
    browseSource.setSelectedFile (fileId, false);
    context.commands.perform (command::AutoPlaySelection { fileId });
}

void BrowseController::selectGalaxyPick (juce::int64 fileId)
{
    library.stampActivity();
    context.settings.setLastBrowseFileId (fileId);
    browseSource.setPendingReveal (0);
    const auto* model = getLiveModel();
    const auto rows = model != nullptr ? model->rows().viewportRowsForFileId (fileId) : std::vector<int> {};
    if (! rows.empty())
    {
        selectRowSilently (rows.front());
    }
    else
    {
        getFileTable().deselectAllRows();
        updateStatusBanner();
    }

    context.commands.perform (command::ShowGalaxyPick { fileId });
    // The inspector follows the selection, once the list and the galaxy show the pick.
    browseSource.setSelectedFile (fileId, true);
}

//==== Dragging files out ==========================================================
void BrowseController::startLibraryFileDrag (juce::int64 fileId, const juce::String& path, juce::Component& source)
{
    const juce::File file (path);
    if (fileId <= 0 || path.isEmpty() || ! file.existsAsFile())
        return;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&source);
    if (container == nullptr)
        return;
    context.commands.perform (command::StopAuditionForDrag {});
    const juce::StringArray paths { path };
    const juce::Array<juce::int64> ids { fileId };
    container->startDragging (makeStackDragDescription (paths, ids), &source, makeLoopAwareDragImage (paths, fileId), true, nullptr,
                              nullptr);
}

juce::ScaledImage BrowseController::makeLoopAwareDragImage (const juce::StringArray& paths, juce::int64 firstId)
{
    const NotePattern* pattern = firstId > 0 ? context.patterns.getReady (firstId) : nullptr;
    const auto* regions = context.model.selection().loopRegions();
    if (pattern == nullptr || regions == nullptr)
        return makeBrowseDragImage (paths, pattern, 0.0);
    // The first file's region stands for the whole drag.
    const auto path = library.getLibraryFileById (firstId).filePath;
    const auto region = path.isNotEmpty() ? regions->findRegion (path) : std::nullopt;
    if (! region || region->coversWholeFile())
        return makeBrowseDragImage (paths, pattern, 0.0);
    const double beats = copies->loopExportAxisBeats (firstId, path, pattern);
    if (! (beats > 0.0))
        return makeBrowseDragImage (paths, pattern, 0.0);
    const auto cut = cropPatternToRegion (*pattern, region->start * beats, region->end * beats);
    return makeBrowseDragImage (paths, &cut, (region->end - region->start) * beats);
}

void BrowseController::startFileDrag (int row)
{
    auto* liveModel = getLiveModel();
    if (row < 0 || liveModel == nullptr || row >= liveModel->getNumRows())
        return;
    auto& fileTable = getFileTable();
    std::vector<int> rows;
    if (fileTable.isRowSelected (row))
        rows = selectedRowsAscending (fileTable);
    else
        rows.push_back (row);

    const auto cache = MidiDragExport::dragCacheFolder();
    const auto now = juce::Time::currentTimeMillis();
    juce::StringArray paths;
    juce::Array<juce::int64> ids;
    int skipped = 0;
    for (const int index : rows)
    {
        const auto* r = liveModel->rows().rowAt (index);
        if (r == nullptr)
        {
            ++skipped;
            continue;
        }
        if (r->filePath.isEmpty())
            continue;
        const auto file = FileDragOut::fileToDrag (juce::File (r->filePath), r->octaveOffset, r->semitoneOffset, cache, now);
        if (! file.existsAsFile())
            continue;
        paths.add (file.getFullPathName());
        ids.add (r->id);
    }
    if (skipped > 0)
        QuilloLog::write ("browse drag: skipped " + juce::String (skipped) + " uncached selected rows");
    if (paths.isEmpty())
        return;

    context.commands.perform (command::StopAuditionForDrag {});
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&fileTable);
    if (container == nullptr)
        return;
    container->startDragging (makeStackDragDescription (paths, ids), &fileTable,
                              makeLoopAwareDragImage (paths, ids.isEmpty() ? 0 : ids.getFirst()), true, nullptr, nullptr);
}

bool BrowseController::filesForExternalDrop (const juce::var& description, juce::StringArray& files, bool& canMoveFiles)
{
    canMoveFiles = false; // the DAW copies
    if (const auto folder = QuilloFolderTree::folderFromDescription (description); folder.getFullPathName().isNotEmpty())
    {
        files = context.commands.perform (command::FolderDragExportFiles { folder });
        return ! files.isEmpty();
    }
    juce::StringArray handed;
    int loopFiltered = 0;
    const auto* paths = description.isObject() ? description.getProperty ("paths", {}).getArray() : nullptr;
    const auto* ids = description.isObject() ? description.getProperty ("dbIds", {}).getArray() : nullptr;
    for (int i = 0; paths != nullptr && i < paths->size(); ++i)
    {
        const auto id = ids != nullptr && i < ids->size() ? (juce::int64) (*ids)[i] : (juce::int64) -1;
        // A file moved or renamed in the library since the drag began goes from its new place.
        auto path = (*paths)[i].toString();
        if (id >= 1)
            if (const auto current = library.getLibraryFileById (id).filePath; current.isNotEmpty())
                path = current;
        const auto spec = copies->resolveDragRenderSpec (id, path, 0, 0, std::nullopt);
        const auto rendered = MidiDragExport::renderDragFile (spec, juce::File());
        const auto current = rendered.getFullPathName().isNotEmpty() && rendered.existsAsFile() ? rendered.getFullPathName() : path;
        const auto final = copies->loopFilteredExportPath (id, path, current);
        if (final != current)
            ++loopFiltered;
        handed.add (final);
    }
    const auto mouse = juce::Desktop::getMousePosition();
    const auto bounds = editor.getScreenBounds();
    QuilloLog::write ("Browse drag -> external conversion check: mouse=" + mouse.toString() + " editor=" + bounds.toString()
                      + " inside=" + (bounds.contains (mouse) ? "yes" : "no") + " files=" + juce::String (handed.size())
                      + " loopFiltered=" + juce::String (loopFiltered));
    files = handed;
    return ! files.isEmpty();
}

//==== Tabs of added folders =======================================================
namespace
{
bool sameSelection (const FolderSelection& a, const FolderSelection& b)
{
    return a.folderIds == b.folderIds && a.folderPathPrefixes == b.folderPathPrefixes;
}
} // namespace

void BrowseController::openAddedFoldersInNewTab (const std::vector<juce::int64>& rootIds)
{
    if (rootIds.empty())
        return;
    FolderSelection selection;
    for (const auto id : rootIds)
        selection.addRoot (id);
    if (selection.isEmpty())
        return;

    // The last auto-opened tab gives way only while it is active and untouched.
    const auto& tabs = getTabs();
    const int activeTab = getActiveTabIndex();
    const auto* liveModel = getLiveModel();
    const auto previous = lastAutoOpenedTab.lock();
    const bool previousActive = previous != nullptr && juce::isPositiveAndBelow (activeTab, (int) tabs.size())
                                && tabs[(size_t) activeTab] == previous;
    const bool untouched = previousActive && sameSelection (live.folderSelection, lastAutoOpenedSelection) && live.activeCollections.empty()
                           && live.search.isEmpty() && ! live.localList.active && ! (liveModel != nullptr && liveModel->listing.randomSetActive)
                           && ! live.columnFilters.hasActiveFilters() && live.sortColumnId == 2 && live.sortForwards;

    auto tab = std::make_shared<TabState>();
    tab->folderSelection = selection;
    tab->sortColumnId = 2;
    tab->sortForwards = true;
    tab->title = context.commands.perform (command::SourceTitle { {}, selection });
    addTab (tab, true);

    if (untouched)
    {
        const auto& after = getTabs();
        const auto it = std::find (after.begin(), after.end(), previous);
        if (it != after.end())
            closeTab ((int) std::distance (after.begin(), it));
    }
    lastAutoOpenedTab = tab;
    lastAutoOpenedSelection = selection;
    context.commands.perform (command::ShowRootsSelected { rootIds });
}

//==== The Type menu ===============================================================
void BrowseController::onTypeCellClicked (int row, juce::Rectangle<int> area)
{
    typeMenuTargets.clear();
    typeMenuArea = area;
    auto* liveModel = getLiveModel();
    if (liveModel == nullptr)
        return;
    const auto* clicked = liveModel->rows().rowAt (row);
    auto& fileTable = getFileTable();
    if (fileTable.isRowSelected (row))
    {
        for (const int selected : selectedRowsAscending (fileTable))
            if (const auto* r = liveModel->rows().rowAt (selected))
                typeMenuTargets.push_back (r->id);
    }
    else if (clicked != nullptr)
    {
        typeMenuTargets.push_back (clicked->id);
    }
    // A clicked row that is not loaded has no list to tick from.
    typeMenuBaseClassification = clicked != nullptr ? clicked->classification : juce::String();
}

void BrowseController::onShowTypeMenu()
{
    if (typeMenuTargets.empty())
        return;
    auto targets = std::move (typeMenuTargets);
    typeMenuTargets.clear();
    showShiftTypeMenu (std::move (targets), typeMenuBaseClassification, typeMenuArea);
}

juce::PopupMenu BrowseController::buildTypeMenu (const juce::String& base)
{
    juce::StringArray tokens;
    for (const auto& token : juce::StringArray::fromTokens (base, ";", {}))
        tokens.add (token.trim().toLowerCase());
    juce::PopupMenu menu;
    int id = 1;
    for (const auto& info : MidiClassification::getAllTypes())
        menu.addItem (id++, info.displayName, true, tokens.contains (info.name.toLowerCase()));
    menu.addItem (9, TRANS ("None (-)"), true, base.isEmpty());
    return menu;
}

void BrowseController::showShiftTypeMenu (std::vector<juce::int64> targets, juce::String base, juce::Rectangle<int> area)
{
    auto menu = buildTypeMenu (base);
    menu.setLookAndFeel (&lookAndFeel);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (area),
                        [self = juce::WeakReference<BrowseController> (this), lifetime = context.lifetime,
                         targets = std::move (targets)] (int result)
                        {
                            if (lifetime->load() || self == nullptr)
                                return;
                            self->applyTypeMenuResult (targets, result);
                        });
}

void BrowseController::applyTypeMenuResult (const std::vector<juce::int64>& targets, int result)
{
    const auto& types = MidiClassification::getAllTypes();
    if (result <= 0 || result > (int) types.size() + 1 || targets.empty())
        return;
    const juce::String type = result <= (int) types.size() ? types[(size_t) result - 1].name : juce::String();
    std::vector<std::pair<std::int64_t, juce::String>> edits;
    for (const auto id : targets)
        edits.emplace_back (id, type);
    pendingEdits->setTypeWritePending (true);
    const bool started = library.updateFileTypes (
        edits, [self = juce::WeakReference<BrowseController> (this), lifetime = context.lifetime] (bool ok, juce::String message)
        {
            if (lifetime->load() || self == nullptr || ok)
                return;
            self->pendingEdits->setTypeWritePending (false);
            self->context.commands.perform (command::ShowMessage { juce::translate ("Set Type Failed"), message });
        });
    if (! started)
        pendingEdits->setTypeWritePending (false);
}

bool BrowseController::isTypeWritePending() const noexcept { return pendingEdits->isTypeWritePending(); }

//==== The file menu ===============================================================
FileMenuActions BrowseController::fileMenuActions()
{
    const auto genreDone = [self = juce::WeakReference<BrowseController> (this), lifetime = context.lifetime] (bool ok, juce::String message)
    {
        if (lifetime->load() || self == nullptr || ok || message.isEmpty())
            return;
        self->context.commands.perform (command::ShowMessage { TRANS ("Genre Failed"), message });
    };

    FileMenuActions actions;
    actions.run = [this] (int id, const std::vector<FileContextItem>& items)
    {
        const auto& item = items.front();
        auto& commands = context.commands;
        switch (id)
        {
            case FileMenuId::openInFinder: return revealInFinder (juce::File (item.path));
            case FileMenuId::copyPath: return juce::SystemClipboard::copyTextToClipboard (item.path);
            case FileMenuId::revealInList: return revealFileInList (item.dbId);
            case FileMenuId::findSimilarInGalaxy: return commands.perform (command::ShowInGalaxy { item.dbId });
            case FileMenuId::chordFitReference: return commands.perform (command::UseAsChordFitReference { item.path });
            case FileMenuId::createRandomSet: return createRandomSetInList (item.dbId);
            case FileMenuId::deleteFiles: return fileMenuEdits->showFileDeleteConfirm (items);
            case FileMenuId::renameFile: return fileMenuEdits->showFileRenameInput (item);
            case FileMenuId::changeBpm: return fileMenuEdits->showFileBpmInput (items);
            case FileMenuId::changeKey: return fileMenuEdits->showFileKeyInput (items);
            case FileMenuId::batchRename: return commands.perform (command::OpenBatchRename { items });
            case FileMenuId::saveChangedCopy: return commands.perform (command::SaveChangedCopies { fileIdsOf (items) });
            case FileMenuId::sendRandomSet: return commands.perform (command::SendRandomSet {});
            case FileMenuId::autoSplit: return commands.perform (command::AutoSplit { item.dbId });
            case FileMenuId::setType: return commands.perform (command::OpenFileTypeCard { items });
            default: return;
        }
    };
    actions.findSimilarInList = [this] (juce::int64 id, int mode) { findSimilarInList (id, mode); };
    actions.transpose = [this] (const std::vector<juce::int64>& ids, int action)
    { requestBulkTranspose ({ ids.begin(), ids.end() }, (TransposeAction) action, {}); };
    actions.loadStackRow = [this] (int row, juce::int64 id) { grid.loadCellFromLibrary (row, id); };
    actions.setGenre = [this, genreDone] (const std::vector<juce::int64>& ids, const juce::String& genre)
    { library.setFilesGenre ({ ids.begin(), ids.end() }, genre, genreDone); };
    actions.clearGenre = [this, genreDone] (const std::vector<juce::int64>& ids)
    { library.clearFilesGenre ({ ids.begin(), ids.end() }, genreDone); };
    return actions;
}

void BrowseController::showFileContextMenu (std::vector<FileContextItem> items, juce::Point<int> screenPos, bool fromGalaxy)
{
    lastContextMenuItems = items;
    if (items.empty())
        return;

    FileMenuInput input;
    input.fromGalaxy = fromGalaxy;
    input.addTransposeMenu = [this] (juce::PopupMenu& menu) { addTransposeMenu (menu); };
    if (items.size() == 1 && items.front().dbId >= 1)
        input.rowLabels = grid.getMidiStackRowLabels();
    input.enabledGenres = library.enabledGenreNames();
    if (items.size() == 1)
        input.wouldSaveChanged = selectionWouldSaveChanged (
            items, [this] (const FileContextItem& item)
            { return copies->resolveDragRenderSpec (item.dbId, item.path, 0, 0, std::nullopt).needsRender; });
    input.items = std::move (items);

    auto menu = buildFileContextMenu (input);
    menu.setLookAndFeel (&lookAndFeel);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ screenPos.x, screenPos.y, 1, 1 }),
                        [self = juce::WeakReference<BrowseController> (this), lifetime = context.lifetime, chosen = std::move (input.items),
                         genres = input.enabledGenres] (int id)
                        {
                            if (lifetime->load() || self == nullptr)
                                return;
                            dispatchFileMenuResult (id, chosen, genres, self->fileMenuActions());
                        });
}
//==== The status banner ==========================================================
void BrowseController::buildStatusBanner (juce::Component& content)
{
    statusBanner = std::make_unique<StatusBanner>();
    content.addAndMakeVisible (*statusBanner);
    statusBanner->onClear = [this]
    {
        clearSimilarity();
        refreshFiles();
    };
    statusBanner->onReroll = [this]
    {
        if (const auto* model = getLiveModel(); model != nullptr && model->listing.randomSetReferenceId != 0)
            createRandomSetInList (model->listing.randomSetReferenceId);
    };
}

void BrowseController::updateStatusBanner()
{
    if (statusBanner == nullptr)
        return;
    auto& b = *statusBanner;
    const auto* liveModel = getLiveModel();
    // Until the new list answers, a list's line keeps its count rather than showing 0; a
    // similarity or random-set banner still gives way at once.
    if (liveModel != nullptr && liveModel->rows().isAwaitingAnswer() && b.mode == 0)
        return;
    const std::int64_t total = liveModel != nullptr ? liveModel->rows().getTotal() : 0;
    const bool counting = liveModel != nullptr && liveModel->rows().isTotalLowerBound();

    if (live.localList.active && live.localList.isRandomSet)
    {
        std::vector<StatusBanner::Chip> chips { { TRANS ("REF"), 1, 0xff8b6914 } };
        const std::pair<const char*, const char*> roles[] = { { "drums", NEEDS_TRANS ("DRUMS") }, { "bass", NEEDS_TRANS ("BASS") },
                                                                 { "chord", NEEDS_TRANS ("CHORDS") }, { "melody", NEEDS_TRANS ("MEL") } };
        const int counts[] = { live.localList.drums, live.localList.bass, live.localList.chords, live.localList.melodies };
        for (int r = 0; r < 4; ++r)
            for (const auto& type : MidiClassification::getAllTypes())
                if (type.name.equalsIgnoreCase (roles[r].first))
                {
                    chips.push_back ({ TRANS (roles[r].second), counts[r], type.backgroundColour });
                    break;
                }
        b.mode = 2;
        b.total = total;
        b.referenceTitle = live.localList.sourceName;
        b.keyText = live.localList.key;
        b.counting = false;
        b.selected = 0;
        b.chips = std::move (chips);
    }
    else if (live.localList.active)
    {
        b.mode = 1;
        b.referenceTitle = live.localList.sourceName;
        b.total = total;
        b.counting = counting;
        b.selected = 0;
        b.chips.clear();
    }
    else
    {
        b.selected = getFileTable().getNumSelectedRows();
        const bool anyFolder = ! live.folderSelection.folderIds.empty() || ! live.folderSelection.folderPathPrefixes.empty();
        b.global = ! anyFolder && (live.activeCollections.empty() || live.activeCollections.front().kind == 0);
        b.sourceTitle = context.commands.perform (command::SourceTitle { live.activeCollections, live.folderSelection });
        if (b.sourceTitle.isEmpty())
            b.sourceTitle = TRANS ("All Files");
        b.mode = 0;
        b.total = total;
        b.counting = counting;
        b.searchText = live.search;
        b.referenceTitle = {};
        b.keyText = {};
        b.chips.clear();
    }
    b.repaint();
    repaintTabStrip();
    // The banner's text decides whether the filter chips share its row.
    if (auto* chips = columnFilterChips.get(); (getCenterTab() == 0) && chips != nullptr && ! chips->chips.empty() && b.getCombinedWidth() != chipsCombinedWidth)
        context.commands.perform (command::LayoutContent {});
}

int BrowseController::layoutBannerAndChips (int left, int y, int width, int bannerH, int bottom)
{
    const bool hasChips = ! columnFilterChips->chips.empty();
    const int combinedWidth = statusBanner->getCombinedWidth();
    const bool combine = hasChips && combinedWidth >= 0;
    if (statusBanner->combined != combine)
    {
        statusBanner->combined = combine;
        statusBanner->repaint();
    }
    chipsCombinedWidth = combine ? combinedWidth : -1;
    if (combine)
    {
        const int bannerW = juce::jmin (width * 45 / 100, combinedWidth, width);
        statusBanner->setBounds (left, y, bannerW, bannerH);
        columnFilterChips->setBounds (left + bannerW + 2, y, juce::jmax (width - bannerW - 4, 0), bannerH);
        return bannerH;
    }
    statusBanner->setBounds (left, y, width, bannerH);
    if (! hasChips)
    {
        columnFilterChips->setBounds ({});
        return bannerH;
    }
    const int chipsH = juce::jmin (26, juce::jmax (0, bottom - y - bannerH));
    columnFilterChips->setBounds (left + 2, y + bannerH, juce::jmax (0, width - 4), chipsH);
    return bannerH + chipsH;
}

//==== The list ===================================================================
void BrowseController::refreshFiles()
{
    if (liveModel == nullptr || liveEngine == nullptr)
        return;
    auto& fileTable = getFileTable();
    audition.setBrowsedCollectionId (
        SmartCollectionSources::browsedCollectionId (live.activeCollections, live.localList.active));
    // The rows are about to go: a comment being typed is stored first.
    if (auto* cell = dynamic_cast<FileTableModel::NotesCell*> (liveModel->editingNotesCell.get()))
        cell->saveNotes();

    if (live.localList.active)
    {
        showListOrder (false);
        liveEngine->cancelInFlight();
        edits().clearPendingTypes();
        context.commands.perform (command::CancelGalaxyScopePass {});
        getLoadingLabel().setVisible (false);
        getSearchRow().updateNoHitsOffer();
        browseSource.setPendingSelectionRow (-1);
        liveModel->clearVirtualRows();

        const std::vector<std::int64_t> ids (live.localList.resultIds.begin(), live.localList.resultIds.end());
        auto rows = rowsReadWithList.empty() ? library.getBrowseRowsByIds (ids) : rowsInIdOrder (ids, std::exchange (rowsReadWithList, {}));
        if (! live.localList.preserveOrder)
        {
            // Sorted before the column filters, so a filter only hides members: files
            // gone from the library drop out, filtered ones stay listed.
            SimilarityList::sortRows (rows, live.localList.scores, live.sortColumnId, live.sortForwards);
            std::vector<juce::int64> order;
            for (const auto& row : rows)
                order.push_back (row.id);
            browseSource.setLocalListOrder (std::move (order));
        }
        if (live.columnFilters.hasActiveFilters())
            rows.erase (std::remove_if (rows.begin(), rows.end(), [this] (const LibraryBrowse::BrowseRow& row)
                                        { return ! ColumnFilterEngine::passesAllColumnFilters (row, live.columnFilters); }),
                        rows.end());
        liveModel->rows().setLocalRows (std::move (rows));
        if (const auto overlay = edits().pendingOverlay())
            liveModel->rows().forEachLoadedRow (overlay);
        trimFileSelectionSilently();
        fileTable.updateContent();
        liveModel->listing.showSimilarityColumn = true;
        FileTableColumns::syncSimilarityColumn (fileTable.getHeader(), true);
        context.commands.perform (command::LayoutContent {});
        updateActiveTabTitle();
        updateStatusBanner();

        int found = -1;
        for (size_t i = 0; i < liveModel->rows().getLocalRows().size() && found < 0; ++i)
            if (liveModel->rows().getLocalRows()[i].id == live.selectedFileId)
                found = (int) i;
        if (found >= 0)
            selectRowSilently (found);
        else
            fileTable.deselectAllRows();
        fileTable.repaint();
        context.commands.perform (command::UpdateInspector {});
        context.commands.perform (command::SyncGalaxyScope {});
        return;
    }

    // The engine keeps its own copy of the collection the query narrows to.
    const auto smartCollections = library.smartCollections();
    const auto query = buildListSortedQuery (smartCollections);
    showListOrder (ranksByRelevance (query));
    edits().clearPendingTypes();
    context.commands.perform (command::CancelGalaxyScopePass {});

    liveModel->clearVirtualRows();
    liveModel->rows().setAwaitingAnswer (true);
    liveModel->listing.showSimilarityColumn = false;
    browseSource.setPendingSelectionRow (-1);
    fileTable.updateContent();
    fileTable.deselectAllRows();
    updateStatusBanner();
    context.commands.perform (command::UpdateInspector {});
    fileTable.repaint();

    // Cancels the work in flight, then dispatches, or reruns with this query once the
    // running job has ended.
    const bool filtersActive = live.columnFilters.hasActiveFilters();
    liveEngine->startQuery (query, live.columnFilters, filtersActive);
    updateActiveTabTitle();
    context.commands.perform (command::SyncGalaxyScope {});
}

void BrowseController::persistActiveBrowseSource()
{
    // Stored as the folder tree remembers its rows.
    settings.setBrowseFolderSelectedPaths (SourceTitles::selectedFolderPaths (live.folderSelection, library.getWatchedFolders()));
    if (live.activeCollections.empty())
    {
        settings.clearLastBrowseCollection();
        return;
    }
    const auto& first = live.activeCollections.front();
    settings.setLastBrowseCollection ({ first.kind, first.param, first.tempoIdx });
}

void BrowseController::showAllFilesScope()
{
    writeSourceQuietly ({}, {});
    browseSource.setSelectedFile (0, false);
    persistActiveBrowseSource();
    context.commands.perform (command::ShowAllFilesInSidebar {});
    ActivityEvent event;
    event.category = ActivityCategory::Browse;
    event.name = "search.fallback_all";
    event.message = "Searched all files";
    QuilloActivity::dispatch (event);
    refreshFiles();
}

//==== The tabs ===================================================================
void BrowseController::restoreBrowseTabs()
{
    const auto activeValue = settings.getValue ("activeBrowseTab", 0);
    const int savedActive = activeValue.isInt() || activeValue.isInt64() || activeValue.isDouble() ? (int) juce::jlimit (-1.0e6, 1.0e6, (double) activeValue) : 0;
    const auto smartCollections = library.smartCollections();
    auto restored = BrowseTabs::restore (settings.getBrowseTabs(), savedActive, &smartCollections, watchedFolders());
    tabs = std::move (restored.tabs);
    activeTab = restored.activeIndex;
    tabsFromSaved = restored.fromSaved;
}

void BrowseController::activateRestoredTab()
{
    for (auto& tab : tabs)
    {
        auto resources = createTabResources (tab);
        tab->model = std::move (resources.model);
        tab->engine = std::move (resources.engine);
    }
    auto& tab = *tabs[(size_t) activeTab];
    liveModel = std::move (tab.model);
    liveEngine = std::move (tab.engine);
    publishShownList();
    restoreLiveFromTab (tab);
    getFileTable().setModel (liveModel.get());
}

// The new tab always becomes the active one; returns its index.
int BrowseController::addTab (std::shared_ptr<TabState> tab, bool)
{
    auto resources = createTabResources (tab);
    tab->model = std::move (resources.model);
    tab->engine = std::move (resources.engine);
    tabs.push_back (std::move (tab));
    const int index = (int) tabs.size() - 1;
    switchToTab (index);
    repaintTabStrip();
    QuilloLog::write ("S4b2: addTab idx " + juce::String (index) + " (activated)");
    return index;
}

void BrowseController::switchToTab (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) tabs.size()) || index == activeTab)
        return;

    // A tab left one switch ago stops loading now.
    for (int i = 0; i < (int) tabs.size(); ++i)
        if (i != activeTab && i != index && tabs[(size_t) i]->engine != nullptr && tabs[(size_t) i]->engine->isRunning())
            tabs[(size_t) i]->engine->cancelJobs();

    if (juce::isPositiveAndBelow (activeTab, (int) tabs.size()))
    {
        auto& old = *tabs[(size_t) activeTab];
        saveLiveIntoTab (old);
        old.model = std::move (liveModel);
        old.engine = std::move (liveEngine);
    }

    activeTab = index;
    auto& tab = *tabs[(size_t) activeTab];
    liveModel = std::move (tab.model);
    liveEngine = std::move (tab.engine);
    publishShownList();
    restoreLiveFromTab (tab);

    auto& fileTable = getFileTable();
    fileTable.setSelectedRows ({}, juce::dontSendNotification);
    liveModel->listing.similarityScores = &live.localList.scores;
    liveModel->header = &fileTable.getHeader();
    if (fileTable.getModel() != liveModel.get())
    {
        fileTable.setModel (liveModel.get());
        fileTable.updateContent();
    }

    applyTabStateToUi();

    if (liveModel->getNumRows() > 0)
    {
        fileTable.updateContent();
        fileTable.getVerticalScrollBar().setCurrentRangeStart (fileTable.getRowHeight() * (double) tab.scrollRow);
        fileTable.getViewport()->setViewPosition (fileTable.getViewport()->getViewPositionX(), fileTable.getRowHeight() * tab.scrollRow);
        context.commands.perform (command::UpdateInspector {});
    }
    else if (liveEngine->isRunning())
    {
        getLoadingLabel().setText (TRANS ("Loading..."), juce::dontSendNotification);
        getLoadingLabel().setVisible (true);
        getLoadingLabel().toFront (false);
        getSearchRow().updateNoHitsOffer();
    }
    else
    {
        refreshFiles();
    }

    repaintTabStrip();
    persistBrowseTabs();
    QuilloLog::write ("S4b1: switched to tab " + juce::String (index));
}

// Never the last tab; the neighbour becomes active when the active tab closes.
void BrowseController::closeTab (int index)
{
    if (tabs.size() <= 1 || ! juce::isPositiveAndBelow (index, (int) tabs.size()))
        return;
    if (index == activeTab)
        switchToTab (index == 0 ? 1 : index - 1);

    auto closed = tabs[(size_t) index];
    closed->cancel->store (true);
    if (closed->engine != nullptr)
        closed->engine->closeTab();
    tabs.erase (tabs.begin() + index);
    if (activeTab > index)
        --activeTab;
    repaintTabStrip();
    persistBrowseTabs();
    QuilloLog::write ("S4b1: closed tab " + juce::String (index));
}

void BrowseController::saveLiveIntoTab (TabState& tab)
{
    static_cast<BrowseLiveState&> (tab) = live;
    if (liveModel != nullptr)
    {
        tab.randomSetActive = liveModel->listing.randomSetActive;
        tab.randomSetReferenceId = liveModel->listing.randomSetReferenceId;
    }
    auto& fileTable = getFileTable();
    const int rowHeight = juce::jmax (1, fileTable.getRowHeight());
    tab.scrollRow = fileTable.getViewport()->getViewPositionY() / rowHeight;
    const auto smartCollections = library.smartCollections();
    tab.title = BrowseTabs::titleFor (tab, &smartCollections, false, watchedFolders());
}

void BrowseController::restoreLiveFromTab (TabState& tab)
{
    browseSource.restore (tab);
    audition.setBrowsedCollectionId (
        SmartCollectionSources::browsedCollectionId (live.activeCollections, live.localList.active));
    if (liveModel != nullptr)
    {
        liveModel->listing.randomSetActive = tab.randomSetActive;
        liveModel->listing.randomSetReferenceId = tab.randomSetReferenceId;
    }
}

void BrowseController::updateActiveTabTitle()
{
    if (! juce::isPositiveAndBelow (activeTab, (int) tabs.size()))
        return;
    TabState probe;
    static_cast<BrowseLiveState&> (probe) = live;
    const auto smartCollections = library.smartCollections();
    const auto title = BrowseTabs::titleFor (probe, &smartCollections, false, watchedFolders());
    if (title != tabs[(size_t) activeTab]->title)
    {
        tabs[(size_t) activeTab]->title = title;
        repaintTabStrip();
    }
}

void BrowseController::persistBrowseTabs()
{
    if (! juce::isPositiveAndBelow (activeTab, (int) tabs.size()))
        return;
    saveLiveIntoTab (*tabs[(size_t) activeTab]);
    std::vector<QuilloSettings::BrowseTabPersisted> saved;
    for (const auto& tab : tabs)
        saved.push_back (BrowseTabs::toPersisted (*tab));
    settings.setBrowseTabs (saved);
    settings.setValue ("activeBrowseTab", activeTab);
}

void BrowseController::reorderTab (int from, int to)
{
    if (! BrowseTabs::reorder (tabs, activeTab, from, to))
        return;
    repaintTabStrip();
    persistBrowseTabs();
    QuilloLog::write ("S4c: reordered tab " + juce::String (from) + " -> " + juce::String (to));
}

// A new tab on one collection ("All Files" for kind 0), made active.
void BrowseController::openInNewTab (const ActiveCollection& collection)
{
    auto tab = std::make_shared<TabState>();
    if (collection.kind != 0)
        tab->activeCollections = { collection };
    tab->sortColumnId = 2;
    tab->sortForwards = true;
    const auto smartCollections = library.smartCollections();
    tab->title = BrowseTabs::titleFor (*tab, &smartCollections);
    addTab (std::move (tab), true);
}

} // namespace quillo::ui
