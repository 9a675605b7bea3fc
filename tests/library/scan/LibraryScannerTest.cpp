#include "library/db/WatchedFolderRows.h"
#include "library/scan/LibraryScanner.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quillo::test;
using namespace std::chrono_literals;
using Scanner = LibraryScanner;

namespace
{
// Holds a fresh library with one watched folder, a scanner on the same file and the completions
// delivered so far. The test keeps its own connection in db, so it can prepare rows that the
// scanner then reads through its separate one.
class ScannerLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        libraryFile = freshLibraryFile ("scanner");
        // The library is opened and given its folder row before the scanner exists, so the worker
        // finds a finished database and folderId is known to the tests.
        ASSERT_TRUE (db.open (libraryFile));
        folderId = addFolder (db, "/lib/Music");
        scanner = std::make_unique<Scanner> (libraryFile);
        scanner->setOnComplete ([this] (const Scanner::Completion& completion) { completions.push_back (completion); });
        // The test machine's own disk must not decide the outcome; 0 means unknown.
        scanner->setFreeSpaceQuery ([] (const juce::File&) { return (std::int64_t) 0; });
    }

    // Ends the scanner while the members its callbacks use still exist. Members are destroyed in
    // reverse order, so without this the events, the counter and the completion list would go
    // before the scanner. After a test that already reset it, this does nothing.
    void TearDown() override { scanner.reset(); }

    // The count is the total since the test began, not the number of new completions: after five
    // have arrived, waiting for one more means passing 6. Pumping is what delivers them, so a
    // plain sleep here would never see any.
    bool waitForCompletions (size_t count)
    {
        return pumpMessagesUntil ([&] { return completions.size() >= count; }, 20s);
    }

    // A scan that runs until released or stopped, telling the test it started.
    Scanner::ScanWork blockingFolderScan()
    {
        Scanner::ScanWork work;
        work.scanFolder = [this] (Scanner& owner, QuilloDatabase&, const Scanner::ScanRequest& request)
        {
            Scanner::ScanResult result;
            // Folders other than the blocking one fall through and finish at once, which lets a
            // test queue a quick scan behind a held one.
            if (request.folderId == blockingFolder)
            {
                started.signal();
                // The short wait lets the loop look at the stop flag about every 5 ms. The event
                // resets itself, so one release frees one scan and a later blocking scan needs its
                // own signal.
                while (! release.wait (5) && ! owner.stopRequested())
                {
                }
            }
            // The counts are the same whether the scan was released or stopped, so tests tell the
            // two apart by the completion's status and not by its numbers.
            result.added = 3;
            result.written = 3;
            return result;
        };
        work.buildGalaxy = [this] (Scanner&, QuilloDatabase&)
        {
            ++galaxyBuilds;
            // This status is what makes the completion of a galaxy build report changed as true.
            return GalaxyLayoutCoordinator::Result { GalaxyLayoutCoordinator::Status::FullRecompute };
        };
        return work;
    }

    juce::File libraryFile;
    QuilloDatabase db;
    std::int64_t folderId = 0;
    // Atomic because the worker compares it while a test may set it to another id. The tests rely
    // on folderId being different from it, or their quick scans would block too.
    std::atomic<std::int64_t> blockingFolder { 99 };
    std::unique_ptr<Scanner> scanner;
    std::vector<Scanner::Completion> completions;
    // Both events reset themselves when a wait succeeds, so a second wait on started waits for the
    // next blocking scan rather than seeing the first one again.
    juce::WaitableEvent started, release;
    std::atomic<int> galaxyBuilds { 0 };
};
// Signals an event when the scanner is told to end, so a stand-in for its work can wait
// for that instead of polling. Forget the scanner before it goes.
struct ExitSignal : juce::Thread::Listener
{
    // The event is kept by reference and has to outlive this object, so tests declare it first.
    ExitSignal (juce::Thread& scannerThread, juce::WaitableEvent& toSignal) : thread (&scannerThread), event (toSignal)
    {
        thread->addListener (this);
    }
    ~ExitSignal() override
    {
        // A null thread means the scanner has already been destroyed, and removing the listener
        // would then touch a dead object.
        if (thread != nullptr)
            thread->removeListener (this);
    }
    // JUCE calls this from whichever thread asks the scanner to exit, so it does no more than set
    // the event.
    void exitSignalSent() override { event.signal(); }

