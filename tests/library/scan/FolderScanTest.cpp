/*
 * Runs a real LibraryScanner over MIDI files written into a fresh folder and judges it by three
 * things: the Completion it delivers, the rows in the library file and the captured log lines. The
 * fixture opens a library, registers one watched folder and gives the scanner a callback that
 * appends completions to a vector. A scan helper notes the vector's size, queues a request and
 * pumps the message loop until the vector has grown, so results are read after delivery. Rows are
 * queried by opening the library file anew instead of asking the scanner. The thread tests compare
 * kernel thread ids taken without a scanner with those taken while one lives.
 */
#include "library/db/WatchedFolderRows.h"
#include "library/scan/FolderWalk.h"
#include "library/scan/LibraryScanner.h"
#include "library/scan/ProgressThrottle.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/scan/ScanTestSupport.h"
#include "tests/library/scan/ScanWriterTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
// The order of set-up matters: the library has to be open before the folder row can be added, and
// folderId has to be known before a scan names it. db stays open beside the scanner, so a test can
// write to the library between two scans.
class FolderScanLibrary : public ::testing::Test
{
protected:
    // A failed ASSERT returns at once, and gtest then skips the test body, so no test runs with a
    // null scanner from here.
    void SetUp() override
    {
        libraryFile = freshLibraryFile ("folderscan");
        ASSERT_TRUE (db.open (libraryFile));
        root = freshScanFolder ("Grooves");
        folderId = addFolder (db, root.getFullPathName());
        makeScanner();
    }

    // The assignment builds the new scanner before it destroys the old one, so for a moment two
    // may live. A test that counts threads calls scanner.reset() first.
    void makeScanner()
    {
        scanner = std::make_unique<LibraryScanner> (libraryFile);
        // A constant answer in place of a look at the disk, so results do not vary with the free
        // space of the machine that runs the tests.
        scanner->setFreeSpaceQuery ([] (const juce::File&) { return (std::int64_t) 0; });
        scanner->setOnComplete ([this] (const LibraryScanner::Completion& completion) { completions.push_back (completion); });
    }

    // completions is declared after scanner and would therefore be destroyed before it. Ending the
    // scanner here keeps its callback from reaching a vector that is gone.
    void TearDown() override { scanner.reset(); }

    // The request carries the fixture's folderId whatever folder is passed. On a timeout the test
    // is marked failed but goes on, with the latest earlier completion or an empty one, so callers
    // that depend on the result check it themselves.
    LibraryScanner::Completion scanFolder (const juce::File& folder, bool reportCorrupted = false,
                                           LibraryScan::ScanOrigin origin = LibraryScan::ScanOrigin::Foreground)
    {
        const auto before = completions.size();
        scanner->requestScanFolder (folder, folderId, reportCorrupted, origin);
        // Compared with the size noted before the request, not with zero, since completions of
        // earlier scans in the same test are still in the vector.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return completions.size() > before; }, 60s));
        return completions.empty() ? LibraryScanner::Completion {} : completions.back();
    }

    // Builds the request by hand, with an id taken from the scanner and no folder. The wait and
    // the fallback after a timeout work as in scanFolder, and one completion stands for the whole
    // run over the folders.
    LibraryScanner::Completion fullScan()
    {
        const auto before = completions.size();
        LibraryScanner::ScanRequest request;
        request.type = LibraryScanner::RequestType::FullScan;
        request.requestId = scanner->takeRequestId();
        scanner->enqueue (request);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return completions.size() > before; }, 60s));
        return completions.empty() ? LibraryScanner::Completion {} : completions.back();
    }

    // Opens the library file again for each query, so the answer reflects what is committed at
    // that moment.
    std::int64_t number (const juce::String& sql) { return RawSqlite (libraryFile).queryInt (sql); }
    juce::String text (const juce::String& sql) { return RawSqlite (libraryFile).queryText (sql); }

    juce::File libraryFile, root;
    QuilloDatabase db;
    std::int64_t folderId = 0;
    std::unique_ptr<LibraryScanner> scanner;
    // In order of delivery and never cleared, so back() is the latest. Recomputes report here too,
    // not just scans.
    std::vector<LibraryScanner::Completion> completions;
};

