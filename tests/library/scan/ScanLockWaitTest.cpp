// A scan's writes while a second process holds the library's write lock: the writer's
// busy time-out is waited once, not once per attempt and record, and what could not be
// written waits for the next scan. The writers' own connections wait 400 ms instead of the
// library's 30 s, so each wait shows in the time the write takes; the scanner's waits 30 s.
#include "library/db/WatchedFolderRows.h"
#include "library/scan/DeferredWriteRetry.h"
#include "library/scan/LibraryScanCore.h"
#include "library/scan/LibraryScanner.h"
#include "library/scan/ScanResultWriter.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/WriteLockHolder.h"
#include "tests/library/scan/ScanWriterTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace quillo::test;

namespace
{
constexpr int busyTimeoutMs = 400;

class LockedLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        libraryFile = freshLibraryFile ("locked");
        ASSERT_TRUE (db.open (libraryFile)) << db.getOpenError();
        sqlite3_busy_timeout (db.connection(), busyTimeoutMs);
        root = freshScanFolder ("locked");
        folderId = addFolder (db, root.getFullPathName());
        ASSERT_GT (folderId, 0);
    }

    MidiFileWrite record (const juce::String& name, int notes = 2)
    {
        return scanRecordFor (writeScanMidi (root.getChildFile (name), notes), folderId, root);
    }

    std::int64_t rows() { return RawSqlite (libraryFile).queryInt ("SELECT COUNT(*) FROM midi_files"); }

    static double millisecondsSince (double start) { return juce::Time::getMillisecondCounterHiRes() - start; }

    juce::File libraryFile;
    juce::File root;
    QuilloDatabase db;
    std::int64_t folderId = 0;
};
} // namespace

// Three batch attempts, then three attempts of every record and of the folder's count used
// to wait the whole busy time-out each.
TEST_F (LockedLibrary, AFolderWriteStopsAtTheFirstWaitAndListsEveryRecordForTheNextScan)
{
    const auto a = record ("a.mid"), b = record ("b.mid"), changed = record ("c.mid", 5);
    WriteLockHolder holder (libraryFile);
    ASSERT_TRUE (holder.isHeld());

    std::vector<LibraryScan::FailedWrite> failed;
    LibraryScan::ApplyTiming timing;
    ScopedLogCapture log;
    LibraryScan::ScanPlan plan;
    plan.root = root;
    const auto result = LibraryScan::applyScanResults (db, { a, b }, { changed }, plan, folderId, &failed, {}, {}, &timing);
    EXPECT_EQ (timing.attempts, 1);
    EXPECT_FALSE (timing.usedFallback);
    EXPECT_TRUE (result.libraryLocked);
    EXPECT_EQ (result.written, 0);
    ASSERT_EQ (failed.size(), 3u);
    EXPECT_EQ (failed[0].write.filePath, a.filePath);
    EXPECT_EQ (failed[1].write.filePath, b.filePath);
    EXPECT_EQ (failed[2].write.filePath, changed.filePath);
    EXPECT_EQ (failed[2].kind, 1);
    EXPECT_TRUE (log.contains ("scan: another connection held the library's write lock all the busy time-out, folder="
                               + juce::String (folderId) + "; what was not written waits for the next scan"));

    ASSERT_TRUE (holder.release());
    EXPECT_EQ (rows(), 0);
}

// Each record of the retry used to wait three times.
TEST_F (LockedLibrary, TheDeferredRetryStopsAtTheFirstWait)
{
    const std::vector<LibraryScan::FailedWrite> failed { { record ("a.mid"), 0 }, { record ("b.mid"), 0 }, { record ("c.mid"), 1 } };
    WriteLockHolder holder (libraryFile);
    ASSERT_TRUE (holder.isHeld());

    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto retried = LibraryScan::runDeferredWriteRetry (db, failed, {});
    const auto took = millisecondsSince (start);
    EXPECT_TRUE (retried.libraryLocked);
    EXPECT_EQ (retried.written, 0);
    // The settling pause and one wait, with room to spare (it used to wait nine times).
    EXPECT_LT (took, 200 + 3 * busyTimeoutMs) << "ms";

    ASSERT_TRUE (holder.release());
    EXPECT_EQ (rows(), 0);
}

