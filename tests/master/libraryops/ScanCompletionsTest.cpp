// The Doruvu's reactions to scanner completions by kind, status and origin.
#include "master/libraryops/ScanCompletions.h"

#include "app/settings/QuilloSettings.h"
#include "master/libraryops/LibraryOpen.h"
#include "master/libraryops/WatchedFolders.h"
#include "tests/library/scan/ScanWriterTestSupport.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"

#include <atomic>
#include <climits>

namespace
{
using namespace quillo::test;
using quillo::master::ScanCompletions;
using Completion = LibraryScanner::Completion;
using Kind = LibraryScanner::RequestType;
using Outcome = LibraryScanner::ScanOutcome;
using LibraryScan::ScanOrigin;

// Builds a completion by hand. Success follows from the outcome, true for Done alone, so a test
// that needs a Done completion without success must overwrite the field afterwards.
Completion completionOf (Kind kind, Outcome outcome = Outcome::Done, ScanOrigin origin = ScanOrigin::Foreground)
{
    Completion c;
    c.kind = (int) kind;
    c.status = outcome;
    c.origin = origin;
    c.success = outcome == Outcome::Done;
    return c;
}

// Most tests pass hand-made completions straight to the handler and read the reactions from the
// change counter, the recorded dialogs, the log and the settings, with no real scan involved.
class ScanCompletionsTest : public LibraryOpsTest
{
protected:
    void SetUp() override
    {
        LibraryOpsTest::SetUp();
        // The owner's hooks are replaced before the database is opened, so whatever the opening
        // sets off already meets the test's versions.
        auto& owner = ops->libraryOpen().owner;
        owner.genreSnapshot = [] { return GenreManager::MatchSnapshot {}; };
        owner.ownerToken = "token-A";
        // Reads the member at each call, so a test can close and reopen the window between two
        // completions.
        owner.dialogs.windowOpen = [this] { return windowOpen; };
        owner.dialogs.show = [this] (const juce::String& title, const juce::String& text) { dialogs.push_back ({ title, text }); };
        ops->callbacks().onLibraryChanged = [this] { ++changes; };
        ops->libraryOpen().openDatabaseOnMessageThread();
        settle();
        // Opening the library may signal changes of its own. They are let through by settle() and
        // then forgotten, so each test counts only what it caused.
        changes = 0;
    }

    void handle (const Completion& c) { ops->libraryOpen().handleScanCompletion (c); }
    // Reads the stored setting by its key, with 0 when nothing was stored yet.
    int cursor() const { return (int) QuilloSettings().getValue ("backgroundScanFolderCursor", 0); }

