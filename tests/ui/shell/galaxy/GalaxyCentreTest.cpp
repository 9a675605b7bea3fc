/*
 * Checks how the galaxy's centre loads a layout into the renderer, builds and stores missing grid
 * positions, and lists stacked files. Reads and builds run on a worker lane, but their completions
 * are collected in a queue, so a test can look at the state between starting a load and installing
 * it. finishLoad waits for the lane and runs what was collected; work that a completion starts
 * needs another finishLoad. Stores run in a separate pool, so a test calls waitForStores before it
 * reads the stored positions back from the database.
 */
#include "ui/shell/galaxy/GalaxyCentre.h"

#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/galaxy/GalaxyStackChooser.h"
#include "master/libraryops/WindowLibraryJobs.h"

#include "library/galaxy/GalaxyRows.h"
#include "tests/library/galaxy/GalaxyTestLibrary.h"

#include <gtest/gtest.h>

namespace
{
// The member order matters: the lane is built on the workers, and the centre is given the workers,
// the renderer and the lane, so it is declared after them and would be destroyed before them.
struct GalaxyCentreTest : quillo::test::GalaxyTestLibrary
{
    GalaxyRenderer renderer;
    quillo::ui::WindowWorkers workers;
    quillo::ui::WindowWorkers::Lane pool { workers, 1 };
    std::shared_ptr<std::atomic<bool>> closing = std::make_shared<std::atomic<bool>> (false);
    // Guards the queue, which lane workers fill through post while the test thread empties it.
    std::mutex queueLock;
    std::vector<std::function<void()>> queue;
    std::unique_ptr<GalaxyCentre> centre;

    void SetUp() override
    {
        GalaxyTestLibrary::SetUp();
        // The stack chooser's flipped position further down depends on this size.
        renderer.setSize (800, 600);
        // The layout read as the library port runs it, on this library's file.
        const auto readLayout = [this] (auto& lane, auto build)
        { lane.addJob ([file = db.getDatabaseFile(), build = std::move (build)] { build (quillo::master::readGalaxyLayout (file)); }); };
        centre = std::make_unique<GalaxyCentre> (workers, renderer, pool, readLayout, closing);
        // The store job as the library port runs it, on this library's file.
        centre->storeEarthCoordsOn = [this] (auto& lane, juce::int64 layoutVersion, auto coords, int gridSize, auto closed)
        { lane.addJob (quillo::master::earthCoordsStoreJob (db.getDatabaseFile(), layoutVersion, std::move (coords), gridSize, std::move (closed))); };
        // Stands in for the message thread: a completion is only kept here, and nothing it would
        // change happens until finishLoad runs it.
        centre->post = [this] (std::function<void()> completion)
        {
            const std::scoped_lock lock (queueLock);
            queue.push_back (std::move (completion));
        };
    }

    void TearDown() override
    {
        // The lane stops first, so its jobs are done with the centre; the stores come next, and
        // waitForStores still reads the centre's pool. Only then may the centre go.
        pool.stop (5000);
        waitForStores();
        centre.reset();
    }

    void waitForStores()
    {
        // Gives up after about 5 s (1000 x 5 ms) without failing; the checks that follow would
        // then show the missing rows.
        for (int i = 0; i < 1000 && centre->earthStorePool.getNumJobs() > 0; ++i)
            juce::Thread::sleep (5);
    }

    // Waits for the load job, then runs its completions as the message thread would.
    void finishLoad()
    {
        while (pool.getNumJobs() > 0)
            juce::Thread::sleep (2);
        // The queue is swapped out under the lock and run without it. A completion may start a
        // build whose worker posts here, and one that posted directly would deadlock on the held
        // mutex. Anything posted meanwhile stays for the next finishLoad.
        std::vector<std::function<void()>> ready;
        {
            const std::scoped_lock lock (queueLock);
            ready.swap (queue);
        }
        for (auto& completion : ready)
            completion();
    }
};
} // namespace

TEST_F (GalaxyCentreTest, ALoadInstallsThePointsAndTheRowTexts)
{
    addFiles (3);
    // Files 1 to 3 are placed under layout version 2, the version the centre must report after the
    // load.
    place (1, 3, 2);
    ASSERT_TRUE (db.execute ("UPDATE midi_files SET key = 'Am', tempo = 90, rating = 2 WHERE id = 2"));
    centre->loadGalaxyLayout();
    // The message is set by the call itself, since no completion has run yet.
    EXPECT_EQ (renderer.model().emptyState().emptyMessage, "Loading Galaxy...");
    finishLoad();
    EXPECT_TRUE (centre->galaxyLoaded);
    EXPECT_EQ (centre->galaxyLayoutVersion, 2);
    EXPECT_EQ (renderer.model().points().size(), 3u);
    EXPECT_TRUE (renderer.model().emptyState().emptyMessage.isEmpty());
    // The details join the key and tempo set above; the rating is not part of them.
    EXPECT_EQ (centre->galaxyMemberMetaFor (2).details, "Am | 90 BPM");
    EXPECT_EQ (renderer.neighborRowProvider (2).title, "file2.mid");
}

