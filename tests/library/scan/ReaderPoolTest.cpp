/*
 * Checks that a pool of reader threads runs queued jobs, outlives a job that throws, refuses work
 * once stopped and is joined before the process ends. Jobs go in through addJob and signal events
 * back to the test, which waits on them with a time limit. Scoped ReaderPoolUser objects hold the
 * shared pool, and its end at process exit is tested in a child process, since it can't be watched
 * from inside the process that ends.
 */
#include "library/scan/ReaderPool.h"

#include "tests/support/ChildTestProcess.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

TEST (ReaderPool, RunsJobsInOrderAndSurvivesAThrowingJob)
{
    std::vector<int> order;
    juce::WaitableEvent release { true }, done { true };
    {
        ReaderPool pool (1);
        EXPECT_EQ (pool.getNumThreads(), 1);
        // Holds the single thread until all four jobs are queued, so the order seen is that of a
        // waiting queue. With one thread the jobs can append to the vector without a lock.
        pool.addJob ([&] { release.wait(); order.push_back (1); });
        pool.addJob ([] { throw std::runtime_error ("a failed read"); });
        pool.addJob ([&] { order.push_back (2); });
        pool.addJob ([&] { order.push_back (3); done.signal(); });
        release.signal();
        EXPECT_TRUE (done.wait (10000));
    }
    EXPECT_EQ (order, (std::vector<int> { 1, 2, 3 }));
}

TEST (ReaderPool, StopsWhenTheLastUserGoesAndComesBackOnDemand)
{
    std::weak_ptr<ReaderPool> first;
    std::atomic<bool> finished { false };
    {
        ReaderPoolUser user;
        {
            ReaderPoolUser second;
            const auto pool = sharedReaderPool();
            first = pool;
            juce::WaitableEvent started;
            EXPECT_TRUE (pool->addJob ([&] {
                started.signal();
                juce::Thread::sleep (100);
                finished = true;
            }));
            EXPECT_TRUE (started.wait (10000));
        }
        // Declared after user, so this reference is dropped before the last user goes; held
        // longer, it would keep the weak pointer from expiring.
        const auto left = first.lock(); // one user is left
        ASSERT_NE (left, nullptr);
        EXPECT_FALSE (left->isStopping());
    }
    // The last user joined the threads: the running job has ended and the pool is gone.
    EXPECT_TRUE (finished);
    EXPECT_TRUE (first.expired());

    const auto again = sharedReaderPool();
    EXPECT_FALSE (again->isStopping());
    juce::WaitableEvent ran;
    EXPECT_TRUE (again->addJob ([&ran] { ran.signal(); }));
    EXPECT_TRUE (ran.wait (10000));
}

TEST (ReaderPool, AStoppedPoolTakesNoJobs)
{
    ReaderPool pool (2);
    pool.stop();
    pool.stop();
    EXPECT_TRUE (pool.isStopping());
    EXPECT_FALSE (pool.addJob ([] {}));
}

// At process end (as at module unload) the pool is stopped and joined, so no
// reader thread still runs while the module's code goes away.
TEST (ReaderPool, IsJoinedAtProcessEnd)
{
    const auto marker = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("reader-joined");
    // A marker left by an earlier run would let the last check pass without any join.
    marker.deleteFile();
    quillo::test::ChildTestProcess child;
    ASSERT_TRUE (child.start ("ReaderPoolChild.Run", "slow-job", { "QUILLO_TEST_MARKER=" + marker.getFullPathName().toStdString() }));
    EXPECT_EQ (child.nextReply (std::chrono::seconds (20)), std::optional<std::string> ("queued"));
    EXPECT_EQ (child.waitForExit (std::chrono::seconds (20)), std::optional<int> (0));
    EXPECT_TRUE (marker.existsAsFile());
}

TEST (ReaderPoolChild, Run)
{
    if (! quillo::test::ChildTestProcess::isChild())
        GTEST_SKIP() << "runs only as a child process of another reader pool test";
    quillo::test::ChildTestProcess::adoptParentHome();
    const auto marker = quillo::test::ChildTestProcess::variable ("QUILLO_TEST_MARKER");
    juce::WaitableEvent started;
    // The marker path is captured by value because the job goes on after this function returns.
    sharedReaderPool()->addJob ([&started, marker] {
        started.signal();
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        std::ofstream (marker) << "joined";
    });
    // Exit has to meet a running job, asleep for its 300 ms, and not one still in the queue.
    started.wait (10000);
    quillo::test::ChildTestProcess::reply ("queued");
}
