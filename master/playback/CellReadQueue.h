#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace quillo::master
{
// The grid's own worker for reading cell files: one thread, started with the first
// job and kept for the owner's life, running the jobs one at a time in the order they
// came. Going drops the jobs not yet started and waits for the running one, so no job
// runs once the owner (and the Doruvu with it) is gone. A job holds copies of what it
// uses. add: any thread; the destructor: the owner's thread.
class CellReadQueue
{
public:
    CellReadQueue() = default;
    ~CellReadQueue();
    CellReadQueue (const CellReadQueue&) = delete;
    CellReadQueue& operator= (const CellReadQueue&) = delete;

    // A worker that cannot start runs the job on the caller.
    void add (std::function<void()> job);

private:
    void run();

    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool closing = false;
    std::thread worker;
};
} // namespace quillo::master
