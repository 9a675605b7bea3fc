#pragma once

#include <cstdint>

namespace quillo::test
{
// Counts, on the calling thread while an instance lives, every mutex lock and
// every libc call that enters the kernel made by code linked into the test
// program (ours and the framework's): the program is linked with --wrap for
// pthread mutex, condition and semaphore calls, sleeps, yields, reads, writes,
// opens and syscall(). Other threads are never counted.
class ScopedLockHook
{
public:
    ScopedLockHook() noexcept;
    ~ScopedLockHook();

    ScopedLockHook (const ScopedLockHook&) = delete;
    ScopedLockHook& operator= (const ScopedLockHook&) = delete;

    int64_t locks() const noexcept;
    int64_t systemCalls() const noexcept;

private:
    int64_t locksAtStart = 0;
    int64_t callsAtStart = 0;
    bool wasHooking = false;
};
} // namespace quillo::test