    juce::Thread* thread;
    juce::WaitableEvent& event;
};

constexpr int failureWaitMs = (int) quillo::test::failureDeadline.count();
} // namespace

// Zero, a negative id and an empty path are each turned away with request id 0, and no worker is
// started for them.
TEST_F (ScannerLibrary, FolderScanRequestsNeedAFolderAndAnId)
{
    EXPECT_EQ (scanner->requestScanFolder (juce::File ("/lib/Music"), 0, true, LibraryScan::ScanOrigin::Foreground), 0);
    EXPECT_EQ (scanner->requestScanFolder (juce::File ("/lib/Music"), -3, true, LibraryScan::ScanOrigin::Foreground), 0);
    EXPECT_EQ (scanner->requestScanFolder (juce::File(), folderId, true, LibraryScan::ScanOrigin::Foreground), 0);
    EXPECT_FALSE (scanner->isWorkerActive());
}

// Holds the worker in a first scan so that the later requests pile up in the queue, where merging
// can be seen. Four galaxy requests give three builds: the second shares the id of the first,
// while the one behind the folder scan and the one that asks not to be merged get their own.
TEST_F (ScannerLibrary, RequestsCoalesceAndCompleteInQueueOrder)
{
    scanner->setScanWork (blockingFolderScan());
    const auto first = scanner->requestScanFolder (juce::File ("/lib/Music/Slow"), blockingFolder, true,
                                                   LibraryScan::ScanOrigin::Background);
    ASSERT_TRUE (started.wait (10000));
    const auto galaxy = scanner->requestGalaxyBuild (true);
    EXPECT_EQ (scanner->requestGalaxyBuild (true), galaxy);
    const auto folder = scanner->requestScanFolder (juce::File ("/lib/Music"), folderId, false,
                                                    LibraryScan::ScanOrigin::Foreground);
    // This may not join the build queued before the folder scan, since that one runs too early to
    // take in what the scan adds.
    const auto afterFolder = scanner->requestGalaxyBuild (true);
    const auto uncoalesced = scanner->requestGalaxyBuild (false);
    EXPECT_NE (afterFolder, galaxy);
    EXPECT_NE (uncoalesced, afterFolder);
    release.signal();

    // Six requests were made, but the merged pair shares one completion, so five are expected.
    ASSERT_TRUE (waitForCompletions (5));
    const std::vector<std::int64_t> expected { first, galaxy, folder, afterFolder, uncoalesced };
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (completions[i].requestId, expected[i]) << i;
        EXPECT_TRUE (completions[i].success) << i;
    }
    EXPECT_EQ (completions[0].origin, LibraryScan::ScanOrigin::Background);
    EXPECT_EQ (completions[0].added, 3);
    EXPECT_EQ (completions[1].kind, (int) Scanner::RequestType::GalaxyBuild);
    EXPECT_TRUE (completions[1].changed);
    EXPECT_EQ (completions[2].folderId, folderId);
    EXPECT_EQ (galaxyBuilds.load(), 3);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! scanner->isWorkerActive(); }, quillo::test::failureDeadline));

    // A request after the worker ended starts a new run.
    scanner->requestPurgeExcluded();
    ASSERT_TRUE (waitForCompletions (6));
    EXPECT_TRUE (completions[5].success);
    EXPECT_EQ (completions[5].kind, (int) Scanner::RequestType::PurgeExcluded);
}

// A database that cannot be opened must still produce an answer for each request, in queue order
// and with its folder id, so that callers do not wait forever.
TEST_F (ScannerLibrary, AnUnopenableDatabaseAnswersEveryRequestWithOkFalse)
{
    // A plain file stands where the path needs a folder, so opening a database beneath it fails.
    auto blocker = libraryFile.getParentDirectory().getChildFile ("not-a-folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    const auto badFile = blocker.getChildFile ("Quillo_Library.db");
    scanner = std::make_unique<Scanner> (badFile);
    // The callback belongs to the scanner object, so the replacement needs it set again.
    scanner->setOnComplete ([this] (const Scanner::Completion& completion) { completions.push_back (completion); });

    ScopedLogCapture log;
    const auto a = scanner->requestGalaxyBuild (false);
    const auto b = scanner->requestRecomputeStale (true);
    const auto c = scanner->requestScanFolder (juce::File ("/lib/Music"), 4, true, LibraryScan::ScanOrigin::Foreground);
    ASSERT_TRUE (waitForCompletions (3));
    EXPECT_EQ (completions[0].requestId, a);
    EXPECT_EQ (completions[1].requestId, b);
    EXPECT_EQ (completions[2].requestId, c);
    EXPECT_EQ (completions[2].folderId, 4);
    for (const auto& completion : completions)
        EXPECT_FALSE (completion.success);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! scanner->isWorkerActive(); }, quillo::test::failureDeadline));
    // At least one, not exactly one: if a worker has emptied the queue before the next request
    // arrives, another worker starts and logs its own failure.
    EXPECT_GE (log.countStartingWith ("scanner DB open failed: " + badFile.getFullPathName()), 1);
}

