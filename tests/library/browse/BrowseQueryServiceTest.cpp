/*
 * Exercises the database connections behind browsing: the page connection that BrowseQueryService
 * keeps for its page pool, and the per-thread slots that BrowseWorkerConnections hands to query
 * workers. A slot is asked for first and then held through a Use, which reports whether the
 * library is open. Slots and databases are compared by address to tell reuse from a new
 * connection. The later tests steer pool jobs with events and atomic flags, so that a pass, the
 * warm-up and the destruction of the service meet in a fixed order.
 */
#include "library/browse/BrowseQueryService.h"
#include "library/browse/BrowseWorkerConnections.h"

#include "library/db/LegacyLibraryImport.h"
#include "library/db/WatchedFolderRows.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <utility>
#include <thread>
#include <vector>

namespace quillo::test
{
namespace
{
// Runs the function as a job on the page pool and returns its result.
template <typename Function>
auto onPagePool (BrowseQueryService& service, Function function)
{
    // The job refers to this frame's promise and function, so the frame has to last until the job
    // has run; get() blocks for that long. The function must return a value, since its result is
    // passed to set_value.
    std::promise<decltype (function())> result;
    auto future = result.get_future();
    service.getPagePool().addJob ([&] { result.set_value (function()); });
    return future.get();
}

// What one page job was handed: the connection and whether it was open.
struct PageConnection
{
    QuilloDatabase* db = nullptr;
    bool open = false;
};

// The Use ends with the job, so a test receives only the address of the database and the state
// seen while it was held. Reading through that address later relies on the service keeping the
// connection between jobs.
PageConnection pageConnectionFor (BrowseQueryService& service, const juce::File& file)
{
    return onPagePool (service,
                       [&]
                       {
                           const auto use = service.getPageConnection (file);
                           return PageConnection { &*use, use.isOpen() };
                       });
}

TEST (BrowseQueryServiceTest, PageConnectionIsReusedForTheSameFileIgnoringCase)
{
    const auto first = freshLibraryFile ("browse-service-a");
    const auto second = freshLibraryFile ("browse-service-b");
    BrowseQueryService service;
    const auto a = pageConnectionFor (service, first);
    ASSERT_TRUE (a.open);
    EXPECT_EQ (a.db->getDatabaseFile(), first);
    // The upper-cased path is a different string for the same library, so an equal database
    // address shows that the comparison ignores case.
    const juce::File shouted (first.getFullPathName().toUpperCase());
    EXPECT_EQ (pageConnectionFor (service, shouted).db, a.db);

    const auto b = pageConnectionFor (service, second);
    ASSERT_TRUE (b.open);
    EXPECT_EQ (b.db->getDatabaseFile(), second);

    // A file that cannot be opened keeps no connection; the next request opens anew.
    const auto folder = second.getParentDirectory();
    // The parent folder exists but is no database file, which makes the open fail without a
    // damaged library.
    EXPECT_FALSE (pageConnectionFor (service, folder).open);
    const auto again = pageConnectionFor (service, second);
    EXPECT_TRUE (again.open);
    EXPECT_EQ (again.db->getDatabaseFile(), second);
}

// The page connection stays open between pages; after an import swapped the library
// file, the next page reads the imported library, not the old one moved aside.
TEST (BrowseQueryServiceTest, PageConnectionFollowsAnImportedLibrary)
{
    const auto target = freshLibraryFile ("browse-service-swap");
    const auto source = freshLibraryFile ("browse-service-swap-source");
    // One folder row in the target and three in the source let the row count alone tell which
    // library a connection is reading.
    for (const auto& [file, folders] : { std::pair { target, 1 }, std::pair { source, 3 } })
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (file));
        for (int i = 0; i < folders; ++i)
            addFolder (db, "/Swap/" + juce::String (i));
    }

    BrowseQueryService service;
    auto foldersSeen = [&]
    {
        return onPagePool (service,
                           [&]
                           {
                               const auto use = service.getPageConnection (target);
                               // A failed open gives -1, which no real count can be, so it is not
                               // mistaken for a library without folders.
                               return use.isOpen() ? (int) WatchedFolderRows::getWatchedFolders (*use, false).size() : -1;
                           });
    };
    // This read also leaves the page connection open on the target. Without it the import would
    // meet no open connection and the test would prove nothing.
    ASSERT_EQ (foldersSeen(), 1);

    std::atomic<bool> cancel { false };
    const auto result = LegacyLibraryImport::importLegacyDatabaseSafe (source, target, {}, cancel);
    ASSERT_EQ (result.status, 0) << result.message;
    EXPECT_EQ (result.message, "imported with backup") << "the page connection let go of the old file";
    // A connection still on the file that was moved aside would count 1 here.
    EXPECT_EQ (foldersSeen(), 3);
}

