// The genre re-detection job on a real library and journal: batches and progress, rows
// set by hand, tag steps, a change recorded mid-pass, a second run and a bad journal.
#include "master/libraryops/GenreRedetectJob.h"

#include "app/paths/PathProvider.h"
#include "core/genres/GenreRedetectLock.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"

#include <utility>
#include <vector>

namespace
{
using namespace quillo::test;

// Runs the job directly on the test's thread with one genre, House, whose keyword matches the
// folder of the generated rows. The hooks record progress and let a test step in between two
// batches.
class GenreRedetectJobTest : public LibraryOpsTest
{
protected:
    void SetUp() override
    {
        LibraryOpsTest::SetUp();
        GenreDefinition house;
        house.name = "House";
        house.keywords = { "house" };
        snapshot = GenreManager::buildMatchSnapshot ({ house });
    }

    // Rows without a genre under a "house" folder, written in one statement.
    void addAutomaticRows (int count)
    {
        // Creates t1.mid, t2.mid and so on up to the count. The recursion starts with row 1 before
        // it tests the limit, so the count has to be at least 1.
        const auto sql = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + juce::String (count) + ")"
                         " INSERT INTO midi_files (file_name, file_path, watched_folder_id, relative_path, date_added)"
                         " SELECT 't' || i || '.mid', '/lib/house/t' || i || '.mid', " + juce::String (folderId) + ", 't' || i || '.mid', 1 FROM n";
        ASSERT_TRUE (setup.execute (sql.toRawUTF8()));
    }

    // The path lies under "house" as well, so the definitions would match it; what protects the
    // row is its source 'manual'. Several genres are joined with a semicolon, as in "Gone;Jazz".
    std::int64_t addManualRow (const juce::String& genre)
    {
        const auto id = addFile (setup, folderId, "/lib/house/manual-" + genre + ".mid");
        LibraryStatement update (setup.connection(), "UPDATE midi_files SET genre = ?1, genre_source = 'manual' WHERE id = ?2");
        update.bind (1, genre);
        update.bind (2, id);
        EXPECT_TRUE (update.stepDone());
        return id;
    }

    // Without steps the journal asks for a pass alone. With steps, tag changes come before the
    // matching.
    void writeJournal (juce::int64 revision, std::vector<GenreRedetectJournal::Step> steps = {})
    {
        GenreRedetectJournal record;
        record.revision = revision;
        record.steps = std::move (steps);
        ASSERT_TRUE (journal.write (record));
    }

    int run()
    {
        GenreRedetectJob::Hooks hooks;
        // With stopAfterProgress at 0 the job is never asked to stop; with 1 it is asked to as
        // soon as the first batch has been reported.
        hooks.shouldStop = [this] { return stopAfterProgress > 0 && (int) progress.size() >= stopAfterProgress; };
        hooks.loadGenreSnapshot = [this] {
            // Counts how often the definitions are loaded, which shows whether a restarted pass
            // fetched them anew.
            ++snapshotsLoaded;
            return snapshot;
        };
        hooks.onProgress = [this] (int processed, int total) {
            // The entry is added before the test's own hook runs, so a size of 1 inside that hook
            // means that the first batch has just ended.
            progress.emplace_back (processed, total);
            if (onProgress)
                onProgress();
        };
        return GenreRedetectJob::run (libraryFile(), journal, hooks);
    }

    int countWhere (const juce::String& condition) { return queryText ("SELECT COUNT(*) FROM midi_files WHERE " + condition).getIntValue(); }