TEST_F (GalaxyCentreTest, ASecondLoadDropsTheFirstAndALayoutNoFormReadsIsEmpty)
{
    addFiles (2);
    place (1, 2, 1);
    // Both loads start before any completion runs, so the single finishLoad below settles the two
    // together. Two points, not four, show that the rows were not installed twice.
    centre->loadGalaxyLayout();
    centre->loadGalaxyLayout();
    finishLoad();
    EXPECT_EQ (renderer.model().points().size(), 2u) << "only the newer load installs";

    // No statement form reads the schema: an empty layout, loaded, not a failed load.
    ASSERT_TRUE (db.execute ("ALTER TABLE galaxy_layout RENAME COLUMN layout_version TO v"));
    // Cleared because the earlier load left it true; otherwise the check below would pass without
    // the second load finishing.
    centre->galaxyLoaded = false;
    centre->loadGalaxyLayout();
    finishLoad();
    EXPECT_TRUE (centre->galaxyLoaded);
    EXPECT_NE (renderer.model().emptyState().emptyMessage, "Galaxy load failed");
    EXPECT_TRUE (renderer.model().points().empty());
}

TEST_F (GalaxyCentreTest, TheStackChooserListsTheFilesBesideTheAnchor)
{
    addFiles (2);
    place (1, 2, 1);
    centre->loadGalaxyLayout();
    finishLoad();
    renderer.onStackClicked ({ 1, 2 }, { 100, 100 });
    ASSERT_NE (centre->stackChooser, nullptr);
    // This reference is used across the later clicks, so it relies on the centre moving and
    // showing the same chooser again instead of making a new one.
    auto& chooser = *centre->stackChooser;
    EXPECT_EQ (chooser.getParentComponent(), &renderer);
    // The list opens 10 pixels right of and below the click: 100 + 10 = 110 on both axes.
    EXPECT_EQ (chooser.getBounds(), juce::Rectangle<int> (110, 110, 264, 100));
    EXPECT_EQ (chooser.rows[1].title, "file2.mid");

    renderer.onStackClicked ({ 1, 2 }, { 700, 580 });
    // To the right it would end at 700 + 10 + 264 = 974, past the width of 800, so it starts at
    // 700 - 10 - 264 = 426. Downwards, 580 + 10 + 100 = 690 passes 600, which gives 580 - 10 - 100
    // = 470.
    EXPECT_EQ (chooser.getBounds(), juce::Rectangle<int> (426, 470, 264, 100)) << "flipped left and up";

    chooser.onPick (2);
    EXPECT_FALSE (chooser.isVisible());
    EXPECT_EQ (renderer.model().selectedFileId(), 2);

    renderer.onStackClicked ({ 1, 2 }, { 100, 100 });
    EXPECT_TRUE (chooser.isVisible());
    renderer.onViewWillChange();
    EXPECT_FALSE (chooser.isVisible()) << "any view change hides it";
}

TEST (GalaxyGridBuild, TheOverlayEstimatesTwentyThousandFilesASecond)
{
    // The seconds are the count / 20000, cut to a whole number and at least 1: 5000 gives 0.25,
    // shown as 1, and 1199999 gives 59.99, shown as 59. From 60 on, minutes are split off, so
    // 1500000 is 75 seconds, or 1 min 15 sec.
    const std::pair<int, const char*> cases[] = {
        { 5000, "Building Grid view (5000 files, ~1 sec)..." },
        { 19999, "Building Grid view (19999 files, ~1 sec)..." },
        { 40000, "Building Grid view (40000 files, ~2 sec)..." },
        { 1199999, "Building Grid view (1199999 files, ~59 sec)..." },
        { 1200000, "Building Grid view (1200000 files, ~1 min 0 sec)..." },
        { 1500000, "Building Grid view (1500000 files, ~1 min 15 sec)..." },
    };
    for (const auto& [count, text] : cases)
        EXPECT_EQ (GalaxyCentre::gridBuildOverlayText (count), text) << count;
}

