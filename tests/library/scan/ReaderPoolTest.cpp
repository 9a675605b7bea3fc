#include "library/scan/ReaderPool.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

TEST (ReaderPool, RunsJobsInOrderAndSurvivesAThrowingJob)
{
    std::vector<int> order;
    juce::WaitableEvent release { true }, done { true };
    {
        ReaderPool pool (1);
        EXPECT_EQ (pool.getNumThreads(), 1);
        pool.addJob ([&] { release.wait(); order.push_back (1); });
        pool.addJob ([] { throw std::runtime_error ("a failed read"); });
        pool.addJob ([&] { order.push_back (2); });
        pool.addJob ([&] { order.push_back (3); done.signal(); });
        release.signal();
        EXPECT_TRUE (done.wait (10000));
    }
    EXPECT_EQ (order, (std::vector<int> { 1, 2, 3 }));
}
