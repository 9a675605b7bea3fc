#include "master/libraryops/LibraryWorkers.h"

#include "app/log/QuilloLog.h"
#include "app/platform/ReapedProcess.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace quillo::master
{
namespace
{
struct Census
{
    std::mutex lock;
    std::condition_variable changed;
    int workers = 0;
    std::atomic<int> launched { 0 };
    std::atomic<int> users { 0 };
};

Census& census()
{
    static Census instance;
    return instance;
}

// Lives as long as the worker's function object, whether the thread ran it or not.
struct LiveWorker
{
    LiveWorker()
    {
        const std::lock_guard<std::mutex> held (census().lock);
        ++census().workers;
    }

    ~LiveWorker()
    {
        const std::lock_guard<std::mutex> held (census().lock);
        --census().workers;
        census().changed.notify_all();
    }
};
} // namespace

void LibraryWorkers::launch (std::function<void()> work)
{
    launchAt (juce::Thread::Priority::normal, std::move (work));
}

bool LibraryWorkers::launchAt (juce::Thread::Priority priority, std::function<void()> work)
{
    auto token = std::make_shared<LiveWorker>();
    ++census().launched;
    // The framework's launch still holds the new thread's own lock after starting it: a
    // job that ended at once would delete the thread, lock and all, under it. The job
    // waits until the launch has returned.
    auto launched = std::make_shared<juce::WaitableEvent> (true);
    if (! juce::Thread::launch (priority, [token, launched, work = std::move (work)]
                                {
                                    launched->wait (-1);
                                    work();
                                }))
        return false;
    launched->signal();
    return true;
}

struct LibraryWorkers::Lane::State
{
    State (int lanes, juce::Thread::Priority workerPriority) : width (std::max (1, lanes)), priority (workerPriority) {}

    static void drain (const std::shared_ptr<State>& self)
    {
        for (;;)
        {
            std::function<void()> next;
            {
                const std::lock_guard<std::mutex> held (self->lock);
                if (self->pending.empty())
                {
                    --self->workers;
                    return;
                }
                next = std::move (self->pending.front());
                self->pending.pop_front();
                ++self->running;
            }
            next();
            next = nullptr; // what the work holds goes before it counts as done
            const std::lock_guard<std::mutex> held (self->lock);
            --self->running;
            self->changed.notify_all();
        }
    }

    const int width;
    const juce::Thread::Priority priority;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::function<void()>> pending;
    int workers = 0; // draining this lane
    int running = 0; // taken from the queue and not yet done
};

LibraryWorkers::Lane::Lane (int width, juce::Thread::Priority priority) : state (std::make_shared<State> (width, priority)) {}

bool LibraryWorkers::Lane::addJob (std::function<void()> work)
{
    {
        const std::lock_guard<std::mutex> held (state->lock);
        state->pending.push_back (std::move (work));
        if (state->workers >= state->width)
            return true;
        ++state->workers;
    }
    if (launchAt (state->priority, [self = state] { State::drain (self); }))
        return true;
    // The work waits for the next addition, which tries to start a worker again.
    const std::lock_guard<std::mutex> held (state->lock);
    --state->workers;
    return state->workers > 0;
}

int LibraryWorkers::Lane::getNumJobs() const
{
    const std::lock_guard<std::mutex> held (state->lock);
    return (int) state->pending.size() + state->running;
}

void LibraryWorkers::Lane::removePendingJobs()
{
    std::deque<std::function<void()>> dropped;
    {
        const std::lock_guard<std::mutex> held (state->lock);
        dropped.swap (state->pending);
        state->changed.notify_all();
    }
    // What the dropped work holds goes outside the lock.
}

bool LibraryWorkers::Lane::waitUntilIdle (int timeoutMs) const
{
    std::unique_lock<std::mutex> held (state->lock);
    const auto idle = [this] { return state->pending.empty() && state->running == 0; };
    if (timeoutMs < 0)
    {
        state->changed.wait (held, idle);
        return true;
    }
    return state->changed.wait_for (held, std::chrono::milliseconds (timeoutMs), idle);
}

void LibraryWorkers::launchInOrder (std::function<void()> work)
{
    static Lane lane (1);
    lane.addJob (std::move (work));
}

int LibraryWorkers::live() noexcept
{
    const std::lock_guard<std::mutex> held (census().lock);
    return census().workers;
}

int LibraryWorkers::launchedCount() noexcept
{
    return census().launched.load();
}

bool LibraryWorkers::waitForAll (int timeoutMs)
{
    std::unique_lock<std::mutex> held (census().lock);
    return census().changed.wait_for (held, std::chrono::milliseconds (timeoutMs), [] { return census().workers == 0; });
}

LibraryWorkers::ModuleUse::ModuleUse() noexcept
{
    ++census().users;
}

LibraryWorkers::ModuleUse::~ModuleUse()
{
    if (--census().users != 0)
        return;
    if (! waitForAll (unloadWaitMs))
        QuilloLog::write ("Library workers still running at unload: " + juce::String (live()));
    // The reaper of the window's helper programs runs this module's code too.
    if (const auto left = platform::stopBackgroundReaping(); left > 0)
        QuilloLog::write ("Background reaper stopped at unload; child processes still running: " + juce::String (left));
}
} // namespace quillo::master
