// The window's workers: a job is one the module's unload waits for, and an answer
// reaches the message thread only while its receiver is there and wants it.
#include "ui/session/WindowWorkers.h"

#include "master/libraryops/LibraryWorkers.h"
#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

namespace
{
using namespace std::chrono_literals;
using quillo::master::LibraryWorkers;
using quillo::ui::WindowWorkers;

WindowWorkers::Flag flag()
{
    return std::make_shared<std::atomic<bool>> (false);
}

// Also a job its lane left behind when it went.
TEST (WindowWorkers, AJobHoldsTheUnloadWaitUntilItEnds)
{
    auto gate = std::make_shared<juce::WaitableEvent> (true);
    auto started = std::make_shared<juce::WaitableEvent> (true);
    auto ran = flag();
    {
        WindowWorkers::Lane lane (1, juce::Thread::Priority::low, WindowWorkers::Lane::Going::leavesItsJobs);
        ASSERT_TRUE (lane.addJob ([gate, started, ran] { started->signal(); gate->wait (30000); *ran = true; }));
        ASSERT_TRUE (started->wait (30000));
    }
    EXPECT_FALSE (LibraryWorkers::waitForAll (0));
    gate->signal();
    EXPECT_TRUE (LibraryWorkers::waitForAll (10000));
    EXPECT_TRUE (ran->load());
}

// Stopping drops what waits, and reports the running job until it has ended; the
// lane takes jobs again afterwards.
TEST (WindowWorkersLane, StopDropsTheWaitingJobsAndWaitsForTheRunningOne)
{
    WindowWorkers::Lane lane (1);
    juce::WaitableEvent started, gate;
    std::atomic<bool> first { false }, second { false }, later { false };
    ASSERT_TRUE (lane.addJob ([&] { started.signal(); gate.wait (30000); first = true; }));
    lane.addJob ([&] { second = true; });
    ASSERT_TRUE (started.wait (30000));
    EXPECT_EQ (lane.getNumJobs(), 2);

    EXPECT_FALSE (lane.stop (0)) << "the first job still runs";
    EXPECT_EQ (lane.getNumJobs(), 1);
    gate.signal();
    EXPECT_TRUE (lane.stop (-1));
    EXPECT_TRUE (first.load());
    EXPECT_FALSE (second.load()) << "dropped before it started";
    EXPECT_EQ (lane.getNumJobs(), 0);

    lane.addJob ([&] { later = true; });
    EXPECT_TRUE (lane.waitUntilIdle (30000));
    EXPECT_TRUE (later.load());
}

// A lane that goes waits for its running job, which may still use its owner.
TEST (WindowWorkersLane, GoingWaitsForTheRunningJob)
{
    juce::WaitableEvent started, gate;
    bool ended = false; // read after the lane is gone: no atomic, so a missed wait is a race
    {
        WindowWorkers::Lane lane (1);
        lane.addJob ([&] { started.signal(); gate.wait (30000); ended = true; });
        ASSERT_TRUE (started.wait (30000));
        gate.signal();
    }
    EXPECT_TRUE (ended);
}

TEST (WindowWorkers, AnAnswerIsDroppedWhenAnyFlagIsRaisedBeforeItRuns)
{
    struct Case
    {
        bool raiseGone, raiseCancelled, runs;
    };
    for (const auto& c : { Case { false, false, true }, Case { true, false, false }, Case { false, true, false } })
    {
        SCOPED_TRACE (juce::String ((int) c.raiseGone) + juce::String ((int) c.raiseCancelled));
        auto gone = flag(), cancelled = flag();
        bool ran = false, after = false;
        WindowWorkers::postIfAlive ({ gone, cancelled }, [&ran] { ran = true; });
        // Raised after posting: what counts is the state when the answer runs.
        *gone = c.raiseGone;
        *cancelled = c.raiseCancelled;
        juce::MessageManager::callAsync ([&after] { after = true; });
        ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return after; }, quillo::test::failureDeadline));
        EXPECT_EQ (ran, c.runs);
    }
}
} // namespace
