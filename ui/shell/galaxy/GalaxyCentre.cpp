/*
 * Moves galaxy layouts from the library into the renderer and keeps the texts, grid cells and
 * stack list that go with them. loadGalaxyLayout reads and builds on the load lane, and
 * installLoaded then swaps the result in on the message thread. A layout without grid cells goes
 * on to computeEarthCoordsAsync, which snaps the points on the same lane, places them and hands
 * them to a second lane for storing. Each load raises a shared generation number, and late results
 * carrying an older one are dropped. The editor's hooks must be set before a load for their steps
 * to take part.
 */
#include "ui/shell/galaxy/GalaxyCentre.h"

#include "app/log/QuilloLog.h"
#include "core/genres/GenreDefinition.h"
#include "library/records/GalaxyLayoutPoint.h"
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/galaxy/GalaxyStackChooser.h"
#include "ui/toolkit/CountText.h"

// Members initialise in declaration order: post copies closing first, and editorClosing takes it
// last. The renderer callbacks set below hold a plain this, which is why the destructor clears
// them.
GalaxyCentre::GalaxyCentre (quillo::ui::WindowWorkers& workers, GalaxyRenderer& rendererToUse, quillo::ui::WindowWorkers::Lane& pool,
                            LayoutReader reader, std::shared_ptr<std::atomic<bool>> closing)
    : post ([closing] (std::function<void()> completion) { quillo::ui::WindowWorkers::postIfAlive ({ closing }, std::move (completion)); }),
      earthStorePool (workers, 1),
      renderer (&rendererToUse),
      loadPool (pool),
      readLayout (std::move (reader)),
      editorClosing (std::move (closing))
{
    galaxyMemberMeta.max_load_factor (1.0f);
    rendererToUse.onStackClicked = [this] (std::vector<juce::int64> ids, juce::Point<int> anchor) { showGalaxyStackChooser (ids, anchor); };
    rendererToUse.onViewWillChange = [this] { hideStackChooser(); };
    rendererToUse.onGridCoordinatesNeeded = [this] { computeEarthCoordsAsync (true); };
    rendererToUse.neighborRowProvider = [this] (juce::int64 fileId)
    {
        const auto meta = galaxyMemberMetaFor (fileId);
        return GalaxyRenderer::NeighborRowInfo { meta.name, meta.details };
    };
}

GalaxyCentre::~GalaxyCentre()
{
    // A store not yet started is dropped (the next load builds the positions again).
    earthStorePool.stop (-1);
    // The renderer can already be gone here; if it is still there, it must neither call back into
    // this object nor keep the chooser as a child.
    if (renderer != nullptr)
    {
        renderer->onStackClicked = nullptr;
        renderer->onViewWillChange = nullptr;
        renderer->onGridCoordinatesNeeded = nullptr;
        renderer->neighborRowProvider = nullptr;
        if (stackChooser != nullptr)
            renderer->removeChildComponent (stackChooser.get());
    }
}

void GalaxyCentre::loadGalaxyLayout()
{
    if (libraryImportRunning->load() || renderer == nullptr)
        return;
    GalaxyLayoutLoad::Job job;
    // Outdates everything still under way for the previous layout, grid builds included: a load
    // numbered 1 finds the counter at 2 and is discarded.
    job.generation = ++*galaxyLoadGeneration;
    job.editorClosing = editorClosing;
    job.currentGeneration = galaxyLoadGeneration;
    job.post = post;
    // Zero blocks computeEarthCoordsAsync until the new layout is installed, so no cells are built
    // from the old points in the meantime.
    galaxyLayoutVersion = 0;
    renderer->setEmptyMessage (TRANS ("Loading Galaxy..."));
    // A grid build outdated by the new generation returns before it would clear its overlay, so
    // the overlay is cleared here.
    renderer->setComputingOverlay (false, {});

    // Completions reach this object only while the renderer (which the editor owns
    // alongside it) is alive; the job's own guard drops stale and closed loads.
    juce::Component::SafePointer<GalaxyRenderer> view (renderer);
    job.sink.failed = [this, view]
    {
        if (view == nullptr)
            return;
        view->setPoints ({});
        if (syncScope)
            syncScope();
        view->setEmptyMessage (TRANS ("Galaxy load failed"));
    };
    // An empty layout counts as loaded, whereas the failed sink leaves galaxyLoaded as it was.
    job.sink.empty = [this, view]
    {
        if (view == nullptr)
            return;
        view->setPoints ({});
        if (syncScope)
            syncScope();
        galaxyLoaded = true;
    };
    job.sink.preparing = [view] (int n)
    {
        if (view == nullptr)
            return;
        view->setEmptyMessage (quillo::ui::countText (n, NEEDS_TRANS ("Preparing %d file..."), NEEDS_TRANS ("Preparing %d files...")));
    };
    job.sink.progress = [view] (int percent, int i, int n)
    {
        if (view == nullptr)
            return;
        view->setEmptyMessage (GalaxyLayoutLoad::progressText (percent, i, n));
    };
    // The result is not const because installLoaded moves the texts and points out of it.
    job.sink.loaded = [this, view] (GalaxyLayoutLoad::Result& result)
    {
        if (view != nullptr)
            installLoaded (result);
    };
    readLayout (loadPool, [job] (const quillo::master::GalaxyLayoutRows& read) { GalaxyLayoutLoad::build (job, read); });
}

