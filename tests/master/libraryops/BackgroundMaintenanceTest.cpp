// The background timer on a real library and scanner, with a wall clock the test moves:
// the idle rule, the spacing of folder scans, the cycle's end, vanished folders, a
// second Doruvu and the generations folder.
#include "master/libraryops/BackgroundMaintenance.h"

#include "app/paths/PathProvider.h"
#include "app/settings/QuilloSettings.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/support/TestHome.h"

#include <atomic>

namespace
{
using namespace quillo::test;
using quillo::master::BackgroundMaintenance;

// Moves a fake wall clock and calls the timer by hand, so hours of background work pass at once.
// Each tick may start one folder scan; the scanner's work is replaced by stubs that only note the
// folder, and tickAt waits for the worker and its completion before it returns. What happened is
// read from the log, the settings, the registry and the database. The clock is in place before the
// library opens, because the open itself counts as activity at startMs, and the idle time is
// measured from there.
constexpr std::int64_t startMs = 1700000000000;

class BackgroundMaintenanceTest : public LibraryOpsTest
{
protected:
    void SetUp() override
    {
        LibraryOpsTest::SetUp();
        // Set before the open, so that its activity is stamped with startMs and not with the real
        // time.
        ops->wallClock() = [this] { return now.load(); };
        prepareOpen();
        ops->backgroundMaintenance().owner.anythingPlays = [this] { return playing.load(); };
        ops->callbacks().onLibraryChanged = [this] { ++changes; };
    }

    void open()
    {
        // The scanner exists only once the library is open, so its work can't be replaced any
        // earlier.
        ops->libraryOpen().openDatabaseOnMessageThread();
        LibraryScanner::ScanWork work;
        // Runs on the scanner's worker while the test reads the list from its own thread, hence
        // the lock here and in scans().
        work.scanFolder = [this] (LibraryScanner&, QuilloDatabase&, const LibraryScanner::ScanRequest& request) {
            const juce::ScopedLock held (scannedLock);
            scanned.add (request.folder.getFullPathName());
            return LibraryScanner::ScanResult {};
        };
        work.buildGalaxy = [] (LibraryScanner&, QuilloDatabase&) { return GalaxyLayoutCoordinator::Result { GalaxyLayoutCoordinator::Status::UpToDate }; };
        work.recomputeStale = [] (LibraryScanner&, QuilloDatabase&, bool) { return 0; };
        ops->libraryOpen().getScanner()->setScanWork (work);
        settle();
        // Drops the changes reported by the open, so a test counts only those its ticks cause.
        changes = 0;
    }

    // One tick at the given time, then the scanner's work and its completion.
    void tickAt (std::int64_t ms)
    {
        now = ms;
        ops->backgroundMaintenance().timerCallback();
        auto* scanner = ops->libraryOpen().getScanner();
        // A scan still running would get in the way of the next tick. With no scanner there is
        // nothing to wait for.
        EXPECT_TRUE (pumpUntil ([&] { return scanner == nullptr || ! scanner->isWorkerActive(); }));
        settle();
    }

    juce::StringArray scans() const
    {
        const juce::ScopedLock held (scannedLock);
        return scanned;
    }