// The kernel's ids of this process's threads that carry the name.
std::set<int> threadsNamed (const std::string& name)
{
    std::set<int> ids;
    // Linux lists a process's threads as directories named by their ids, each with a comm file
    // that holds the thread's name. The kernel cuts such a name to 15 characters, so a longer one
    // passed in would match nothing.
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false, "*"))
    {
        // A file of /proc reports no size, so it is read as a stream.
        std::ifstream comm (task.getChildFile ("comm").getFullPathName().toStdString());
        std::string line;
        // A thread may end between the listing and this read. The read then fails and the thread
        // is left out, as if it had not been listed.
        if (std::getline (comm, line) && line == name)
            ids.insert (task.getFileName().getIntValue());
    }
    return ids;
}

int thisThreadsId()
{
    // The link reads like 4100/task/4107, and its last part, 4107, is the thread's id. That is the
    // same number threadsNamed collects, so the two can be compared.
    return juce::File ("/proc/thread-self").getLinkedTarget().getFileName().getIntValue();
}
} // namespace

// Three scans of one folder: four files are added, then one is changed, one deleted and one new,
// then nothing differs. The folder holds 4 files at each scan, since 4 - 1 + 1 is 4 again.
TEST_F (FolderScanLibrary, AddsUpdatesAndRemovesAndARescanKeepsTheUsersValues)
{
    for (auto* name : { "a.mid", "b.mid", "sub/c.MID", "sub/d.midi" })
        writeScanMidi (root.getChildFile (name), 4);
    // A companion file with a MIDI extension. If the scan took it, the counts below would no
    // longer be 4.
    ASSERT_TRUE (root.getChildFile ("._a.mid").replaceWithText ("not midi"));
    // This folder lies beside the root and its path begins with the root's. A scan that compared
    // bare prefixes without the separator would take x.mid as well.
    writeScanMidi (root.getParentDirectory().getChildFile ("GroovesOld/x.mid"));

    ScopedLogCapture log;
    const auto first = scanFolder (root);
    EXPECT_TRUE (first.success);
    EXPECT_EQ (first.status, LibraryScanner::ScanOutcome::Done);
    EXPECT_EQ (first.added, 4);
    EXPECT_EQ (first.updated, 0);
    EXPECT_EQ (first.removed, 0);
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files"), 4);
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_fingerprints"), 4);
    EXPECT_EQ (log.countStartingWith ("scan 'Grooves': 4 files, "), 1);

    RawSqlite raw (libraryFile);
    // Values a user could have set, written past the scanner. The date of 7 is one no scan would
    // come up with, so finding it later proves it was not renewed.
    ASSERT_TRUE (raw.exec ("UPDATE midi_files SET key = 'F#m', key_source = 'manual', rating = 5, description = 'keep',"
                           " date_added = 7 WHERE file_name = 'a.mid'"));
    writeScanMidi (root.getChildFile ("a.mid"), 9); // changed
    ASSERT_TRUE (root.getChildFile ("b.mid").deleteFile());
    writeScanMidi (root.getChildFile ("e.kar"), 3);

    const auto second = scanFolder (root);
    EXPECT_TRUE (second.success);
    EXPECT_EQ (second.added, 1);
    EXPECT_EQ (second.updated, 1);
    EXPECT_EQ (second.removed, 1);
    // The five columns are joined into one text, so a single comparison shows which of them the
    // update of a.mid overwrote.
    EXPECT_EQ (text ("SELECT key || '|' || key_source || '|' || rating || '|' || description || '|' || date_added"
                     " FROM midi_files WHERE file_name = 'a.mid'"),
               "F#m|manual|5|keep|7");
    EXPECT_EQ (number ("SELECT file_count FROM watched_folders WHERE id = " + juce::String (folderId)), 4);

    // The manual key made the rows stale; the recompute brings them back to version 2.
    const auto a = juce::String (number ("SELECT id FROM midi_files WHERE file_name = 'a.mid'"));
    EXPECT_EQ (number ("SELECT version FROM galaxy_vectors WHERE file_id = " + a), 0);
    // The recompute is requested directly on the scanner, so the wait that scanFolder would do is
    // written out here.
    const auto before = completions.size();
    scanner->requestRecomputeStale (false);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return completions.size() > before; }, 60s));
    EXPECT_TRUE (completions.back().success);
    EXPECT_EQ (number ("SELECT version FROM galaxy_vectors WHERE file_id = " + a), 2);
    EXPECT_EQ (number ("SELECT version FROM midi_fingerprints WHERE file_id = " + a), 2);
    // Exactly one row: a.mid alone had its key changed, and the other three files must not be
    // recomputed.
    EXPECT_TRUE (log.contains ("[Galaxy] recomputeStaleGalaxy: recomputed 1 stale fingerprint/vector rows"));

    // Nothing changed: nothing analysed, nothing written.
    const auto third = scanFolder (root);
    EXPECT_EQ (third.scanned, 0);
    EXPECT_EQ (third.removed, 0);
    // The capture began before the first scan, so the count covers all three. A scan that finds
    // nothing to do still logs its line.
    EXPECT_EQ (log.countStartingWith ("scan 'Grooves': 4 files, "), 3);
}