// Needs a live renderer, which the loaded sink checks. The version is set first because the grid
// build at the end returns early while it is below 1.
void GalaxyCentre::installLoaded (GalaxyLayoutLoad::Result& result)
{
    galaxyLayoutVersion = result.layoutVersion;
    // The layout replaced is 100,000 points and texts: freed on the load lane, not here.
    struct Replaced
    {
        std::unordered_map<juce::int64, GalaxyStackMemberMeta> meta;
        GalaxyPointSet points;
    };
    // Shared, so that the lambda stays copyable and copying it never copies the map or the points.
    auto replaced = std::make_shared<Replaced>();
    // The exchange puts the new texts in place and hands back the old ones in one move, without
    // copying an entry.
    replaced->meta = std::exchange (galaxyMemberMeta, std::move (result.meta));
    replaced->points = renderer->installPoints (std::move (result.pointSet));
    loadPool.addJob ([replaced = std::move (replaced)]() mutable { replaced.reset(); });
    if (pushGenreColours)
        pushGenreColours();
    if (syncScope)
        syncScope();
    galaxyLoaded = true;
    // Without the hook, or with any other saved text, the view mode is left alone.
    const bool gridMode = savedViewMode && savedViewMode() == "grid";
    if (hasGridCoordinates())
    {
        renderer->setGridSize (result.gridSize);
        if (gridMode)
            renderer->setViewMode (GalaxyRenderer::ViewMode::Grid);
    }
    else
    {
        // With Grid saved this shows the overlay and switches when done; otherwise the cells are
        // prepared silently for a later switch.
        computeEarthCoordsAsync (gridMode);
    }
    QuilloLog::write ("[Galaxy] Loaded " + juce::String (result.count) + " pts async, total="
                      + juce::String (juce::Time::getMillisecondCounterHiRes() - result.startMs) + "ms");
}

bool GalaxyCentre::hasGridCoordinates() const
{
    // A NaN counts as a coordinate: only exact zeros mean "never built".
    return renderer->model().anyPlacedOnGrid();
}

// Whole seconds at 20000 points each, at least 1: 50,000 points give 2 sec. From 1,200,000 points,
// which is 60 seconds, minutes appear: 1,500,000 gives 75 seconds, shown as 1 min 15 sec.
juce::String GalaxyCentre::gridBuildOverlayText (int pointCount)
{
    const int seconds = juce::jmax (1, pointCount / 20000);
    const auto estimate = pointCount < 1200000 ? TRANS ("{seconds} sec").replace ("{seconds}", juce::String (seconds))
                                               : TRANS ("{minutes} min {seconds} sec")
                                                     .replace ("{minutes}", juce::String (seconds / 60))
                                                     .replace ("{seconds}", juce::String (seconds % 60));
    return TRANS ("Building Grid view ({count} files, ~{time})...")
        .replace ("{count}", juce::String (pointCount))
        .replace ("{time}", estimate);
}