// One kept query connection per worker thread and access, on the file asked for.
TEST (BrowseQueryServiceTest, WorkerConnectionsArePerThreadAccessAndFile)
{
    using Access = LibraryConnectionSlot::Access;
    const auto first = freshLibraryFile ("browse-workers-a");
    const auto second = freshLibraryFile ("browse-workers-b");
    BrowseWorkerConnections connections;
    // Asking for a slot does not need an existing library: the file is only created further down,
    // when the writing slot is first used.
    const auto a = connections.forThisThread (first, Access::readOnly);
    ASSERT_NE (a, nullptr);
    EXPECT_EQ (connections.forThisThread (juce::File (first.getFullPathName().toUpperCase()), Access::readOnly), a);
    EXPECT_EQ (a->getAccess(), Access::readOnly);
    const auto writing = connections.forThisThread (first, Access::readWrite);
    EXPECT_NE (writing, a);
    EXPECT_EQ (writing->getAccess(), Access::readWrite);

    BrowseWorkerConnections::Slot fromOtherThread;
    // Joining before the comparison ends the thread's write to fromOtherThread, so the slot can be
    // read here without a lock.
    std::thread ([&] { fromOtherThread = connections.forThisThread (first, Access::readOnly); }).join();
    EXPECT_NE (fromOtherThread, a);

    {
        // The writing slot has to be used before the read-only one, because a read-only open does
        // not create a missing file.
        const LibraryConnectionSlot::Use created (*writing); // a full open makes the library
        ASSERT_TRUE (created.isOpen());
    }
    {
        const LibraryConnectionSlot::Use use (*a);
        ASSERT_TRUE (use.isOpen());
        // The failing statement proves that the connection itself refuses writes, beyond what
        // getAccess() reports.
        EXPECT_FALSE (use->execute ("CREATE TABLE written_by_a_reader (x)")) << "opened read-only";
    }

    // The first slot is still held at this point, so the different address means another slot was
    // handed out and the held one was not moved to the second file.
    const auto b = connections.forThisThread (second, Access::readOnly);
    EXPECT_NE (b, a);
    EXPECT_TRUE (b->isOn (second));
    EXPECT_EQ (connections.forThisThread (second, Access::readOnly), b);
}

// The connection opened ahead goes to the first worker without one, unless the warm-up is
// at work on it; the warm-up takes only connections no pass holds, and a pass asking for
// the one it is at work on raises its cancel flag.
TEST (BrowseQueryServiceTest, WarmUpTakesIdleConnectionsAndGivesThemUpToPasses)
{
    using Access = LibraryConnectionSlot::Access;
    const auto file = freshLibraryFile ("browse-workers-warm");
    BrowseWorkerConnections connections;
    connections.openAhead (file);
    // Slots listed here are passed over by startWarming; the caller adds each one after warming
    // it. The cancel flag is handed over with each call so that a pass can raise it later.
    std::vector<const LibraryConnectionSlot*> done;
    auto cancel = std::make_shared<std::atomic<bool>> (false);

    const auto ahead = connections.startWarming (file, done, cancel);
    ASSERT_NE (ahead, nullptr);
    EXPECT_EQ (ahead->getAccess(), Access::readOnly);
    done.push_back (ahead.get());
    // This thread has no slot yet and the one opened ahead is being warmed, so it gets a new one.
    // The warm-up is not disturbed, which is why the flag stays false.
    auto own = connections.forThisThread (file, Access::readOnly);
    EXPECT_NE (own, ahead) << "not the one being warmed";
    EXPECT_FALSE (cancel->load());
    // Each startWarming that returned a slot is closed by finishWarming; the calls that return
    // null are not.
    connections.finishWarming();

    EXPECT_EQ (connections.startWarming (file, done, cancel), nullptr) << "a pass holds the thread's connection";
    // Only the raw address is kept, because dropping the last outside reference is what makes the
    // slot idle. The connections object still remembers it for this thread.
    const auto* ownSlot = own.get();
    own = nullptr;
    const auto idle = connections.startWarming (file, done, cancel);
    EXPECT_EQ (idle.get(), ownSlot);
    // Unlike before, the slot being warmed is this thread's own. The thread gets it back at once
    // instead of a second one, and the warm-up is told to stop.
    EXPECT_EQ (connections.forThisThread (file, Access::readOnly).get(), ownSlot);
    EXPECT_TRUE (cancel->load()) << "the pass asked for the connection being warmed";
    connections.finishWarming();
    done.push_back (ownSlot);
    EXPECT_EQ (connections.startWarming (file, done, cancel), nullptr) << "each connection once";

    BrowseWorkerConnections::Slot otherThreads;
    std::thread ([&] { otherThreads = connections.forThisThread (file, Access::readOnly); }).join();
    EXPECT_EQ (otherThreads, ahead) << "the warmed connection goes to the next worker without one";
    BrowseWorkerConnections::Slot writing;
    // The slot opened ahead is read-only, so a thread that wants to write has to get another.
    std::thread ([&] { writing = connections.forThisThread (file, Access::readWrite); }).join();
    EXPECT_NE (writing, ahead);
}

