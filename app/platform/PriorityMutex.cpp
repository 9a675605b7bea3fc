/*
 * Wraps a pthread mutex whose lock call takes a steady-clock deadline and turns the time left into
 * the absolute wall-clock time that pthread_mutex_timedlock expects.
 */
#include "app/platform/PriorityMutex.h"

#include <cerrno>
#include <ctime>

namespace quillo::platform
{
PriorityMutex::PriorityMutex()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init (&attributes);
    pthread_mutexattr_setprotocol (&attributes, PTHREAD_PRIO_INHERIT);
    pthread_mutex_init (&mutex, &attributes);
    pthread_mutexattr_destroy (&attributes);
}

PriorityMutex::~PriorityMutex()
{
    pthread_mutex_destroy (&mutex);
}

bool PriorityMutex::lockUntil (std::chrono::steady_clock::time_point deadline)
{
    // Priority-inheriting mutexes wait against the wall clock only.
    const auto left = deadline - std::chrono::steady_clock::now();
    timespec until {};
    clock_gettime (CLOCK_REALTIME, &until);
    const auto leftNs = std::chrono::duration_cast<std::chrono::nanoseconds> (left).count();
    // With the deadline already past, until stays at the current time: a free mutex is still
    // taken, a held one times out at once.
    if (leftNs > 0)
    {
        // tv_nsec must stay below one second, so the sum is carried: 900000000 plus 300000000 ns
        // adds 1 s and leaves 200000000.
        const auto total = (long long) until.tv_nsec + leftNs;
        until.tv_sec += (time_t) (total / 1000000000LL);
        until.tv_nsec = (long) (total % 1000000000LL);
    }

    for (;;)
    {
        const int rc = pthread_mutex_timedlock (&mutex, &until);
        if (rc == 0)
            return true;
        if (rc != EINTR)
            return false;
    }
}

void PriorityMutex::unlock()
{
    pthread_mutex_unlock (&mutex);
}
} // namespace quillo::platform