// Copies the points, snaps them on the load lane, then returns to the message thread to place and
// store them. It does nothing during a library import, without points or before a layout is
// installed.
void GalaxyCentre::computeEarthCoordsAsync (bool switchToGrid)
{
    if (libraryImportRunning->load() || renderer == nullptr || renderer->model().points().empty())
        return;
    // Only a silent build is skipped when cells exist; a request to switch builds them again.
    if (! switchToGrid && hasGridCoordinates())
        return;
    if (galaxyLayoutVersion < 1)
        return;
    // Both are captured by value, so the completion can tell whether its layout is still the
    // current one and stores the cells under the version they were built from.
    const auto generation = galaxyLoadGeneration->load();
    const auto layoutVersion = galaxyLayoutVersion;
    if (switchToGrid)
        renderer->setComputingOverlay (true, gridBuildOverlayText ((int) renderer->model().points().size()));

    // The lane works on copies, since the model may change on the message thread meanwhile. Ids
    // and positions share an index, which placing and storing rely on.
    const auto& points = renderer->model().points();
    auto ids = std::make_shared<std::vector<juce::int64>>();
    auto positions = std::make_shared<std::vector<std::pair<float, float>>>();
    ids->reserve (points.size());
    positions->reserve (points.size());
    for (const auto& point : points)
    {
        ids->push_back (point.fileId);
        positions->emplace_back (point.x, point.y);
    }

    juce::Component::SafePointer<GalaxyRenderer> view (renderer);
    loadPool.addJob ([this, view, ids, positions, generation, layoutVersion, switchToGrid,
                      closing = editorClosing, currentGeneration = galaxyLoadGeneration, postCompletion = post]
                     {
                         // Checked before the snap, so a job still queued when the editor closes
                         // does not start the long part.
                         if (closing->load())
                             return;
                         const auto start = juce::Time::getMillisecondCounterHiRes();
                         auto snapped = std::make_shared<EarthGridSnapper::Result> (EarthGridSnapper::snapToGrid (*positions));
                         QuilloLog::write ("[Galaxy] Grid snap: " + juce::String (juce::Time::getMillisecondCounterHiRes() - start)
                                           + "ms, gridSize=" + juce::String (snapped->gridSize) + ", "
                                           + juce::String ((int) positions->size()) + " points");
                         postCompletion ([this, view, ids, snapped, generation, layoutVersion, switchToGrid, closing,
                                          currentGeneration]
                                         {
                                             // Checked again on the message thread, as the window
                                             // may have closed or a new load begun during the
                                             // snap.
                                             if (closing->load() || view == nullptr || currentGeneration->load() != generation)
                                                 return;
                                             // A visible build that ends while another tab is
                                             // shown is dropped whole, neither placed nor stored.
                                             // Silent builds ignore the tab, and an unset hook
                                             // counts as shown.
                                             if (switchToGrid && galaxyTabShown && ! galaxyTabShown())
                                                 return;
                                             applyEarthCoords (*ids, *snapped, switchToGrid);
                                             storeEarthCoords (layoutVersion, *ids, *snapped, closing);
                                         });
                     });
}

// The cells are placed before the mode changes, so the Grid view opens with its positions and grid
// size in place.
void GalaxyCentre::applyEarthCoords (const std::vector<juce::int64>& ids, const EarthGridSnapper::Result& snapped, bool switchToGrid)
{
    renderer->placeOnGrid (ids, snapped.positions, snapped.gridSize);
    if (switchToGrid)
    {
        renderer->setComputingOverlay (false, {});
        renderer->setViewMode (GalaxyRenderer::ViewMode::Grid);
    }
}

void GalaxyCentre::storeEarthCoords (juce::int64 layoutVersion, const std::vector<juce::int64>& ids, const EarthGridSnapper::Result& snapped,
                                     std::shared_ptr<std::atomic<bool>> closing)
{
    // Without the hook the cells live in the renderer alone.
    if (! storeEarthCoordsOn)
        return;
    std::vector<LibraryBrowse::EarthCoord> coords;
    // Pairs ids with positions by index and stops at the shorter list, so neither is read past its
    // end.
    const auto count = std::min (ids.size(), snapped.positions.size());
    coords.reserve (count);
    for (size_t i = 0; i < count; ++i)
        coords.push_back ({ ids[i], snapped.positions[i].first, snapped.positions[i].second });
    storeEarthCoordsOn (earthStorePool, layoutVersion, std::move (coords), snapped.gridSize, std::move (closing));
}