// The scan is reported with its rows committed to the log; the worker then copies the
// log into the library file, and a write or another scan right after changes nothing of that.
TEST_F (FolderScanLibrary, EachScansRowsReachTheLibraryFileAfterItIsReported)
{
    // The second argument runs from 2 to 5, so the files are not all alike.
    for (int i = 0; i < 250; ++i)
        writeScanMidi (root.getChildFile ("a" + juce::String (i) + ".mid"), 2 + i % 4);
    EXPECT_EQ (scanFolder (root).added, 250);
    // The completion comes before the copy into the library file, so the file is counted once the
    // worker thread has ended. Right after scanFolder it could still be short of rows.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! scanner->isThreadRunning(); }, failureDeadline));
    EXPECT_EQ (rowsInFileAlone (libraryFile, "midi_files"), 250);

    for (int i = 0; i < 250; ++i)
        writeScanMidi (root.getChildFile ("b" + juce::String (i) + ".mid"), 2 + i % 4);
    EXPECT_EQ (scanFolder (root).added, 250);
    // Written through the fixture's own connection right after the report, when the worker may
    // still be copying. The scan that follows must not take the changed ratings for changed files.
    EXPECT_TRUE (db.execute ("UPDATE midi_files SET rating = 4"));
    const auto third = scanFolder (root);
    EXPECT_EQ (third.status, LibraryScanner::ScanOutcome::Done);
    EXPECT_EQ (third.added + third.updated + third.removed, 0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! scanner->isThreadRunning(); }, failureDeadline));
    EXPECT_EQ (rowsInFileAlone (libraryFile, "midi_files"), 500);
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files WHERE rating = 4"), 500);
    // The search table has to hold one row per file, as midi_files does, after both batches of
    // 250.
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files_fts"), 500);
}

