// The database-open backfill on a real library: the genre stage's batches and its end,
// the worker's single run, and the quiesce.
#include "master/libraryops/DatabaseOpenBackfill.h"

#include "tests/master/libraryops/LibraryOpsTestSupport.h"

#include <thread>

namespace
{
using namespace quillo::test;
namespace Backfill = quillo::master::DatabaseOpenBackfill;
using quillo::master::BackfillProgress;

// One genre with one keyword: techno_beat.mid matches it and loop0.mid does not, so a test can
// tell a matched row from one that was only visited.
GenreManager::MatchSnapshot technoSnapshot()
{
    GenreDefinition techno;
    techno.name = "Techno";
    techno.keywords = { "techno" };
    return GenreManager::buildMatchSnapshot ({ techno });
}

class DatabaseOpenBackfillTest : public LibraryOpsTest
{
protected:
    // Adds rows without files, inside one transaction, and then clears the genre and source of
    // every row in the table. Manual marks must therefore be set after this call.
    void addRows (int count, const juce::String& stem)
    {
        ASSERT_TRUE (setup.execute ("BEGIN"));
        for (int i = 0; i < count; ++i)
            addLibraryFile (stem + juce::String (i) + ".mid", false);
        ASSERT_TRUE (setup.execute ("COMMIT"));
        ASSERT_TRUE (setup.execute ("UPDATE midi_files SET genre = NULL, genre_source = NULL"));
    }
    int count (const juce::String& where) { return queryText ("SELECT COUNT(*) FROM midi_files WHERE " + where).getIntValue(); }
};

TEST_F (DatabaseOpenBackfillTest, BatchesMatchTheGenreLeaveManualRowsAndEndAtAnEmptySelection)
{
    addRows (11, "loop");
    addLibraryFile ("techno_beat.mid", false);
    const auto manual = addLibraryFile ("techno_manual.mid", false);
    // Repeated for the two rows added since addRows, and run before the manual mark, which it
    // would otherwise wipe.
    ASSERT_TRUE (setup.execute ("UPDATE midi_files SET genre = NULL, genre_source = NULL"));
    ASSERT_TRUE (setup.execute (("UPDATE midi_files SET genre_source = 'manual' WHERE id = " + juce::String (manual)).toRawUTF8()));

    // Eleven loops and techno_beat.mid make 12 rows to visit, so batches of 5 run as 5, 5 and 2.
    EXPECT_EQ (Backfill::backfillGenres (setup, technoSnapshot(), {}, 5), 12);
    EXPECT_EQ (count ("genre = 'Techno' AND genre_source = 'auto'"), 1);
    // A row without a match gets an empty genre in place of NULL, which takes it out of the next
    // selection.
    EXPECT_EQ (count ("genre = '' AND genre_source = 'auto'"), 11);
    EXPECT_EQ (count ("genre IS NULL AND genre_source = 'manual'"), 1);
    EXPECT_TRUE (log.contains ("Genre backfill complete: 12 files updated"));

    EXPECT_EQ (Backfill::backfillGenres (setup, technoSnapshot(), {}, 5), 0);
    EXPECT_EQ (log.countStartingWith ("Genre backfill complete"), 1) << "nothing left logs no line";
}

TEST_F (DatabaseOpenBackfillTest, TheGenreStageEndsWhenItsWritesTakeNoEffectAndBetweenBatchesOnRequest)
{
    addRows (12, "loop");
    // Every update is dropped, as a failing write would be: the rows stay selected.
    ASSERT_TRUE (setup.execute ("CREATE TRIGGER drop_writes BEFORE UPDATE ON midi_files BEGIN SELECT RAISE(IGNORE); END"));
    std::atomic<bool> ended { false };
    // The stage runs on its own thread and connection, so an endless loop fails the check below
    // and does not hang the test here.
    std::thread stage ([&] {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (libraryFile()));
        EXPECT_EQ (Backfill::backfillGenres (db, technoSnapshot(), {}, 5), 0);
        ended = true;
    });
    // Waits up to 200 times 50 ms, about ten seconds.
    for (int i = 0; i < 200 && ! ended; ++i)
        juce::Thread::sleep (50);
    ASSERT_TRUE (ended.load()) << "the genre stage kept selecting the rows it could not update";
    stage.join();
    ASSERT_TRUE (setup.execute ("DROP TRIGGER drop_writes"));

