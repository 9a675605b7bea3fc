/*
 * Runs the scan's write step against a real SQLite library file and checks the rows, the returned
 * counts and the log. Records are built from MIDI files on disk, passed through the fixture's
 * apply, and read back over a second connection that sees committed data only. That second
 * connection also plays the other writer: it makes the user's manual edits or holds the write
 * lock. Records that fail under contention come back in a list, which the deferred retry then
 * takes as its input. The later tests cover stopping, stale records and a library with no room
 * left.
 */
#include "library/db/WatchedFolderRows.h"
#include "library/scan/DeferredWriteRetry.h"
#include "library/scan/ScanResultWriter.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/scan/ScanWriterTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace quillo::test;
using LibraryScan::ScanPlan;

namespace
{
// Gives each test a new library file, an empty scan root on disk and one watched folder row for
// that root. ASSERT in SetUp ends the setup early, so a failed open never reaches the test body.
class ScanWriterLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        libraryFile = freshLibraryFile ("writer");
        ASSERT_TRUE (db.open (libraryFile));
        root = freshScanFolder ("writer");
        folderId = addFolder (db, root.getFullPathName());
        ASSERT_GT (folderId, 0);
    }

    // Writes the file before building the record, because the record takes its size and
    // modification time from disk.
    MidiFileWrite record (const juce::String& name, int notes = 2)
    {
        return scanRecordFor (writeScanMidi (root.getChildFile (name), notes), folderId, root);
    }

    // Fills in the root on a copy of the plan, so tests can pass a plan without one and reuse it
    // unchanged. The defaults mean no deletes, no list of failures and no stop request.
    LibraryScan::ApplyResult apply (const std::vector<MidiFileWrite>& added,
                                    const std::vector<MidiFileWrite>& changed,
                                    const ScanPlan& deletes = {},
                                    std::vector<LibraryScan::FailedWrite>* failed = nullptr,
                                    const LibraryScan::StopTest& stop = {}, LibraryScan::ApplyTiming* timing = nullptr,
                                    const LibraryScan::DeleteGuardPolicy& policy = {})
    {
        auto set = deletes;
        set.root = root;
        return LibraryScan::applyScanResults (db, added, changed, set, folderId, failed, stop, policy, timing);
    }

    // Opens its own connection for the query, so it reads what has been committed to the file and
    // not the state inside the writer's connection.
    juce::String text (const juce::String& sql) { return RawSqlite (libraryFile).queryText (sql); }
    std::int64_t number (const juce::String& sql) { return RawSqlite (libraryFile).queryInt (sql); }
    // The name goes into the SQL unescaped, so it must not contain a single quote.
    std::int64_t idOf (const juce::String& name)
    {
        return number ("SELECT id FROM midi_files WHERE file_name = '" + name + "'");
    }

    juce::File libraryFile;
    juce::File root;
    QuilloDatabase db;
    std::int64_t folderId = 0;
};
} // namespace