    std::atomic<std::int64_t> now { startMs };
    std::atomic<bool> playing { false };
    int changes = 0;
    juce::CriticalSection scannedLock;
    juce::StringArray scanned;
};

TEST_F (BackgroundMaintenanceTest, FoldersAreScannedOnlyAfterTenIdleMinutesAndTenSecondsApart)
{
    const auto second = root.getSiblingFile ("Second");
    ASSERT_TRUE (second.createDirectory());
    addFolder (setup, second.getFullPathName(), "Second");
    open();

    tickAt (startMs + 300000);
    EXPECT_EQ (log.countStartingWith ("background scan: skipped (foreground active)"), 1);
    // One millisecond short of ten minutes since the open.
    tickAt (startMs + 599999);
    EXPECT_TRUE (scans().isEmpty()) << "the open counts as activity";
    EXPECT_EQ (log.countStartingWith ("background scan: skipped (foreground active)"), 1) << "logged once per activity";

    playing = true;
    // Fifteen minutes after the open the wait would be over, but playback moves the last activity
    // to this moment, and the ten minutes start again from here.
    tickAt (startMs + 900000);
    EXPECT_TRUE (scans().isEmpty());
    EXPECT_EQ (ops->getLastActivityMs(), startMs + 900000) << "playback is activity";
    playing = false;

    const auto idle = startMs + 900000 + 600000;
    // Exactly ten minutes after the playback tick is enough, and a tick takes one folder, not
    // both.
    tickAt (idle);
    EXPECT_EQ (scans(), juce::StringArray ({ root.getFullPathName() }));
    EXPECT_TRUE (log.contains ("background scan: folder 1/2 " + root.getFullPathName()));
    // The cursor is kept in the settings and points to the next folder, so 1 means the first of
    // two is done.
    EXPECT_EQ (QuilloSettings().getBackgroundScanFolderCursor(), 1) << "the completion moved the cursor";
    // The second folder is due ten seconds after the first, so this tick is one millisecond early.
    tickAt (idle + 9999);
    EXPECT_EQ (scans().size(), 1);
    tickAt (idle + 10000);
    EXPECT_EQ (scans().size(), 2);
    // No folder is left, so this tick scans nothing, ends the cycle and stores its own time as the
    // end.
    tickAt (idle + 20000);
    EXPECT_EQ (log.countStartingWith ("background scan: cycle complete, "), 1);
    EXPECT_EQ (QuilloSettings().getBackgroundScanCycleCompleteMs(), idle + 20000);

    // The day counts from the stored end of the cycle, not from its start: 86399999 ms is one
    // short, and 86400000 ms starts the next cycle with the first folder.
    tickAt (idle + 20000 + 86399999);
    EXPECT_EQ (scans().size(), 2) << "a day between cycles";
    tickAt (idle + 20000 + 86400000);
    EXPECT_EQ (scans().size(), 3);
    EXPECT_EQ (SessionRegistry::readStr (registry->layout()->tail.maintenanceHolderToken), "token-A") << "the claim stays";
}

TEST_F (BackgroundMaintenanceTest, VanishedFoldersAreMarkedOfflineOnceAndTheCycleEndsInTheSameTick)
{
    // These paths are never created on disk, so they are missing from the first look on.
    const auto goneA = addFolder (setup, TestHome::folder().getChildFile ("GoneA").getFullPathName(), "GoneA");
    const auto goneB = addFolder (setup, TestHome::folder().getChildFile ("GoneB").getFullPathName(), "GoneB");
    // Leaves only the two missing folders enabled, so no scan can happen and every log line comes
    // from them.
    ASSERT_TRUE (setup.execute (("UPDATE watched_folders SET enabled = 0 WHERE id = " + juce::String (folderId)).toRawUTF8()));
    open();
    const auto counter = registry->libraryChangeCounter();

    // Marking a folder needs no scan and so no ten seconds of waiting: both are marked and the
    // cycle ends within this one tick.
    tickAt (startMs + 600000);
    EXPECT_EQ (log.countStartingWith ("background scan: folder gone, marked missing: "), 2);
    for (const auto id : { goneA, goneB })
        EXPECT_EQ (queryText ("SELECT is_online FROM watched_folders WHERE id = " + juce::String (id)), "0");
    EXPECT_GE (changes, 1);
    EXPECT_EQ (log.countStartingWith ("background scan: cycle complete, galaxy rebuild queued"), 1) << "the marks changed the library";
    EXPECT_GT (registry->libraryChangeCounter(), counter);

    // A new cycle a day after the last one ended. The two folders are offline by now and left out,
    // so it ends at once without changes.
    tickAt (startMs + 600000 + 86400000);
    EXPECT_EQ (log.countStartingWith ("background scan: folder gone, marked missing: "), 2) << "offline folders are not marked again";
    EXPECT_EQ (log.countStartingWith ("background scan: cycle complete, no changes"), 1);
    EXPECT_TRUE (scans().isEmpty());
}

// A cycle that changed nothing still asks for the galaxy work its rows and its layout
// need: stale vectors are recomputed, a layout of an older method is built again.
TEST_F (BackgroundMaintenanceTest, AnUnchangedCycleEndsWithTheGalaxyWorkItsVectorsAndLayoutNeed)
{
    const auto id = juce::String (addLibraryFile ("a.mid"));
    ASSERT_TRUE (setup.execute (("INSERT INTO galaxy_layout (file_id, layout_version, x, y) VALUES (" + id + ", 1, 0, 0)").toRawUTF8()));
    open();

    struct Case
    {
        const char* method;
        int vectorVersion;
        const char* ending;
    };
    // Version 2 vectors are current and version 1 is stale. Both v4 methods are accepted, the
    // interpolated one too, while v3 asks for a new build. In the last row the layout is current,
    // so only the vectors ask for work.
    const Case cases[] = {
        { "full_umap_v4", 2, "no changes" },
        { "knn_interpolation_v4", 2, "no changes" },
        { "umap_v3", 2, "galaxy layout method stale -> rebuild queued" },
        { "full_umap_v4", 1, "stale galaxy rows -> recompute queued" },
    };
    auto cycleStart = startMs + 600000;
    for (const auto& c : cases)
    {
        ASSERT_TRUE (setup.execute (("INSERT OR REPLACE INTO galaxy_layout_meta (layout_version, vector_count, method) VALUES (1, 1, '"
                                     + juce::String (c.method) + "')").toRawUTF8()));
        ASSERT_TRUE (setup.execute (("INSERT OR REPLACE INTO galaxy_vectors (file_id, version, vector) VALUES (" + id + ", "
                                     + juce::String (c.vectorVersion) + ", x'00')").toRawUTF8()));
        // The log grows over all the cases and the first two end in the same words, so the counts
        // are taken before the ticks and compared as differences.
        const auto endings = log.countStartingWith ("background scan: cycle complete, ");
        const auto line = juce::String ("background scan: cycle complete, ") + c.ending;
        const auto before = log.countStartingWith (line);
        // The first tick scans the one folder and the second, ten seconds later, finds none left
        // and ends the cycle.
        tickAt (cycleStart);
        tickAt (cycleStart + 10000);
        EXPECT_EQ (log.countStartingWith ("background scan: cycle complete, "), endings + 1) << c.method;
        EXPECT_EQ (log.countStartingWith (line), before + 1) << c.method << " version " << c.vectorVersion;
        // Adds the ten seconds up to the cycle's end and a full day after it, which is the
        // earliest start of the next one.
        cycleStart += 10000 + 86400000;
    }
}

TEST_F (BackgroundMaintenanceTest, ASecondDoruvuStaysIdleWhileTheHolderLives)
{
    open();
    auto other = registry->registerMaster ("other-session", "token-B");
    ASSERT_TRUE (registry->tryClaimMaintenance ("token-B"));
    // Both ticks come after more than ten idle minutes, so it is the other token's claim that
    // holds the work back and not the idle rule.
    tickAt (startMs + 700000);
    tickAt (startMs + 800000);
    EXPECT_TRUE (scans().isEmpty());
    // The claim is asked for before a cycle is set up, so nothing of one is stored.
    EXPECT_TRUE (QuilloSettings().getBackgroundScanCycleFolderIds().empty()) << "no cycle started";

    // Giving up the claim is enough; token-B itself stays registered.
    registry->releaseMaintenance ("token-B");
    tickAt (startMs + 900000);
    EXPECT_EQ (scans().size(), 1) << "taken over at the first step that reaches the claim";
    juce::ignoreUnused (other);
}

TEST_F (BackgroundMaintenanceTest, AChangedGenerationsFolderIsRescannedOnce)
{
    const auto generations = PathProvider::getMusicFolder().getChildFile ("Quillo-Generations");
    ASSERT_TRUE (generations.getChildFile ("session-1").createDirectory());
    ASSERT_TRUE (generations.getChildFile ("session-1/a.mid").replaceWithText ("x"));
    open();
    tickAt (startMs + 1000);
    EXPECT_TRUE (scans().isEmpty()) << "no watched folder for it yet";

    // The watched path ends in a slash and the folder's own path does not. The scan expected below
    // shows that they are still matched.
    addFolder (setup, generations.getFullPathName() + "/", "Generations");
    // A minute after the first check and only 61 seconds after the open: this folder does not wait
    // for ten idle minutes.
    tickAt (startMs + 61000);
    EXPECT_EQ (scans(), juce::StringArray ({ generations.getFullPathName() }));
    EXPECT_EQ (log.countStartingWith ("generations scan: folder changed -> rescan "), 1);
    tickAt (startMs + 122000);
    EXPECT_EQ (scans().size(), 1) << "unchanged";

    ASSERT_TRUE (generations.getChildFile ("session-1/b.mid").replaceWithText ("y"));
    // 28 seconds after the check at 122000, so the new file is not noticed yet.
    tickAt (startMs + 150000);
    EXPECT_EQ (scans().size(), 1) << "a minute between checks";
    // 61 seconds after that check; the skipped tick in between has not put it off.
    tickAt (startMs + 183000);
    EXPECT_EQ (scans().size(), 2);
    // The first part of the signature counts the files, here a.mid and b.mid, although they lie in
    // a subfolder.
    EXPECT_EQ (BackgroundMaintenance::folderSignature (generations).first, 2);
}
} // namespace