    int asked = 0;
    // The first question gets false and the second true, so one batch of 5 is written and 7 of the
    // 12 rows stay NULL.
    EXPECT_EQ (Backfill::backfillGenres (setup, technoSnapshot(), [&asked] { return ++asked > 1; }, 5), 5);
    EXPECT_EQ (count ("genre IS NULL"), 7);
}

TEST_F (DatabaseOpenBackfillTest, ASecondWorkerReturnsAtOnceAndACancelSkipsTheLaterStages)
{
    addRows (3, "loop");
    const auto flag = std::make_shared<std::atomic<bool>> (false);
    BackfillProgress progress;
    // Poses as a worker already at work: run must return 0 and leave that worker's count of 3
    // alone.
    progress.running = true;
    progress.done = 3;
    EXPECT_EQ (Backfill::run (flag, libraryFile(), progress, {}), 0);
    EXPECT_EQ (progress.done.load(), 3);
    EXPECT_EQ (count ("genre IS NULL"), 3);

    progress.running = false;
    // The genre stage accounts for 3; later stages may add to the total.
    EXPECT_GE (Backfill::run (flag, libraryFile(), progress, {}), 3);
    EXPECT_FALSE (progress.running.load());
    EXPECT_EQ (log.countStartingWith ("backfill: done total="), 1);

    // A cancel during the genre stage leaves it running but skips the rest.
    ASSERT_TRUE (setup.execute ("UPDATE midi_files SET genre = NULL"));
    // The lambda is called while the arguments are evaluated, so the cancel is set before run is
    // entered.
    Backfill::run (flag, libraryFile(), progress, [&progress] {
        progress.cancelRequested = true;
        return GenreManager::MatchSnapshot {};
    }());
    // An empty snapshot matches no name, but the visited rows still lose their NULL.
    EXPECT_EQ (count ("genre IS NULL"), 0);
}

TEST_F (DatabaseOpenBackfillTest, TheWorkerIsTrackedAndAnnouncesOnlyAChange)
{
    addRows (2, "loop");
    const auto flag = std::make_shared<std::atomic<bool>> (false);
    const auto progress = std::make_shared<BackfillProgress>();
    int announced = 0;
    // The count is a running total, so only the difference belongs to this test.
    const int before = quillo::master::LibraryWorkers::launchedCount();
    Backfill::launch (flag, libraryFile(), progress, {}, [&announced] { ++announced; });
    EXPECT_EQ (quillo::master::LibraryWorkers::launchedCount() - before, 1);
    settle();
    EXPECT_EQ (announced, 1);
    // The first run left no genre to fill, so this one has nothing to announce.
    Backfill::launch (flag, libraryFile(), progress, {}, [&announced] { ++announced; });
    settle();
    EXPECT_EQ (announced, 1) << "a backfill that changed nothing posts nothing";
}

TEST (BackfillQuiesceTest, SetsTheCancelAndWaitsForTheWorkerToStop)
{
    ScopedLogCapture log;
    const auto progress = std::make_shared<BackfillProgress>();
    const auto quiesce = Backfill::makeQuiesce (progress);
    // With no worker running there is nothing to wait for, hence the 0 ms.
    EXPECT_TRUE (quiesce());
    EXPECT_TRUE (progress->cancelRequested.load());
    EXPECT_TRUE (log.contains ("backfill quiesced after 0 ms"));

    progress->running = true;
    progress->cancelRequested = false;
    // The worker lingers for 120 ms after it sees the cancel, so quiesce has to wait for running
    // to fall and not just set the flag.
    std::thread worker ([progress] {
        while (! progress->cancelRequested.load())
            juce::Thread::sleep (5);
        juce::Thread::sleep (120);
        progress->running = false;
    });
    EXPECT_TRUE (quiesce());
    worker.join();
    // The second wait varies in length, so only the start of the line is compared.
    EXPECT_EQ (log.countStartingWith ("backfill quiesced after "), 2);
}
} // namespace
