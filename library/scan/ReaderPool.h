#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A fixed set of plain threads that run jobs first in, first out: the timed
// reads of library files. Any thread may add jobs; any thread but the pool's
// own may stop it. Jobs may ask isStopping() to end early.
class ReaderPool
{
public:
    explicit ReaderPool (int threadCount);
    // Stops the pool.
    ~ReaderPool();

    ReaderPool (const ReaderPool&) = delete;
    ReaderPool& operator= (const ReaderPool&) = delete;

    // False, with the job dropped, once the pool is stopping.
    bool addJob (std::function<void()> job);
    int getNumThreads() const noexcept { return (int) threads.size(); }

    // Drops the queued jobs, lets the running ones end and joins the threads.
    // Safe to call more than once.
    void stop();
    bool isStopping() const noexcept { return stopping.load (std::memory_order_acquire); }

private:
    void runJobs();

    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    std::atomic<bool> stopping { false };
    std::mutex joinLock;
    std::vector<std::thread> threads;
};

// Keeps the process-wide reader pool running while it lives. The pool stops,
// and its threads are joined, when the last user goes (a host may unload the
// module afterwards); the next use creates a new one. Any thread.
class ReaderPoolUser
{
public:
    ReaderPoolUser();
    ~ReaderPoolUser();

    ReaderPoolUser (const ReaderPoolUser&) = delete;
    ReaderPoolUser& operator= (const ReaderPoolUser&) = delete;
};

// The process-wide reader pool, created on first use; stopped when its last
// ReaderPoolUser goes, and at process end or module unload. Any thread.
std::shared_ptr<ReaderPool> sharedReaderPool();
// min(max(P, 3) - 1, 8) for P logical processors.
int readerPoolSizeFor (int logicalProcessors);