// Requests that arrive while the worker answers the queue it could not open for are
// answered too, by that worker or the next: a stream of them, each worker failing what
// it found queued while more arrive.
TEST_F (ScannerLibrary, RequestsArrivingWhileAnUnopenableDatabaseFailsTheQueueAreAllAnswered)
{
    auto blocker = libraryFile.getParentDirectory().getChildFile ("not-a-folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    scanner = std::make_unique<Scanner> (blocker.getChildFile ("Quillo_Library.db"));
    scanner->setOnComplete ([this] (const Scanner::Completion& completion) { completions.push_back (completion); });

    ScopedLogCapture log;
    for (int round = 0; round < 20; ++round)
    {
        const auto before = completions.size();
        // Each request has its own path and id, so none can be taken for a duplicate and all 500
        // must be answered. The id is i + 1 because 0 would be refused.
        for (int i = 0; i < 500; ++i)
            scanner->requestScanFolder (juce::File ("/lib/Music/" + juce::String (i)), i + 1, false, LibraryScan::ScanOrigin::Background);
        ASSERT_TRUE (waitForCompletions (before + 500)) << "round " << round << ": " << completions.size() - before << " answered";
        // Letting the worker go idle makes the next round begin with a new one.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! scanner->isWorkerActive(); }, quillo::test::failureDeadline));
    }
    for (const auto& completion : completions)
        EXPECT_FALSE (completion.success);
}

// Preempting ends the running scan and leaves the queue alone, so the waiting request still runs
// to its end.
TEST_F (ScannerLibrary, APreemptedScanIsReportedCancelledAndTheNextRequestRuns)
{
    scanner->setScanWork (blockingFolderScan());
    const auto preempted = scanner->requestScanFolder (juce::File ("/lib/Music/Slow"), blockingFolder, true,
                                                       LibraryScan::ScanOrigin::Foreground);
    ASSERT_TRUE (started.wait (10000));
    const auto next = scanner->requestScanFolder (juce::File ("/lib/Music"), folderId, true, LibraryScan::ScanOrigin::Foreground);
    // Reading the current request is steady here because the worker is held inside the blocking
    // scan.
    EXPECT_EQ (scanner->getCurrentRequestId(), preempted);
    EXPECT_EQ (scanner->getCurrentRequestType(), (int) Scanner::RequestType::FolderScan);
    scanner->preempt (scanner->getCurrentRunId());

    ASSERT_TRUE (waitForCompletions (2));
    EXPECT_EQ (completions[0].requestId, preempted);
    EXPECT_EQ (completions[0].status, Scanner::ScanOutcome::Cancelled);
    EXPECT_FALSE (completions[0].success);
    EXPECT_EQ (completions[1].requestId, next);
    EXPECT_EQ (completions[1].status, Scanner::ScanOutcome::Done);
    EXPECT_TRUE (completions[1].success);
}

TEST_F (ScannerLibrary, ACancelStopsOnlyTheJobRunningAtThatMoment)
{
    // Nothing runs: a cancel marks no job, so the next scan runs to its end.
    scanner->cancelRunningJob();
    scanner->setScanWork (blockingFolderScan());
    const auto cancelled = scanner->requestScanFolder (juce::File ("/lib/Music/Slow"), blockingFolder, true,
                                                       LibraryScan::ScanOrigin::Foreground);
    ASSERT_TRUE (started.wait (10000));
    const auto later = scanner->requestScanFolder (juce::File ("/lib/Music/Slow2"), 98, true, LibraryScan::ScanOrigin::Foreground);
    // The first scan has already passed its comparison, since it signalled started, so it stays
    // held. Setting 98 before the cancel makes the queued scan block as well when its turn comes.
    blockingFolder = 98;
    scanner->cancelRunningJob();
    ASSERT_TRUE (waitForCompletions (1));
    EXPECT_EQ (completions[0].requestId, cancelled);
    EXPECT_EQ (completions[0].status, Scanner::ScanOutcome::Cancelled);

    // The queued job of the same folder starts after the cancel and is not stopped by it.
    ASSERT_TRUE (started.wait (10000));
    // Delivers whatever has been posted, so a count of 1 shows that the second scan is still
    // running and not merely that its completion is undelivered.
    drainQueuedMessages();
    EXPECT_EQ (completions.size(), 1u);
    EXPECT_EQ (scanner->getCurrentRequestId(), later);
    release.signal();
    ASSERT_TRUE (waitForCompletions (2));
    EXPECT_EQ (completions[1].requestId, later);
    EXPECT_EQ (completions[1].status, Scanner::ScanOutcome::Done);
}

TEST_F (ScannerLibrary, DestructionDuringAScanDeliversNothingMore)
{
    scanner->setScanWork (blockingFolderScan());
    scanner->requestPurgeExcluded(); // finishes and posts, never delivered
    scanner->requestScanFolder (juce::File ("/lib/Music/Slow"), blockingFolder, true, LibraryScan::ScanOrigin::Foreground);
    // The worker reaches this scan after finishing the purge, and nothing has pumped messages
    // since, so the purge's completion is still undelivered when the scanner goes.
    ASSERT_TRUE (started.wait (10000));
    ScopedLogCapture log;
    scanner.reset();
    drainQueuedMessages(); // what the scanner posted before it ended
    EXPECT_TRUE (completions.empty());
    EXPECT_EQ (log.countStartingWith ("[timing] dtor scanner parsePool drain took "), 1);
    EXPECT_EQ (log.countStartingWith ("[timing] dtor scanner thread join took "), 1);
    EXPECT_EQ (log.countStartingWith ("[timing] dtor scanner scannerDb close took "), 1);
}

// The copy of the log after a job: the job is reported and the owner sees the worker
// idle while it runs; the next job waits for it; destruction stops it.
TEST_F (ScannerLibrary, AJobIsReportedBeforeItsLogCopyWhichTheNextJobWaitsFor)
{
    auto work = blockingFolderScan();
    std::atomic<int> scans { 0 }, copies { 0 };
    // The second event stays set once signalled, so a release or an exit that comes before the
    // wait is not lost.
    juce::WaitableEvent copying, releaseCopy (true);
    ExitSignal onExit (*scanner, releaseCopy);
    work.scanFolder = [&scans] (Scanner&, QuilloDatabase&, const Scanner::ScanRequest&)
    {
        ++scans;
        Scanner::ScanResult result;
        result.added = result.written = 3;
        return result;
    };
    work.copyLog = [&] (Scanner&, QuilloDatabase&)
    {
        // The first copy makes the counter 1 and blocks; the copy after the second job makes it 2
        // and returns at once.
        if (++copies > 1)
            return;
        copying.signal();
        releaseCopy.wait (failureWaitMs);
    };
    scanner->setScanWork (work);

    const auto first = scanner->requestScanFolder (juce::File ("/lib/Music"), folderId, false, LibraryScan::ScanOrigin::Foreground);
    ASSERT_TRUE (copying.wait (10000));
    ASSERT_TRUE (waitForCompletions (1));
    EXPECT_EQ (completions[0].requestId, first);
    EXPECT_TRUE (completions[0].success);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! scanner->isWorkerActive(); }, quillo::test::failureDeadline))
        << "the copy keeps no job waiting";

    const auto second = scanner->requestScanFolder (juce::File ("/lib/Music"), folderId, false, LibraryScan::ScanOrigin::Foreground);
    // The request counts as activity at once, although the thread is still busy with the first
    // job's copy.
    EXPECT_TRUE (scanner->isWorkerActive());
    drainQueuedMessages();
    EXPECT_EQ (scans.load(), 1) << "the next job starts after the copy";
    releaseCopy.signal();
    ASSERT_TRUE (waitForCompletions (2));
    EXPECT_EQ (completions[1].requestId, second);
    EXPECT_EQ (scans.load(), 2);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return copies.load() == 2 && ! scanner->isThreadRunning(); },
                                    quillo::test::failureDeadline));
}