// The analysis threads come with the scanner, all logical processors but one for the
// scans the user waits for and a quarter of them for background scans, serve every scan
// without being made again, and go with it.
TEST_F (FolderScanLibrary, TheAnalysisThreadsComeWithTheScannerServeEveryScanAndGoWithIt)
{
    // Without this the ids of the fixture's scanner would count among the other pools, and the new
    // scanner's threads could not be told apart from them.
    scanner.reset();
    const auto otherPools = threadsNamed ("Pool");
    makeScanner();
    const int processors = juce::SystemStats::getNumCpus();
    // With 8 processors this is 7 + 2 = 9 threads. With one processor both terms are raised to 1,
    // which gives 2.
    const auto expectedThreads = (size_t) (juce::jmax (1, processors - 1) + juce::jmax (1, processors / 4));
    std::set<int> analysisThreads;
    // Polled, because a thread need not carry its name yet when the constructor returns. The set
    // is rebuilt on each try, so an id seen once does not linger.
    EXPECT_TRUE (pumpMessagesUntil (
        [&]
        {
            analysisThreads.clear();
            for (const auto id : threadsNamed ("Pool"))
                if (otherPools.count (id) == 0)
                    analysisThreads.insert (id);
            return analysisThreads.size() == expectedThreads;
        },
        failureDeadline))
        << "the scanner made " << analysisThreads.size() << " analysis threads before its first request";

    // Progress of the analysis arrives on the thread that analysed the file.
    std::mutex lock;
    // Filled by several analysis threads and read by the test's thread, hence the lock around each
    // use.
    std::set<int> reporting;
    // Starts at the present time, so the first scan also waits out a full interval before it
    // begins.
    std::atomic<std::uint32_t> lastReportMs { juce::Time::getMillisecondCounter() };
    scanner->setOnProgress (
        [&] (int, int, LibraryScanner::ScanPhase phase)
        {
            // Noted before the phase is looked at: the wait in scanOnce needs the time of the last
            // report of whatever phase, while the ids matter for Parsing alone.
            lastReportMs = juce::Time::getMillisecondCounter();
            if (phase != LibraryScanner::ScanPhase::Parsing)
                return;
            const auto id = thisThreadsId();
            const std::lock_guard<std::mutex> scope (lock);
            reporting.insert (id);
        });
    const auto scanOnce = [&] (LibraryScan::ScanOrigin origin, int notes)
    {
        // The three calls write 2 to 4, 5 to 7 and 8 to 10, ranges that do not overlap. Each file
        // therefore differs from its previous round and has to be analysed again.
        for (int i = 0; i < 150; ++i)
            writeScanMidi (root.getChildFile ("groove " + juce::String (i) + ".mid"), notes + i % 3);
        {
            // Held just for the clearing. Kept through the scan, the lock would block the analysis
            // threads in the progress callback and the scan would not finish.
            const std::lock_guard<std::mutex> scope (lock);
            reporting.clear();
        }
        // Reports are spaced by the throttle: a scan this short begun within the last
        // report's interval would deliver none.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return juce::Time::getMillisecondCounter() - lastReportMs.load() > LibraryScan::ProgressThrottle::intervalMs; },
                                        failureDeadline));
        const auto completion = scanFolder (root, false, origin);
        EXPECT_TRUE (completion.success);
        // The first round adds the 150 files and the later ones update them, so the sum holds for
        // each round.
        EXPECT_EQ (completion.added + completion.updated, 150);
        // The set is copied into the return value before the lock is released, so a late report
        // cannot change it halfway.
        const std::lock_guard<std::mutex> scope (lock);
        return reporting;
    };
    const auto first = scanOnce (LibraryScan::ScanOrigin::Foreground, 2);
    const auto background = scanOnce (LibraryScan::ScanOrigin::Background, 5);
    const auto second = scanOnce (LibraryScan::ScanOrigin::Foreground, 8);
    for (const auto* threads : { &first, &background, &second })
    {
        // An empty set would pass the loop below without a check. More than one id cannot be
        // demanded, since the throttle may let just a few reports through.
        EXPECT_FALSE (threads->empty());
        for (const auto id : *threads)
            EXPECT_EQ (analysisThreads.count (id), 1u) << "thread " << id << " was made for the scan";
    }
    for (const auto id : background)
        EXPECT_EQ (first.count (id) + second.count (id), 0u) << "a background scan took a foreground analysis thread";
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files"), 150);

    auto stillThere = threadsNamed ("Pool");
    // The ids are those taken before the first request, so a pool that ended and was made again
    // between scans would show here as a missing id.
    for (const auto id : analysisThreads)
        EXPECT_EQ (stillThere.count (id), 1u) << "analysis thread " << id << " ended between scans";

    scanner.reset();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return threadsNamed ("Pool") == otherPools; }, failureDeadline))
        << "analysis threads outlived the scanner";
}

// The owner closing the library while a scan analyses: the analysis stops, nothing of
// the scan is written or reported, and no analysis thread is left behind.
TEST_F (FolderScanLibrary, DestroyingTheScannerDuringTheAnalysisEndsItWithNoRowAndNoThreadLeft)
{
    // As in the test above, the ids of the other pools are taken while no scanner lives.
    scanner.reset();
    const auto otherPools = threadsNamed ("Pool");
    makeScanner();
    // Files long enough that their analysis still runs when the test wakes to its first report.
    for (int i = 0; i < 1500; ++i)
        writeScanMidi (root.getChildFile ("loop " + juce::String (i) + ".mid"), 500 + i % 5);
    juce::WaitableEvent analysing;
    // The first report of the analysis: the throttle may hold back every later one
    // of so short a run.
    scanner->setOnProgress (
        [&analysing] (int, int, LibraryScanner::ScanPhase phase)
        {
            if (phase == LibraryScanner::ScanPhase::Parsing)
                analysing.signal();
        });
    // Requested directly, because scanFolder would wait for the completion, and the scanner has to
    // go before there is one.
    scanner->requestScanFolder (root, folderId, false, LibraryScan::ScanOrigin::Foreground);
    // This wait pumps no messages. It still ends, since the progress callback runs on an analysis
    // thread.
    ASSERT_TRUE (analysing.wait ((int) failureDeadline.count()));

    ScopedLogCapture log;
    scanner.reset();
    // A completion posted before the scanner went could still lie in the message queue. Draining
    // it gives such a message its chance to run before the vector is checked.
    drainQueuedMessages();
    EXPECT_TRUE (completions.empty());
    EXPECT_EQ (log.countStartingWith ("[timing] dtor scanner parsePool drain took "), 1);
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files"), 0);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return threadsNamed ("Pool") == otherPools; }, failureDeadline))
        << "analysis threads outlived the scanner";
}