void GalaxyCentre::pushGenreColorsToGalaxy (const std::vector<GenreDefinition>& enabledGenres)
{
    if (renderer == nullptr)
        return;
    std::map<juce::String, juce::Colour> colours;
    // Keyed by name: when two genres share one, the later colour replaces the earlier.
    for (const auto& genre : enabledGenres)
        colours[genre.name] = juce::Colour (genre.colour);
    renderer->setGenreColours (std::move (colours));
}

// Looks in the loaded layout first, then asks the library record, and returns an empty entry when
// neither is available. The neighbour rows and the stack chooser both take their texts from here.
GalaxyStackMemberMeta GalaxyCentre::galaxyMemberMetaFor (juce::int64 fileId) const
{
    if (const auto it = galaxyMemberMeta.find (fileId); it != galaxyMemberMeta.end())
        return it->second;
    return recordMeta ? recordMeta (fileId) : GalaxyStackMemberMeta {};
}

void GalaxyCentre::hideStackChooser()
{
    if (stackChooser != nullptr && stackChooser->isVisible())
        stackChooser->setVisible (false);
}

// Builds the rows, creates the chooser on first use and reuses it afterwards, then places it
// beside the anchor. Its callbacks check the renderer again, because they run long after this
// call.
void GalaxyCentre::showGalaxyStackChooser (const std::vector<juce::int64>& fileIds, juce::Point<int> anchor)
{
    if (fileIds.empty() || renderer == nullptr)
        return;
    std::vector<GalaxyStackChooser::Row> rows;
    for (const auto id : fileIds)
    {
        const auto meta = galaxyMemberMetaFor (id);
        rows.push_back ({ id, meta.name, meta.details, meta.rating, meta.path });
    }
    if (stackChooser == nullptr)
    {
        stackChooser = std::make_unique<GalaxyStackChooser>();
        stackChooser->onPick = [this] (juce::int64 fileId)
        {
            if (renderer != nullptr)
                renderer->activateStackMember (fileId);
            hideStackChooser();
        };
        stackChooser->onContextMenu = [this] (juce::int64 fileId, juce::Point<int> at)
        {
            // Hidden before the menu callback runs, so the list is not left open beneath the menu.
            hideStackChooser();
            if (renderer != nullptr && renderer->onFileContextMenu)
                renderer->onFileContextMenu (fileId, at);
        };
        stackChooser->onDrag = [this] (juce::int64 fileId)
        {
            if (renderer == nullptr || ! renderer->onFileDragOut)
                return;
            renderer->onFileDragOut (fileId);
            // A file that cannot be dragged (gone from the disk) leaves the list open.
            const auto* container = juce::DragAndDropContainer::findParentDragContainerFor (renderer.getComponent());
            if (container != nullptr && container->isDragAndDropActive())
                hideStackChooser();
        };
        stackChooser->onDismiss = [this] { hideStackChooser(); };
    }
    // Added hidden; it becomes visible below, once its rows and bounds are set.
    if (stackChooser->getParentComponent() != renderer.getComponent())
        renderer->addChildComponent (*stackChooser);
    // The rows must be replaced before updateContent, which makes the list take up their new
    // number.
    stackChooser->rows = std::move (rows);
    stackChooser->list.updateContent();

    const int w = GalaxyStackChooser::width, h = GalaxyStackChooser::heightFor ((int) stackChooser->rows.size());
    const int limitX = renderer->getWidth() - 8, limitY = renderer->getHeight() - 8;
    // Opens right of the anchor, or left of it when that would pass the 8-pixel margin. In a
    // renderer 800 wide, a 240-pixel list at anchor 600 would end at 850, beyond 792, so it starts
    // at 350.
    int x = anchor.x + 10 + w > limitX ? anchor.x - w - 10 : anchor.x + 10;
    int y = anchor.y + 10 + h > limitY ? anchor.y - h - 10 : anchor.y + 10;
    // The lower bound is applied last: in a renderer too small for the list, the top left corner
    // stays visible and the far side runs over.
    x = juce::jmax (8, juce::jmin (x, limitX - w));
    y = juce::jmax (8, juce::jmin (y, limitY - h));
    stackChooser->setBounds (x, y, w, h);
    stackChooser->setVisible (true);
    stackChooser->toFront (true);
    // JUCE expects a component to be showing when it takes the keyboard focus, and a hidden parent
    // would prevent that.
    if (stackChooser->isShowing())
        stackChooser->grabKeyboardFocus();
}
