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