TEST_F (ScanWriterLibrary, AddsUpdatesRemovesAndKeepsWhatTheUserSetByHand)
{
    auto a = record ("a.mid"), b = record ("b.mid"), c = record ("c.mid"), d = record ("d.mid");
    // An empty time signature has to be stored as NULL, which the query below looks for, and not
    // as an empty string.
    a.timeSignature = {};
    const auto added = apply ({ a, b, c, d }, {});
    EXPECT_EQ (added.added, 4);
    EXPECT_EQ (added.written, 4);
    EXPECT_EQ (number ("SELECT file_count FROM watched_folders WHERE id = " + juce::String (folderId)), 4);
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files WHERE file_name = 'a.mid' AND time_signature IS NULL"), 1);

    // Stands in for the user's edits: a manual source is set on the key of a.mid, the
    // classification of b.mid and the genre of c.mid, so each protected field is tested on its own
    // row.
    RawSqlite raw (libraryFile);
    ASSERT_TRUE (raw.exec ("UPDATE midi_files SET key = 'Am', key_source = 'manual', key_unsure = 1, rating = 4,"
                           " description = 'mine', date_added = 5 WHERE file_name = 'a.mid'"));
    ASSERT_TRUE (raw.exec ("UPDATE midi_files SET midi_classification = 'bass', classification_source = 'manual'"
                           " WHERE file_name = 'b.mid'"));
    ASSERT_TRUE (raw.exec ("UPDATE midi_files SET genre = 'House', genre_source = 'manual' WHERE file_name = 'c.mid'"));
    // The file must really be gone, since a delete candidate that still exists makes the guard
    // hold the deletion back.
    ASSERT_TRUE (root.getChildFile ("d.mid").deleteFile());

    // The new tempo proves that the rows are rewritten. The records still carry key C and type
    // melody, so Am and bass survive only if the update respects the manual source.
    a.tempo = b.tempo = c.tempo = 96;
    ScanPlan deletes;
    deletes.toDelete = { d.filePath };
    // Describes the library as it stands before the deletion, so d.mid is still listed and the
    // count is 4 although only three files remain on disk.
    deletes.existingPaths = { a.filePath, b.filePath, c.filePath, d.filePath };
    deletes.existingCount = 4;
    const auto rescan = apply ({}, { a, b, c }, deletes);
    EXPECT_EQ (rescan.updated, 3);
    EXPECT_EQ (rescan.removed, 1);
    EXPECT_EQ (number ("SELECT file_count FROM watched_folders WHERE id = " + juce::String (folderId)), 3);

    EXPECT_EQ (text ("SELECT key || '|' || key_source || '|' || key_unsure || '|' || rating || '|' || description"
                     " || '|' || date_added || '|' || tempo FROM midi_files WHERE file_name = 'a.mid'"),
               "Am|manual|1|4|mine|5|96");
    EXPECT_EQ (text ("SELECT midi_classification || '|' || classification_source FROM midi_files WHERE file_name = 'b.mid'"),
               "bass|manual");
    EXPECT_EQ (text ("SELECT genre || '|' || genre_source FROM midi_files WHERE file_name = 'c.mid'"), "House|manual");

    // A manual key or type makes the galaxy rows stale; a manual genre alone does not.
    struct Case
    {
        const char* name;
        int version;
    };
    for (const auto& expected : { Case { "a.mid", 0 }, Case { "b.mid", 0 }, Case { "c.mid", 2 } })
    {
        const auto id = juce::String (idOf (expected.name));
        // The records bring version 2, so a stored 0 means the writer marked the row stale instead
        // of keeping the version it was given.
        EXPECT_EQ (number ("SELECT version FROM midi_fingerprints WHERE file_id = " + id), expected.version) << expected.name;
        EXPECT_EQ (number ("SELECT version FROM galaxy_vectors WHERE file_id = " + id), expected.version) << expected.name;
    }
}

TEST_F (ScanWriterLibrary, ANewFileWhoseRowAnotherWriterAddedMeanwhileIsUpdatedKeepingWhatTheUserSetByHand)
{
    auto a = record ("a.mid"), b = record ("b.mid");
    ASSERT_EQ (apply ({ a }, {}).added, 1);
    const auto id = idOf ("a.mid");
    RawSqlite raw (libraryFile);
    ASSERT_TRUE (raw.exec ("UPDATE midi_files SET key = 'Am', key_source = 'manual', rating = 4, date_added = 5"
                           " WHERE file_name = 'a.mid'"));

    // The plan still lists a.mid as new: its row is updated, not doubled or refused.
    a.tempo = 96;
    // b.mid is new and a.mid already has a row. Both count as written, the table ends with two
    // rows, and a.mid keeps its id, so rows that refer to it by id stay attached.
    const auto again = apply ({ b, a }, {});
    EXPECT_EQ (again.written, 2);
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files"), 2);
    EXPECT_EQ (idOf ("a.mid"), id);
    EXPECT_EQ (text ("SELECT key || '|' || key_source || '|' || rating || '|' || date_added || '|' || tempo"
                     " FROM midi_files WHERE file_name = 'a.mid'"),
               "Am|manual|4|5|96");
    EXPECT_EQ (number ("SELECT version FROM midi_fingerprints WHERE file_id = " + juce::String (id)), 0);
    EXPECT_EQ (number ("SELECT version FROM galaxy_vectors WHERE file_id = " + juce::String (id)), 0);
    EXPECT_EQ (number ("SELECT version FROM midi_fingerprints WHERE file_id = " + juce::String (idOf ("b.mid"))), 2);
}

TEST_F (ScanWriterLibrary, RecordsUnderAnExcludedSubfolderAreNeitherWrittenNorCounted)
{
    // Loops2 begins with the same letters as the excluded Loops but is another folder. Its file
    // must be written, so exclusion has to respect the folder boundary and not compare bare
    // prefixes.
    ASSERT_TRUE (WatchedFolderRows::addExcludedSubfolder (db, folderId, root.getChildFile ("Loops").getFullPathName()));
    auto inside = record ("Loops/x.mid");
    auto sibling = record ("Loops2/y.mid");
    auto plain = record ("z.mid");
    // Two records are stored but just one has a vector, hence one row in galaxy_vectors against
    // two in midi_fingerprints.
    plain.hasGalaxyVector = false;
    const auto result = apply ({ inside, sibling, plain }, {});
    EXPECT_EQ (result.added, 2);
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files"), 2);
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files WHERE file_path = '" + inside.filePath + "'"), 0);
    EXPECT_EQ (number ("SELECT COUNT(*) FROM galaxy_vectors"), 1);
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_fingerprints"), 2);
}

