#pragma once

#include <chrono>
#include <pthread.h>

namespace quillo::platform
{
// A plain (non-recursive) mutex with priority inheritance, so a real-time thread
// waiting on it lends its priority to the holder. Any thread.
class PriorityMutex
{
public:
    PriorityMutex();
    ~PriorityMutex();

    PriorityMutex (const PriorityMutex&) = delete;
    PriorityMutex& operator= (const PriorityMutex&) = delete;

    // False when the mutex could not be taken before the deadline.
    bool lockUntil (std::chrono::steady_clock::time_point deadline);
    void unlock();

private:
    pthread_mutex_t mutex;
};
} // namespace quillo::platform