TEST_F (ScannerLibrary, DestructionStopsALogCopyUnderWay)
{
    auto work = blockingFolderScan();
    juce::WaitableEvent copying, stopping (true);
    ExitSignal onExit (*scanner, stopping);
    std::atomic<bool> copyStopped { false };
    work.copyLog = [&] (Scanner& owner, QuilloDatabase&)
    {
        copying.signal();
        // True when the exit signal came before the time limit and the scanner itself also reports
        // that it is stopping.
        copyStopped = stopping.wait (failureWaitMs) && owner.stopRequested();
    };
    scanner->setScanWork (work);
    scanner->requestScanFolder (juce::File ("/lib/Music"), folderId, false, LibraryScan::ScanOrigin::Foreground);
    ASSERT_TRUE (copying.wait (10000));
    ASSERT_TRUE (waitForCompletions (1));
    EXPECT_TRUE (completions[0].success);
    // The destructor joins the thread, so copyStopped has its final value afterwards. The listener
    // must forget the scanner next, before its own destructor runs.
    scanner.reset();
    onExit.thread = nullptr;
    EXPECT_TRUE (copyStopped.load());
}

TEST_F (ScannerLibrary, ScansRefuseOnANearlyFullDisk)
{
    // Multiplying first needs 64 bits: 9663676416 does not fit in 32, and dividing by 10 gives
    // 966367641, just under the needed size checked below.
    const std::int64_t almostFull = 1073741824LL * 9 / 10;
    std::int64_t freeBytes = almostFull;
    scanner->setFreeSpaceQuery ([&freeBytes] (const juce::File&) { return freeBytes; });
    scanner->setScanWork (blockingFolderScan());
    ScopedLogCapture log;
    scanner->requestScanFolder (juce::File ("/lib/Music"), folderId, true, LibraryScan::ScanOrigin::Foreground);
    ASSERT_TRUE (waitForCompletions (1));
    EXPECT_EQ (completions[0].status, Scanner::ScanOutcome::DiskRefused);
    EXPECT_FALSE (completions[0].success);
    EXPECT_EQ (completions[0].neededBytes, 1073741824);
    EXPECT_EQ (completions[0].freeBytes, almostFull);
    EXPECT_EQ (completions[0].added, 0);

    freeBytes = 0; // unknown never refuses
    scanner->requestScanFolder (juce::File ("/lib/Music"), folderId, true, LibraryScan::ScanOrigin::Foreground);
    ASSERT_TRUE (waitForCompletions (2));
    EXPECT_EQ (completions[1].status, Scanner::ScanOutcome::Done);
    EXPECT_EQ (completions[1].added, 3);
}

