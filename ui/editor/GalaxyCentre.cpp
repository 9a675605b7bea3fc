/*
 * Loads the galaxy's points on a thread pool and hands them to the renderer, and shows a chooser
 * when a stack of files is clicked. A load carries a generation number, and its sink callbacks
 * fill in either the points or a message for the empty view. The details of each file arrive with
 * the points and are kept here, where both the neighbour rows and the chooser read them. The
 * renderer is held through a pointer that can become null, so it is checked before use, and the
 * callbacks set on it are cleared on destruction.
 */
#include "ui/editor/GalaxyCentre.h"

#include "app/log/QuilloLog.h"
#include "core/genres/GenreManager.h"
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/galaxy/GalaxyStackChooser.h"

GalaxyCentre::GalaxyCentre (GalaxyRenderer& rendererToUse, juce::ThreadPool& pool, std::function<juce::File()> databaseFileOf,
                            std::shared_ptr<std::atomic<bool>> closing)
    : post ([] (std::function<void()> completion) { juce::MessageManager::callAsync (std::move (completion)); }),
      renderer (&rendererToUse),
      loadPool (pool),
      databaseFile (std::move (databaseFileOf)),
      editorClosing (std::move (closing))
{
    galaxyMemberMeta.max_load_factor (1.0f);
    rendererToUse.onStackClicked = [this] (std::vector<juce::int64> ids, juce::Point<int> anchor) { showGalaxyStackChooser (ids, anchor); };
    rendererToUse.onViewWillChange = [this] { hideStackChooser(); };
    rendererToUse.neighborRowProvider = [this] (juce::int64 fileId)
    {
        const auto meta = galaxyMemberMetaFor (fileId);
        return GalaxyRenderer::NeighborRowInfo { meta.name, meta.details };
    };
}

// The renderer's callbacks capture this and would dangle if the renderer lived on. If it went
// first, there is nothing to detach.
GalaxyCentre::~GalaxyCentre()
{
    if (renderer != nullptr)
    {
        renderer->onStackClicked = nullptr;
        renderer->onViewWillChange = nullptr;
        renderer->neighborRowProvider = nullptr;
        if (stackChooser != nullptr)
            renderer->removeChildComponent (stackChooser.get());
    }
}

// Starts a load and returns at once. Calling it again raises the shared generation, which makes a
// load still running stale, so the newest request wins. Nothing starts while a library import is
// running.
void GalaxyCentre::loadGalaxyLayout()
{
    if (libraryImportRunning->load() || renderer == nullptr)
        return;
    GalaxyLayoutLoad::Job job;
    job.generation = ++*galaxyLoadGeneration;
    job.databaseFile = databaseFile();
    job.editorClosing = editorClosing;
    job.currentGeneration = galaxyLoadGeneration;
    job.post = post;
    // Zero stands until installLoaded sets the version of the new layout, so the old version is
    // not taken for the one being loaded.
    galaxyLayoutVersion = 0;
    renderer->emptyMessage = TRANS ("Loading Galaxy...");
    renderer->repaint();
    renderer->setComputingOverlay (false, {});

    // Completions reach this object only while the renderer (which the editor owns
    // alongside it) is alive; the job's own guard drops stale and closed loads.
    juce::Component::SafePointer<GalaxyRenderer> view (renderer);
    job.sink.failed = [this, view]
    {
        if (view == nullptr)
            return;
        view->setPoints ({});
        view->emptyMessage = TRANS ("Galaxy load failed");
        view->repaint();
    };
    job.sink.empty = [this, view]
    {
        if (view == nullptr)
            return;
        // An empty result still counts as loaded, unlike a failed one, which leaves galaxyLoaded
        // untouched.
        view->setPoints ({});
        galaxyLoaded = true;
    };
    job.sink.preparing = [view] (int n)
    {
        if (view == nullptr)
            return;
        view->emptyMessage = TRANS ("Preparing %d files...").replace ("%d", juce::String (n));
        view->repaint();
    };
    job.sink.progress = [view] (int percent, int i, int n)
    {
        if (view == nullptr)
            return;
        view->emptyMessage = GalaxyLayoutLoad::progressText (percent, i, n);
        view->repaint();
    };
    job.sink.loaded = [this, view] (GalaxyLayoutLoad::Result& result)
    {
        if (view != nullptr)
            installLoaded (result);
    };
    // The pool gets its own copy of the job, since the local one ends with this method.
    loadPool.addJob ([job] { GalaxyLayoutLoad::run (job); });
}