TEST_F (FolderScanLibrary, AMissingFolderIsMarkedOfflineAndKeepsItsRows)
{
    writeScanMidi (root.getChildFile ("a.mid"));
    EXPECT_EQ (scanFolder (root).added, 1);
    // With the folder gone the walk finds no file, just as in an emptied folder. Taking the one
    // for the other would delete the rows and the user's values with them.
    ASSERT_TRUE (root.deleteRecursively());
    ScopedLogCapture log;
    const auto offline = scanFolder (root);
    EXPECT_TRUE (offline.success);
    EXPECT_TRUE (offline.folderWentOffline);
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files"), 1);
    EXPECT_EQ (number ("SELECT is_online FROM watched_folders WHERE id = " + juce::String (folderId)), 0);
    EXPECT_TRUE (log.contains ("scan: subtree offline, skipped: " + root.getFullPathName()));
}

TEST_F (FolderScanLibrary, AFullScanScansEveryEnabledFolderAndSkipsAnOfflineOne)
{
    for (auto* name : { "a.mid", "Loops/b.mid", "Loops/c.mid" })
        writeScanMidi (root.getChildFile (name));
    // Two of the three files lie in Loops, so the scan may add just a.mid.
    ASSERT_TRUE (WatchedFolderRows::addExcludedSubfolder (db, folderId, root.getChildFile ("Loops").getFullPathName()));
    const auto missing = root.getParentDirectory().getChildFile ("Unplugged");
    // Registered but never created on disk, which makes it the offline folder of this scan.
    const auto missingId = addFolder (db, missing.getFullPathName());

    ScopedLogCapture log;
    fullScan();
    ASSERT_FALSE (completions.empty());
    const auto& full = completions.back();
    // An offline folder does not make the whole scan a failure. It is told by its own flag, beside
    // the file added from the folder that is there.
    EXPECT_TRUE (full.success);
    EXPECT_EQ (full.added, 1);
    EXPECT_TRUE (full.folderWentOffline);
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files"), 1);
    EXPECT_EQ (number ("SELECT is_online FROM watched_folders WHERE id = " + juce::String (missingId)), 0);
    EXPECT_TRUE (log.contains ("scan: folder offline, skipped: " + missing.getFullPathName()));
    EXPECT_EQ (log.countStartingWith ("scan 'Grooves': 1 files, "), 1);
    bool phasesLogged = false;
    for (const auto& line : log.lines())
        phasesLogged = phasesLogged || (line.startsWith ("scan 'Grooves'") && line.contains (" | root="));
    EXPECT_FALSE (phasesLogged);
}

// The corrupted files of a full scan are counted and reported once the galaxy is built.
TEST_F (FolderScanLibrary, AFullScanReportsItsCorruptedFilesAfterTheGalaxyBuild)
{
    writeScanMidi (root.getChildFile ("a.mid"));
    root.getChildFile ("broken.mid").replaceWithText ("not a MIDI file at all");

    ScopedLogCapture log;
    fullScan();
    ASSERT_FALSE (completions.empty());
    EXPECT_TRUE (completions.back().success);
    EXPECT_EQ (completions.back().corrupted, 1);

    const auto lines = log.lines();
    const auto indexOf = [&lines] (const juce::String& start)
    {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith (start))
                return i;
        return -1;
    };
    const auto galaxy = indexOf ("[Galaxy] computeGalaxyLayout() called");
    const auto report = indexOf ("Scan complete: 1 corrupted file(s)");
    // A line that is not found has index -1, which would pass as earlier than the report. Both
    // lines therefore have to exist before their order means anything.
    ASSERT_GE (galaxy, 0);
    ASSERT_GE (report, 0);
    EXPECT_LT (galaxy, report);
}

