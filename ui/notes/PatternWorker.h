#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// One low-priority worker thread that runs jobs in posting order. The owner's
// thread posts, drops queued jobs and shuts the worker down; jobs run on the
// worker thread and share nothing with the owner but what they carry. A job
// stalled in a slow read does not hold the owner past the shut-down time-out:
// the thread finishes that job on its own and then ends.
class PatternWorker
{
public:
    PatternWorker();
    // Shuts down with no time limit unless shutDown ran first.
    ~PatternWorker();

    PatternWorker (const PatternWorker&) = delete;
    PatternWorker& operator= (const PatternWorker&) = delete;

    void post (std::function<void()> job);

    // Drops the queued jobs and ends the thread; waits at most timeoutMs for a
    // running job (a negative time-out waits without limit). True when the thread
    // has left its loop; false when a job still runs and the thread was left to
    // end by itself.
    bool shutDown (int timeoutMs);

    // Worker threads of this process still running, including ones left behind.
    static int liveThreads();

private:
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable finished;
        std::deque<std::function<void()>> jobs;
        bool stopping = false;
        bool loopEnded = false;
        void run();
    };

    std::shared_ptr<Shared> shared;
    bool shut = false;
};