    const GenreRedetectJournalFile journal { PathProvider::forUser().dataFolder };
    GenreManager::MatchSnapshot snapshot;
    std::vector<std::pair<int, int>> progress;
    // Called inside the job after each reported batch, so a test can change the library or the
    // journal in the middle of a pass.
    std::function<void()> onProgress;
    int stopAfterProgress = 0;
    int snapshotsLoaded = 0;
};

TEST_F (GenreRedetectJobTest, OnePassInBatchesMatchesEveryAutomaticRowAndRemovesTheJournal)
{
    // One row more than 12000 forces a short last batch: 5000, 10000, then 12001. The manual row
    // is not part of the total.
    addAutomaticRows (12001);
    const auto manual = addManualRow ("Jazz");
    writeJournal (5);

    EXPECT_EQ (run(), GenreRedetectJob::done);
    EXPECT_EQ (progress, (std::vector<std::pair<int, int>> { { 5000, 12001 }, { 10000, 12001 }, { 12001, 12001 } }));
    EXPECT_FALSE (journal.getFile().exists());
    EXPECT_EQ (countWhere ("genre = 'House' AND genre_source = 'auto'"), 12001);
    EXPECT_EQ (queryText ("SELECT genre || '/' || genre_source FROM midi_files WHERE id = " + juce::String (manual)), "Jazz/manual");
    EXPECT_TRUE (log.contains ("Genre re-detection complete: 12001 files checked, 12001 changed"));

    // The first run removed the journal, so a new one is needed: without it the job would return
    // idle and check nothing.
    writeJournal (6);
    progress.clear();
    EXPECT_EQ (run(), GenreRedetectJob::done);
    EXPECT_TRUE (log.contains ("Genre re-detection complete: 12001 files checked, 0 changed")) << "matched rows are not written again";
}

// Rows are read many batches at a time and written a run of names per batch: every row of
// every read is still written once, and the progress counts every batch.
TEST_F (GenreRedetectJobTest, APassLongerThanOneReadWritesEveryRowOnce)
{
    // Two full reads and one row more, so the pass has to cross two read boundaries and finish
    // with a read of a single row.
    addAutomaticRows (2 * GenreRedetectJob::passReadRows + 1);
    writeJournal (1);

    EXPECT_EQ (run(), GenreRedetectJob::done);
    const int total = 2 * GenreRedetectJob::passReadRows + 1;
    // The division rounds up, because a partial batch reports too. With 12001 rows and batches of
    // 5000 that is (12001 + 4999) / 5000 = 3.
    ASSERT_EQ (progress.size(), (size_t) (total + GenreRedetectJob::passBatchRows - 1) / GenreRedetectJob::passBatchRows);
    // The last entry is left out of the loop, as it ends at the total and not at a multiple of the
    // batch size.
    for (size_t i = 0; i + 1 < progress.size(); ++i)
        EXPECT_EQ (progress[i], std::make_pair ((int) (i + 1) * GenreRedetectJob::passBatchRows, total));
    EXPECT_EQ (progress.back(), std::make_pair (total, total));
    EXPECT_EQ (countWhere ("genre = 'House' AND genre_source = 'auto'"), total);
    EXPECT_TRUE (log.contains ("Genre re-detection complete: " + juce::String (total) + " files checked, " + juce::String (total) + " changed"));
}

// Each batch tells how long it held the write lock, and its commit still checkpoints as the
// connection would by itself: the log starts again after a long batch instead of growing.
TEST_F (GenreRedetectJobTest, EachBatchTellsItsWriteAndItsCommitStillCheckpoints)
{
    // Long names and paths, so that one batch logs more pages than a commit lets stay.
    const auto longPart = juce::String::repeatedString ("x", 300);
    const auto sql = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12001)"
                     " INSERT INTO midi_files (file_name, file_path, watched_folder_id, relative_path, date_added)"
                     " SELECT 't' || i || '" + longPart + ".mid', '/lib/house/" + longPart + "/t' || i || '.mid', "
                     + juce::String (folderId) + ", 't' || i || '.mid', 1 FROM n";
    ASSERT_TRUE (setup.execute (sql.toRawUTF8()));
    // Empties the write-ahead log, so that the sizes measured below come from the job's batches
    // and not from the insert above.
    ASSERT_TRUE (setup.execute ("PRAGMA wal_checkpoint(TRUNCATE)"));
    writeJournal (1);

    // In this test log is the write-ahead log file next to the library and hides the fixture's log
    // of the same name.
    const auto log = juce::File (libraryFile().getFullPathName() + "-wal");
    std::vector<double> writes;
    std::vector<juce::int64> logSizes;
    GenreRedetectJob::Hooks hooks;
    hooks.loadGenreSnapshot = [this] { return snapshot; };
    hooks.onBatchWritten = [&] (double transactionMs) {
        writes.push_back (transactionMs);
        // The size is taken after each batch, while the file is still there to be measured.
        logSizes.push_back (log.getSize());
    };
    ASSERT_EQ (GenreRedetectJob::run (libraryFile(), journal, hooks), GenreRedetectJob::done);

    ASSERT_EQ (writes.size(), 3u);
    for (const double ms : writes)
        EXPECT_GT (ms, 0.0);
    // SQLite checkpoints by default once the log reaches 1000 pages. With pages of 4096 bytes the
    // first batch must leave more than 4096000 bytes, or the check below would prove nothing.
    ASSERT_GT (logSizes.front(), (juce::int64) 1000 * queryText ("PRAGMA page_size").getLargeIntValue())
        << "the first batch must log more than the commit's checkpoint threshold";
    // A checkpoint lets the log be reused from its start without shrinking the file. If it only
    // grew, three batches would bring it to roughly 12001 / 5000, or 2.4 times its first size,
    // well above the limit of 1.5.
    EXPECT_LT (logSizes.back(), logSizes.front() + logSizes.front() / 2) << "a checkpointed log is written again from its start";
    EXPECT_EQ (countWhere ("genre = 'House' AND genre_source = 'auto'"), 12001);
}