// The tool program's scan: its folder's two new files used to take fifteen waits.
TEST_F (LockedLibrary, ASynchronousScanWaitsOnceAndTheNextScanWritesWhatItCouldNot)
{
    for (const auto* name : { "a.mid", "b.mid" })
        writeScanMidi (root.getChildFile (name));
    const auto scan = [this] { return LibraryScan::scanFolderSync (db, root, folderId, false, {}, {}, {}, nullptr); };
    {
        WriteLockHolder holder (libraryFile);
        ASSERT_TRUE (holder.isHeld());
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto locked = scan();
        const auto took = millisecondsSince (start);
        EXPECT_TRUE (locked.libraryLocked);
        EXPECT_EQ (locked.added, 0);
        EXPECT_EQ (locked.notWritten, 2);
        EXPECT_LT (took, 3 * busyTimeoutMs) << "ms";
        ASSERT_TRUE (holder.release());
    }
    EXPECT_EQ (rows(), 0);

    const auto next = scan();
    EXPECT_FALSE (next.libraryLocked);
    EXPECT_EQ (next.added, 2);
    EXPECT_EQ (next.notWritten, 0);
    EXPECT_EQ (rows(), 2);
}

// The Doruvu's full scan, over its scanner's own connection (the library's 30 s): one
// wait, then nothing more is written, not even the galaxy, and the completion counts what
// the next scan writes. Two folders of one new file each used to take about 15 minutes.
TEST (LockedLibraryScanner, AFullScanWaitsOnceAndCountsWhatTheNextScanWrites)
{
    const auto libraryFile = freshLibraryFile ("locked-scanner");
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (libraryFile)) << db.getOpenError();
        for (const auto& folder : { freshScanFolder ("first"), freshScanFolder ("second") })
        {
            writeScanMidi (folder.getChildFile ("a.mid"));
            ASSERT_GT (addFolder (db, folder.getFullPathName()), 0);
        }
    }
    LibraryScanner scanner (libraryFile);
    std::vector<LibraryScanner::Completion> completions;
    scanner.setOnComplete ([&completions] (const LibraryScanner::Completion& completion) { completions.push_back (completion); });
    scanner.setFreeSpaceQuery ([] (const juce::File&) { return (std::int64_t) 0; });
    std::atomic<int> galaxyBuilds { 0 };
    LibraryScanner::ScanWork work;
    work.buildGalaxy = [&galaxyBuilds] (LibraryScanner&, QuilloDatabase&) {
        ++galaxyBuilds;
        return GalaxyLayoutCoordinator::Result { GalaxyLayoutCoordinator::Status::FullRecompute };
    };
    scanner.setScanWork (work);
    const auto fullScan = [&scanner, &completions]
    {
        LibraryScanner::ScanRequest request;
        request.requestId = scanner.takeRequestId();
        const auto before = completions.size();
        scanner.enqueue (request);
        return pumpMessagesUntil ([&] { return completions.size() > before; }, failureDeadline);
    };

    {
        WriteLockHolder holder (libraryFile);
        ASSERT_TRUE (holder.isHeld());
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE (fullScan());
        EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::seconds (60)) << "more than one wait";
        ASSERT_TRUE (holder.release());
    }
    EXPECT_EQ (completions[0].status, LibraryScanner::ScanOutcome::Done);
    EXPECT_EQ (completions[0].added, 0);
    EXPECT_EQ (completions[0].notWritten, 2);
    EXPECT_EQ (galaxyBuilds.load(), 0);

    ASSERT_TRUE (fullScan());
    EXPECT_EQ (completions[1].added, 2);
    EXPECT_EQ (completions[1].notWritten, 0);
    EXPECT_EQ (galaxyBuilds.load(), 1);
    EXPECT_EQ (RawSqlite (libraryFile).queryInt ("SELECT COUNT(*) FROM midi_files"), 2);
}
