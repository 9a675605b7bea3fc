// The galaxy area: the view and its helpers wired to the window, and what the window
// answers the view: picks, drags, the file menu, hover data, the rows of files the loaded
// layout does not hold, and the nearest-neighbour highlight.
#include "ui/shell/galaxy/GalaxyController.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "app/log/ScopedTiming.h"
#include "app/platform/FileTimes.h"
#include "app/settings/QuilloSettings.h"
#include "ui/browse/FileTableModel.h"
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/WindowModel.h"
#include "ui/shell/galaxy/GalaxyCentre.h"
#include "ui/session/AuditionCommands.h"
#include "ui/session/BrowseCommands.h"
#include "ui/session/GalaxyCommands.h"
#include "ui/session/SidebarCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowEvents.h"
#include "ui/session/WindowWorkers.h"

namespace quillo::ui
{
// The order of construction matters. The centre takes the view by reference, and buildGalaxyScope
// borrows the centre's import flag and sets its syncScope hook, so the view comes first, then the
// centre, then the scope. The command handlers come last because they dereference all three
// without a null check.
GalaxyController::GalaxyController (WindowContext& contextToUse, juce::Component& content, juce::String savedViewMode,
                                    Window windowToUse)
    : context (contextToUse),
      library (contextToUse.library),
      settings (contextToUse.settings),
      window (std::move (windowToUse)),
      galaxyViewMode (std::move (savedViewMode))
{
    galaxyView = std::make_unique<GalaxyRenderer>();
    galaxyView->setName ("Galaxy");
    galaxyView->setPatternCache (&contextToUse.patterns);
    content.addChildComponent (*galaxyView);
    galaxyCentre = std::make_unique<GalaxyCentre> (context.workers, *galaxyView, galaxyLoadPool,
                                                   [this] (auto& lane, auto build) { library.readGalaxyLayout (lane, std::move (build)); },
                                                   context.lifetime);
    // The colours go in before any layout is loaded, so the first points shown already have them.
    // Later changes arrive through the PushGenreColours command.
    galaxyCentre->pushGenreColorsToGalaxy (library.getEnabledGenres());
    galaxyCentre->savedViewMode = [this] { return settings.getGalaxyViewMode(); };
    galaxyCentre->galaxyTabShown = [this] { return tabShown(); };
    galaxyCentre->pushGenreColours = [this] { pushGenreColours(); };
    galaxyCentre->storeEarthCoordsOn = [this] (auto& lane, juce::int64 layoutVersion, auto coords, int gridSize, auto closing)
    { library.storeEarthCoords (lane, layoutVersion, std::move (coords), gridSize, std::move (closing)); };
    buildGalaxyScope();
    wireGalaxyHooks();
    galaxyView->onViewChanged = [this] { onViewChanged(); };
    handleCommands();
}

GalaxyController::~GalaxyController()
{
    // A read of the vectors on its way answers nobody.
    similarityRead->store (true);
}

// Each registration returns a subscription that has to be kept: the handler lives as long as its
// entry in commandHandlers.
void GalaxyController::handleCommands()
{
    auto& c = context.commands;
    followPicks();
    commandHandlers.push_back (c.handle<command::ShowInGalaxy> ([this] (const command::ShowInGalaxy& v) { findSimilarInGalaxy (v.fileId); }));
    commandHandlers.push_back (c.handle<command::PushGenreColours> ([this] (const command::PushGenreColours&) { pushGenreColours(); }));
    // The command does not say whether the library is busy, so that is asked at the moment it
    // arrives. The answer decides between loading now and waiting for the slow tick.
    commandHandlers.push_back (c.handle<command::GalaxyLayoutChanged> ([this] (const command::GalaxyLayoutChanged&)
    { layoutChanged (context.commands.perform (command::LibraryBusy {})); }));
    commandHandlers.push_back (c.handle<command::PlayableGalaxySelection> ([this] (const command::PlayableGalaxySelection&)
    { return playableSelection(); }));
    commandHandlers.push_back (c.handle<command::GalaxyImportRunning> ([this] (const command::GalaxyImportRunning& v) { setImportRunning (v.running); }));
    commandHandlers.push_back (c.handle<command::StopGalaxyScope> ([this] (const command::StopGalaxyScope&)
    {
        // The flag is raised before the lane is stopped, so a running pass can end early instead
        // of using up the time the stop is willing to wait.
        cancelScopePass();
        stopScopeLane();
    }));
    commandHandlers.push_back (c.handle<command::StopGalaxyLoads> ([this] (const command::StopGalaxyLoads&) { stopLoadLane(); }));
    // The browse area's asks: it is built before the galaxy, and a verb asked before this does nothing.
    commandHandlers.push_back (c.handle<command::GalaxyCentreShown> ([this] (const command::GalaxyCentreShown& v) { centreShown (v.shown, v.changed); }));
    commandHandlers.push_back (c.handle<command::FocusGalaxy> ([this] (const command::FocusGalaxy&) { galaxyView->grabKeyboardFocus(); }));
    commandHandlers.push_back (context.events.listChanged.subscribe ([this] (const ListChange& change)
    {
        // Other list changes leave the scope alone; a refreshed list is the sign that the
        // narrowing may have changed.
        if (change.what == ListChange::What::refreshed)
            syncGalaxyScope();
    }));
    commandHandlers.push_back (c.handle<command::CancelGalaxyScopePass> ([this] (const command::CancelGalaxyScopePass&) { cancelScopePass(); }));
    commandHandlers.push_back (c.handle<command::ShowRatingInGalaxy> ([this] (const command::ShowRatingInGalaxy& v) { applyRating (v.fileId, v.rating); }));
    commandHandlers.push_back (context.events.patternsChanged.subscribe ([this] (const PatternChange& change)
    {
        if (change.what == PatternChange::What::drawn)
            galaxyView->repaint();
    }));
    commandHandlers.push_back (c.handle<command::FocusGalaxyLater> ([this] (const command::FocusGalaxyLater&)
    {
        // By the time the posted call runs, the view may be gone or the list may be back in front.
        // The safe pointer covers the first case and isShowing the second, as a component that is
        // not on screen cannot take the focus.
        WindowWorkers::postIfAlive ({ context.lifetime }, [view = juce::Component::SafePointer<GalaxyRenderer> (galaxyView.get())]
                                    {
                                        if (view != nullptr && view->isShowing())
                                            view->grabKeyboardFocus();
                                    });
    }));
}

// A file picked in the list is selected here too; one picked here only shows as selected.
// Subscribed before the inspector, which follows the pick after the galaxy.
void GalaxyController::followPicks()
{
    commandHandlers.push_back (context.model.browseSource().changed.subscribe ([this] (const BrowseSourceChange& change)
    {
        // Selection changes that nobody picked are left out, so the map does not jump when the
        // selection moves for another reason.
        if (change.what != BrowseSourceChange::What::selection || ! change.picked)
            return;
        const auto& live = context.model.browseSource().get();
        // A pick made on the map goes straight to the view, as its point must already be there. A
        // pick from the list goes through selectFile, which first checks that the map has points
        // at all.
        if (live.selectionFromGalaxy)
            galaxyView->selectFile (live.selectedFileId);
        else
            selectFile (live.selectedFileId);
    }));
}

void GalaxyController::followAuditionView()
{
    using What = AuditionViewChange::What;
    auto& view = context.model.audition();
    pollSubscriptions.push_back (view.changed.subscribe ([this, &view] (const AuditionViewChange& change)
    {
        // The two changes name the file differently: a newly shown audition gives its row's id, a
        // moving playhead the id of the file that is sounding. Repeated playhead changes for one
        // file end in showPlayingFile's early return.
        if (change.what == What::shown || change.what == What::playhead)
            showPlayingFile (change.what == What::shown ? view.playingRowId() : view.soundingFileId());
    }));
}

bool GalaxyController::tabShown() const { return context.model.browseSource().galaxyShown(); }

// Zero stands for nothing playable and covers three cases: the list is in front, no file is
// selected, or the selected id has no point in the loaded layout. Callers therefore need no
// separate check of the tab.
juce::int64 GalaxyController::playableSelection() const
{
    if (! tabShown())
        return 0;
    const auto id = galaxyView->model().selectedFileId();
    return id > 0 && galaxyView->model().findPoint (id) != nullptr ? id : 0;
}

// Gives the scope its view of the rest of the window as callbacks, so that it reads the current
// state on every call and keeps no copy that could go stale. Needs galaxyView and galaxyCentre to
// exist.
void GalaxyController::buildGalaxyScope()
{
    GalaxyScope::Sources sources;
    sources.galaxyTabShown = [this] { return tabShown(); };
    auto& commands = context.commands;
    // The query is narrowed in place: the command carries the addresses of the caller's query and
    // smart collections. They are good only during the call, so a handler must be done with them
    // before perform returns.
    sources.applyCollection = [&commands] (const ActiveCollection& collection, const FlexibleCollectionManager& smartCollections,
                                           LibraryBrowse::BrowseQuery& query)
    { commands.perform (command::NarrowQueryToCollection { collection, &smartCollections, &query }); };
    sources.folderTitle = [&commands] (const FolderSelection& folders) { return commands.perform (command::FolderTitle { folders }); };
    sources.collectionName = [&commands] (const ActiveCollection& collection)
    { return commands.perform (command::CollectionName { collection }); };
    // Both captures refer to the objects themselves and not to this controller's members, and the
    // state is fetched anew each time, so a pass starts from the folders, collections, search and
    // filters of that moment.
    sources.inputs = [&source = context.model.browseSource(), &library = library]
    {
        const auto& live = source.get();
        return GalaxyScope::Inputs { live.folderSelection, live.activeCollections, live.search, live.columnFilters, library.smartCollections() };
    };
    sources.runPass = [this] (quillo::ui::WindowWorkers::Lane& lane, GalaxyScope::PassJob job) { library.readGalaxyScope (lane, std::move (job)); };
    // The import flag is the centre's own, shared with the scope, so the single store in
    // setImportRunning reaches loads and scope passes alike.
    galaxyScope = std::make_unique<GalaxyScope> (*galaxyView, galaxyScopePool, galaxyScopeCancel, context.lifetime,
                                                 galaxyCentre->libraryImportRunning, std::move (sources));
    galaxyCentre->syncScope = [this] { syncGalaxyScope(); };
    galaxyView->onScopeChipClicked = [this] { context.commands.perform (command::ShowAllFilesScope {}); };
}

void GalaxyController::wireGalaxyHooks()
{
    auto& view = *galaxyView;
    view.onFileActivated = [this] (juce::int64 fileId) { context.commands.perform (command::PickFromGalaxy { fileId }); };
    view.onFileContextMenu = [this] (juce::int64 fileId, juce::Point<int> screenPos) { showGalaxyFileContextMenu (fileId, screenPos); };
    view.onFileDragOut = [this] (juce::int64 fileId)
    {
        // The path is looked up when the drag starts, not when the layout was loaded, so a file
        // moved in the library since then drags from its present place and one no longer found
        // starts no drag.
        const auto record = library.getLibraryFileById (fileId);
        if (record.found && galaxyView != nullptr)
            context.commands.perform (command::StartLibraryFileDrag { fileId, record.filePath, galaxyView.get() });
    };
    view.tooltipProvider = [this] (juce::int64 fileId) { return galaxyTooltipDataFor (fileId); };
    galaxyCentre->recordMeta = [this] (juce::int64 fileId)
    {
        GalaxyStackMemberMeta meta;
        const auto record = library.getLibraryFileById (fileId);
        if (! record.found)
            return meta;
        // The rating is passed as 0 because it is not taken from this record. The name metaFor
        // cuts from the path is only a fallback: the library's own file name replaces it when
        // there is one.
        meta = GalaxyLayoutLoad::metaFor (record.filePath, record.key, record.tempo, record.genre, 0);
        if (record.fileName.isNotEmpty())
            meta.name = record.fileName;
        return meta;
    };
}

// Compares the view's mode, as the word the settings use, with the last word known. Panning a grid
// gives "grid" against "grid" and ends at once; switching to the galaxy gives "galaxy" against
// "grid", which is remembered, saved and reported once.
void GalaxyController::onViewChanged()
{
    // Zooming and panning land here too: only a real mode change is written.
    const juce::String mode = galaxyView->model().viewMode() == GalaxyRenderer::ViewMode::Grid ? "grid" : "galaxy";
    if (mode == galaxyViewMode)
        return;
    galaxyViewMode = mode;
    settings.updateObject ([&mode] (juce::DynamicObject& o) { o.setProperty ("galaxyViewMode", mode); });
    ActivityEvent event;
    event.category = ActivityCategory::Galaxy;
    event.name = "galaxy.mode.set";
    event.message = "Switched galaxy view mode";
    event.details.set ("mode", mode);
    QuilloActivity::dispatch (event);
}

// Leaving the galaxy does not clear galaxyLoaded, so a layout already marked loaded is kept and
// not read again on return. A load dropped on leaving has not set the mark, so coming back starts
// a new one.
void GalaxyController::centreShown (bool galaxy, bool changed)
{
    if (changed)
    {
        galaxyCentre->hideStackChooser();
        if (! galaxy)
            ++*galaxyCentre->galaxyLoadGeneration; // a load still running is dropped when it ends
        else if (! galaxyCentre->galaxyLoaded)
            galaxyCentre->loadGalaxyLayout();
    }
    else if (galaxy && ! galaxyCentre->galaxyLoaded)
    {
        // The galaxy was already in front, but its layout has been marked stale or never loaded,
        // so asking for it again is enough to load it.
        galaxyCentre->loadGalaxyLayout();
    }
    // The galaxy shown narrows to the list's scope.
    if (galaxy)
        syncGalaxyScope();
}

void GalaxyController::syncGalaxyScope()
{
    if (galaxyScope != nullptr)
        galaxyScope->syncGalaxyScope();
}

// The scope puts a new flag in this pointer for every pass, so the store reaches the latest pass
// and does not cancel the ones started after it.
void GalaxyController::cancelScopePass() { galaxyScopeCancel->store (true); }

// Order matters here. The index goes first, so new requests queue instead of searching old
// vectors. The old read's flag is raised before readSimilarityIndex swaps in a fresh one; the
// other way round, the new read would be cancelled and the old one would still answer. Searches
// already running hold their own share of the old index.
void GalaxyController::libraryChanged (bool libraryBusy)
{
    galaxySimilarityIndex.reset();
    // A read of the vectors on its way is stale: the requests waiting for it read anew.
    similarityRead->store (true);
    if (! similarSourcesWaiting.empty())
        readSimilarityIndex();
    // A load or grid pass still running was made on the old library.
    layoutChanged (libraryBusy);
}

// Marks the layout stale and moves the generation on, so completions of the running load no longer
// match. What follows depends on the state: a busy library sets the pending mark, a shown galaxy
// loads at once, and a hidden one does nothing, since centreShown loads it when it next comes to
// the front.
void GalaxyController::layoutChanged (bool libraryBusy)
{
    galaxyCentre->galaxyLoaded = false;
    galaxyCentre->galaxyLoadGeneration->fetch_add (1);
    if (libraryBusy)
        galaxyReloadPending = true;
    else if (tabShown())
        galaxyCentre->loadGalaxyLayout();
}

// The pending mark is cleared even when the galaxy is hidden. Nothing is lost by that:
// galaxyLoaded is still false, so the next centreShown loads it.
void GalaxyController::reloadAfterScan()
{
    galaxyReloadPending = false;
    if (tabShown())
        galaxyCentre->loadGalaxyLayout();
}

void GalaxyController::pushGenreColours() { galaxyCentre->pushGenreColorsToGalaxy (library.getEnabledGenres()); }

void GalaxyController::applyRating (juce::int64 fileId, int rating)
{
    // Without a loaded layout there is no point to mark, and the next load takes the rating from
    // the rows it reads.
    if (! galaxyCentre->galaxyLoaded)
        return;
    galaxyView->setRating (fileId, rating);
}

void GalaxyController::showPlayingFile (juce::int64 fileId)
{
    // Playhead changes can come in quick succession with the same file, so the view is touched
    // only when the file differs.
    if (galaxyView->model().playingFileId() == fileId)
        return;
    galaxyView->setPlayingFile (fileId);
}

// With no points on the map the request is dropped, not stored, so a caller that wants the
// selection after a load has to ask again.
void GalaxyController::selectFile (juce::int64 fileId)
{
    if (! galaxyView->model().points().empty())
        galaxyView->selectFile (fileId);
}

void GalaxyController::setImportRunning (bool running) { galaxyCentre->libraryImportRunning->store (running); }

void GalaxyController::stopScopeLane() { galaxyScopePool.stop (2000); }

void GalaxyController::stopLoadLane()
{
    galaxyLoadPool.stop (2000);
    // A read of the vectors dropped with the lane's jobs leaves no request waiting for it.
    similarityRead->store (true);
    // A leftover id would block every later search: findSimilarInGalaxy starts a read only when
    // its push makes the size 1, and with one stale entry the next push makes it 2.
    similarSourcesWaiting.clear();
}

void GalaxyController::joinScopeLaneForClose()
{
    // Declared before the stop so that the measured time covers the whole wait.
    const QuilloLog::ScopedTiming timing ("editor-dtor galaxyScopePool join");
    stopScopeLane();
}

void GalaxyController::joinLoadLaneForClose()
{
    const QuilloLog::ScopedTiming timing ("editor-dtor galaxyLoadPool join");
    stopLoadLane();
}

// Combines two sources: the library's record for what describes the file, and the list's loaded
// row for rating and time. An unknown id gives back the default data; a file with no loaded row
// keeps the default rating.
GalaxyTooltipData GalaxyController::galaxyTooltipDataFor (juce::int64 fileId) const
{
    GalaxyTooltipData data;
    const auto record = library.getLibraryFileById (fileId);
    if (! record.found)
        return data;
    data.fileName = record.fileName;
    data.key = record.key;
    data.tempo = record.tempo;
    // The record's duration is taken over as the bar count with no conversion.
    data.bars = record.duration;
    data.noteCount = record.noteCount;
    data.filePath = record.filePath;
    // The list's row (shown or in a cached page) carries the live rating and the row's time.
    const auto* model = context.model.browseSource().shownList();
    if (const auto* row = model != nullptr ? model->rows().firstLoadedRowFor (fileId) : nullptr)
    {
        data.rating = row->rating;
        data.lastModifiedMs = row->lastModified;
    }
    // The disk is asked only when no loaded row gave a time, so hovering over a file that is in
    // the list costs no file access.
    if (data.lastModifiedMs == 0 && data.filePath.isNotEmpty())
        data.lastModifiedMs = quillo::platform::modificationTimeMs (juce::File (data.filePath));
    return data;
}

void GalaxyController::showGalaxyFileContextMenu (juce::int64 fileId, juce::Point<int> screenPos)
{
    const auto record = library.getLibraryFileById (fileId);
    if (! record.found || record.filePath.isEmpty())
        return;
    // The type is known only from the list's local rows, so it stays empty for a file that is not
    // among them. The other fields come from the library record and do not depend on what the list
    // holds.
    juce::String type;
    if (const auto* model = context.model.browseSource().shownList())
        for (const auto& row : model->rows().getLocalRows())
            if (row.id == fileId)
            {
                type = row.classification;
                break;
            }
    context.commands.perform (command::ShowFileMenu { { { fileId, record.filePath, record.fileName, type, record.genre, record.tempo } }, screenPos, true });
}

// Searches at once when the index is there; otherwise the id waits for one shared read. If files
// 5, 8 and 9 are asked for before the vectors arrive, only the push of 5 starts a read, and its
// answer searches all three in that order.
void GalaxyController::findSimilarInGalaxy (juce::int64 dbId)
{
    if (context.isClosing() || window.importShowing())
        return;
    if (galaxySimilarityIndex != nullptr)
        return searchNearest (dbId);
    similarSourcesWaiting.push_back (dbId);
    if (similarSourcesWaiting.size() == 1)
        readSimilarityIndex();
}

void GalaxyController::readSimilarityIndex()
{
    // The vectors are read off the message thread; a library change meanwhile asks again.
    similarityRead = std::make_shared<std::atomic<bool>> (false);
    library.getAllGalaxyVectors (galaxyLoadPool, 0, { context.lifetime, similarityRead },
                                 [this] (GalaxyVectors vectors) { similarityIndexRead (std::move (vectors)); });
}

void GalaxyController::similarityIndexRead (GalaxyVectors vectors)
{
    // The list is emptied before the check for vectors, so that even a read that found nothing
    // leaves it empty and the next request starts a new read.
    const auto sources = std::exchange (similarSourcesWaiting, {});
    // The read logs why it was skipped (database not ready).
    if (vectors.empty())
    {
        QuilloLog::write ("[Galaxy] Similarity: no vectors, cannot find similar");
        return;
    }
    // Once built, the index is const and shared: the message thread may drop its pointer while a
    // job on the load lane still searches the same data.
    galaxySimilarityIndex = std::make_shared<const GalaxySimilaritySearch::Candidates> (std::move (vectors));
    QuilloLog::write ("[Galaxy] Similarity index built: " + juce::String ((int) galaxySimilarityIndex->size()) + " vectors");
    for (const auto dbId : sources)
        searchNearest (dbId);
}

// Needs the index to exist; both callers make sure of that. The source's vector is looked up here
// on the message thread, and a file that has none leaves the current highlight as it is.
void GalaxyController::searchNearest (juce::int64 dbId)
{
    const auto& index = *galaxySimilarityIndex;
    const auto source = index.find (dbId);
    if (! source)
    {
        QuilloLog::write ("[Galaxy] Similarity: source vector not found for id " + juce::String (dbId));
        return;
    }

    // The view is this controller's own: while it lives, so does the controller.
    galaxyLoadPool.addJob (
        [this, shared = galaxySimilarityIndex, vector = index.vector (*source), dbId, lifetime = context.lifetime,
         view = juce::Component::SafePointer<GalaxyRenderer> (galaxyView.get())]
        {
            // A raised lifetime flag means the window is closing. A search still queued then ends
            // here without doing the work, which shortens the wait for the lane.
            if (lifetime->load())
                return;
            auto nearest = GalaxySimilaritySearch::findNearest (dbId, vector, *shared, 20);
            std::set<juce::int64> neighbours;
            for (const auto& n : nearest)
                neighbours.insert (n.fileId);
            WindowWorkers::postIfAlive (
                { lifetime }, [this, neighbours = std::move (neighbours), dbId, view]
                {
                    // Checked when the answer arrives, as the user may have gone back to the list
                    // during the search.
                    if (view == nullptr || ! tabShown())
                        return;
                    // The toggle is decided on the highlight shown now, not the one shown when the
                    // search was asked for. Asking twice for file 42 therefore shows its
                    // neighbours with the first answer and clears them with the second, while
                    // asking for 43 in between replaces the highlight.
                    if (const auto& sets = view->model().sets(); sets.similarActive && sets.similarSourceId == dbId)
                    {
                        view->clearSimilarHighlight();
                    }
                    else
                    {
                        view->showSimilar (dbId, neighbours);
                        view->selectFile (dbId);
                    }
                    QuilloLog::write ("[Galaxy] Similarity highlight: " + juce::String ((int) neighbours.size()) + " neighbors for fileId "
                                      + juce::String (dbId));
                });
        });
}

// Kept apart from the constructor because the poll's events are handed in by the caller. The
// subscription lasts as long as the controller.
void GalaxyController::followPoll (WindowEvents& events)
{
    pollSubscriptions.push_back (events.slowTick.subscribe ([this] (const PollTick&)
    {
        // The plain flag is tested first, so the library is asked whether it is busy only while a
        // reload is waiting.
        if (isReloadPending() && ! context.commands.perform (command::LibraryBusy {}))
            reloadAfterScan();
    }));
}
} // namespace quillo::ui