TEST_F (ScannerLibrary, AFullScanPurgesFirstAndBuildsTheGalaxyLast)
{
    addFile (db, folderId, "/lib/Music/Loops/a.mid");
    ASSERT_TRUE (WatchedFolderRows::addExcludedSubfolder (db, folderId, "/lib/Music/Loops"));
    auto work = blockingFolderScan();
    // Starts at -1 so that a scan that did not run cannot pass for one that saw an empty table.
    std::int64_t rowsSeenByScan = -1;
    work.scanWatchedFolders = [&rowsSeenByScan] (Scanner&, QuilloDatabase& connection, bool force)
    {
        LibraryStatement count (connection.connection(), "SELECT COUNT(*) FROM midi_files");
        rowsSeenByScan = count.stepRow() ? count.columnInt64 (0) : -1;
        Scanner::ScanResult result;
        // Carries the force flag out through the completion, where updated is checked to be 1.
        result.updated = force ? 1 : 0;
        return result;
    };
    scanner->setScanWork (work);
    Scanner::ScanRequest request;
    request.type = Scanner::RequestType::FullScan;
    request.force = true;
    request.requestId = scanner->takeRequestId();
    scanner->enqueue (request);
    ASSERT_TRUE (waitForCompletions (1));
    EXPECT_TRUE (completions[0].success);
    EXPECT_EQ (completions[0].updated, 1);
    EXPECT_EQ (rowsSeenByScan, 0);
    EXPECT_EQ (galaxyBuilds.load(), 1);
}