TEST_F (ScanWriterLibrary, AFileThatReappearsBeforeTheCommitKeepsEveryRowButTheWritesCommit)
{
    const auto kept = record ("kept.mid");
    apply ({ kept }, {});
    auto gone = record ("gone.mid");
    apply ({ gone }, {});
    ASSERT_TRUE (juce::File (gone.filePath).deleteFile());

    int asked = 0;
    LibraryScan::DeleteGuardPolicy policy;
    // The first call gives 1 > 1, false, so the file looks missing and the delete goes ahead to
    // the next check. The second gives 2 > 1, true, and the whole delete set is dropped.
    policy.candidateExists = [&asked] (const juce::String&) { return ++asked > 1; }; // back after the first test
    ScanPlan deletes;
    deletes.toDelete = { gone.filePath };
    deletes.existingPaths = { kept.filePath, gone.filePath };
    deletes.existingCount = 2;
    ScopedLogCapture log;
    const auto result = apply ({ record ("new.mid") }, {}, deletes, nullptr, {}, nullptr, policy);
    EXPECT_EQ (result.added, 1);
    EXPECT_EQ (result.removed, 0);
    // kept.mid, gone.mid and new.mid: suppressing the deletes does not undo the insert made in the
    // same call.
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files"), 3);
    EXPECT_TRUE (log.contains ("WARNING scan delete guard: suppressed 1 candidate(s); a candidate exists immediately "
                               "before delete apply under "
                               + root.getFullPathName()));
}

TEST_F (ScanWriterLibrary, ContentionFallsBackPerRecordAndTheDeferredRetryRecoversOnceTheLockIsFree)
{
    // With a timeout of zero a locked database answers busy at once, so the attempts fail quickly
    // instead of waiting for the lock.
    sqlite3_busy_timeout (db.connection(), 0);
    const auto a = record ("a.mid"), b = record ("b.mid");
    RawSqlite other (libraryFile);
    sqlite3_busy_timeout (other.handle(), 0);
    // Takes the write lock right away and holds it until the ROLLBACK below, so every write
    // through db fails in between.
    ASSERT_TRUE (other.exec ("BEGIN IMMEDIATE TRANSACTION"));

    std::vector<LibraryScan::FailedWrite> failed;
    LibraryScan::ApplyTiming timing;
    ScopedLogCapture log;
    const auto result = apply ({ a }, { b }, {}, &failed, {}, &timing);
    // The batch is tried three times before the writer turns to single records, which fail too
    // because the lock is still held.
    EXPECT_EQ (timing.attempts, 3);
    EXPECT_TRUE (timing.usedFallback);
    EXPECT_EQ (result.written, 0);
    ASSERT_EQ (failed.size(), 2u);
    // Kind 0 marks a record passed as added and 1 a record passed as changed. The retry gets these
    // entries as they are.
    EXPECT_EQ (failed[0].kind, 0);
    EXPECT_EQ (failed[1].kind, 1);
    EXPECT_TRUE (log.contains ("scan: batch write contended, per-record fallback folder=" + juce::String (folderId)));
    EXPECT_TRUE (log.contains ("scan: fallback incomplete folder=" + juce::String (folderId)
                               + " failedRecords=2 folderCountFailed"));

    ASSERT_TRUE (other.exec ("ROLLBACK"));
    // Seven notes make the file larger than the size held in the failed record, so the retry skips
    // b.mid as stale. Only a.mid is recovered, which gives one row and a folder count of 1.
    writeScanMidi (juce::File (b.filePath), 7); // changed after its analysis
    const auto retried = LibraryScan::runDeferredWriteRetry (db, failed, {});
    EXPECT_EQ (retried.added, 1);
    EXPECT_EQ (retried.updated, 0);
    EXPECT_TRUE (retried.changed);
    EXPECT_TRUE (log.contains ("deferred write retry: 1 recovered (1 skipped-stale); failed deletes wait for the next scan"));
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files"), 1);
    EXPECT_EQ (number ("SELECT file_count FROM watched_folders WHERE id = " + juce::String (folderId)), 1);
}

