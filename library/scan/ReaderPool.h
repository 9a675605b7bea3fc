#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A fixed set of plain threads that run jobs first in, first out: the timed
// reads of library files. Plain threads rather than framework ones, because the
// shared pool lives until the process ends and a stalled read may still run
// while the process's statics are torn down. Any thread may add jobs.
class ReaderPool
{
public:
    explicit ReaderPool (int threadCount);
    // Lets the running jobs end and drops the queued ones.
    ~ReaderPool();

    ReaderPool (const ReaderPool&) = delete;
    ReaderPool& operator= (const ReaderPool&) = delete;

    void addJob (std::function<void()> job);
    int getNumThreads() const noexcept { return (int) threads.size(); }

private:
    void runJobs();

    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    std::vector<std::thread> threads;
};