// A disk that fills up during the writes is no contention: the scan stops at once with one
// line, keeps every row it had, and leaves the rest for a scan with room.
TEST_F (FolderScanLibrary, AFullLibraryStopsTheScanWithOneMessageAndKeepsItsRows)
{
    writeScanMidi (root.getChildFile ("kept.mid"), 4);
    ASSERT_TRUE (scanFolder (root).success);
    ASSERT_EQ (number ("SELECT COUNT(*) FROM midi_files"), 1);
    // A fresh scanner, so its connection opens under the page limit.
    scanner = std::make_unique<LibraryScanner> (libraryFile);
    // A new scanner has no callbacks, so both are set again. Without the second one scanFolder
    // would wait until its timeout.
    scanner->setFreeSpaceQuery ([] (const juce::File&) { return (std::int64_t) 0; });
    scanner->setOnComplete ([this] (const LibraryScanner::Completion& completion) { completions.push_back (completion); });

    for (int i = 0; i < 40; ++i)
        writeScanMidi (root.getChildFile ("new " + juce::String (i) + ".mid"), 64);
    ScopedLogCapture log;
    LibraryScanner::Completion full;
    {
        // The limit lasts for this block. The scanner is destroyed inside it, so nothing it does
        // while closing can find room again.
        const ScopedFullLibrary noRoom (libraryFile);
        full = scanFolder (root);
        scanner.reset();
    }

    EXPECT_FALSE (full.success);
    EXPECT_EQ (full.status, LibraryScanner::ScanOutcome::LibraryFull);
    // Forty new files were waiting, yet none may be counted as scanned when their rows could not
    // be kept.
    EXPECT_EQ (full.scanned, 0);
    EXPECT_EQ (log.countStartingWith ("scan: stopped, the library's disk is full (folder "), 1);
    int fullLines = 0;
    for (const auto& line : log.lines())
        fullLines += line.contains ("database or disk is full") ? 1 : 0;
    // A message for each of the 40 new files would go far beyond two.
    EXPECT_LE (fullLines, 2) << log.lines().joinIntoString ("\n");
    EXPECT_EQ (log.countStartingWith ("scan: batch write contended"), 0);
    EXPECT_EQ (log.countStartingWith ("deferred write retry"), 0);

    EXPECT_EQ (text ("PRAGMA integrity_check"), "ok");
    EXPECT_EQ (text ("SELECT file_name FROM midi_files"), "kept.mid");
    // Still the count from the first scan, not 41: the stopped scan must not leave a number that
    // the rows do not bear out.
    EXPECT_EQ (number ("SELECT file_count FROM watched_folders WHERE id = " + juce::String (folderId)), 1);
}

TEST_F (FolderScanLibrary, FilesWhoseNamesAreNotUtf8AreReportedRejectsAndTheRestIsScanned)
{
    writeScanMidi (root.getChildFile ("good.mid"), 4);
    // A real MIDI file under each bad name, so only the name is at fault.
    const auto rootBytes = root.getFullPathName().toStdString();
    // C0 80 is an overlong form that UTF-8 forbids, and E9 opens a three-byte sequence that the
    // dot after it cannot continue. The copies go through std::filesystem because it passes the
    // bytes on unchanged.
    for (const std::string name : { "Am\xC0\x80 Bass.mid", "caf\xE9.mid" })
        std::filesystem::copy_file (rootBytes + "/good.mid", rootBytes + "/" + name);
    const auto downloads = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Downloads");
    // The report of corrupted files is looked for here, so the folder has to exist before the scan
    // writes it.
    ASSERT_TRUE (downloads.createDirectory());

    ScopedLogCapture log;
    const auto result = scanFolder (root, true);
    EXPECT_TRUE (result.success);
    EXPECT_EQ (result.added, 1);
    EXPECT_EQ (result.corrupted, 2);
    // Both rejects count as corrupted and as failed. With good.mid they make the 3 files of the
    // log line below.
    EXPECT_EQ (result.failed, 2);
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files"), 1);
    EXPECT_EQ (log.countStartingWith ("scan 'Grooves': 3 files, "), 1);
    EXPECT_TRUE (log.contains ("Scan complete: 2 corrupted file(s)"));

    // The doubled backslash stands for a real one: the log shows the four characters \xC0 in place
    // of the byte.
    const auto overlong = root.getFullPathName() + "/Am\\xC0\\x80 Bass.mid";
    const auto latin1 = root.getFullPathName() + "/caf\\xE9.mid";
    const auto lines = corruptedLogMessages();
    EXPECT_TRUE (lines.contains (corruptedLine (overlong, LibraryScan::unnamablePathReason))) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines.contains (corruptedLine (latin1, LibraryScan::unnamablePathReason))) << lines.joinIntoString ("\n");

    const auto reports = downloads.findChildFiles (juce::File::findFiles, false, "*_Quillo-FileScan_corrupt_MIDI-files.txt");
    // An older report left in the folder would match the pattern too and make this more than one.
    ASSERT_EQ (reports.size(), 1);
    const auto report = reports[0].loadFileAsString();
    EXPECT_TRUE (report.contains ("Found 2 corrupted file(s):"));
    EXPECT_TRUE (report.contains (latin1 + "; " + LibraryScan::unnamablePathReason));
}
