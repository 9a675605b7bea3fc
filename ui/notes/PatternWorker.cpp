#include "ui/notes/PatternWorker.h"

namespace
{
std::atomic<int> runningThreads { 0 };
}

void PatternWorker::Shared::run()
{
    for (;;)
    {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> hold (mutex);
            wake.wait (hold, [this] { return stopping || ! jobs.empty(); });
            if (stopping)
                break;
            job = std::move (jobs.front());
            jobs.pop_front();
        }
        job();
    }

    std::lock_guard<std::mutex> hold (mutex);
    loopEnded = true;
    finished.notify_all();
}

PatternWorker::PatternWorker() : shared (std::make_shared<Shared>())
{
    ++runningThreads;
    // The thread keeps its own reference, so it may outlive this object.
    const bool started = juce::Thread::launch (juce::Thread::Priority::low, [state = shared]
    {
        state->run();
        --runningThreads;
    });
    if (! started)
    {
        --runningThreads;
        std::lock_guard<std::mutex> hold (shared->mutex);
        shared->stopping = true;
        shared->loopEnded = true;
    }
}

PatternWorker::~PatternWorker()
{
    if (! shut)
        shutDown (-1);
}

void PatternWorker::post (std::function<void()> job)
{
    std::lock_guard<std::mutex> hold (shared->mutex);
    if (shared->stopping)
        return;
    shared->jobs.push_back (std::move (job));
    shared->wake.notify_one();
}

bool PatternWorker::shutDown (int timeoutMs)
{
    shut = true;
    std::deque<std::function<void()>> dropped;
    std::unique_lock<std::mutex> hold (shared->mutex);
    shared->stopping = true;
    dropped.swap (shared->jobs);
    shared->wake.notify_all();
    auto ended = [this] { return shared->loopEnded; };
    if (timeoutMs < 0)
    {
        shared->finished.wait (hold, ended);
        return true;
    }
    return shared->finished.wait_for (hold, std::chrono::milliseconds (timeoutMs), ended);
}

int PatternWorker::liveThreads()
{
    return runningThreads.load();
}
