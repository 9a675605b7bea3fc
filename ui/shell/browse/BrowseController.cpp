// The browse list's controller: its wiring to the window's session, the centre's
// building and layout, the list's passes and its selection; each branch hands over to
// its collaborator.
#include "ui/shell/browse/BrowseController.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "app/log/ScopedTiming.h"
#include "app/settings/QuilloSettings.h"
#include "core/collections/FlexibleCollectionManager.h"
#include "library/browse/BrowseQueryEngine.h"
#include "library/browse/BrowseQueryService.h"
#include "library/browse/BrowseSqlBuilder.h"
#include "master/libraryops/GenreDefinitionChanges.h"
#include "ui/browse/BrowseQueryBuilding.h"
#include "ui/browse/BrowseTabStrip.h"
#include "ui/browse/ColumnFilterChipsBar.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableCells.h"
#include "ui/browse/FileTableModel.h"
#include "ui/browse/FilterableBrowseHeader.h"
#include "ui/browse/StatusBanner.h"
#include "ui/controller/LearnPillsOverlay.h"
#include "ui/notes/BrowserLaunchMode.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/BrowseSource.h"
#include "ui/session/ControllerInputPort.h"
#include "ui/session/GridPort.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/OutputPort.h"
#include "ui/session/ToolSettingsPort.h"
#include "ui/session/AuditionCommands.h"
#include "ui/session/BrowseCommands.h"
#include "ui/session/DetailRollCommands.h"
#include "ui/session/DrawerCommands.h"
#include "ui/session/GalaxyCommands.h"
#include "ui/session/HeaderCommands.h"
#include "ui/session/KeyCommands.h"
#include "ui/session/SidebarCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowEvents.h"
#include "ui/session/WindowModel.h"
#include "ui/shell/browse/BrowseEdits.h"
#include "ui/shell/browse/BrowseTabEngines.h"
#include "ui/shell/browse/BrowseTabSet.h"
#include "ui/shell/browse/CenterTabStrip.h"
#include "ui/shell/browse/ContentOverlays.h"
#include "ui/shell/browse/FileDrags.h"
#include "ui/shell/browse/FileMenuEdits.h"
#include "ui/shell/browse/FileTableLayout.h"
#include "ui/shell/browse/ListBanner.h"
#include "ui/shell/browse/ListFileMenu.h"
#include "ui/shell/browse/BrowseQueryUpkeep.h"
#include "ui/shell/browse/ListSelection.h"
#include "ui/shell/browse/LocalListView.h"
#include "ui/shell/browse/SearchRowController.h"
#include "ui/shell/browse/StoredTransposeEdits.h"
#include "ui/shell/browse/TypeMenu.h"
#include "ui/shell/files/ChangedCopies.h"
#include "ui/shell/frame/EditorLayout.h"
#include "ui/shell/galaxy/GalaxyScope.h"
#include "ui/smartcollections/SmartCollectionSources.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/QuilloLookAndFeel.h"

#include <algorithm>
#include <type_traits>

