#include "master/libraryops/LibraryWorkers.h"

#include "app/log/QuilloLog.h"
#include "app/platform/ReapedProcess.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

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

struct LibraryWorkers::Room::State
{
    explicit State (int jobs) : capacity (std::max (1, jobs)) {}

    const int capacity;
    std::mutex lock;
    std::condition_variable changed;
    int taken = 0; // workers holding a place, each serving one lane
    // One entry per worker a lane waits for, in the order they were asked.
    std::deque<std::shared_ptr<Lane::State>> waiting;
};

LibraryWorkers::Room::Room (int jobsAtOnce) : state (std::make_shared<State> (jobsAtOnce)) {}

int LibraryWorkers::Room::jobsAtOnce() const noexcept
{
    return state->capacity;
}

// Everything below runs under the room's lock unless it says otherwise.
struct LibraryWorkers::Lane::State
{
    State (std::shared_ptr<Room::State> inRoom, int lanes, juce::Thread::Priority workerPriority)
        : room (std::move (inRoom)), width (std::max (1, lanes)), priority (workerPriority)
    {
    }

    using Self = std::shared_ptr<State>;
    using Held = std::unique_lock<std::mutex>;

    // One more worker would find work and stay within the width.
    bool wantsWorker() const
    {
        const auto asking = workers + asked;
        return asking < width && asking < (int) pending.size() + running;
    }

    // Gives the places free to the lanes waiting, in order; false when a worker for
    // `lane` was wanted and none could start.
    static bool startWaiting (Held& held, Room::State& room, const Self& lane)
    {
        std::vector<Self> starting;
        while (room.taken < room.capacity && ! room.waiting.empty())
        {
            starting.push_back (takeNextWaiting (room));
            ++room.taken;
        }
        bool failedForLane = false;
        for (auto& next : starting)
            if (! launchFor (held, next))
                failedForLane = failedForLane || next == lane;
        return ! failedForLane;
    }

    static Self takeNextWaiting (Room::State& room)
    {
        auto next = std::move (room.waiting.front());
        room.waiting.pop_front();
        --next->asked;
        ++next->workers;
        return next;
    }

    // Starts a worker on a place already taken for `lane`; on failure the place goes
    // back and the lane asks again, first in line.
    static bool launchFor (Held& held, const Self& lane)
    {
        held.unlock();
        const bool started = launchAt (lane->priority, [lane] { serve (lane); });
        held.lock();
        if (started)
            return true;
        --lane->workers;
        --lane->room->taken;
        lane->room->waiting.push_front (lane);
        ++lane->asked;
        return false;
    }

    // A worker holding a place runs its lane's work; once it has run one, a lane waiting
    // for the room goes first and this one asks again behind it. The worker takes over a
    // lane of its own priority and starts one for any other; with no lane waiting it
    // gives the place back.
    static void serve (Self lane)
    {
        const auto room = lane->room;
        const auto threadPriority = lane->priority;
        Held held (room->lock);
        bool ranOne = false;
        for (;;)
        {
            if (! lane->pending.empty() && ! (ranOne && ! room->waiting.empty()))
            {
                ranOne = true;
                auto next = std::move (lane->pending.front());
                lane->pending.pop_front();
                ++lane->running;
                held.unlock();
                next();
                next = nullptr; // what the work holds goes before it counts as done
                held.lock();
                --lane->running;
                room->changed.notify_all();
                continue;
            }
            --lane->workers;
            if (lane->wantsWorker())
            {
                room->waiting.push_back (lane);
                ++lane->asked;
            }
            if (room->waiting.empty())
            {
                --room->taken;
                return;
            }
            lane = takeNextWaiting (*room);
            ranOne = false;
            if (lane->priority != threadPriority)
            {
                launchFor (held, lane);
                return;
            }
        }
    }

    const std::shared_ptr<Room::State> room;
    const int width;
    const juce::Thread::Priority priority;
    std::deque<std::function<void()>> pending;
    int workers = 0; // serving this lane, each holding a place in the room
    int asked = 0;   // entries of this lane among the room's waiting
    int running = 0; // taken from the queue and not yet done
};

LibraryWorkers::Lane::Lane (int width, juce::Thread::Priority priority)
    : Lane (Room (std::numeric_limits<int>::max()), width, priority)
{
}

LibraryWorkers::Lane::Lane (const Room& room, int width, juce::Thread::Priority priority)
    : state (std::make_shared<State> (room.state, width, priority))
{
}

bool LibraryWorkers::Lane::addJob (std::function<void()> work)
{
    auto& room = *state->room;
    State::Held held (room.lock);
    state->pending.push_back (std::move (work));
    if (state->wantsWorker())
    {
        room.waiting.push_back (state);
        ++state->asked;
    }
    return State::startWaiting (held, room, state) || state->workers > 0;
}

int LibraryWorkers::Lane::getNumJobs() const
{
    const std::lock_guard<std::mutex> held (state->room->lock);
    return (int) state->pending.size() + state->running;
}

void LibraryWorkers::Lane::removePendingJobs()
{
    std::deque<std::function<void()>> dropped;
    {
        auto& room = *state->room;
        const std::lock_guard<std::mutex> held (room.lock);
        dropped.swap (state->pending);
        room.waiting.erase (std::remove (room.waiting.begin(), room.waiting.end(), state), room.waiting.end());
        state->asked = 0;
        room.changed.notify_all();
    }
    // What the dropped work holds goes outside the lock.
}

bool LibraryWorkers::Lane::waitUntilIdle (int timeoutMs) const
{
    auto& room = *state->room;
    std::unique_lock<std::mutex> held (room.lock);
    const auto idle = [this] { return state->pending.empty() && state->running == 0; };
    if (timeoutMs < 0)
    {
        room.changed.wait (held, idle);
        return true;
    }
    return room.changed.wait_for (held, std::chrono::milliseconds (timeoutMs), idle);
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