TEST_F (GalaxyCentreTest, ALayoutWithoutGridPositionsGetsThemOnceAndStoresThem)
{
    addFiles (3);
    place (1, 3, 2);
    storeMeta (2, "umap");
    centre->loadGalaxyLayout();
    finishLoad(); // the load, which starts a silent build
    finishLoad(); // the build's completion
    EXPECT_EQ (renderer.model().viewMode(), GalaxyRenderer::ViewMode::Galaxy) << "a silent build keeps the view";
    EXPECT_GE (renderer.model().gridSize(), 1);
    // A point without grid positions has 0 in both, so values above 0 show that the build reached
    // it.
    for (const auto& point : renderer.model().points())
        EXPECT_TRUE (point.gridX > 0.0f && point.gridY > 0.0f);

    // The store runs on its own worker and connection.
    waitForStores();
    EXPECT_EQ (scalar ("SELECT COUNT(*) FROM galaxy_layout WHERE earth_x IS NOT NULL AND layout_version = 2"), 3);
    EXPECT_EQ (GalaxyRows::getEarthGridSize (db, 2), renderer.model().gridSize());

    // The next load finds them and, with the Grid view saved, shows it at once.
    centre->savedViewMode = [] { return juce::String ("grid"); };
    centre->loadGalaxyLayout();
    finishLoad();
    EXPECT_EQ (renderer.model().viewMode(), GalaxyRenderer::ViewMode::Grid);
    // The lane frees the layout the load replaced; a build would post its completion.
    ASSERT_TRUE (pool.waitUntilIdle (20000));
    // The wait above has to come first: with a build still running, the queue would be empty only
    // because nothing had been posted yet.
    const std::scoped_lock lock (queueLock);
    EXPECT_TRUE (queue.empty()) << "no second build";
}

TEST_F (GalaxyCentreTest, AVisibleBuildIsDroppedWhenTheGalaxyTabWasLeft)
{
    addFiles (2);
    place (1, 2, 2);
    centre->loadGalaxyLayout();
    finishLoad();
    // The load's completion has started a silent build. The lane is stopped before the queue is
    // cleared, as a build still running could post afterwards and give the points positions.
    pool.stop (5000);
    {
        const std::scoped_lock lock (queueLock);
        queue.clear(); // the silent build's completion, dropped
    }

    // Captured by reference, so the same callback answers differently once the test sets it to
    // true.
    bool tabShown = false;
    centre->galaxyTabShown = [&tabShown] { return tabShown; };
    renderer.onGridCoordinatesNeeded(); // "Show Grid" with no positions
    EXPECT_TRUE (renderer.model().emptyState().computingOverlayVisible);
    EXPECT_EQ (renderer.model().emptyState().computingOverlayText, "Building Grid view (2 files, ~1 sec)...");
    // The build runs to its end, but its completion finds the tab hidden and installs nothing: the
    // positions stay 0 and the view stays Galaxy.
    finishLoad();
    for (const auto& point : renderer.model().points())
        EXPECT_EQ (point.gridX, 0.0f);
    EXPECT_EQ (renderer.model().viewMode(), GalaxyRenderer::ViewMode::Galaxy);

    tabShown = true;
    // True asks for a visible build, which ends by switching to the Grid view; a silent one leaves
    // the view alone.
    centre->computeEarthCoordsAsync (true);
    finishLoad();
    EXPECT_FALSE (renderer.model().emptyState().computingOverlayVisible);
    EXPECT_EQ (renderer.model().viewMode(), GalaxyRenderer::ViewMode::Grid);
}

TEST_F (GalaxyCentreTest, StoredPositionsWithoutAGridSizeAreBuiltAgain)
{
    addFiles (3);
    place (1, 3, 2);
    storeMeta (2, "umap");
    // Positions of an older, half-finished store: no grid size beside them.
    ASSERT_TRUE (db.execute ("UPDATE galaxy_layout SET earth_x = 0.5, earth_y = 0.5"));
    centre->savedViewMode = [] { return juce::String ("grid"); };
    centre->loadGalaxyLayout();
    // Runs only the load's completion. With the Grid view saved and no usable positions, that
    // starts a visible build, so the overlay is up until the second finishLoad.
    finishLoad();
    EXPECT_TRUE (renderer.model().emptyState().computingOverlayVisible) << "the Grid view is built, not shown from the old positions";
    finishLoad();
    EXPECT_EQ (renderer.model().viewMode(), GalaxyRenderer::ViewMode::Grid);
    EXPECT_GE (renderer.model().gridSize(), 2);
    // 0.5 marks the old positions, so a point still holding it was not rebuilt; the count at the
    // end checks the same in the database.
    for (const auto& point : renderer.model().points())
        EXPECT_NE (point.gridX, 0.5f);

    waitForStores();
    EXPECT_EQ (GalaxyRows::getEarthGridSize (db, 2), renderer.model().gridSize());
    EXPECT_EQ (scalar ("SELECT COUNT(*) FROM galaxy_layout WHERE earth_x = 0.5"), 0);
}
