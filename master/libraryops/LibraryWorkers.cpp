#include "master/libraryops/LibraryWorkers.h"

#include "app/log/QuilloLog.h"

#include <juce_core/juce_core.h>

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
    auto token = std::make_shared<LiveWorker>();
    ++census().launched;
    juce::Thread::launch ([token, work = std::move (work)] { work(); });
}

namespace
{
struct OrderedLane
{
    std::mutex lock;
    std::deque<std::function<void()>> pending;
    bool draining = false;
};

OrderedLane& lane()
{
    static OrderedLane instance;
    return instance;
}

void drainLane()
{
    for (;;)
    {
        std::function<void()> next;
        {
            const std::lock_guard<std::mutex> held (lane().lock);
            if (lane().pending.empty())
            {
                lane().draining = false;
                return;
            }
            next = std::move (lane().pending.front());
            lane().pending.pop_front();
        }
        next();
    }
}
} // namespace

void LibraryWorkers::launchInOrder (std::function<void()> work)
{
    {
        const std::lock_guard<std::mutex> held (lane().lock);
        lane().pending.push_back (std::move (work));
        if (lane().draining)
            return;
        lane().draining = true;
    }
    launch (drainLane);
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
    if (--census().users == 0 && ! waitForAll (unloadWaitMs))
        QuilloLog::write ("Library workers still running at unload: " + juce::String (live()));
}
} // namespace quillo::master
