#include "app/locks/NamedLock.h"

#include "app/paths/PathProvider.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

using quillo::NamedLock;
using quillo::ScopedNamedLock;

TEST (NamedLock, IsRecursiveForItsOwnerAndExcludesOtherThreads)
{
    auto& lock = NamedLock::forName ("TestThreads");
    EXPECT_EQ (&lock, &NamedLock::forName ("TestThreads"));
    EXPECT_TRUE (NamedLock::lockFileFor (PathProvider::defaultDataFolder(), "TestThreads").getParentDirectory().getFileName() == "locks");

    ASSERT_TRUE (lock.enter (1000));
    ASSERT_TRUE (lock.enter (0)) << "recursive entry never waits";

    std::atomic<int> otherResult { -1 };
    std::thread ([&] { otherResult = lock.enter (50) ? 1 : 0; }).join();
    EXPECT_EQ (otherResult, 0);

    lock.exit();
    std::thread ([&] { otherResult = lock.enter (50) ? 1 : 0; }).join();
    EXPECT_EQ (otherResult, 0) << "still held at depth 1";

    lock.exit();
    std::thread ([&]
    {
        const ScopedNamedLock scoped (lock, 1000);
        otherResult = scoped.isEntered() ? 1 : 0;
    }).join();
    EXPECT_EQ (otherResult, 1);
}

TEST (NamedLock, IsNotEnteredWhenItsFileCannotBeOpened)
{
    const auto folder = quillo::test::freshFolder ("lock-blocked");
    ASSERT_TRUE (folder.getChildFile ("locks").create()); // a file where the folder should be
    auto& lock = NamedLock::forFile (NamedLock::lockFileFor (folder, "Blocked"));
    EXPECT_FALSE (lock.enter (5000));
    EXPECT_FALSE (ScopedNamedLock (lock, 0).isEntered());
}

// Child side of the test below: tries the lock another process holds or has released.
TEST (AppChildProcess, TryNamedLock)
{
    if (quillo::test::childRole() != "try-lock")
        GTEST_SKIP() << "runs only as the child of a cross-process test";
    const bool expected = std::string (std::getenv ("QUILLO_TEST_EXPECT_ENTERED")) == "1";
    const ScopedNamedLock lock (NamedLock::forName ("TestProcesses"), 100);
    EXPECT_EQ (lock.isEntered(), expected);
}

TEST (NamedLock, ExcludesAnotherProcess)
{
    auto& lock = NamedLock::forName ("TestProcesses");
    ASSERT_TRUE (lock.enter (1000));
    EXPECT_EQ (quillo::test::runChildTest ("AppChildProcess.TryNamedLock",
                                           { "QUILLO_TEST_CHILD_ROLE=try-lock", "QUILLO_TEST_EXPECT_ENTERED=0" }),
               0);
    lock.exit();
    EXPECT_EQ (quillo::test::runChildTest ("AppChildProcess.TryNamedLock",
                                           { "QUILLO_TEST_CHILD_ROLE=try-lock", "QUILLO_TEST_EXPECT_ENTERED=1" }),
               0);
}

namespace
{
juce::File turnsMarker()
{
    return PathProvider::defaultDataFolder().getChildFile ("turns-waiting");
}
} // namespace

// Child side of the test below: waits for the lock ten times while the parent keeps
// taking it back, saying through a marker file when it waits.
TEST (AppChildProcess, WaitForNamedLockTurns)
{
    if (quillo::test::childRole() != "wait-turns")
        GTEST_SKIP() << "runs only as the child of a cross-process test";
    auto& lock = NamedLock::forName ("TestTurns");
    for (int round = 0; round < 10; ++round)
    {
        // Each round starts while the parent holds the lock, so the child never simply
        // comes straight back itself.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        while (lock.describeHolder().isEmpty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_TRUE (turnsMarker().create());
        ASSERT_TRUE (lock.enter (20000)) << "round " << round;
        ASSERT_TRUE (turnsMarker().deleteFile());
        lock.exit();
    }
}

// A holder that lets go and takes the lock straight back (a scan's write batches) lets a
// process that waits have its turn, instead of overtaking it until the waiter gives up.
TEST (NamedLock, AProcessWaitingGetsItsTurnBeforeTheHolderTakesItBack)
{
    auto& lock = NamedLock::forName ("TestTurns");
    turnsMarker().deleteFile();
    std::atomic<bool> stop { false };
    std::atomic<bool> held { false };
    int overtakes = 0;
    std::thread holder ([&]
    {
        while (! stop)
        {
            if (! lock.enter (20000, "a write batch"))
                continue;
            held = true;
            overtakes += turnsMarker().exists() ? 1 : 0;
            // A write batch: work, not a sleep, so its end falls on no timer tick a
            // waiter's poll could share.
            const auto batchEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds (30);
            while (std::chrono::steady_clock::now() < batchEnd)
                std::this_thread::yield();
            lock.exit();
        }
    });
    while (! held)
        std::this_thread::yield();

    EXPECT_EQ (quillo::test::runChildTest ("AppChildProcess.WaitForNamedLockTurns", { "QUILLO_TEST_CHILD_ROLE=wait-turns" }),
               0);
    stop = true;
    holder.join();
    // A waiter may find the holder already queued once per round; never more.
    EXPECT_LE (overtakes, 10);
}
