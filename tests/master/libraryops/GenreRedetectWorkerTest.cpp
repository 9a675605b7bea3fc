// This Doruvu's re-detection worker on a real library and journal: the delays after a
// busy or failed run, the quiesce before maintenance, and the end announced once.
#include "master/libraryops/GenreRedetectWorker.h"

#include "core/genres/GenreRedetectLock.h"
#include "master/libraryops/LibraryWorkers.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"

#include <optional>
#include <thread>

namespace
{
using namespace quillo::test;

// Fixture that opens a real library with one file in it and leaves no journal behind, so each test
// writes its own. It steers time through `now` and counts library-changed callbacks in `changes`.
// Starts go through startAndSettle, so assertions run after the worker has ended and its
// completion has been delivered.
class GenreRedetectWorkerTest : public LibraryOpsTest
{
protected:
    void SetUp() override
    {
        // The base SetUp creates `ops` and the library, which the lines below use, so it has to
        // run first.
        LibraryOpsTest::SetUp();
        // The delays are measured against this clock, so a test reaches the end of a five-second
        // or one-minute wait by storing a number instead of sleeping.
        ops->wallClock() = [this] { return now.load(); };
        prepareOpen();
        ops->callbacks().onLibraryChanged = [this] { ++changes; };
        ops->libraryOpen().openDatabaseOnMessageThread();
        // Work begun by the open must finish before `changes` is zeroed, or its callbacks would be
        // counted as the test's own.
        settle();
        changes = 0;
        addFile (setup, folderId, "/lib/a.mid");
    }

    // With no steps given, the journal describes a run that has nothing to rename and can succeed.
    // The assertion returns from this helper alone; the calling test carries on.
    void writeJournal (std::vector<GenreRedetectJournal::Step> steps = {})
    {
        GenreRedetectJournal record;
        record.revision = 1;
        record.steps = std::move (steps);
        ASSERT_TRUE (journal.write (record));
    }

    // Starts (or not) and waits for the worker and its completion.
    void startAndSettle()
    {
        worker().startGenreRedetectWorker();
        settle();
    }

    quillo::master::GenreRedetectWorker& worker() { return ops->genreRedetect(); }
    quillo::master::GenreRedetectState& state() { return *ops->libraryOpen().genreRedetectState; }

