/*
 * Checks that the guard counts the calling thread's allocations and frees, and leaves out those of
 * another thread that allocates while the guard lives.
 */
#include "tests/support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

TEST (AllocationGuard, CountsNewAndMallocOnTheGuardedThread)
{
    using quillo::test::ScopedAllocationGuard;
    // The counts are copied here and checked once the guard is gone, so allocations made by the
    // checks cannot enter them.
    int64_t afterNew = 0, afterDelete = 0, afterMalloc = 0, afterFree = 0;
    {
        ScopedAllocationGuard guard;
        // Through a volatile pointer, so an optimised build cannot drop the unused pair.
        int* volatile value = new int (3);
        afterNew = guard.allocations();
        delete value;
        afterDelete = guard.frees();
        // Volatile, so the pair is not optimised away.
        void* volatile raw = std::malloc (32);
        afterMalloc = guard.allocations();
        std::free (raw);
        afterFree = guard.frees();
    }
    EXPECT_EQ (afterNew, 1);
    EXPECT_EQ (afterDelete, 1);
    if (ScopedAllocationGuard::seesMalloc())
    {
        // The counts run on within one guard: one from new and one from malloc make 2.
        EXPECT_EQ (afterMalloc, 2);
        EXPECT_EQ (afterFree, 2);
    }
}

TEST (AllocationGuard, OtherThreadsAreNotCounted)
{
    using quillo::test::ScopedAllocationGuard;
    std::atomic<bool> go { false };
    std::atomic<bool> done { false };
    // Started before the guard, because creating a std::thread allocates on the creating thread.
    std::thread other ([&] {
        // Holds back the vector until the guard is in place.
        while (! go.load())
            std::this_thread::yield();
        std::vector<int> elsewhere (100);
        done = ! elsewhere.empty();
    });
    {
        ScopedAllocationGuard guard;
        go = true;
        while (! done.load())
            std::this_thread::yield();
        EXPECT_EQ (guard.allocations(), 0);
        EXPECT_EQ (guard.frees(), 0);
    }
    other.join();
}
