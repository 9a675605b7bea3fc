/*
 * Passes jobs from the callers to one lazily started thread through a deque guarded by a mutex and
 * a condition variable. add() queues and notifies, run() takes the front job and runs it unlocked,
 * and the destructor sets closing under the same lock before it wakes and joins the thread.
 */
#include "master/playback/CellReadQueue.h"

#include "app/log/QuilloLog.h"

#include <juce_core/juce_core.h>

#include <system_error>

namespace quillo::master
{
CellReadQueue::~CellReadQueue()
{
    // Lives outside the locked block, so the dropped jobs and their captures are destroyed only
    // after the lock is released and the worker joined.
    std::deque<std::function<void()>> dropped;
    {
        const std::lock_guard<std::mutex> held (lock);
        closing = true;
        dropped.swap (jobs);
    }
    wake.notify_all();
    if (worker.joinable())
        worker.join();
}

void CellReadQueue::add (std::function<void()> job)
{
    {
        const std::lock_guard<std::mutex> held (lock);
        if (closing)
            return;
        if (! worker.joinable())
        {
            try
            {
                worker = std::thread ([this] { run(); });
            }
            catch (const std::system_error&)
            {
                QuilloLog::write ("CellReadQueue: no worker could start; the read runs on the caller");
            }
        }
        if (worker.joinable())
        {
            jobs.push_back (std::move (job));
            // A moved-from std::function has an unspecified value; the explicit null tells the
            // test below that the job was queued.
            job = nullptr;
        }
    }
    if (job != nullptr)
        job();
    else
        wake.notify_one();
}

void CellReadQueue::run()
{
    juce::Thread::setCurrentThreadName ("Quillo grid cell reads");
    for (;;)
    {
        std::function<void()> next;
        {
            std::unique_lock<std::mutex> held (lock);
            wake.wait (held, [this] { return closing || ! jobs.empty(); });
            if (closing)
                return;
            next = std::move (jobs.front());
            jobs.pop_front();
        }
        // Runs unlocked, so add() can queue more work during a long read.
        next();
    }
}
} // namespace quillo::master