TEST_F (ScanWriterLibrary, StoppingBetweenBatchAttemptsLeavesTheLibraryAsItWas)
{
    sqlite3_busy_timeout (db.connection(), 0);
    RawSqlite other (libraryFile);
    ASSERT_TRUE (other.exec ("BEGIN IMMEDIATE TRANSACTION"));
    std::vector<LibraryScan::FailedWrite> failed;
    LibraryScan::ApplyTiming timing;
    // The stop test answers true from its first call, yet one attempt is counted: the request
    // takes effect after the failed batch. No fallback follows, so nothing is reported as failed
    // either.
    const auto result = apply ({ record ("a.mid") }, {}, {}, &failed, [] { return true; }, &timing);
    ASSERT_TRUE (other.exec ("ROLLBACK"));
    EXPECT_EQ (result.written, 0);
    EXPECT_EQ (timing.attempts, 1);
    EXPECT_FALSE (timing.usedFallback);
    EXPECT_TRUE (failed.empty());
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files"), 0);
}

TEST_F (ScanWriterLibrary, TheDeferredRetryLogsAlsoWhenEveryRecordIsStale)
{
    auto a = record ("a.mid");
    // One byte off the real size is enough for the record to be treated as stale.
    a.fileSize += 1;
    ScopedLogCapture log;
    const auto retried = LibraryScan::runDeferredWriteRetry (db, { { a, 0 } }, {});
    EXPECT_EQ (retried.written, 0);
    EXPECT_FALSE (retried.changed);
    EXPECT_TRUE (log.contains ("deferred write retry: 0 recovered (1 skipped-stale); failed deletes wait for the next scan"));
}

// No room (SQLITE_FULL) is not contention: the batch, the per-record fallback and the
// deferred retry each give up at the first such failure instead of trying every record
// three times, and what was committed before stays.
TEST_F (ScanWriterLibrary, AFullLibraryIsNotRetried)
{
    ASSERT_EQ (apply ({ record ("kept.mid") }, {}).written, 1);
    // The limit belongs to this connection. Once the free space in the existing pages is used up,
    // an insert that needs a new page fails with SQLITE_FULL.
    ASSERT_TRUE (db.execute ("PRAGMA max_page_count = 1")); // raised to the present size
    std::vector<MidiFileWrite> many;
    std::vector<LibraryScan::FailedWrite> asFailed;
    // The same thirty records serve both phases: first as one batch, then as entries of kind 0 for
    // the deferred retry.
    for (int i = 0; i < 30; ++i)
    {
        many.push_back (record ("n" + juce::String (i) + ".mid", 64));
        asFailed.push_back ({ many.back(), 0 });
    }

    // Counts the log lines that carry SQLite's text for a full database. More than one would mean
    // that writing went on after the first such failure.
    auto fullLines = [] (const ScopedLogCapture& log)
    {
        int count = 0;
        for (const auto& line : log.lines())
            count += line.contains ("database or disk is full") ? 1 : 0;
        return count;
    };

    {
        // The inner scope ends this capture before the second one starts, so each phase counts its
        // own lines.
        ScopedLogCapture log;
        std::vector<LibraryScan::FailedWrite> failed;
        LibraryScan::ApplyTiming timing;
        const auto result = apply (many, {}, {}, &failed, {}, &timing);
        EXPECT_TRUE (result.libraryFull);
        EXPECT_EQ (result.written, 0);
        EXPECT_EQ (timing.attempts, 1);
        EXPECT_FALSE (timing.usedFallback);
        EXPECT_TRUE (failed.empty());
        EXPECT_LE (fullLines (log), 1) << log.lines().joinIntoString ("\n");
    }
    // group_concat joins all names, so this also fails if any record of the batch was left behind.
    EXPECT_EQ (text ("SELECT group_concat(file_name) FROM midi_files"), "kept.mid");

    // One record at a time, the first few may still fit in the pages' free space.
    ScopedLogCapture log;
    const auto retried = LibraryScan::runDeferredWriteRetry (db, asFailed, {});
    EXPECT_TRUE (retried.libraryFull);
    EXPECT_LT (retried.written, 30);
    EXPECT_LE (fullLines (log), 1) << log.lines().joinIntoString ("\n");
    // Each record reported as written must have stayed committed when a later one ran out of room;
    // the extra 1 is kept.mid.
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files"), 1 + retried.written);
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files WHERE file_name = 'kept.mid'"), 1);
    EXPECT_EQ (text ("PRAGMA integrity_check"), "ok");
}
