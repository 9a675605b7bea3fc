#include "library/scan/ReaderPool.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace
{
// The process-wide pool and its users. Its destructor runs at process end or
// when the module is unloaded, and stops a pool that is still running then.
struct SharedReaders
{
    std::mutex lock;
    std::shared_ptr<ReaderPool> pool;
    int users = 0;

    ~SharedReaders()
    {
        if (pool != nullptr)
            pool->stop();
    }

    // Called with the lock held.
    std::shared_ptr<ReaderPool>& running()
    {
        if (pool == nullptr)
            pool = std::make_shared<ReaderPool> (readerPoolSizeFor (juce::SystemStats::getNumCpus()));
        return pool;
    }
};

SharedReaders& sharedReaders()
{
    static SharedReaders readers;
    return readers;
}
} // namespace

ReaderPool::ReaderPool (int threadCount)
{
    for (int i = 0; i < std::max (1, threadCount); ++i)
        threads.emplace_back ([this] { runJobs(); });
}

ReaderPool::~ReaderPool()
{
    stop();
}

void ReaderPool::stop()
{
    {
        const std::lock_guard<std::mutex> scope (lock);
        stopping.store (true, std::memory_order_release);
        jobs.clear();
    }
    wake.notify_all();

    const std::lock_guard<std::mutex> joining (joinLock);
    for (auto& thread : threads)
        if (thread.joinable())
            thread.join();
}

bool ReaderPool::addJob (std::function<void()> job)
{
    {
        const std::lock_guard<std::mutex> scope (lock);
        if (isStopping())
            return false;
        jobs.push_back (std::move (job));
    }
    wake.notify_one();
    return true;
}

void ReaderPool::runJobs()
{
    for (;;)
    {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> scope (lock);
            wake.wait (scope, [this] { return isStopping() || ! jobs.empty(); });
            if (isStopping())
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

ReaderPoolUser::ReaderPoolUser()
{
    auto& readers = sharedReaders();
    const std::lock_guard<std::mutex> scope (readers.lock);
    ++readers.users;
    readers.running();
}

ReaderPoolUser::~ReaderPoolUser()
{
    auto& readers = sharedReaders();
    std::shared_ptr<ReaderPool> last;
    {
        const std::lock_guard<std::mutex> scope (readers.lock);
        if (--readers.users == 0)
            last = std::move (readers.pool);
    }
    // Joined outside the lock: a read may be waiting to take it.
    if (last != nullptr)
        last->stop();
}

int readerPoolSizeFor (int logicalProcessors)
{
    return std::min (std::max (logicalProcessors, 3) - 1, 8);
}

std::shared_ptr<ReaderPool> sharedReaderPool()
{
    auto& readers = sharedReaders();
    const std::lock_guard<std::mutex> scope (readers.lock);
    return readers.running();
}