// The file details are replaced before the points, so a row lookup made once the new points are in
// place finds their ids.
void GalaxyCentre::installLoaded (GalaxyLayoutLoad::Result& result)
{
    galaxyLayoutVersion = result.layoutVersion;
    galaxyMemberMeta = std::move (result.meta);
    renderer->setPoints (std::move (result.points));
    galaxyLoaded = true;
    // Points that all sit at (0, 0) mean the layout has no grid, and the renderer's grid size is
    // left alone. A single point at (3, 0) is enough to apply it.
    const bool hasGrid = std::any_of (renderer->points.begin(), renderer->points.end(),
                                      [] (const GalaxyPointData& p) { return ! (p.gridX == 0.0f) || ! (p.gridY == 0.0f); });
    if (hasGrid)
    {
        // At least 1, so a result of 0 never becomes the renderer's grid size.
        renderer->gridSize = juce::jmax (1, result.gridSize);
        renderer->pointLayerDirty = true;
    }
    QuilloLog::write ("[Galaxy] Loaded " + juce::String (result.count) + " pts async, total="
                      + juce::String (juce::Time::getMillisecondCounterHiRes() - result.startMs) + "ms");
}

// The map is built anew and replaces the old one, so a genre that is no longer enabled loses its
// entry.
void GalaxyCentre::pushGenreColorsToGalaxy (const GenreManager& genres)
{
    if (renderer == nullptr)
        return;
    std::map<juce::String, juce::Colour> colours;
    for (const auto& genre : genres.getEnabledGenres())
        colours[genre.name] = juce::Colour (genre.colour);
    renderer->genreColours = std::move (colours);
    renderer->repaint();
}

// An unknown id gives default details instead of an error, so its row still appears.
GalaxyStackMemberMeta GalaxyCentre::galaxyMemberMetaFor (juce::int64 fileId) const
{
    const auto it = galaxyMemberMeta.find (fileId);
    return it != galaxyMemberMeta.end() ? it->second : GalaxyStackMemberMeta {};
}

// Hides the chooser but keeps it, because this is called from the chooser's own callbacks, where
// deleting it would destroy the object still running.
void GalaxyCentre::hideStackChooser()
{
    if (stackChooser != nullptr && stackChooser->isVisible())
        stackChooser->setVisible (false);
}

// Fills and places the chooser beside the clicked stack. It is created on the first click and
// reused, so its callbacks are set once and just the rows, size and position change.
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
            // Hidden first, so the chooser is gone before the file's context menu opens.
            hideStackChooser();
            if (renderer != nullptr && renderer->onFileContextMenu)
                renderer->onFileContextMenu (fileId, at);
        };
        stackChooser->onDrag = [this] (juce::int64 fileId)
        {
            if (renderer != nullptr && renderer->onFileDragOut)
                renderer->onFileDragOut (fileId);
            hideStackChooser();
        };
        stackChooser->onDismiss = [this] { hideStackChooser(); };
    }
    if (stackChooser->getParentComponent() != renderer.getComponent())
        renderer->addChildComponent (*stackChooser);
    // The rows must be in place before updateContent, which makes the list read its row count
    // again.
    stackChooser->rows = std::move (rows);
    stackChooser->list.updateContent();

    const int w = GalaxyStackChooser::width, h = GalaxyStackChooser::heightFor ((int) stackChooser->rows.size());
    const int limitX = renderer->getWidth() - 8, limitY = renderer->getHeight() - 8;
    // Opens right of and below the anchor, or on the other side where that would pass the 8 pixel
    // margin. With a width of 200 in an 800 wide view, limitX is 792: an anchor at 700 would reach
    // 910, so x becomes 490.
    int x = anchor.x + 10 + w > limitX ? anchor.x - w - 10 : anchor.x + 10;
    int y = anchor.y + 10 + h > limitY ? anchor.y - h - 10 : anchor.y + 10;
    // Keeps the chooser inside the margins. If the view is too small for it, the outer jmax wins
    // and the left and top edges stay at 8.
    x = juce::jmax (8, juce::jmin (x, limitX - w));
    y = juce::jmax (8, juce::jmin (y, limitY - h));
    stackChooser->setBounds (x, y, w, h);
    stackChooser->setVisible (true);
    stackChooser->toFront (true);
    // Keyboard focus can be taken only by a component that is really on screen, which a hidden
    // parent would prevent.
    if (stackChooser->isShowing())
        stackChooser->grabKeyboardFocus();
}
