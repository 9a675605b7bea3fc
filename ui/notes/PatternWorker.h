#pragma once

#include "ui/session/WindowWorkers.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// Runs jobs one at a time in posting order on a low-priority window worker, which
// ends whenever no job waits, so an idle worker holds no thread. The owner's
// thread posts, drops queued jobs and shuts the worker down; jobs share nothing
// with the owner but what they carry. A job stalled in a slow read does not hold
// the owner past the shut-down time-out: it finishes on its own, and the module's
// unload waits for it.
class PatternWorker
{
public:
    explicit PatternWorker (quillo::ui::WindowWorkers& workers);
    // Shuts down with no time limit unless shutDown ran first.
    ~PatternWorker();

    PatternWorker (const PatternWorker&) = delete;
    PatternWorker& operator= (const PatternWorker&) = delete;

    void post (std::function<void()> job);

    // Drops the queued jobs and takes no more; waits at most timeoutMs for a running
    // job (a negative time-out waits without limit). True when no job runs any more;
    // false when one still runs and was left to end by itself.
    bool shutDown (int timeoutMs);

    // Jobs of this process still running on pattern workers, including ones left behind.
    static int liveThreads();

private:
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable finished;
        std::deque<std::function<void()>> jobs;
        bool stopping = false;
        bool running = false;
        void runNext();
    };

    std::shared_ptr<Shared> shared;
    quillo::ui::WindowWorkers::Lane lane;
    bool shut = false;
};