// A row is written a batch or more after it was read; set by hand meanwhile, it keeps its genre.
TEST_F (GenreRedetectJobTest, ARowSetByHandAfterItWasReadKeepsItsGenre)
{
    addAutomaticRows (12001);
    writeJournal (1);
    // The last of the names, so written in the last batch of the read.
    onProgress = [this] {
        // The edit is made once, after the first batch, when this row has been read but not yet
        // written.
        if (progress.size() == 1)
        {
            ASSERT_TRUE (setup.execute ("UPDATE midi_files SET genre = 'Jazz', genre_source = 'manual' WHERE file_name = 't9999.mid'"));
        }
    };

    EXPECT_EQ (run(), GenreRedetectJob::done);
    EXPECT_EQ (queryText ("SELECT genre || '/' || genre_source FROM midi_files WHERE file_name = 't9999.mid'"), "Jazz/manual");
    // One row less than were created: the one set by hand in between.
    EXPECT_EQ (countWhere ("genre = 'House' AND genre_source = 'auto'"), 12000);
}

// The pass stamps the rows it writes as the timestamp trigger would, and the trigger
// is the same, working one after it.
TEST_F (GenreRedetectJobTest, WrittenRowsGetANewUpdateTimeAndTheTimestampTriggerStays)
{
    // 6001 rows take two batches, 5000 and 1001, so the trigger has to come through more than one
    // write.
    addAutomaticRows (6001);
    const auto manual = addManualRow ("Jazz");
    const auto trigger = "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = 'update_midi_files_timestamp'";
    // The stored text serves twice: to create the trigger again below and to compare with what is
    // there after the pass.
    const auto storedTrigger = queryText (trigger);
    ASSERT_TRUE (storedTrigger.isNotEmpty());
    // An old stamp, written past the trigger.
    ASSERT_TRUE (setup.execute ("BEGIN"));
    // With the trigger in place this update would stamp the rows with the current time, so it is
    // dropped for one statement and restored within the same transaction.
    ASSERT_TRUE (setup.execute ("DROP TRIGGER update_midi_files_timestamp"));
    ASSERT_TRUE (setup.execute ("UPDATE midi_files SET updated_at = '2000-01-01 00:00:00'"));
    ASSERT_TRUE (setup.execute (storedTrigger.toRawUTF8()));
    ASSERT_TRUE (setup.execute ("COMMIT"));
    writeJournal (1);

    EXPECT_EQ (run(), GenreRedetectJob::done);
    // The stamps have a fixed width from year to second, so comparing them as text also orders
    // them by time.
    EXPECT_EQ (countWhere ("genre = 'House' AND updated_at > '2000-01-01 00:00:00'"), 6001);
    // The old stamp on the manual row shows that the pass did not write it at all, not even with
    // unchanged values.
    EXPECT_EQ (queryText ("SELECT updated_at FROM midi_files WHERE id = " + juce::String (manual)), "2000-01-01 00:00:00");
    EXPECT_EQ (queryText (trigger), storedTrigger);
    // An ordinary update that leaves updated_at out can move the stamp only through the trigger,
    // so this proves that it still fires.
    ASSERT_TRUE (setup.execute (("UPDATE midi_files SET rating = 3 WHERE id = " + juce::String (manual)).toRawUTF8()));
    EXPECT_NE (queryText ("SELECT updated_at FROM midi_files WHERE id = " + juce::String (manual)), "2000-01-01 00:00:00");
}

TEST_F (GenreRedetectJobTest, ARemovalStepRunsFirstAndItsFilesAreMatchedAfresh)
{
    // This file is not under a "house" folder, so after losing its tag it matches no genre and
    // ends up with none.
    const auto tagged = addFile (setup, folderId, "/lib/other/a.mid");
    ASSERT_TRUE (setup.execute (("UPDATE midi_files SET genre = 'Gone', genre_source = 'auto' WHERE id = " + juce::String (tagged)).toRawUTF8()));
    const auto mixed = addManualRow ("Gone;Jazz");
    writeJournal (2, { { "Gone", "" } });

    EXPECT_EQ (run(), GenreRedetectJob::done);
    // The text "/auto" also shows that the genre is empty and not NULL, since joining with NULL
    // would give NULL in SQLite.
    EXPECT_EQ (queryText ("SELECT genre || '/' || genre_source FROM midi_files WHERE id = " + juce::String (tagged)), "/auto");
    EXPECT_EQ (queryText ("SELECT genre || '/' || genre_source FROM midi_files WHERE id = " + juce::String (mixed)), "Jazz/manual")
        << "the tag goes from files set by hand too, which stay theirs";
    EXPECT_FALSE (journal.getFile().exists());
}

