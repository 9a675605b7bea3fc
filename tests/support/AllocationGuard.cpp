/*
 * Counts heap allocations and frees per thread, through the sanitizer's hooks or through replaced
 * global operators. Both routes end in countAllocation() and countFree(), which add to
 * thread-local totals only while the thread's guarding flag is set. ScopedAllocationGuard sets
 * that flag, remembers the totals at its start and reports the difference.
 */
#include "tests/support/AllocationGuard.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    #define QUILLO_GUARD_USES_SANITIZER_HOOKS 1
#elif defined(__has_feature)
    #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
        // The test is nested because a compiler without __has_feature could not parse the call,
        // even behind a defined() check on the same line.
        #define QUILLO_GUARD_USES_SANITIZER_HOOKS 1
    #endif
#endif

namespace
{
// Plain thread-locals with constant initialisation: reading them inside an
// allocation hook never allocates or runs an initialiser.
thread_local bool guarding = false;
// The totals are not reset between guards; each guard subtracts the values it found at its start.
thread_local int64_t allocationCount = 0;
thread_local int64_t freeCount = 0;

void countAllocation() noexcept
{
    if (guarding)
        ++allocationCount;
}

void countFree() noexcept
{
    if (guarding)
        ++freeCount;
}
} // namespace

#if defined(QUILLO_GUARD_USES_SANITIZER_HOOKS)
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*mallocHook) (const volatile void*, std::size_t),
                                                          void (*freeHook) (const volatile void*));

namespace
{
void onSanitizerMalloc (const volatile void*, std::size_t) { countAllocation(); }
void onSanitizerFree (const volatile void* pointer)
{
    // Freeing null is allowed and releases nothing, so it does not count.
    if (pointer != nullptr)
        countFree();
}

// Installed before any test runs.
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onSanitizerMalloc, onSanitizerFree);
} // namespace
#else
void* operator new (std::size_t size)
{
    countAllocation();
    // malloc may return null for size 0, which would be taken for a failure here, so one byte is
    // asked for instead.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size) { return operator new (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // Counted before the attempt, so a failed allocation counts as well.
    countAllocation();
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }

void* operator new (std::size_t size, std::align_val_t alignment)
{
    countAllocation();
    const auto align = (std::size_t) alignment;
    // The size is rounded up to a multiple of the alignment, as aligned_alloc may demand: 100
    // bytes aligned to 64 become (100 + 63) / 64 * 64 = 128.
    if (void* p = std::aligned_alloc (align, (size + align - 1) / align * align))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t size, std::align_val_t alignment) { return operator new (size, alignment); }

// Every other form of delete ends here, since free() takes memory from both malloc and
// aligned_alloc.
void operator delete (void* p) noexcept
{
    if (p != nullptr)
        countFree();
    std::free (p);
}
void operator delete[] (void* p) noexcept { operator delete (p); }
void operator delete (void* p, std::size_t) noexcept { operator delete (p); }
void operator delete[] (void* p, std::size_t) noexcept { operator delete (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { operator delete (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { operator delete (p); }
void operator delete (void* p, std::align_val_t) noexcept { operator delete (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { operator delete (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { operator delete (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { operator delete (p); }
#endif

namespace quillo::test
{
ScopedAllocationGuard::ScopedAllocationGuard() noexcept
    : allocationsAtStart (allocationCount), freesAtStart (freeCount), wasGuarding (guarding)
{
    guarding = true;
}

ScopedAllocationGuard::~ScopedAllocationGuard()
{
    // Puts back the earlier state instead of clearing it, so the end of an inner guard leaves an
    // outer one counting.
    guarding = wasGuarding;
}

// Ask on the thread that made the guard: the total is thread-local, and another thread would
// subtract this start from its own.
int64_t ScopedAllocationGuard::allocations() const noexcept
{
    return allocationCount - allocationsAtStart;
}

int64_t ScopedAllocationGuard::frees() const noexcept
{
    return freeCount - freesAtStart;
}

bool ScopedAllocationGuard::seesMalloc() noexcept
{
#if defined(QUILLO_GUARD_USES_SANITIZER_HOOKS)
    // 0 means that the hooks could not be installed, so nothing is counted.
    return hooksInstalled != 0;
#else
    return false;
#endif
}
} // namespace quillo::test
