/*
 * Queues jobs on a low-priority lane and runs them in the order posted. post stores a job in the
 * shared state and gives the lane one turn of runNext, which holds its own pointer to that state
 * and so can outlive the worker. shutDown stops and empties the queue, then waits on the running
 * flag that runNext clears.
 */
#include "ui/notes/PatternWorker.h"

namespace
{
std::atomic<int> runningJobs { 0 };
}

void PatternWorker::Shared::runNext()
{
    std::function<void()> job;
    {
        std::lock_guard<std::mutex> hold (mutex);
        if (stopping || jobs.empty())
            return;
        job = std::move (jobs.front());
        jobs.pop_front();
        running = true;
    }
    ++runningJobs;
    job();
    // Destroys what the job captured before running is cleared, so shutDown returning true means
    // the captures are gone too.
    job = nullptr;
    --runningJobs;

    std::lock_guard<std::mutex> hold (mutex);
    running = false;
    finished.notify_all();
}

PatternWorker::PatternWorker (quillo::ui::WindowWorkers& workers)
    : shared (std::make_shared<Shared>()),
      lane (workers, 1, juce::Thread::Priority::low, quillo::ui::WindowWorkers::Lane::Going::leavesItsJobs)
{
}

PatternWorker::~PatternWorker()
{
    if (! shut)
        shutDown (-1);
}

void PatternWorker::post (std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> hold (shared->mutex);
        if (shared->stopping)
            return;
        shared->jobs.push_back (std::move (job));
    }
    // Each post adds one turn to the lane; a turn finds the oldest job, or none once dropped.
    lane.addJob ([state = shared] { state->runNext(); });
}

bool PatternWorker::shutDown (int timeoutMs)
{
    shut = true;
    // Declared before the lock, so the dropped jobs are destroyed after the mutex is released.
    std::deque<std::function<void()>> dropped;
    std::unique_lock<std::mutex> hold (shared->mutex);
    shared->stopping = true;
    dropped.swap (shared->jobs);
    auto idle = [this] { return ! shared->running; };
    if (timeoutMs < 0)
    {
        shared->finished.wait (hold, idle);
        return true;
    }
    return shared->finished.wait_for (hold, std::chrono::milliseconds (timeoutMs), idle);
}

int PatternWorker::liveThreads()
{
    return runningJobs.load();
}