    const GenreRedetectJournalFile journal = quillo::master::GenreRedetectWorker::journalFile();
    // Atomic because the clock callback may be called from a worker thread while the test stores a
    // new time.
    std::atomic<std::int64_t> now { 1000000 };
    int changes = 0;
};

TEST_F (GenreRedetectWorkerTest, ABusyJobWaitsFiveSecondsThenRunsAndAnnouncesOnce)
{
    writeJournal();
    int completions = 0;
    worker().pendingGenreChangeDone = [&completions] { ++completions; };
    worker().genreChangePending = true;
    {
        // The job lock on the journal's folder stays held until the worker has settled, so that
        // run finds the job taken. Leaving the block frees it for the later starts.
        const GenreRedetectJobLock elsewhere (journal.getFile().getParentDirectory());
        startAndSettle();
    }
    EXPECT_EQ (state().notBeforeMs.load(), 1000000 + 5000);
    EXPECT_FALSE (state().running.load());
    EXPECT_TRUE (journal.getFile().exists());

    // The retry time is 1005000, so 1004999 is one millisecond short and the launch count has to
    // stay the same.
    now = 1000000 + 4999;
    const int launched = quillo::master::LibraryWorkers::launchedCount();
    startAndSettle();
    EXPECT_EQ (quillo::master::LibraryWorkers::launchedCount(), launched) << "no start before the delay ends";

    // The start is allowed from exactly 1005000, which makes the end of the delay inclusive.
    now = 1000000 + 5000;
    startAndSettle();
    EXPECT_EQ (quillo::master::LibraryWorkers::launchedCount(), launched + 1) << "a tracked library worker";
    EXPECT_FALSE (journal.getFile().exists());
    EXPECT_EQ (completions, 1);
    EXPECT_EQ (changes, 1);
    EXPECT_FALSE (worker().genreChangePending);
    // A second announcement finds nothing pending, so the completion count stays at 1.
    worker().announceGenreRedetectDone();
    EXPECT_EQ (completions, 1) << "the completion is called once";
}

TEST_F (GenreRedetectWorkerTest, AFailedRunWaitsAMinuteUnlessANewChangeIsRecorded)
{
    writeJournal ({ { "", "X" } }); // a step no rewrite can apply
    startAndSettle();
    // The failed run sets the retry time to 1060000 and reports no library change.
    EXPECT_EQ (state().notBeforeMs.load(), 1000000 + 60000);
    EXPECT_TRUE (log.contains ("genre re-assignment failed, retrying later"));
    EXPECT_EQ (changes, 0);

    // The journal with the failing step is replaced by one without steps, so the second run can
    // succeed.
    ASSERT_TRUE (journal.remove());
    writeJournal();
    ASSERT_TRUE (ops->genreChanges().beginGenreChange ({}, {}));
    // The clock still stands at 1000000, so the next start would be refused until 1060000 if the
    // delay had not been set back to 0.
    EXPECT_EQ (state().notBeforeMs.load(), 0) << "a recorded change lifts the delay";
    startAndSettle();
    EXPECT_FALSE (journal.getFile().exists());
}

TEST_F (GenreRedetectWorkerTest, QuiesceStopsTheRunAndHoldsNewStartsWhileTheScannerIsBusy)
{
    writeJournal();
    auto quiesce = ops->libraryOpen().makeGenreRedetectQuiesce();
    bool quiet = false;
    // An optional, so that the lock can be dropped in the middle of the test rather than at the
    // end of the scope.
    std::optional<GenreRedetectJournalLock> held;
    // The worker waits at its first journal read while this is held.
    held.emplace (journal.getFile().getParentDirectory());
    worker().startGenreRedetectWorker();
    ASSERT_TRUE (state().running.load());
    // The quiesce runs on a thread of its own because the test thread must meanwhile pump messages
    // and release the journal lock.
    std::thread maintenance ([&] { quiet = quiesce(); });
    // The stop request has to be visible before the lock is released. Otherwise the worker could
    // read the journal and finish the run before it was told to stop.
    ASSERT_TRUE (pumpUntil ([&] { return state().stopRequested.load(); }));
    held.reset();
    // `quiet` is a plain bool written by the other thread, so it is read after the join.
    maintenance.join();
    EXPECT_TRUE (quiet);
    settle();
    EXPECT_TRUE (journal.getFile().exists()) << "stopped, not done";
    EXPECT_EQ (state().notBeforeMs.load(), 0) << "a stop sets no delay";
    EXPECT_TRUE (state().holdForMaintenance.load());

    // Keeps the scan running until the test sets it, so the scanner is busy for as long as the
    // check needs.
    std::atomic<bool> release { false };
    LibraryScanner::ScanWork work;
    work.scanFolder = [&release] (LibraryScanner&, QuilloDatabase&, const LibraryScanner::ScanRequest&) {
        while (! release.load())
            juce::Thread::sleep (5);
        return LibraryScanner::ScanResult {};
    };
    auto* scanner = ops->libraryOpen().getScanner();
    scanner->setScanWork (work);
    ASSERT_TRUE (ops->watchedFolders().requestLibraryFolderScan (root, folderId));
    // Counted after the scan request, so a higher number could come only from the start that
    // follows.
    const int launched = quillo::master::LibraryWorkers::launchedCount();
    startAndSettle();
    EXPECT_EQ (quillo::master::LibraryWorkers::launchedCount(), launched) << "held while the scanner works";
    release = true;
    ASSERT_TRUE (pumpUntil ([&] { return ! scanner->isWorkerActive(); }));
    // With the scanner idle, this start clears the maintenance hold itself and runs the journal
    // that the stopped run left.
    startAndSettle();
    EXPECT_FALSE (state().holdForMaintenance.load());
    EXPECT_FALSE (journal.getFile().exists());
}

TEST_F (GenreRedetectWorkerTest, WorkFinishedElsewhereIsAnnouncedByTheTimerOnce)
{
    int completions = 0;
    worker().pendingGenreChangeDone = [&completions] { ++completions; };
    worker().genreChangePending = true;
    // The callback is called directly instead of waiting for the timer. No journal exists, so the
    // pending change counts as finished; the second call finds the flag cleared and announces
    // nothing.
    ops->backgroundMaintenance().timerCallback();
    ops->backgroundMaintenance().timerCallback();
    EXPECT_EQ (completions, 1);
    EXPECT_EQ (changes, 1);

    writeJournal();
    ops->backgroundMaintenance().timerCallback();
    // Checked before settling, because the flag is cleared again once the run is done.
    EXPECT_TRUE (worker().genreChangePending) << "a journal found by the timer is pending work";
    settle();
    EXPECT_FALSE (journal.getFile().exists());
    EXPECT_FALSE (worker().genreChangePending);
}
} // namespace
