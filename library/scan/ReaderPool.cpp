#include "library/scan/ReaderPool.h"

#include <algorithm>

ReaderPool::ReaderPool (int threadCount)
{
    for (int i = 0; i < std::max (1, threadCount); ++i)
        threads.emplace_back ([this] { runJobs(); });
}

ReaderPool::~ReaderPool()
{
    {
        const std::lock_guard<std::mutex> scope (lock);
        stopping = true;
        jobs.clear();
    }
    wake.notify_all();
    for (auto& thread : threads)
        thread.join();
}

void ReaderPool::addJob (std::function<void()> job)
{
    {
        const std::lock_guard<std::mutex> scope (lock);
        jobs.push_back (std::move (job));
    }
    wake.notify_one();
}

void ReaderPool::runJobs()
{
    for (;;)
    {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> scope (lock);
            wake.wait (scope, [this] { return stopping || ! jobs.empty(); });
            if (stopping)
                return;
            job = std::move (jobs.front());
            jobs.pop_front();
        }
        try
        {
            job();
        }
        catch (...)
        {
            // A job's failure is its own; the thread goes on with the next.
        }
    }
}