    bool windowOpen = true;
    int changes = 0;
    // Title and text of each dialog, in the order shown.
    std::vector<std::pair<juce::String, juce::String>> dialogs;
};

TEST (ScanCompletionTextTest, DurationBucketsAndDiskSizes)
{
    // The lower bound belongs to its bucket and the upper one to the next: 999 is still "lt1s",
    // 1000 is already "1-5s". A negative duration falls into the lowest bucket, and from 300000 on
    // there is no upper limit.
    const std::vector<std::pair<std::int64_t, const char*>> buckets = {
        { -5, "lt1s" },      { 0, "lt1s" },       { 999, "lt1s" },   { 1000, "1-5s" },   { 4999, "1-5s" },  { 5000, "5-15s" },
        { 15000, "15-60s" }, { 59999, "15-60s" }, { 60000, "1-5m" }, { 299999, "1-5m" }, { 300000, "gt5m" },
    };
    for (const auto& [ms, bucket] : buckets)
        EXPECT_EQ (ScanCompletions::durationBucket (ms), bucket) << ms;

    constexpr std::int64_t mib = 1048576;
    // From 1024 MB on the text switches to GB: 1536 / 1024 gives 1.5. Below that it stays in MB,
    // so 1023.75 is not rounded up to a gigabyte.
    EXPECT_EQ (ScanCompletions::diskSizeText (1536 * mib), "1.5 GB");
    EXPECT_EQ (ScanCompletions::diskSizeText (512 * mib), "512 MB");
    EXPECT_EQ (ScanCompletions::diskSizeText (1023 * mib + 3 * mib / 4), "1023.75 MB");
    EXPECT_EQ (ScanCompletions::diskSizeText (1024 * mib), "1.0 GB");
}

TEST_F (ScanCompletionsTest, AFullScanThatFoundNothingOnlyGivesItsPerfEvent)
{
    ActivityCapture activity;
    // Set to values other than 0 so that the reset at the end of a scan can be seen.
    ops->libraryOpen().scanProgressDone = 5;
    ops->libraryOpen().scanProgressTotal = 9;
    auto c = completionOf (Kind::FullScan);
    // 7 seconds, which lands in the "5-15s" bucket expected below.
    c.durationMs = 7000;
    handle (c);
    EXPECT_EQ (activity.lines(), juce::StringArray ("perf.scan_ms.5-15s"));
    EXPECT_EQ (changes, 0);
    EXPECT_EQ (log.countStartingWith ("library rescan done"), 0);
    EXPECT_EQ (ops->libraryOpen().scanProgressDone.load(), 0);
    EXPECT_EQ (ops->libraryOpen().scanProgressTotal.load(), 0);

    // The same completion is handled again, now with changes. The sequence is read first, since
    // only this second pass is meant to raise it.
    const auto seq = ops->getCachedContentSeq();
    c.added = 2;
    c.corrupted = 1;
    handle (c);
    // The log line gives added, updated and removed files; the corrupted one shows up only in the
    // activity lines.
    EXPECT_TRUE (log.contains ("library rescan done: +2 ~0 -0"));
    EXPECT_TRUE (activity.lines().contains ("scan.finish scanned=0 added=2 updated=0 removed=0 corrupted=1"));
    EXPECT_TRUE (activity.lines().contains ("error.scan_corrupt_midi_present"));
    EXPECT_EQ (changes, 1);
    EXPECT_GT (ops->getCachedContentSeq(), seq);
}

TEST_F (ScanCompletionsTest, TheBackgroundCursorMovesExceptOnCancellation)
{
    struct Case
    {
        // The last member is how far the cursor is expected to move for that outcome and origin.
        Outcome outcome;
        ScanOrigin origin;
        int advance;
    };
    // A refused folder is passed over like a finished one, so it does not hold up those after it.
    // A cancelled scan leaves the cursor on its place, and a foreground scan has no say in it at
    // all.
    for (const auto& [outcome, origin, advance] : { Case { Outcome::Done, ScanOrigin::Background, 1 },
                                                    Case { Outcome::DiskRefused, ScanOrigin::Background, 1 },
                                                    Case { Outcome::Cancelled, ScanOrigin::Background, 0 },
                                                    Case { Outcome::Done, ScanOrigin::Foreground, 0 } })
    {
        const int before = cursor();
        handle (completionOf (Kind::FolderScan, outcome, origin));
        // Compares the difference, not the value, because the cursor carries over from one case to
        // the next.
        EXPECT_EQ (cursor() - before, advance) << (int) outcome << " origin " << (int) origin;
    }

    // A stored cursor no int holds moves on from the start, not from a wrapped or cut value.
    for (const auto& [stored, after] : { std::pair<juce::var, int> { 1.0e300, 1 }, { (juce::int64) 4294967297, 1 }, { INT_MAX, INT_MAX } })
    {
        // 4294967297 is 2^32 + 1; cut to 32 bits it would read as 1 and move on to 2, whereas
        // starting over gives 0 + 1 = 1. INT_MAX does fit, and has to stay where it is because
        // adding 1 would overflow.
        QuilloSettings().setValue ("backgroundScanFolderCursor", stored);
        handle (completionOf (Kind::FolderScan, Outcome::Done, ScanOrigin::Background));
        EXPECT_EQ (QuilloSettings().getBackgroundScanFolderCursor(), after) << stored.toString();
    }
    EXPECT_TRUE (dialogs.empty()) << "a background refusal only logs";
    // Only the DiskRefused case writes this line. Both sizes are 0 because the completion was
    // built without any.
    EXPECT_EQ (log.countStartingWith ("DiskGuard: background scan refused (insufficient disk) need=0 free=0"), 1);
}

TEST_F (ScanCompletionsTest, AChangedUserFolderScanQueuesAGalaxyBuildAndReportsTheFolder)
{
    // Atomic because the scanner's work may raise it on another thread while the test polls it.
    std::atomic<int> builds { 0 };
    LibraryScanner::ScanWork work;
    // Stands in for the real layout build: it counts the call and reports that nothing had to be
    // done.
    work.buildGalaxy = [&builds] (LibraryScanner&, QuilloDatabase&) {
        ++builds;
        return GalaxyLayoutCoordinator::Result { GalaxyLayoutCoordinator::Status::UpToDate };
    };
    ops->libraryOpen().getScanner()->setScanWork (work);
    std::vector<std::tuple<std::int64_t, bool, bool>> finished;
    ops->callbacks().onFolderScanFinished = [&] (std::int64_t id, bool ok, bool changed) { finished.emplace_back (id, ok, changed); };

    auto c = completionOf (Kind::FolderScan);
    // The base fixture's own folder id, which the finished callback must hand back.
    c.folderId = folderId;
    handle (c); // nothing changed
    // From here on the completion counts as a change; the two calls that follow differ only in
    // origin.
    c.updated = 1;
    c.origin = ScanOrigin::Background;
    handle (c); // background
    c.origin = ScanOrigin::Foreground;
    handle (c);
    // Waits for the build and for an idle scanner; the count is checked once more after settling,
    // so a second build queued by one of the other two completions would be noticed.
    ASSERT_TRUE (pumpUntil ([&] { return builds.load() == 1 && ! ops->libraryOpen().isLibraryScanning(); }));
    settle();
    EXPECT_EQ (builds.load(), 1);
    // Each of the three completions reports its folder, although just one of them leads to a
    // build.
    ASSERT_EQ (finished.size(), 3u);
    EXPECT_EQ (finished[0], std::make_tuple (folderId, true, false));
    // The last value tells whether the scan changed anything: false for the first completion, true
    // once updated is 1.
    EXPECT_EQ (finished[2], std::make_tuple (folderId, true, true));
}

TEST_F (ScanCompletionsTest, DialogsOfUserRequests)
{
    constexpr std::int64_t mib = 1048576;
    auto refused = completionOf (Kind::FolderScan, Outcome::DiskRefused);
    // These sizes come out as 1.5 GB and 512 MB in the dialog text.
    refused.neededBytes = 1536 * mib;
    refused.freeBytes = 512 * mib;
    handle (refused);
    ASSERT_EQ (dialogs.size(), 1u);
    EXPECT_EQ (dialogs[0].first, "Not Enough Disk Space");
    EXPECT_TRUE (dialogs[0].second.contains ("\n\nEstimated space needed: 1.5 GB\nFree space available: 512 MB\n\n"))
        << dialogs[0].second;
    windowOpen = false;
    handle (refused);
    EXPECT_EQ (dialogs.size(), 1u) << "no dialog while the window is closed";
    windowOpen = true;
    // Cleared so that the indexes below start at the first optimize completion.
    dialogs.clear();

    auto optimized = completionOf (Kind::Optimize);
    // Equal sizes mean that nothing was reclaimed, which is worded as a failed compaction even
    // though success is true.
    optimized.sizeBeforeBytes = optimized.sizeAfterBytes = 10 * mib;
    handle (optimized);
    // 10 MB before and 4 MB after give the 6.0 MB reclaimed in the text.
    optimized.sizeAfterBytes = 4 * mib;
    handle (optimized);
    auto integrity = completionOf (Kind::Optimize);
    // Overwritten by hand, as completionOf set it to true for Done. The failure code then picks
    // the dialog: 2 brings the integrity message, 4 the one about another tool.
    integrity.success = false;
    integrity.optimizeFailure = 2;
    handle (integrity);
    integrity.optimizeFailure = 4;
    handle (integrity);
    handle (completionOf (Kind::ClearRecent));

    // Five completions, one dialog each, so the indexes follow the order of the calls above.
    ASSERT_EQ (dialogs.size(), 5u);
    EXPECT_TRUE (dialogs[0].second.startsWith ("The database could not be compacted right now.")) << "nothing reclaimed";
    EXPECT_EQ (dialogs[1].first, "Database Optimization Complete");
    EXPECT_EQ (dialogs[1].second, "Database successfully optimized!\n\nSize before: 10.0 MB\nSize after: 4.0 MB\n"
                                  "Space reclaimed: 6.0 MB\n\nSearch performance has been improved.");
    EXPECT_EQ (dialogs[2].first, "Database Integrity Issue");
    EXPECT_EQ (log.countStartingWith ("DB optimize: aborted on integrity finding"), 0) << "an empty finding logs nothing";
    EXPECT_TRUE (dialogs[3].second.startsWith ("Another tool is working on the library"));
    EXPECT_EQ (dialogs[4].first, "Recent Files Cleared");
}

TEST_F (ScanCompletionsTest, AScanThatFoundTheLibraryFullOrLeftFilesUnwrittenSaysSo)
{
    handle (completionOf (Kind::FolderScan, Outcome::LibraryFull, ScanOrigin::Background));
    EXPECT_TRUE (dialogs.empty()) << "a background scan only logs";
    EXPECT_EQ (log.countStartingWith ("DiskGuard: background scan stopped, the library's disk is full"), 1);

    handle (completionOf (Kind::FullScan, Outcome::LibraryFull));
    auto unwritten = completionOf (Kind::FolderScan);
    // The scan itself ended as Done; the count of unwritten files alone brings up the "Incomplete"
    // dialog, and the 3 appears in its text.
    unwritten.notWritten = 3;
    handle (unwritten);
    ASSERT_EQ (dialogs.size(), 2u);
    EXPECT_EQ (dialogs[0].first, "Library Disk Full");
    EXPECT_EQ (dialogs[0].second, "The library scan stopped because the disk that holds the library is full. What it wrote "
                                  "before that is kept.\n\nFree up some disk space, then run the scan again.");
    EXPECT_EQ (dialogs[1].first, "Library Scan Incomplete");
    EXPECT_TRUE (dialogs[1].second.startsWith ("3 file(s) could not be written to the library")) << dialogs[1].second;
}

// The real scanner on a library whose disk is full: the user's scan ends with the dialog.
TEST_F (ScanCompletionsTest, AUserScanOnAFullLibraryDiskEndsWithTheDialog)
{
    for (int i = 0; i < 40; ++i)
        writeScanMidi (fileIn ("new " + juce::String (i) + ".mid"), 64);
    // The scanner must not have been at work yet, or its connection could be open before the disk
    // is made to look full.
    ASSERT_FALSE (ops->libraryOpen().isLibraryScanning());
    // Lives to the end of the test, so there is no room at any time during the scan.
    const ScopedFullLibrary noRoom (libraryFile()); // the scanner's connection opens at its first request
    ASSERT_TRUE (ops->watchedFolders().requestLibraryFolderScan (root, folderId));
    ASSERT_TRUE (pumpUntil ([&] { return ! dialogs.empty(); }));
    settle();
    EXPECT_EQ (dialogs[0].first, "Library Disk Full");
    // None of the 40 files got a row.
    EXPECT_EQ (queryText ("SELECT COUNT(*) FROM midi_files"), "0");
}

TEST_F (ScanCompletionsTest, TheLegacyRecomputeReleasesMaintenanceOnlyForItsOwnRequest)
{
    auto& open = ops->libraryOpen();
    // Maintenance has to be claimed first, as the import would have done, for there to be
    // something to release.
    ASSERT_TRUE (open.claimMaintenance());
    open.legacyRecomputeRequestId = 7;
    auto c = completionOf (Kind::RecomputeStale);
    // Another request's completion: 8 does not match the stored 7, so the id stays and nothing is
    // released. With 7 the id goes back to 0.
    c.requestId = 8;
    handle (c);
    EXPECT_EQ (open.legacyRecomputeRequestId, 7);
    c.requestId = 7;
    handle (c);
    EXPECT_EQ (open.legacyRecomputeRequestId, 0);
    // Counted over both completions, so one line proves that the foreign request did not release
    // anything.
    EXPECT_EQ (log.countStartingWith ("legacy import: recompute finished -> maintenance released"), 1);
}

TEST_F (ScanCompletionsTest, APurgeBumpsOnlyWhenFilesWentButAlwaysSignals)
{
    const auto seq = ops->getCachedContentSeq();
    // Nothing removed yet: the change is signalled but the content sequence stays. With 2 files
    // removed, both happen.
    auto c = completionOf (Kind::PurgeExcluded);
    handle (c);
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (ops->getCachedContentSeq(), seq);
    c.removed = 2;
    handle (c);
    EXPECT_EQ (changes, 2);
    EXPECT_GT (ops->getCachedContentSeq(), seq);
}

TEST_F (ScanCompletionsTest, ACompletionAfterShutdownBeganDoesNothing)
{
    // The scanner's callback holds the flag; a completion it posts finds it set.
    ops->shutdown();
    // Starts capturing after shutdown, so events written by the shutdown itself are not counted.
    ActivityCapture activity;
    auto* scanner = ops->libraryOpen().getScanner();
    ASSERT_NE (scanner, nullptr);
    // A real request this time, because the point is a completion posted by the scanner and not
    // one passed to the handler directly.
    scanner->requestGalaxyBuild (false);
    ASSERT_TRUE (pumpUntil ([&] { return ! scanner->isWorkerActive(); }));
    // The idle worker may still have its completion waiting for delivery; settling gives it the
    // chance to arrive before the checks.
    settle();
    EXPECT_TRUE (activity.events().empty());
    EXPECT_EQ (changes, 0);
}
} // namespace
