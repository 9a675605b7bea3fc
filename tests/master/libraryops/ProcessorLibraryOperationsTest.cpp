// The processor's library operations over its lifetime: the module's last Doruvu
// waits for running library workers, and nothing reports after it is gone.
#include "master/processor/MasterProcessor.h"

#include "app/paths/PathProvider.h"
#include "app/settings/QuilloSettings.h"
#include "core/audition/TransformChain.h"
#include "library/db/WatchedFolderRows.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/libraryops/LibraryWorkers.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/master/playback/GridTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
using quillo::master::LibraryWorkers;
} // namespace

// These tests build a whole processor over the user library in the test home, so opening, workers,
// queued completions and destruction run together as in real use. Work starts on the processor's
// library operations, runs on LibraryWorkers and reports back through the message queue. The
// lifetime cases depend on order: let the worker reach a known point, destroy the processor, then
// drain the queue to see whether a late report still arrives. The others check library reads, drum
// folders and the activity time through the processor.
TEST (ProcessorLibraryOperationsTest, TheLastDoruvuWaitsForItsLibraryWorkers)
{
    quillo::test::createUserLibrary();
    auto processor = std::make_unique<QuilloMasterProcessor>();
    auto started = std::make_shared<std::atomic<bool>> (false);
    auto finished = std::make_shared<std::atomic<bool>> (false);
    bool reported = false;

    processor->getLibraryOperations().runTransposeWrite (
        { 1 },
        [started, finished] (QuilloDatabase&) {
            started->store (true);
            // Keeps the job running long enough for the destruction below to begin while it is
            // still busy.
            juce::Thread::sleep (400);
            finished->store (true);
            return 0;
        },
        "slow", [&reported] (int) { reported = true; });
    // Without this wait the processor could go before the job had begun, and the test would prove
    // nothing about a running worker.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return started->load(); }, std::chrono::seconds (20)));

    // Has to block until the job returns; `finished` turns true only after the 400 ms sleep, so an
    // early return would show at once.
    processor.reset();
    EXPECT_TRUE (finished->load()) << "the worker still ran the module's code after its last processor went";
    EXPECT_EQ (LibraryWorkers::live(), 0);
    // The report can only run when messages are pumped, so `reported` means something only after
    // this.
    quillo::test::drainQueuedMessages(); // the report the worker posted
    EXPECT_FALSE (reported);
}

TEST (ProcessorLibraryOperationsTest, AQueuedCompletionFindsTheProcessorGoneAndDoesNothing)
{
    quillo::test::createUserLibrary();
    auto processor = std::make_unique<QuilloMasterProcessor>();
    int changes = 0, saved = 0;
    processor->getLibraryOperations().callbacks().onLibraryChanged = [&changes] { ++changes; };
    // Id 999 has no row, so the failure callback is the one that would fire for the rating below.
    processor->getLibraryOperations().callbacks().onFileRatingWriteFailed = [&saved] (std::int64_t, int) { ++saved; };

    processor->getLibraryOperations().setFileRating (999, 2);
    // Shares `changes` with the library callback, so either of them arriving late breaks the zero
    // check.
    processor->getLibraryOperations().resetFilesTranspose ({ 999 }, true, [&changes] (int) { ++changes; });
    // Ends the workers but does not pump messages, so both completions are still waiting when the
    // processor is destroyed.
    ASSERT_TRUE (LibraryWorkers::waitForAll (30000));
    processor.reset();
    quillo::test::drainQueuedMessages(); // the completions the workers posted
    EXPECT_EQ (changes, 0);
    EXPECT_EQ (saved, 0);
}