namespace quillo::ui
{
// Collaborators are created so that each exists before another takes a reference to it:
// pendingEdits before localLists, localLists before tabSet, tabSet before tabEngines. The
// callbacks capture this and read the pointers when they run, which lets them name parts that do
// not exist yet. None of them may therefore fire before its target is built: the table, search row
// and banner come only with buildListArea().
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
      queryService (std::make_unique<BrowseQueryService>()),
      browseSource (sourceToUse),
      live (sourceToUse.get()),
      pendingEdits (std::make_unique<BrowseEdits> (context, sourceToUse, *queryService,
                                                   BrowseEdits::List { [this] { refreshTable(); }, [this] { refreshFiles(); },
                                                                       [this] { return listGeneration(); }, [this] { skipNextListRefresh(); } })),
      fileMenuEdits (std::make_unique<FileMenuEdits> (context))
{
    // Read ahead of the user's first search, while the window comes up.
    queryService->warmUp (library.getDatabaseFile());
    copies = std::make_unique<ChangedCopies> (context);
    selection = std::make_unique<ListSelection> (context, browseSource, [this] { updateStatusBanner(); });
    transposes = std::make_unique<StoredTransposeEdits> (context, browseSource, [this] { refreshTable(); });
    typeMenu = std::make_unique<TypeMenu> (context, browseSource, *pendingEdits);
    drags = std::make_unique<FileDrags> (context, browseSource, *copies);
    localLists = std::make_unique<LocalListView> (context, browseSource, *pendingEdits,
                                                  LocalListView::List { [this] { setActiveCenterTab (0); }, [this] { refreshFiles(); } });
    // The first callback goes through tabEngines, which is created just below because it needs
    // *tabSet itself. The two depend on each other, and the late lookup in the lambda breaks the
    // circle; tabSet must not create tab resources before tabEngines is set.
    tabSet = std::make_unique<BrowseTabSet> (context, browseSource, *localLists,
                                             BrowseTabSet::List { [this] (std::shared_ptr<TabState> tab) { return tabEngines->createTabResources (std::move (tab)); },
                                                                  [this] { applyTabStateToUi(); }, [this] { refreshFiles(); },
                                                                  [this]
                                                                  {
                                                                      loadingLabel.setText (TRANS ("Loading..."), juce::dontSendNotification);
                                                                      loadingLabel.setVisible (true);
                                                                      loadingLabel.toFront (false);
                                                                      searchRow->updateNoHitsOffer();
                                                                  } });
    tabEngines = std::make_unique<BrowseTabEngines> (context, browseSource, *queryService, *pendingEdits, *tabSet, *selection, loadingLabel,
                                                     BrowseTabEngines::List { [this] { noteFileListActivity(); },
                                                                              [this] { searchRow->updateNoHitsOffer(); },
                                                                              [this] { updateStatusBanner(); },
                                                                              [this] (FileTableModel& model) { wireFileActions (model); } });
    fileMenu = std::make_unique<ListFileMenu> (context, browseSource, *fileMenuEdits, *copies, *transposes,
                                               ListFileMenu::List { [this] (juce::int64 id) { revealFileInList (id); },
                                                                    [this] (juce::int64 id, int mode) { findSimilarInList (id, mode); },
                                                                    [this] (juce::int64 id) { createRandomSetInList (id); } });
    commandHandlers.push_back (context.commands.handle<command::RevealInLibrary> ([this] (const auto& c) { revealFileInList (c.fileId); }));
    handleCommands();
    followPoll (context.events);
    sourceSubscription = browseSource.changed.subscribe ([this] (const BrowseSourceChange& change) { followSourceChange (change.what); });
}

// The source is held by reference and was given raw pointers to the live model and the table in
// buildFileTable(). They are taken back here, before the members they point to are destroyed.
BrowseController::~BrowseController() { browseSource.showList (nullptr, nullptr); }

//==== The verbs the browse area does =============================================
template <typename Command, typename Handler>
void BrowseController::handleWhileOpen (Handler handler)
{
    using Result = typename CommandResult<Command>::type;
    // Wraps the handler so that the closing check stands in one place. The return type comes from
    // CommandResult, so the wrapper returns exactly what the command promises, and the stored
    // registration keeps the handler alive with the controller.
    commandHandlers.push_back (context.commands.handle<Command> ([this, handler = std::move (handler)] (const Command& c) -> Result
    {
        // A closing window's teardown asks nothing of the list any more.
        if (context.isClosing())
        {
            // Chosen at compile time, because a void command has no value to give back. Other
            // commands answer with a value-initialised result, such as zero, false or a null
            // pointer, and their callers must cope with that while the window closes.
            if constexpr (std::is_void_v<Result>)
                return;
            else
                return Result {};
        }
        return handler (c);
    }));
}

// Called from the constructor, before the search row and the table exist. The handlers look up
// their collaborators when a command arrives, so commands that touch the search row or the table
// must not be performed before buildListArea() has run.
void BrowseController::handleCommands()
{
    handleWhileOpen<command::RateFile> ([this] (const auto& v) { pendingEdits->onRatingEdited (v.fileId, v.stars); });
    handleWhileOpen<command::LoopAxisBeats> ([this] (const auto& v) { return copies->loopExportAxisBeats (v.fileId, v.path, nullptr); });
    handleWhileOpen<command::InSimilarityOrRandomMode> ([this] (const auto&) { return localLists->shown(); });
    handleWhileOpen<command::RevealFileWhenListArrives> ([this] (const auto& v) { browseSource.setPendingReveal (v.fileId); });
    handleWhileOpen<command::OpenInNewTab> ([this] (const auto& v) { openInNewTab (v.collection); });
    handleWhileOpen<command::AddTab> ([this] (const auto& v) { addTab (v.tab, true); });
    handleWhileOpen<command::OpenAddedFoldersInNewTab> ([this] (const auto& v) { openAddedFoldersInNewTab (v.rootIds); });
    handleWhileOpen<command::AddTransposeMenu> ([this] (const auto& v) { addTransposeMenu (*v.menu); });
    handleWhileOpen<command::RequestBulkTranspose> ([this] (const auto& v)
    { requestBulkTranspose (v.fileIds, (TransposeAction) v.action, v.folderName); });
    handleWhileOpen<command::ClearGenre> ([this] (const auto& v) { fileMenuActions().clearGenre (v.fileIds); });
    handleWhileOpen<command::SetGenre> ([this] (const auto& v) { fileMenuActions().setGenre (v.fileIds, v.genre); });
    handleWhileOpen<command::ListQueryRunning> ([this] (const auto&) { return tabSet->activeQueryRunning(); });
    handleWhileOpen<command::LastFileListActivityMs> ([this] (const auto&) { return getLastFileListActivityMs(); });
    handleWhileOpen<command::ClearSearch> ([this] (const auto&) { clearSearch(); });
    handleWhileOpen<command::FollowDefinitionChange> ([this] (const auto& v) { followDefinitionChange (v.change); });
    handleWhileOpen<command::StepListSelection> ([this] (const auto& v) { selection->stepListSelection (v.action); });
    handleWhileOpen<command::TransposeSelectedFile> ([this] (const auto& v) { transposeSelectedFile (v.octaves, v.semitones); });
    handleWhileOpen<command::DropRecentQueries> ([this] (const auto&) { dropRecentQueries(); });
    handleWhileOpen<command::RateFiles> ([this] (const auto& v) { pendingEdits->rateFiles (v.fileIds, v.stars); });
    handleWhileOpen<command::SetLiveTyping> ([this] (const auto& v) { searchRow->setLiveTyping (v.on); });
    handleWhileOpen<command::CancelQueriesForImport> ([this] (const auto&) { tabSet->cancelForImport(); });
    handleWhileOpen<command::DrainQueriesForImport> ([this] (const auto&) { return drainQueriesForSwap (queryService.get()); });
    handleWhileOpen<command::ListFooterState> ([this] (const auto&)
    {
        // Without a live model the total reads 0, and the leading flag is false, so the receiver
        // can tell a missing list from an empty one.
        const auto* liveModel = getLiveModel();
        return command::ListFooterState::Shown { liveModel != nullptr, liveModel != nullptr ? liveModel->rows().getTotal() : 0, loadingLabel.isVisible(),
                                                 browserNoticeText };
    });
    handleWhileOpen<command::SelectFollowedRow> ([this] (const auto& v) { selection->selectFollowedRow (v.fileId, v.row); });
    handleWhileOpen<command::SelectGalaxyPick> ([this] (const auto& v) { selection->selectGalaxyPick (v.fileId); });
    // The command carries pointers, and the query is narrowed in place. Both pointers are
    // dereferenced without a test, so the sender must set them and keep their targets alive during
    // the call.
    handleWhileOpen<command::NarrowQueryToCollection> ([this] (const auto& v) { applyOneCollectionToQuery (v.collection, *v.smartCollections, *v.query); });
    handleWhileOpen<command::ShowAllFilesScope> ([this] (const auto&) { showAllFilesScope(); });
    handleWhileOpen<command::ShowFileMenu> ([this] (const auto& v) { fileMenu->show (v.items, v.screenPos, v.fromGalaxy); });
    handleWhileOpen<command::StartLibraryFileDrag> ([this] (const auto& v) { drags->startLibraryFileDrag (v.fileId, v.path, *v.source); });
    handleWhileOpen<command::SelectListRow> ([this] (const auto& v) { return selectLibraryFileRow (v.row); });
    handleWhileOpen<command::MoveStoredTranspose> ([this] (const auto& v) { applyStoredTransposeDelta (v.fileId, v.octaves, v.semitones); });
    handleWhileOpen<command::InstallLibraryEditCallbacks> ([this] (const auto&) { edits().wireLibraryEditCallbacks(); });
    handleWhileOpen<command::DescribeFile> ([this] (const auto& v) { edits().writeDescription (v.fileId, v.text); });
    handleWhileOpen<command::PendingDescriptions> ([this] (const auto&) { return &edits().getPendingDescriptions(); });
}

// Turns a change of the source into the list's reaction. A new source is persisted, loses its
// selection and is queried again; an amended one is only persisted, so the rows stay as they are.
// Other kinds of change pass without effect here.
void BrowseController::followSourceChange (BrowseSourceChange::What what)
{
    using What = BrowseSourceChange::What;
    // While writeSourceQuietly() runs, the method that called it does the persisting and
    // refreshing itself. Reacting here as well would query twice and drop the selection.
    if (writingSource || context.isClosing())
        return;
    if (what == What::source)
    {
        persistActiveBrowseSource();
        // A source chosen outside the galaxy also ends the selection made in it.
        browseSource.setSelectedFile (0, false);
        // The local list is left before the refresh, because refreshFiles() picks its branch by
        // live.localList.active.
        clearSimilarity();
        refreshFiles();
    }
    else if (what == What::sourceAmended)
        persistActiveBrowseSource();
}

// For methods that change the source and then carry out the follow-up steps in their own order,
// such as revealFileInList() and showAllFilesScope(). They must persist and refresh afterwards,
// since followSourceChange() stays silent.
void BrowseController::writeSourceQuietly (std::vector<ActiveCollection> collections, FolderSelection folders)
{
    // The setter puts the old flag back when the scope ends, even on an early exit. It mutes
    // notices raised during setSource() and no later ones.
    const juce::ScopedValueSetter<bool> own (writingSource, true);
    browseSource.setSource (std::move (collections), std::move (folders));
}

// Each share of a tick is its own subscription, in the order the tick runs them.
void BrowseController::followPoll (WindowEvents& events)
{
    // The background scan timer holds off while any tab's query runs.
    pollSubscriptions.push_back (events.tick.subscribe ([this] (const PollTick&)
    {
        if (tabSet->anyQueryRunning())
            library.stampActivity();
    }));
    pollSubscriptions.push_back (events.libraryWorkChanged.subscribe ([this] (const LibraryWork& work)
    {
        // The subscription is made in the constructor, before buildSearchRow() has run, so a scan
        // notice can arrive while there is no row.
        if (searchRow != nullptr)
            searchRow->followScan (work.scanning);
    }));
    pollSubscriptions.push_back (events.slowTick.subscribe ([this] (const PollTick&) { updateLearnPills(); }));
    // A closing window's teardown asks nothing of the list any more.
    pollSubscriptions.push_back (events.sourcesChanged.subscribe ([this] (const SourcesChange& change)
    {
        if (change.what == SourcesChange::What::content && ! context.isClosing())
            refreshFiles();
    }));
    pollSubscriptions.push_back (events.controllerChanged.subscribe ([this] (const ControllerChange& change)
    {
        if (change.what == ControllerChange::What::calloutShown && ! context.isClosing())
            updateLearnPills();
    }));
    pollSubscriptions.push_back (events.listChanged.subscribe ([this] (const ListChange& change)
    {
        if (change.what == ListChange::What::marks && ! context.isClosing())
            getFileTable().repaint();
    }));
    // The welcome text is painted over the content, where the table sits.
    pollSubscriptions.push_back (events.slowTick.subscribe ([this] (const PollTick&)
    {
        // The flag is compared first so that a slow tick costs a repaint only when the welcome
        // text has to appear or go.
        if (fileTable == nullptr || welcomeShown() == wasWelcomeShown())
            return;
        if (auto* content = fileTable->getParentComponent())
            content->repaint (fileTable->getBounds());
    }));
}

// Empties the field without notifying its listeners, then the stored search, then any refresh
// still waiting to run for the old text. It starts no query: a caller that wants the rows to
// follow has to refresh the list itself.
void BrowseController::clearSearch()
{
    searchRow->getSearchField().setText ({}, juce::dontSendNotification);
    browseSource.setSearch ({});
    browseSource.setSearchRefreshPending (false);
    searchRow->updateSearchControls();
}

// Carries renamed and deleted genres and collections into the active source. It works on a copy,
// applies the renames first, so the deletions are matched against the new names, and writes the
// result back in one step. It does not start a query itself.
void BrowseController::followDefinitionChange (const quillo::master::RemoteDefinitionChange& change)
{
    auto collections = live.activeCollections;
    for (auto& active : collections)
        if (active.kind == ActiveCollection::Kind::Genre)
            for (const auto& [oldName, newName] : change.renamedGenres)
                if (active.param == oldName)
                {
                    active.param = newName;
                    // One rename for each entry. With the pairs A to B and B to C in that order,
                    // an entry A must end as B; without the break the loop would carry it on to C.
                    break;
                }
    const auto before = collections.size();
    std::erase_if (collections, [&change] (const ActiveCollection& c)
    {
        return (c.kind == ActiveCollection::Kind::Genre && change.deletedGenres.contains (c.param))
               || (c.kind == ActiveCollection::Kind::Flexible && change.deletedCollectionIds.contains (c.param));
    });
    // Renames leave the size alone, so a difference means that an entry was deleted. A pure rename
    // therefore returns early and keeps the selected file.
    const bool removed = collections.size() != before;
    // Stored as the library now names it.
    browseSource.amendSource (std::move (collections), live.folderSelection);
    if (! removed)
        return;
    browseSource.setSelectedFile (0, live.selectionFromGalaxy);
    fileTable->deselectAllRows();
}

void BrowseController::transposeSelectedFile (int octaves, int semitones)
{
    // An id of 0 or below means that there is no target, and the call then does nothing. The
    // active centre tab is passed along because it takes part in choosing the file.
    if (const auto id = transposeTargetFileId (browseSource.centreTab(), getLiveModel(), *fileTable); id > 0)
        applyStoredTransposeDelta (id, octaves, semitones);
}

void BrowseController::dropRecentQueries()
{
    // Drops just the cached id lists whose key the predicate marks as depending on recent files;
    // the other cached results stay usable. dropResultsForLibraryChange() is the one that clears
    // the whole id cache.
    if (queryService != nullptr)
        queryService->dropIdsWhere (isRecentDependentQueryKey);
}

void BrowseController::updateLearnPills()
{
    if (learnPills != nullptr)
        learnPills->updateVisibility();
}

//==== The window's steps ==========================================================
void BrowseController::showPatternsWhenReady (NotePatternCache& cache)
{
    // The cache keeps a callback that captures this, so it must not deliver patterns after the
    // controller is gone. The table is repainted first, then the selection, the pattern listeners,
    // the drawer and a waiting roll navigation are told.
    cache.onPatternReady = [this]
    {
        if (context.isClosing())
            return;
        fileTable->repaint();
        context.model.selection().rowChanged();
        context.events.patternsChanged.raise (PatternChange { PatternChange::What::drawn });
        context.commands.perform (command::DrawerPatternsReady {});
        context.commands.perform (command::CompleteRollNavigation {});
    };
}

void BrowseController::showFirstTabs (bool& lastFileRestored)
{
    // The restored name is settled before the state is shown. applyTabStateToUi() uses the table,
    // the search row and the filter control without testing them, so the list area has to be built
    // by now.
    tabSet->nameRestored (lastFileRestored);
    applyTabStateToUi();
}

bool BrowseController::dropResultsForLibraryChange()
{
    // The skip flag does not spare the caches: cached ids and tab results are dropped either way,
    // since they describe the old library. The flag is handed back for the caller to act on.
    const bool skipFiles = takeSkipNextFileRefresh();
    if (queryService != nullptr)
        queryService->clearIdCache();
    tabSet->dropResultsForLibraryChange();
    return skipFiles;
}

void BrowseController::closeTabEngines()
{
    // The engines are closed first, then the table lets go of its model. A JUCE table keeps a
    // plain pointer to its model, so it must be detached before that model is destroyed, or a late
    // repaint would read freed memory.
    tabSet->closeEngines();
    fileTable->setModel (nullptr);
}

void BrowseController::stopQueryService()
{
    if (queryService == nullptr)
        return;
    const QuilloLog::ScopedTiming timing ("editor-dtor queryService shutdown");
    // Both pools drop their waiting jobs and ask the running ones to stop. The query pool is
    // waited for up to 2000 ms, while -1 waits for the page pool without a limit, so this call can
    // block the window's teardown.
    queryService->getQueryPool().removeAllJobs (true, 2000);
    queryService->getPagePool().removeAllJobs (true, -1);
}

// Uses the millisecond counter, not the wall clock, so a change of the system time cannot disturb
// it. Readers must compare it with the same counter.
void BrowseController::noteFileListActivity() noexcept { lastFileListActivityMs = juce::Time::getMillisecondCounterHiRes(); }

AuditionLaunchMode BrowseController::launchMode() const { return browserAuditionLaunchMode (audition); }

int BrowseController::listGeneration() const noexcept { return tabSet->listGeneration(); }

void BrowseController::refreshTable()
{
    // updateContent() makes the table ask for the row count again; the repaint is needed as well,
    // because rows whose number did not change would otherwise keep showing their old content.
    fileTable->updateContent();
    fileTable->repaint();
}

//==== The centre ==================================================================
void BrowseController::buildListArea (juce::Component& content, QuilloLookAndFeel& filterLookAndFeel, bool liveTyping)
{
    // The order matters: buildStatusAndTabs() dereferences columnFilterChips, which
    // buildFileTable() creates by way of buildColumnFilters(). The search row comes first, and its
    // callbacks test for or tolerate parts that follow later.
    buildSearchRow (content, liveTyping);
    buildFileTable (content, filterLookAndFeel);
    buildStatusAndTabs (content);
}

// Needs buildListArea() before it, because it writes to the search row and activates a tab whose
// effects reach the table.
void BrowseController::buildCentreSwitch (juce::Component& content)
{
    centerTabStrip = std::make_unique<CenterTabStrip>();
    centerTabStrip->getActiveIndex = [this] { return browseSource.centreTab(); };
    centerTabStrip->onSelect = [this] (int index) { setActiveCenterTab (index); };
    content.addAndMakeVisible (*centerTabStrip);
    // Without controller input the pills are never created, which is why the other methods test
    // learnPills for null.
    if (context.controllerInput.hasControllerInput())
    {
        learnPills = std::make_unique<LearnPillsOverlay> (context.controllerInput, LearnPillsOverlay::Editor {
            [this] { return browseSource.galaxyShown(); }, [this] { return context.commands.perform (command::ControllerCalloutOpen {}); } });
        content.addChildComponent (*learnPills);
        learnPills->updateVisibility();
    }
    // The tab is activated before the search text is read from live, so the field shows the
    // restored tab's search. It is set without notification, because typing listeners would
    // otherwise treat it as new input.
    activateRestoredTab();
    searchRow->getSearchField().setText (live.search, juce::dontSendNotification);
}

void BrowseController::buildFileTable (juce::Component& content, QuilloLookAndFeel& filterLookAndFeel)
{
    fileTable = std::make_unique<FileTableBox>();
    browseSource.showList (getLiveModel(), fileTable.get());
    content.addAndMakeVisible (*fileTable);
    auto filterHeader = std::make_unique<FilterableBrowseHeader>();
    // The reference is taken before the header is moved into the table. Ownership passes to the
    // table but the object stays where it is, so funnels remains valid as long as the table keeps
    // this header.
    auto& funnels = *filterHeader;
    fileTable->setHeader (std::move (filterHeader));
    funnels.onAutoSizeColumn = [this] (int columnId) { fileTable->autoSizeColumn (columnId); };
    funnels.onAutoSizeAll = [this] { fileTable->autoSizeAllColumns(); };
    auto& header = fileTable->getHeader();
    // The columns are added before the layout object is built on the header. The title widths and
    // the fixed columns are enforced afterwards, so they have the last word over what the layout
    // set.
    FileTableColumns::addColumns (header);
    tableLayout = std::make_unique<FileTableLayout> (header, settings);
    FileTableColumns::giveTitlesTheirRoom (header);
    FileTableColumns::enforceFixedColumns (header);
    // Indexed without a range check, so the tab set must already hold a tab and a valid active
    // index when the table is built.
    auto& active = *getTabs()[(size_t) getActiveTabIndex()];
    FileTableColumns::syncSimilarityColumn (header, active.localList.active);
    // The order to use comes back from validatedSort() and is written into the tab, so that the
    // header and the tab's next query agree on column and direction.
    const auto [column, forwards] = FileTableColumns::validatedSort (header, active.localList.active);
    active.sortColumnId = column;
    active.sortForwards = forwards;
    fileTable->onKeyPress = [this] (const juce::KeyPress& key) { return context.commands.perform (command::FileTableKey { key }); };

    ColumnFilterControl::Hooks hooks;
    hooks.refreshFiles = [this] { refreshFiles(); };
    hooks.layoutContent = [this] { context.events.layoutChanged.raise (LayoutChange {}); };
    hooks.genreNames = [this]
    {
        // The set sorts the names and merges equal ones, so a genre name is offered once even when
        // several definitions share it.
        std::set<juce::String> names;
        for (const auto& genre : library.getAllGenres())
            names.insert (genre.name);
        return names;
    };
    hooks.timeSignatures = [this] { return library.getDistinctTimeSignatures(); };
    buildColumnFilters (content, settings, filterLookAndFeel, funnels, std::move (hooks));

    loadingLabel.setText (TRANS ("Loading..."), juce::dontSendNotification);
    loadingLabel.setFont (uiFont (11.0f));
    loadingLabel.setJustificationType (juce::Justification::centred);
    loadingLabel.setColour (juce::Label::textColourId, juce::Colour (0xff8a8a8a));
    content.addChildComponent (loadingLabel);
}

void BrowseController::buildSearchRow (juce::Component& content, bool liveTyping)
{
    // These callbacks run after the row is built, and some read parts that are created later. The
    // table callback, for example, gives null until buildFileTable() has run, so it must be asked
    // anew rather than kept.
    SearchRowController::Window row;
    row.source = [this]() -> BrowseSource& { return browseSource; };
    row.refreshFiles = [this] { refreshFiles(); };
    row.clearSimilarity = [this] { clearSimilarity(); };
    row.showAllFilesScope = [this] { showAllFilesScope(); };
    row.hasSize = [this] { return editor.getWidth() >= 1 && editor.getHeight() >= 1; };
    row.noHitsInputs = [this]
    {
        NoHitsInputs in;
        auto* liveModel = getLiveModel();
        in.hasModel = liveModel != nullptr;
        in.rows = liveModel != nullptr ? liveModel->getNumRows() : 0;
        in.loadingVisible = loadingLabel.isVisible();
        in.search = live.search;
        // Decides whether something besides the search text narrows the list. No folders together
        // with a lone All collection gives false; a selected folder, a path prefix or one genre
        // among the collections gives true.
        in.scopeLimited = ! live.folderSelection.folderIds.empty() || ! live.folderSelection.folderPathPrefixes.empty()
                          || std::any_of (live.activeCollections.begin(), live.activeCollections.end(),
                                          [] (const ActiveCollection& c) { return c.kind != ActiveCollection::Kind::All; });
        in.similarityOrRandomSet = localLists->shown();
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
    banner = std::make_unique<ListBanner> (content, context, browseSource, *columnFilterChips,
                                           ListBanner::List { [this]
                                                              {
                                                                  clearSimilarity();
                                                                  refreshFiles();
                                                              },
                                                              [this] (juce::int64 referenceId) { createRandomSetInList (referenceId); },
                                                              [this] { repaintTabStrip(); } });

    tabSet->buildStrip (content);
}

void BrowseController::repaintTabStrip() { tabSet->repaintStrip(); }

// Stacks the centre from top to bottom: y moves down by the height each row takes, and what is
// left goes to the list area. Heights are cut to the remaining space, so in a very low window the
// rows shrink to nothing instead of turning negative.
void BrowseController::layoutCentre (int left, int y, int mid, int space, int bottom, juce::Component& galaxyView)
{
    const bool galaxyShown = browseSource.centreTab() == 1;
    // The row is 34 high over the list and 58 over the galaxy, less when space is short. The field
    // comes out 26 high in both cases, from min (26, 34 - 8) and min (26, 58 - 8).
    const int searchH = juce::jmin (space, galaxyShown ? 58 : 34);
    using Switch = CenterTabStrip;
    const bool compactSwitch = EditorLayout::centreStripCompact (mid);
    if (centerTabStrip->compact != compactSwitch)
    {
        centerTabStrip->compact = compactSwitch;
        centerTabStrip->repaint();
    }
    const int switchW = Switch::tabWidth (compactSwitch, 0) + Switch::tabWidth (compactSwitch, 1) + 18;
    const bool switchFits = EditorLayout::centreStripShown (mid, switchW);
    // The width is split between field and switch with a gap of 6 and a margin of 8 on each side.
    // For mid 600 and a switch of 200 the field gets 600 - 16 - 200 - 6 = 378; the switch starts
    // at left + 392 and ends at left + 592. When the switch does not fit, it gets an empty
    // rectangle and the field takes mid - 16.
    const int fieldW = switchFits ? mid - 16 - switchW - 6 : mid - 16;
    centerTabStrip->setBounds (switchFits ? juce::Rectangle<int> (left + 8 + fieldW + 6, y, switchW, juce::jmin (34, searchH)) : juce::Rectangle<int>());
    searchRow->getSearchField().setBounds (left + 8, y + juce::jmin (4, searchH), juce::jmax (0, fieldW), juce::jmax (0, juce::jmin (26, searchH - 8)));
    searchRow->layoutSearchRowIcons();
    y += searchH;
    auto& browseTabStrip = tabSet->strip();
    browseTabStrip.setVisible (! galaxyShown);
    getStatusBanner().setVisible (! galaxyShown);
    if (! galaxyShown)
    {
        // With 30 pixels left above bottom, the tab strip takes 26 and the banner is offered the
        // remaining 4.
        const int stripH = juce::jmin (26, juce::jmax (0, bottom - y));
        browseTabStrip.setBounds (left, y, mid, stripH);
        y += stripH;
        const int bannerH = juce::jmin (26, juce::jmax (0, bottom - y));
        // The banner returns the height it used, which need not equal bannerH, so y must be moved
        // by the returned value.
        y += banner->layout (left, y, mid, bannerH, bottom);
    }
    else
    {
        // The filters scope the galaxy too: their chips keep a row above it.
        y += banner->layoutChipsAlone (left, y, mid, bottom);
    }

    const juce::Rectangle<int> listArea (left, y, mid, juce::jmax (0, bottom - y));
    fileTable->setBounds (listArea);
    fileTable->setVisible (! galaxyShown);
    // Starts 24 below the top of the list area and is at most 40 high, or as high as the area when
    // that is lower.
    loadingLabel.setBounds (listArea.withTrimmedTop (24).withHeight (juce::jmin (40, listArea.getHeight())));
    if (searchRow != nullptr)
        searchRow->layoutNoHitsOffer();
    // Galaxy and table share one rectangle and are shown in turn, so changing the view needs no
    // other geometry here.
    galaxyView.setBounds (listArea);
    galaxyView.setVisible (galaxyShown);
    if (learnPills != nullptr)
    {
        learnPills->setBounds (listArea);
        if (learnPills->isVisible())
            learnPills->toFront (false);
    }
}

// Switches the centre between the list and the galaxy. Any index above 0 counts as the galaxy,
// while 0 and below count as the list. Storing, logging and laying out again happen just on a real
// change.
void BrowseController::setActiveCenterTab (int index)
{
    const int target = index > 0 ? 1 : 0;
    if (target != browseSource.centreTab())
    {
        // The source is told first, because layoutCentre() and the centre strip read the tab back
        // from it when they are laid out or painted.
        browseSource.showCentreTab (target);
        settings.updateObject ([target] (juce::DynamicObject& o) { o.setProperty ("browseCenterTab", target); });
        QuilloLog::write (target == 1 ? "ui: view -> galaxy" : "ui: view -> list");
        context.commands.perform (command::GalaxyCentreShown { target == 1, true });
        context.events.layoutChanged.raise (LayoutChange {});
        editor.repaint();
        centerTabStrip->repaint();
        tabSet->repaintStrip();
        // Focus is moved after the layout notice, since JUCE gives the keyboard focus to a
        // component only while it is showing.
        if (target == 1)
            context.commands.perform (command::FocusGalaxy {});
        else
            fileTable->grabKeyboardFocus();
    }
    else
    {
        // The galaxy command is sent for an unchanged view too; its second value tells the
        // receiver that no switch took place.
        context.commands.perform (command::GalaxyCentreShown { target == 1, false });
    }
    if (learnPills != nullptr)
        learnPills->updateVisibility();
    searchRow->updateNoHitsOffer();
}

// Shows a file in its own folder: it switches to the list, empties the search, narrows the source
// to the file's parent folder and starts a query that is to bring up the row. An unknown id or an
// empty path leaves the view untouched.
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
    // A folder that is itself watched is selected by its id, any other by its path. With Midi
    // watched, a file directly in Midi selects that root, while one in Midi/Drums selects the path
    // prefix. The comparison ignores case.
    for (const auto& watched : library.getWatchedFolders())
        if (watched.folderPath.equalsIgnoreCase (folder))
        {
            folders.addRoot (watched.id);
            isRoot = true;
            break;
        }
    if (! isRoot)
        folders.folderPathPrefixes.push_back (folder);
    // Written quietly because followSourceChange() would reset the selected file and start a query
    // of its own before the steps below are done.
    writeSourceQuietly ({}, std::move (folders));
    settings.setBrowseFolderSelectedPaths ({ folder });
    persistActiveBrowseSource();
    context.commands.perform (command::ShowFolderInSidebar { folder });

    // The row does not exist yet, so the id is noted twice before the query starts: as the
    // selected file and as the reveal that waits for the list. Set after the refresh, they could
    // miss an answer that arrives at once.
    browseSource.setSelectedFile (fileId, false);
    browseSource.setPendingReveal (fileId);
    clearSimilarity();
    refreshFiles();
}

// Brings the widgets in line with the tab that is now live: sidebar, search field, sort order,
// filters, title, banner and selection. It starts no query and works with the rows the model
// already holds.
void BrowseController::applyTabStateToUi()
{
    context.commands.perform (command::ShowTabSourceInSidebar {});
    searchRow->getSearchField().setText (live.search, juce::dontSendNotification);
    searchRow->updateSearchControls();
    auto& header = fileTable->getHeader();
    header.setSortColumnId (live.sortColumnId, live.sortForwards);
    // Relevance order applies to queries only. The test on the local list comes first, so no query
    // is built for a tab that shows one.
    showListOrder (! live.localList.active && ranksByRelevance (buildListSortedQuery (library.smartCollections())));
    auto* liveModel = getLiveModel();
    if (liveModel != nullptr)
        liveModel->listing.showSimilarityColumn = live.localList.active;
    FileTableColumns::syncSimilarityColumn (header, live.localList.active);
    getColumnFilterControl().showLiveState();
    context.events.layoutChanged.raise (LayoutChange {});
    tabSet->updateActiveTitle();
    updateStatusBanner();

    // Read before the rows are deselected and written back afterwards, so that selection callbacks
    // run by deselectAllRows() cannot lose the pending row.
    const int pending = live.pendingSelectionRow;
    fileTable->deselectAllRows();
    browseSource.setPendingSelectionRow (pending);

    // A file can stand in more than one row; the topmost is taken, so rows 42 and 7 give 7. When
    // the model has no row for the file, nothing is selected, but the remembered file id stays.
    if (live.selectedFileId != 0 && liveModel != nullptr)
    {
        const auto rows = liveModel->rows().viewportRowsForFileId (live.selectedFileId);
        if (! rows.empty())
            selectRowSilently (*std::min_element (rows.begin(), rows.end()));
    }
    updateStatusBanner();
    context.model.selection().rowChanged();
    loadingLabel.setVisible (false);
    searchRow->updateNoHitsOffer();
}

void BrowseController::showListOrder (bool rankedByRelevance)
{
    auto& header = fileTable->getHeader();
    auto* look = dynamic_cast<QuilloLookAndFeel*> (&header.getLookAndFeel());
    // The mark lives in the header's look-and-feel. With one of another class there is nowhere to
    // put it, and the call does nothing.
    if (look == nullptr)
        return;
    // 0 stands for no column, as JUCE header columns may not use that id. The comparison that
    // follows saves a repaint when the mark does not change.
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

// Collects what every query of this window shares: the key display modes, the smart collections
// and the current time. buildListSortedQuery() adds the live tab's source, search and sort on top.
BrowseQueryInputs BrowseController::queryInputs (const FlexibleCollectionManager& smartCollections) const
{
    const auto [major, minor] = window.keyModesShown();
    BrowseQueryInputs inputs;
    inputs.keyShowMajor = major;
    inputs.keyShowMinor = minor;
    // Just the address is stored, so the inputs must not outlive the manager the caller passed in.
    // For this reason refreshFiles() keeps its manager in a local while it builds the query.
    inputs.smartCollections = &smartCollections;
    inputs.nowMs = juce::Time::currentTimeMillis();
    return inputs;
}

void BrowseController::applyOneCollectionToQuery (const ActiveCollection& collection, const FlexibleCollectionManager& smartCollections,
                                                  LibraryBrowse::BrowseQuery& query) const
{
    // The qualified name is needed: inside the class the plain name finds this member, which hides
    // the free function of the same name.
    quillo::ui::applyOneCollectionToQuery (collection, query, queryInputs (smartCollections));
}

// Reads the live tab's state when it is called, so a change of search, sort or source has to be
// stored before the query is built. The column filters are not part of it; refreshFiles() hands
// them to the engine separately.
LibraryBrowse::BrowseQuery BrowseController::buildListSortedQuery (const FlexibleCollectionManager& smartCollections) const
{
    auto inputs = queryInputs (smartCollections);
    inputs.collections = live.activeCollections;
    inputs.folders = live.folderSelection;
    inputs.search = live.search;
    inputs.sortColumnId = live.sortColumnId;
    inputs.sortForwards = live.sortForwards;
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
        // A clear button that is hidden or not laid out yet is passed on as an empty rectangle, so
        // the frame is not drawn around a place where nothing shows.
        const bool clearShown = clear.isVisible() && ! clear.getBounds().isEmpty();
        ContentOverlays::paintSearchButtonsFrame (g, searchRow->getSearchHistoryButton().getBounds(), clearShown ? clear.getBounds() : juce::Rectangle<int>());
    }
    // Evaluated once for both the stored flag and the painting, so the flag tells what is really
    // on the screen.
    welcomeWasShown = welcomeShown();
    if (welcomeWasShown)
        ContentOverlays::paintWelcome (g, fileTable->getBounds());
}

// Gathers the state of several areas and leaves the decision to ContentOverlays. It may be asked
// before the widgets exist, so a missing table counts as invisible with empty bounds, and a
// missing search row or pills count as not shown.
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

//==== The column filters ==========================================================
void BrowseController::buildColumnFilters (juce::Component& content, QuilloSettings& settings, QuilloLookAndFeel& filterLookAndFeel,
                                           FilterableBrowseHeader& funnels, ColumnFilterControl::Hooks hooks)
{
    // The chips bar is created first because the filter control takes a reference to it.
    // buildStatusAndTabs() later hands the same bar to the banner, which lays it out.
    columnFilterChips = std::make_unique<ColumnFilterChipsBar>();
    content.addChildComponent (*columnFilterChips);
    columnFilterControl = std::make_unique<ColumnFilterControl> (browseSource, settings, filterLookAndFeel, funnels,
                                                                 *columnFilterChips, std::move (hooks), context.lifetime);
    columnFilterControl->restore();
}

//==== The tab's local lists =======================================================
void BrowseController::findSimilarInList (std::int64_t fileId, int similarityMode) { localLists->findSimilar (fileId, similarityMode); }

void BrowseController::clearSimilarity() { localLists->leave(); }

void BrowseController::createRandomSetInList (juce::int64 referenceId) { localLists->createRandomSet (referenceId); }

//==== The table's callbacks =======================================================
void BrowseController::wireFileActions (FileTableModel& model)
{
    // Connects one tab's model with the controller. tabEngines calls it through its callback, and
    // the hooks capture this, so a model must not call them once the controller is gone.
    model.tableHooks().onRowClicked = [this] (int row, juce::ModifierKeys mods, bool isMouseUp)
    { getFileTable().selectRowsBasedOnModifierKeys (row, mods, isMouseUp); };
    model.playbackHooks().isGmDrumsPreview = [this] { return output.isAuditionDrums(); };
    model.playbackHooks().onPlayClicked = [this] (std::int64_t fileId, juce::ModifierKeys mods) { onPlayClicked (fileId, mods); };
    model.playbackHooks().onSeekRequested = [this] (std::int64_t fileId, double position) { context.commands.perform (command::SeekAudition { fileId, position }); };
    model.tableHooks().onContextMenu = [this] (int row, juce::Point<int> screenPos) { fileMenu->onFileContextMenu (row, screenPos); };
    model.tableHooks().onSortChanged = [this] (int columnId, bool forwards) { onSortChanged (columnId, forwards); };
    // The lambdas below capture this local reference by reference, which binds them to the
    // BrowseEdits object and not to the local name. They stay valid after the method returns, as
    // long as pendingEdits is not replaced.
    auto& edits = *pendingEdits;
    // Octave and semitone edits share one method; its first argument is true for octaves and false
    // for semitones.
    model.editHooks().onOctaveChanged = [&edits] (std::int64_t fileId, int value) { edits.onOffsetChanged (true, fileId, value); };
    model.editHooks().onSemitoneChanged = [&edits] (std::int64_t fileId, int value) { edits.onOffsetChanged (false, fileId, value); };
    model.editHooks().onDescriptionChanged = [&edits] (std::int64_t fileId, const juce::String& text) { edits.onDescriptionEdited (fileId, text); };
    model.editHooks().onRatingChanged = [&edits] (std::int64_t fileId, int rating, int) { edits.onRatingEdited (fileId, rating); };
    model.editHooks().onTypeCellClicked = [this] (int row, juce::Rectangle<int> area) { typeMenu->onTypeCellClicked (row, area); };
    model.editHooks().onShowTypeMenu = [this] { typeMenu->onShowTypeMenu(); };
    model.playbackHooks().onDragStarted = [this] (int row, const juce::File&, std::int64_t) { drags->startFileDrag (row); };
    model.playbackHooks().hasActiveTransform = [this] { return tools.anyToolEnabled(); };
}

// A plain click starts or stops the file. A click with Shift first switches the drums preview on
// or off and then does the same.
void BrowseController::onPlayClicked (juce::int64 fileId, juce::ModifierKeys mods)
{
    if (! mods.isShiftDown())
    {
        context.commands.perform (command::StartOrStopAudition { fileId });
        return;
    }
    // The drums preview is offered in the system synth mode alone. In another mode the click still
    // acts as a plain one, and the banner tells why the drums setting did not change.
    if (output.getOutputMode() != OutputPort::Mode::systemSynth)
    {
        context.commands.perform (command::StartOrStopAudition { fileId });
        browserNoticeText = TRANS ("Drums preview needs the Internal Synth");
        updateStatusBanner();
        return;
    }

    if (output.isAuditionDrums())
    {
        // Leaving the preview hands back the program saved on entering it.
        audition.setDrumsPreview (false, drumsPreviewSavedProgram);
    }
    else
    {
        // The current instrument is read before the preview is switched on, while the output still
        // reports the user's own choice.
        drumsPreviewSavedProgram = output.getAuditionInstrument();
        audition.setDrumsPreview (true, -1);
    }
    // Sent before the start command, so the views that follow the audition already know the new
    // drums state when the file starts.
    context.events.auditionMoved.raise (AuditionMoved { AuditionMoved::What::state });
    getFileTable().repaint();
    context.commands.perform (command::StartOrStopAudition { fileId });
}

void BrowseController::onSortChanged (int columnId, bool forwards)
{
    namespace Cells = FileTableCells;
    // These columns have no order of their own, so a click on their title leaves the sort alone.
    if (columnId == Cells::play || columnId == Cells::pattern || columnId == Cells::type || columnId == Cells::dragHandle
        || columnId == Cells::octave)
        return;
    // A local list that preserves its order must not be re-sorted; the click is dropped before
    // anything is stored.
    if (live.localList.active && live.localList.preserveOrder)
        return;
    // The header telling of the order the list already has, set to match it in code.
    if (columnId == live.sortColumnId && forwards == live.sortForwards)
        return;
    // A first click on the rating title arrives as ascending and is turned into a descending
    // request. The callback that follows has forwards false, passes this test and is stored. A
    // later click finds rating as the live column, so ascending is then accepted.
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
void BrowseController::applySelectionEffect (juce::int64 fileId) { selection->applySelectionEffect (fileId); }

void BrowseController::selectRowSilently (int row) { selection->selectRowSilently (row); }

bool BrowseController::selectLibraryFileRow (int row) { return selection->selectLibraryFileRow (row); }

//==== Dragging files out ==========================================================
bool BrowseController::filesForExternalDrop (const juce::var& description, juce::StringArray& files, bool& canMoveFiles)
{
    return drags->filesForExternalDrop (description, files, canMoveFiles);
}

//==== The Type menu ===============================================================
juce::PopupMenu BrowseController::buildTypeMenu (const juce::String& baseClassification) { return TypeMenu::build (baseClassification); }

void BrowseController::applyTypeMenuResult (const std::vector<juce::int64>& targets, int result) { typeMenu->applyResult (targets, result); }

const std::vector<juce::int64>& BrowseController::getTypeMenuTargets() const noexcept { return typeMenu->targets(); }

bool BrowseController::isTypeWritePending() const noexcept { return pendingEdits->isTypeWritePending(); }

//==== The file menu ===============================================================
FileMenuActions BrowseController::fileMenuActions() { return fileMenu->actions(); }

const std::vector<FileContextItem>& BrowseController::getLastContextMenuItems() const noexcept { return fileMenu->lastItems(); }

//==== The status banner ==========================================================
void BrowseController::updateStatusBanner()
{
    // Status updates can come in before buildStatusAndTabs() has created the banner, for instance
    // from collaborators made in the constructor, and are then ignored.
    if (banner != nullptr)
        banner->update();
}

// Dereferences the banner without a test, unlike updateStatusBanner(), so it may be called only
// after buildStatusAndTabs().
StatusBanner& BrowseController::getStatusBanner() const noexcept { return banner->banner(); }

//==== Stored transpose ===========================================================
void BrowseController::applyStoredTransposeDelta (juce::int64 fileId, int octaveDelta, int semitoneDelta)
{
    transposes->applyDelta (fileId, octaveDelta, semitoneDelta);
}

void BrowseController::addTransposeMenu (juce::PopupMenu& menu) { transposes->addMenu (menu); }

void BrowseController::requestBulkTranspose (std::vector<std::int64_t> fileIds, TransposeAction action, juce::String folderName)
{
    transposes->request (std::move (fileIds), action, std::move (folderName));
}

void BrowseController::runBulkTranspose (std::vector<std::int64_t> fileIds, TransposeAction action) { transposes->run (std::move (fileIds), action); }

TransposeCoalescer* BrowseController::getTransposeCoalescer() const noexcept { return transposes->coalescer(); }
void BrowseController::commitPendingTransposes() { transposes->commitPending(); }

//==== The list ===================================================================
void BrowseController::refreshFiles()
{
    // The one entry point for filling the list again. It takes one of two ways: a local list is
    // shown from what the tab holds, while anything else empties the rows and starts a query.
    // Without a live model or engine there is no tab to fill, and it returns.
    auto* liveModel = getLiveModel();
    auto* liveEngine = getLiveEngine();
    if (liveModel == nullptr || liveEngine == nullptr)
        return;
    auto& fileTable = getFileTable();
    audition.setBrowsedCollectionId (
        SmartCollectionSources::browsedCollectionId (live.activeCollections, live.localList.active));
    // The rows are about to go: a comment being typed is stored first.
    liveModel->saveOpenNotes();

    if (live.localList.active)
    {
        showListOrder (false);
        // A query still running for this tab is cancelled first, so that its late answer cannot
        // replace the rows of the local list.
        liveEngine->cancelInFlight();
        getLoadingLabel().setVisible (false);
        getSearchRow().updateNoHitsOffer();
        localLists->show (*liveModel, fileTable, [this] (int selected) { localListShown (selected); });
        return;
    }

    // The engine keeps its own copy of the collection the query narrows to.
    const auto smartCollections = library.smartCollections();
    const auto query = buildListSortedQuery (smartCollections);
    showListOrder (ranksByRelevance (query));
    edits().clearPendingTypes();
    context.commands.perform (command::CancelGalaxyScopePass {});

    // The old rows go before the query starts, so the table does not offer files of the previous
    // source meanwhile. The awaiting mark is set along with it, because the list is empty now
    // without the query having answered.
    liveModel->clearVirtualRows();
    liveModel->rows().setAwaitingAnswer (true);
    liveModel->listing.showSimilarityColumn = false;
    // A row number kept from the old rows would point at some other file in the new ones.
    browseSource.setPendingSelectionRow (-1);
    fileTable.updateContent();
    fileTable.deselectAllRows();
    updateStatusBanner();
    context.model.selection().rowChanged();
    fileTable.repaint();

    // Cancels the work in flight, then dispatches, or reruns with this query once the
    // running job has ended.
    const bool filtersActive = live.columnFilters.hasActiveFilters();
    liveEngine->startQuery (query, live.columnFilters, filtersActive);
    tabSet->updateActiveTitle();
    // Raised once the query has been handed over, not when its rows are there. Listeners must not
    // expect the new files in the model at this point.
    context.events.listChanged.raise (ListChange { ListChange::What::refreshed });
}

// The last step of the local list branch in refreshFiles(), run once the rows are in place. A
// negative row means that there is nothing to select, and an old selection is then cleared instead
// of being left on an unrelated row.
void BrowseController::localListShown (int selected)
{
    auto& fileTable = getFileTable();
    tabSet->updateActiveTitle();
    updateStatusBanner();
    if (selected >= 0)
        selectRowSilently (selected);
    else
        fileTable.deselectAllRows();
    fileTable.repaint();
    context.model.selection().rowChanged();
    context.events.listChanged.raise (ListChange { ListChange::What::refreshed });
}

void BrowseController::persistActiveBrowseSource()
{
    // Stored as the folder tree remembers its rows.
    settings.setBrowseFolderSelectedPaths (SourceTitles::selectedFolderPaths (live.folderSelection, library.getWatchedFolders()));
    // An empty set removes the stored collection; otherwise the next start would come back to one
    // the user has left.
    if (live.activeCollections.empty())
    {
        settings.clearLastBrowseCollection();
        return;
    }
    // Folders are stored in full, but of the collections just the first is. With two genres
    // active, the second is not written here.
    const auto& first = live.activeCollections.front();
    settings.setLastBrowseCollection ({ ActiveCollection::storedKind (first.kind), first.param, first.tempoIdx });
}

// Widens the scope to the whole library after a search, keeping the search text. The source is
// written quietly and persisted here, so that one refresh at the end is enough; going through
// followSourceChange() would start a second one.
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
void BrowseController::restoreBrowseTabs() { tabSet->restore(); }

void BrowseController::activateRestoredTab() { tabSet->activateRestored(); }

bool BrowseController::tabsRestoredFromSaved() const noexcept { return tabSet->restoredFromSaved(); }

// Takes over the tab's shared pointer and returns what the tab set's add() gives back.
int BrowseController::addTab (std::shared_ptr<TabState> tab, bool) { return tabSet->add (std::move (tab)); }

void BrowseController::switchToTab (int index) { tabSet->switchTo (index); }

void BrowseController::closeTab (int index) { tabSet->close (index); }

void BrowseController::persistBrowseTabs() { tabSet->persist(); }

void BrowseController::openInNewTab (const ActiveCollection& collection) { tabSet->openInNewTab (collection); }

void BrowseController::openAddedFoldersInNewTab (const std::vector<juce::int64>& rootIds) { tabSet->openAddedFolders (rootIds); }

BrowseTabStrip& BrowseController::getBrowseTabStrip() const noexcept { return tabSet->strip(); }

// A reference into the tab set, not a copy. Hold it no longer than needed, since adding or closing
// tabs changes the list behind it.
const TabList& BrowseController::getTabs() const noexcept { return tabSet->tabs(); }

int BrowseController::getActiveTabIndex() const noexcept { return tabSet->activeIndex(); }

// Can be null, so callers test it before using it; refreshFiles() also needs the engine below and
// gives up when either is missing.
FileTableModel* BrowseController::getLiveModel() const noexcept { return tabSet->liveModel(); }

BrowseQueryEngine* BrowseController::getLiveEngine() const noexcept { return tabSet->liveEngine(); }
} // namespace quillo::ui
