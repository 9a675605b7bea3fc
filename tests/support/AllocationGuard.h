#pragma once

#include <cstdint>

namespace quillo::test
{
// Counts heap allocations and frees made on the calling thread while an
// instance lives, to prove that a path (an audio-thread render) allocates
// nothing. Other threads are never counted, so a test may publish clips from
// its own thread while a guarded thread renders.
//
// Under AddressSanitizer or ThreadSanitizer the count comes from the sanitizer's
// allocator hooks, which see operator new and delete as well as malloc, realloc
// and free (the framework's containers use malloc directly). Replacing operator
// new there would take the sanitizer's own new/delete tracking away from every
// other test. Without a sanitizer, a replaced global operator new and delete
// count instead.
class ScopedAllocationGuard
{
public:
    ScopedAllocationGuard() noexcept;
    ~ScopedAllocationGuard();

    ScopedAllocationGuard (const ScopedAllocationGuard&) = delete;
    ScopedAllocationGuard& operator= (const ScopedAllocationGuard&) = delete;

    // Allocations and frees on this thread since the guard was made.
    int64_t allocations() const noexcept;
    int64_t frees() const noexcept;

    // True when raw malloc is seen too, not only operator new.
    static bool seesMalloc() noexcept;

private:
    int64_t allocationsAtStart = 0;
    int64_t freesAtStart = 0;
    bool wasGuarding = false;
};
} // namespace quillo::test