TEST (ProcessorLibraryOperationsTest, TheBrowserAuditionReadsTheLibraryCountsItsPlaysAndKnowsTheDrumFolders)
{
    const auto music = quillo::test::TestHome::folder().getChildFile ("Music");
    const auto drums = music.getChildFile ("Drums");
    const auto loop = music.getChildFile ("Keys").getChildFile ("loop.mid");
    ASSERT_TRUE (drums.createDirectory());
    quillo::test::MidiFileBuilder().tempo (120.0).notes (0, { { 60, 0, 240, 100 }, { 64, 480, 240, 100 } }).writeTo (loop);
    std::int64_t fileId = 0;
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (PathProvider::forUser().getDatabaseFile()));
        ASSERT_GT (WatchedFolderRows::upsertWatchedFolder (db, drums.getFullPathName(), "Drums", true), 0);
        fileId = quillo::test::addFile (db, quillo::test::addFolder (db, loop.getParentDirectory().getFullPathName()), loop.getFullPathName());
    }
    auto processor = std::make_unique<QuilloMasterProcessor>();
    ASSERT_NE (processor->getLibraryOperations().getConnection(), nullptr);

    // kick.mid is never created, so the answer rests on the path alone.
    EXPECT_TRUE (processor->isInDrumFolder (drums.getChildFile ("kick.mid").getFullPathName()));
    EXPECT_FALSE (processor->isInDrumFolder (loop.getFullPathName()));

    processor->publishLibraryAudition (fileId, {}, 0.0, false, AuditionLaunchMode::Immediate, true, true, false);
    // The play is written by a worker, so reading the row before this could still find the old
    // count.
    ASSERT_TRUE (LibraryWorkers::waitForAll (30000));
    QuilloDatabase check;
    ASSERT_TRUE (check.open (PathProvider::forUser().getDatabaseFile()));
    // SQLite numbers bound parameters from 1 but result columns from 0.
    LibraryStatement plays (check.connection(), "SELECT play_count FROM midi_files WHERE id = ?1");
    plays.bind (1, fileId);
    ASSERT_TRUE (plays.stepRow());
    EXPECT_EQ (plays.columnInt (0), 1) << "the audition found the file and counted its play";
    processor.reset();
}

TEST (ProcessorLibraryOperationsTest, SavingSmartCollectionsGivesThemTheDrumFoldersFirst)
{
    const auto drums = quillo::test::TestHome::folder().getChildFile ("Beats");
    ASSERT_TRUE (drums.createDirectory());
    quillo::test::createUserLibrary();
    auto processor = std::make_unique<QuilloMasterProcessor>();
    auto* db = processor->getLibraryOperations().getConnection();
    ASSERT_NE (db, nullptr);
    // Added after the processor opened the library, so its list of drum folders does not hold this
    // one yet.
    ASSERT_GT (WatchedFolderRows::upsertWatchedFolder (*db, drums.getFullPathName(), "Beats", true), 0);

    std::thread offMessageThread ([&] { processor->saveFlexibleCollections(); });
    // Joined before the list is read, so the empty result is the outcome of a finished call and
    // not of one still running.
    offMessageThread.join();
    EXPECT_TRUE (processor->getLibraryOperations().libraryOpen().getDrumFolderPaths().empty()) << "nothing done off the thread";

    // The same call on the message thread refreshes the list, which is how the new folder gets in.
    processor->saveFlexibleCollections();
    ASSERT_EQ (processor->getLibraryOperations().libraryOpen().getDrumFolderPaths().size(), 1u);
    EXPECT_EQ (processor->getLibraryOperations().libraryOpen().getDrumFolderPaths()[0], drums.getFullPathName());
    EXPECT_TRUE (QuilloSettings().getFlexibleCollections().isObject() || QuilloSettings().getFlexibleCollections().isArray());
    EXPECT_EQ (processor->getDatabaseFile(), PathProvider::forUser().getDatabaseFile());
}

// A grid that plays on the internal clock (the host neither plays nor gives a position)
// is playback like an audition: the background timer keeps the user counted as active.
TEST (ProcessorLibraryOperationsTest, APlayingGridHoldsBackgroundMaintenanceBack)
{
    quillo::test::createUserLibrary();
    quillo::test::GridRig rig;
    auto& library = rig.processor->getLibraryOperations();
    // The connection may only appear once messages have been pumped, so the test waits for it
    // before using the grid.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return library.getConnection() != nullptr; }, quillo::test::failureDeadline));
    rig.putCell (0, 0);
    rig.renderBlocks (20, false);
    rig.playCell (0, 0);
    rig.renderBlocks (20, false);
    ASSERT_TRUE (rig.processor->getGridPlaybackInfo()[0].playing);
    // With the audition silent, the grid is the only playback that can account for the activity
    // time moving.
    ASSERT_FALSE (rig.processor->getAuditionState().playing);

    const auto before = library.getLastActivityMs();
    // The tick is repeated because the time is in milliseconds and must be strictly later; a first
    // tick within the same millisecond would not show.
    EXPECT_TRUE (quillo::test::pumpMessagesUntil (
        [&] {
            rig.processor->backgroundScanTick();
            return library.getLastActivityMs() > before;
        },
        quillo::test::failureDeadline));
}
