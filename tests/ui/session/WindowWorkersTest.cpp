// The window's workers: a job is one the module's unload waits for, the window's jobs
// run at most its room at a time over all its lanes, closing the session waits for or
// leaves each lane's jobs as the lane says, and an answer reaches the message thread
// only while its receiver is there and wants it.
#include "ui/session/WindowWorkers.h"

#include "master/libraryops/LibraryWorkers.h"
#include "master/processor/MasterProcessor.h"
#include "tests/support/MessagePump.h"
#include "ui/session/WindowSession.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace
{
using namespace std::chrono_literals;
using quillo::master::LibraryWorkers;
using quillo::ui::WindowWorkers;

WindowWorkers::Flag flag()
{
    return std::make_shared<std::atomic<bool>> (false);
}

// Jobs that note their start and then wait for their own gate.
struct HeldJobs
{
    explicit HeldJobs (int count)
    {
        for (int i = 0; i < count; ++i)
            gates.push_back (std::make_shared<juce::WaitableEvent> (true));
    }

    std::function<void()> job (int index)
    {
        return [this, index]
        {
            {
                const std::lock_guard<std::mutex> held (lock);
                started.push_back (index);
            }
            changed.notify_all();
            gates[(size_t) index]->wait (30000);
        };
    }

    // The start order once at least `count` jobs have started.
    std::vector<int> startsOnce (size_t count)
    {
        std::unique_lock<std::mutex> held (lock);
        changed.wait_for (held, 30s, [&] { return started.size() >= count; });
        return started;
    }

    void releaseAll()
    {
        for (auto& gate : gates)
            gate->signal();
    }

    std::vector<std::shared_ptr<juce::WaitableEvent>> gates;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> started;
};

// One lane a job, one lane more than the room: the last waits for a place, and the first
// place freed goes to it, on the worker that freed it when the priorities match and on
// a worker of its own priority otherwise.
TEST (WindowWorkers, JobsBeyondTheWindowsRoomWaitForAPlace)
{
    for (const auto lastPriority : { juce::Thread::Priority::normal, juce::Thread::Priority::low })
    {
        SCOPED_TRACE ((int) lastPriority);
        WindowWorkers workers;
        const int room = workers.jobsAtOnce();
        ASSERT_EQ (room, 4);
        HeldJobs jobs (room + 1);
        std::vector<std::unique_ptr<WindowWorkers::Lane>> lanes;
        const auto launchedBefore = LibraryWorkers::launchedCount();
        for (int i = 0; i <= room; ++i)
        {
            lanes.push_back (std::make_unique<WindowWorkers::Lane> (workers, 1, i == room ? lastPriority : juce::Thread::Priority::normal));
            EXPECT_TRUE (lanes.back()->addJob (jobs.job (i))) << "a full room is no failure";
        }

        auto started = jobs.startsOnce ((size_t) room);
        ASSERT_EQ (started.size(), (size_t) room);
        // Workers start only as a job is added: none more can be on its way.
        EXPECT_EQ (LibraryWorkers::launchedCount() - launchedBefore, room) << "no worker for the job beyond the room";
        EXPECT_EQ (std::count (started.begin(), started.end(), room), 0);
        EXPECT_EQ (lanes.back()->getNumJobs(), 1) << "it waits";

        jobs.gates[1]->signal();
        started = jobs.startsOnce ((size_t) room + 1);
        ASSERT_EQ (started.size(), (size_t) room + 1);
        EXPECT_EQ (started.back(), room) << "the freed place goes to the lane waiting";
        EXPECT_EQ (LibraryWorkers::launchedCount() - launchedBefore, lastPriority == juce::Thread::Priority::normal ? room : room + 1);

        jobs.releaseAll();
        for (auto& lane : lanes)
            EXPECT_TRUE (lane->waitUntilIdle (30000));
        lanes.clear();
        EXPECT_TRUE (LibraryWorkers::waitForAll (30000)) << "an idle room holds no worker";
    }
}

// A lane's long queue does not keep the room from a lane that asks after it: once a
// worker has run one job, a lane waiting for a place goes first, and the long queue asks
// again behind it, in its own order.
TEST (WindowWorkersLane, ALongQueueTakesItsTurnWithTheOtherLanes)
{
    WindowWorkers workers;
    const int room = workers.jobsAtOnce();
    HeldJobs jobs (room + 3);
    std::vector<std::unique_ptr<WindowWorkers::Lane>> holding;
    for (int i = 0; i < room - 1; ++i)
    {
        holding.push_back (std::make_unique<WindowWorkers::Lane> (workers, 1));
        holding.back()->addJob (jobs.job (i));
    }
    const int first = room - 1, late = room + 2;
    WindowWorkers::Lane queue (workers, 1);
    for (int i = first; i < late; ++i)
        queue.addJob (jobs.job (i));
    ASSERT_EQ (jobs.startsOnce ((size_t) room).size(), (size_t) room);
    WindowWorkers::Lane latecomer (workers, 1);
    latecomer.addJob (jobs.job (late));

    jobs.gates[(size_t) first]->signal();
    auto started = jobs.startsOnce ((size_t) room + 1);
    ASSERT_EQ (started.size(), (size_t) room + 1);
    EXPECT_EQ (started.back(), late) << "the lane that asked later goes before the queue's rest";

    jobs.gates[(size_t) late]->signal();
    started = jobs.startsOnce ((size_t) room + 2);
    ASSERT_EQ (started.size(), (size_t) room + 2);
    EXPECT_EQ (started.back(), first + 1) << "the queue goes on in its order";

    jobs.releaseAll();
    for (auto& lane : holding)
        EXPECT_TRUE (lane->waitUntilIdle (30000));
    EXPECT_TRUE (queue.waitUntilIdle (30000));
    EXPECT_TRUE (latecomer.waitUntilIdle (30000));
}

// The window closes as the editor does it: its parts' lanes go, then the session. A lane
// that waits for its jobs drops its queue and returns once its running job has ended; a
// lane that leaves its jobs returns at once, and its running and queued jobs run on
// after the session is gone, held by the module's unload wait.
TEST (WindowWorkers, ClosingTheSessionWaitsForOrLeavesJobsAsEachLaneSays)
{
    QuilloMasterProcessor processor;
    auto session = std::make_unique<quillo::ui::WindowSession> (processor);
    auto waits = std::make_unique<WindowWorkers::Lane> (session->workers(), 1);
    auto leaves = std::make_unique<WindowWorkers::Lane> (session->workers(), 1, juce::Thread::Priority::normal,
                                                         WindowWorkers::Lane::Going::leavesItsJobs);
    HeldJobs jobs (2);
    bool waitedEnded = false; // read after its lane is gone: no atomic, so a missed wait is a race
    std::atomic<bool> waitedQueuedRan { false }, leftQueuedRan { false };
    // The queued job's own copy of this goes with it when the lane drops it.
    juce::WaitableEvent queueDropped (true);
    std::shared_ptr<void> dropWitness (nullptr, [&queueDropped] (void*) { queueDropped.signal(); });
    waits->addJob ([&] { jobs.job (0)(); waitedEnded = true; });
    waits->addJob ([&waitedQueuedRan, witness = dropWitness] { waitedQueuedRan = true; });
    leaves->addJob (jobs.job (1));
    leaves->addJob ([&] { leftQueuedRan = true; });
    ASSERT_EQ (jobs.startsOnce (2).size(), 2u);

    // The running job ends only once the closing lane has dropped its queue: ended before,
    // its worker could take the queued job first.
    std::thread release ([&] {
        queueDropped.wait (30000);
        jobs.gates[0]->signal();
    });
    dropWitness.reset();
    waits.reset();
    release.join();
    EXPECT_TRUE (waitedEnded) << "the lane waited for its running job";
    leaves.reset(); // its job is still held: it returned without waiting
    session.reset();
    EXPECT_FALSE (LibraryWorkers::waitForAll (0)) << "the left job holds the unload";
    EXPECT_FALSE (leftQueuedRan.load());

    jobs.gates[1]->signal();
    EXPECT_TRUE (LibraryWorkers::waitForAll (30000));
    EXPECT_TRUE (leftQueuedRan.load()) << "a left lane's queue runs on";
    EXPECT_FALSE (waitedQueuedRan.load()) << "a waiting lane's queue is dropped";
}

// Also a job its lane left behind when it went.
TEST (WindowWorkers, AJobHoldsTheUnloadWaitUntilItEnds)
{
    auto gate = std::make_shared<juce::WaitableEvent> (true);
    auto started = std::make_shared<juce::WaitableEvent> (true);
    auto ran = flag();
    {
        WindowWorkers workers;
        WindowWorkers::Lane lane (workers, 1, juce::Thread::Priority::low, WindowWorkers::Lane::Going::leavesItsJobs);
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
    WindowWorkers workers;
    WindowWorkers::Lane lane (workers, 1);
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
        WindowWorkers workers;
        WindowWorkers::Lane lane (workers, 1);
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
