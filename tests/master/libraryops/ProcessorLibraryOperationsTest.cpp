// The processor's library operations over its lifetime: the module's last Doruvu
// waits for running library workers, and nothing reports after it is gone.
#include "master/processor/MasterProcessor.h"

#include "app/paths/PathProvider.h"
#include "library/db/QuilloDatabase.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/libraryops/LibraryWorkers.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace
{
using quillo::master::LibraryWorkers;

void createLibrary()
{
    QuilloDatabase db;
    ASSERT_TRUE (db.open (PathProvider::forUser().getDatabaseFile()));
}
} // namespace

TEST (ProcessorLibraryOperationsTest, TheLastDoruvuWaitsForItsLibraryWorkers)
{
    createLibrary();
    auto processor = std::make_unique<QuilloMasterProcessor>();
    auto started = std::make_shared<std::atomic<bool>> (false);
    auto finished = std::make_shared<std::atomic<bool>> (false);
    bool reported = false;

    processor->getLibraryOperations().runTransposeWrite (
        { 1 },
        [started, finished] (QuilloDatabase&) {
            started->store (true);
            juce::Thread::sleep (400);
            finished->store (true);
            return 0;
        },
        "slow", [&reported] (int) { reported = true; });
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return started->load(); }, std::chrono::seconds (20)));

    processor.reset();
    EXPECT_TRUE (finished->load()) << "the worker still ran the module's code after its last processor went";
    EXPECT_EQ (LibraryWorkers::live(), 0);
    quillo::test::pumpMessagesFor (std::chrono::milliseconds (100));
    EXPECT_FALSE (reported);
}

TEST (ProcessorLibraryOperationsTest, AQueuedCompletionFindsTheProcessorGoneAndDoesNothing)
{
    createLibrary();
    auto processor = std::make_unique<QuilloMasterProcessor>();
    int changes = 0, saved = 0;
    processor->getLibraryOperations().callbacks().onLibraryChanged = [&changes] { ++changes; };
    processor->getLibraryOperations().callbacks().onFileRatingWriteFailed = [&saved] (std::int64_t, int) { ++saved; };

    processor->getLibraryOperations().setFileRating (999, 2);
    processor->getLibraryOperations().resetFilesTranspose ({ 999 }, true, [&changes] (int) { ++changes; });
    ASSERT_TRUE (LibraryWorkers::waitForAll (30000));
    processor.reset();
    quillo::test::pumpMessagesFor (std::chrono::milliseconds (100));
    EXPECT_EQ (changes, 0);
    EXPECT_EQ (saved, 0);
}