// An optimisation that cannot quiet the background work fails with the file size unchanged, and
// the request behind it still runs. Once the query answers true, the same request succeeds.
TEST_F (ScannerLibrary, OptimisationAndClearingTheRecentList)
{
    const auto id = addFile (db, folderId, "/lib/Music/a.mid");
    // A played file gives the clearing something to reset, which is why its completion reports a
    // change.
    RawSqlite (libraryFile).exec ("UPDATE midi_files SET last_played = 1234 WHERE id = " + juce::String (id));

    bool quiet = false;
    scanner->setMaintenanceQuiesce ([&quiet] { return quiet; });
    ScopedLogCapture log;
    auto queue = [this] (Scanner::RequestType type)
    {
        Scanner::ScanRequest request;
        request.type = type;
        request.requestId = scanner->takeRequestId();
        scanner->enqueue (request);
    };
    queue (Scanner::RequestType::Optimize);
    queue (Scanner::RequestType::ClearRecent);
    ASSERT_TRUE (waitForCompletions (2));
    EXPECT_FALSE (completions[0].success);
    EXPECT_EQ (completions[0].optimizeFailure, 1);
    EXPECT_EQ (completions[0].sizeBeforeBytes, completions[0].sizeAfterBytes);
    EXPECT_GT (completions[0].sizeBeforeBytes, 0);
    EXPECT_TRUE (log.contains ("runVacuum: aborted -- background backfill did not quiesce"));
    EXPECT_TRUE (completions[1].success);
    EXPECT_TRUE (completions[1].changed);
    EXPECT_TRUE (log.contains ("clearRecentFiles: last_played reset for all files"));
    EXPECT_EQ (RawSqlite (libraryFile).queryInt ("SELECT last_played FROM midi_files"), 0);

    // Changed after both earlier completions have arrived, so the first optimisation cannot see
    // the new answer.
    quiet = true;
    std::vector<int> steps;
    scanner->setOnProgress ([&steps] (int done, int total, Scanner::ScanPhase phase)
                            {
                                if (phase == Scanner::ScanPhase::Optimizing && total == 6)
                                    steps.push_back (done);
                            });
    queue (Scanner::RequestType::Optimize);
    ASSERT_TRUE (waitForCompletions (3));
    EXPECT_TRUE (completions[2].success) << completions[2].detail;
    EXPECT_EQ (completions[2].optimizeFailure, 0);
    EXPECT_FALSE (steps.empty());
}

// The database's 5 bytes and the 3 in its -wal file add up to 8; the folder named like the -shm
// file adds nothing.
TEST_F (ScannerLibrary, DatabaseBytesCountOnlyExistingSiblingFiles)
{
    const auto folder = libraryFile.getParentDirectory().getChildFile ("sizes");
    const auto file = folder.getChildFile ("x.db");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (file.replaceWithText ("12345"));
    EXPECT_EQ (Scanner::databaseBytes (file), 5);
    ASSERT_TRUE (folder.getChildFile ("x.db-wal").replaceWithText ("123"));
    ASSERT_TRUE (folder.getChildFile ("x.db-shm").createDirectory()); // not a file
    EXPECT_EQ (Scanner::databaseBytes (file), 8);
}

TEST (ProgressThrottle, OneReportPerThirtyMillisecondsUnlessForced)
{
    // One throttle serves the whole sequence, so each step depends on the last report let through.
    LibraryScan::ProgressThrottle throttle;
    struct Step
    {
        std::uint32_t now;
        bool force, delivered;
    };
    // The forced report at 1010 restarts the interval: 1035 is 25 ms later and held back, 1040 is
    // 30 ms later and passes. The last steps cross the 32-bit wrap: from 0xFFFFFFF0 to 0x0D is 16
    // + 13 = 29 ms, and to 0x0E it is 30, so unsigned subtraction keeps the interval right.
    for (const auto& step : { Step { 1000, false, true }, Step { 1010, false, false }, Step { 1010, true, true },
                              Step { 1035, false, false }, Step { 1040, false, true }, Step { 0xFFFFFFF0u, true, true },
                              Step { 0x0000000Du, false, false }, Step { 0x0000000Eu, false, true } })
        EXPECT_EQ (throttle.admit (step.now, step.force), step.delivered) << step.now;
}