// A pass that starts on one worker before the warm-up starts on the other takes the
// connection opened for the first pass; the warm-up still warms one, for the next pass
// on a worker without a connection of its own.
TEST (BrowseQueryServiceTest, WarmUpWarmsAConnectionWhenAPassTookTheOneOpenedFirst)
{
    using Access = LibraryConnectionSlot::Access;
    const auto file = freshLibraryFile ("browse-workers-warm-after-pass");
    {
        // The library must exist beforehand, since the pass opens it read-only.
        QuilloDatabase db;
        ASSERT_TRUE (db.open (file));
    }
    // These are manual-reset events: a signal given before the wait is not lost, and the second
    // signal sent by Release does no harm.
    juce::WaitableEvent startPass (true), passHolds (true), freeWorker (true), endPass (true);
    // Whatever fails, the jobs end before the service goes.
    struct Release
    {
        std::vector<juce::WaitableEvent*> events;
        ~Release()
        {
            for (auto* event : events)
                event->signal();
        }
    };
    auto service = std::make_unique<BrowseQueryService>();
    // Declared after the service and so destroyed before it. If an assertion leaves the test
    // early, the events are signalled first and the service's destructor does not wait for jobs
    // that can never end.
    const Release release { { &startPass, &freeWorker, &endPass } };
    const auto connections = service->getWorkerConnections();
    std::atomic<bool> passOpen { false };
    // A plain pointer is enough, because the test reads it only after passHolds, which the job
    // signals after writing it.
    const LibraryConnectionSlot* passSlot = nullptr;
    service->getQueryPool().addJob ([&]
                                    {
                                        startPass.wait (-1);
                                        const auto slot = connections->forThisThread (file, Access::readOnly);
                                        const LibraryConnectionSlot::Use use (*slot);
                                        passSlot = slot.get();
                                        passOpen = use.isOpen();
                                        passHolds.signal();
                                        endPass.wait (-1);
                                    });
    // Together with the pass this job keeps the workers busy, so the warm-up cannot start until
    // freeWorker is signalled.
    service->getQueryPool().addJob ([&] { freeWorker.wait (-1); });
    std::mutex warmedLock;
    std::vector<const QuilloDatabase*> warmed;
    // Has to be called before startPass is signalled, so that the connection opened ahead is
    // already there for the pass to take.
    service->warmUp (file, [&] (QuilloDatabase& db)
                     {
                         const std::lock_guard<std::mutex> guard (warmedLock);
                         warmed.push_back (&db);
                         return true;
                     });

    startPass.signal();
    ASSERT_TRUE (passHolds.wait ((int) failureDeadline.count()));
    ASSERT_TRUE (passOpen.load());
    freeWorker.signal();
    // The warm-up runs on the freed worker and ends while the pass holds its connection.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return service->getQueryPool().getNumJobs() == 1; }, failureDeadline));
    {
        const std::lock_guard<std::mutex> guard (warmedLock);
        EXPECT_EQ (warmed.size(), 1u) << "a connection no pass holds is warmed";
    }
    endPass.signal();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return service->getQueryPool().getNumJobs() == 0; }, failureDeadline));

    BrowseWorkerConnections::Slot next;
    // A new thread owns no slot, so it stands for the next worker that starts without a
    // connection.
    std::thread ([&] { next = connections->forThisThread (file, Access::readOnly); }).join();
    ASSERT_NE (next, nullptr);
    EXPECT_NE (next.get(), passSlot);
    const LibraryConnectionSlot::Use use (*next);
    ASSERT_TRUE (use.isOpen());
    const std::lock_guard<std::mutex> guard (warmedLock);
    EXPECT_EQ (std::count (warmed.begin(), warmed.end(), &*use), 1) << "the next worker without a connection gets the warmed one";
}

TEST (BrowseQueryServiceTest, DestructionWaitsForTheRunningPageJob)
{
    const auto file = freshLibraryFile ("browse-service-wait");
    auto service = std::make_unique<BrowseQueryService>();
    std::atomic<bool> started { false }, release { false }, stillOpen { false };
    // The counter gives out numbers in the order of the events: the job must draw 1 and the end of
    // reset() must draw 2. A destructor that did not wait could draw 1 first.
    std::atomic<int> sequence { 0 }, jobEnded { 0 }, destroyed { 0 };

    auto* pool = &service->getPagePool();
    // The job uses this raw pointer because the destroyer thread changes the unique_ptr itself
    // while the job may still run.
    auto* owner = service.get();
    pool->addJob ([&, owner]
                  {
                      const auto db = owner->getPageConnection (file);
                      started = true;
                      while (! release.load())
                          std::this_thread::yield();
                      stillOpen = db.isOpen();
                      jobEnded = ++sequence;
                  });
    // Destruction may begin only once the job holds its connection; a job still queued would not
    // show that a running one is waited for.
    while (! started.load())
        std::this_thread::yield();

    std::thread destroyer ([&]
                           {
                               service.reset();
                               destroyed = ++sequence;
                           });
    release = true;
    destroyer.join();
    EXPECT_TRUE (stillOpen.load());
    EXPECT_EQ (jobEnded.load(), 1);
    EXPECT_EQ (destroyed.load(), 2);
}
} // namespace
} // namespace quillo::test