TEST_F (GenreRedetectJobTest, AChangeRecordedDuringAPassAppliesItsStepAndPassesAgain)
{
    addAutomaticRows (12001);
    writeJournal (5);
    onProgress = [this] {
        // The change is recorded after the first batch alone; recording it again later would touch
        // the journal during the second pass too.
        if (progress.size() != 1)
            return;
        // The lock covers reading, changing and writing the journal, so no other holder of the
        // lock can write between these steps.
        const GenreRedetectJournalLock lock (journal.getFile().getParentDirectory());
        auto record = journal.read().value();
        record.revision = 6;
        record.steps.push_back ({ "House", "Deep" });
        journal.write (record);
    };

    EXPECT_EQ (run(), GenreRedetectJob::done);
    // 1 batch before the change was noticed plus 3 for all 12001 rows makes 4.
    ASSERT_EQ (progress.size(), 4u) << "one batch of the first pass, then a whole second one";
    EXPECT_EQ (progress.back(), std::make_pair (12001, 12001));
    EXPECT_EQ (snapshotsLoaded, 2);
    // The step first turns the 5000 rows already written from House into Deep. The definitions
    // still say House, so the second pass brings them back.
    EXPECT_EQ (countWhere ("genre = 'House'"), 12001) << "the second pass matched the renamed rows again";
    EXPECT_FALSE (journal.getFile().exists());
}

TEST_F (GenreRedetectJobTest, AStopEndsTheRunAtTheNextBatchAndKeepsTheJournal)
{
    addAutomaticRows (12001);
    writeJournal (1);
    stopAfterProgress = 1;
    EXPECT_EQ (run(), GenreRedetectJob::stopped);
    EXPECT_EQ (progress.size(), 1u);
    // The journal stays with the progress reached, 5000 of 12001, so the unfinished work remains
    // on record.
    ASSERT_TRUE (journal.read().has_value());
    EXPECT_EQ (journal.read()->processed, 5000);
    EXPECT_EQ (journal.read()->total, 12001);
}

TEST_F (GenreRedetectJobTest, TheJobLockHeldElsewhereGivesBusyWithoutTouchingAnything)
{
    addAutomaticRows (10);
    writeJournal (3);
    {
        // The block limits how long the lock is held; after it the job can take the lock itself.
        const GenreRedetectJobLock other (journal.getFile().getParentDirectory());
        ASSERT_TRUE (other.isHeld());
        EXPECT_EQ (run(), GenreRedetectJob::busy);
    }
    // Busy leaves the journal and the rows as they were, so whoever holds the lock still finds its
    // work.
    EXPECT_EQ (journal.read()->revision, 3);
    EXPECT_EQ (countWhere ("genre IS NULL"), 10);

    ASSERT_TRUE (journal.remove());
    // With the lock free and no journal there is nothing to do, which is reported as idle and not
    // as done.
    EXPECT_EQ (run(), GenreRedetectJob::idle);
}

TEST_F (GenreRedetectJobTest, ADamagedJournalGivesOnePassAndGoes)
{
    addAutomaticRows (10);
    // A journal that cannot be parsed still counts as a request: its steps are unknown, but one
    // full pass runs, and then the file is removed so that it does not ask again.
    ASSERT_TRUE (journal.getFile().replaceWithText ("{ not json"));
    EXPECT_EQ (run(), GenreRedetectJob::done);
    EXPECT_EQ (progress.size(), 1u);
    EXPECT_FALSE (journal.getFile().exists());
}

TEST_F (GenreRedetectJobTest, AJournalDeletedByHandDuringThePassEndsTheRunDone)
{
    addAutomaticRows (12001);
    writeJournal (1);
    onProgress = [this] {
        // The file goes after the first of three batches. The job neither stops early nor starts
        // over, and it still ends as done.
        if (progress.size() == 1)
            journal.remove();
    };
    EXPECT_EQ (run(), GenreRedetectJob::done);
    EXPECT_EQ (progress.size(), 3u) << "the pass runs to its end";
}
} // namespace
