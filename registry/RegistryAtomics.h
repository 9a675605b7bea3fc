#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// Fields of the shared mapping that other threads or processes read without the
// registry lock are only ever touched through these, on naturally aligned fields.
namespace quillo::registry
{
template <typename T>
std::atomic_ref<T> atomicRef (T& field) noexcept
{
    static_assert (std::atomic_ref<T>::is_always_lock_free, "registry fields are shared between processes");
    return std::atomic_ref<T> (field);
}

// Reads through a const view; the mapping itself is always writable.
template <typename T>
T atomicLoad (const T& field, std::memory_order order = std::memory_order_acquire) noexcept
{
    return atomicRef (const_cast<T&> (field)).load (order);
}

template <typename T>
void atomicStore (T& field, T value, std::memory_order order = std::memory_order_release) noexcept
{
    atomicRef (field).store (value, order);
}

template <typename T>
T atomicExchange (T& field, T value) noexcept
{
    return atomicRef (field).exchange (value, std::memory_order_acq_rel);
}

template <typename T>
T atomicIncrement (T& field) noexcept
{
    // The counters wrap; the new value is worked out without signed overflow.
    const T old = atomicRef (field).fetch_add (1, std::memory_order_acq_rel);
    return (T) ((std::make_unsigned_t<T>) old + 1u);
}

template <typename T>
bool atomicCompareExchange (T& field, T expected, T desired) noexcept
{
    return atomicRef (field).compare_exchange_strong (expected, desired, std::memory_order_acq_rel);
}

namespace detail
{
    template <int loadOrder, int storeOrder, typename T>
    void copyWords (T& to, const T& from) noexcept
    {
        static_assert (std::is_trivially_copyable_v<T>);
        static_assert (sizeof (T) % sizeof (uint64_t) == 0 && alignof (T) >= alignof (uint64_t));
        static_assert (std::atomic_ref<uint64_t>::is_always_lock_free);
        auto* target = reinterpret_cast<uint64_t*> (&to);
        const auto* source = reinterpret_cast<const uint64_t*> (&from);
        // The builtins std::atomic_ref stands on: a record is 16,396 words, and without
        // optimisation each atomic_ref call would stay a call.
        for (size_t i = 0; i < sizeof (T) / sizeof (uint64_t); ++i)
            __atomic_store_n (target + i, __atomic_load_n (source + i, loadOrder), storeOrder);
    }
} // namespace detail

// Copies a record word by word with relaxed atomic loads and stores. For buffers
// that one side may read while another rewrites them (an owner change resetting
// them under a reader that checks the generation afterwards): the reader then gets
// defined, possibly mixed, values that the check throws away, not a data race.
template <typename T>
void atomicCopy (T& to, const T& from) noexcept
{
    detail::copyWords<__ATOMIC_RELAXED, __ATOMIC_RELAXED> (to, from);
}

// The same with release stores: a reader whose acquiring load sees any word of the
// copy also sees everything this thread wrote before it (a generation, say).
template <typename T>
void atomicCopyReleasing (T& to, const T& from) noexcept
{
    detail::copyWords<__ATOMIC_RELAXED, __ATOMIC_RELEASE> (to, from);
}

// The same with acquiring loads: once a word read is one a releasing store wrote,
// every later read sees what its writer wrote before that store.
template <typename T>
void atomicCopyAcquiring (T& to, const T& from) noexcept
{
    detail::copyWords<__ATOMIC_ACQUIRE, __ATOMIC_RELAXED> (to, from);
}

// Claims the first free slot (active flag 0 -> 1 by compare-and-swap, so a claim
// another process makes at the same moment is never taken twice); -1 when all are in use.
template <typename Slot, size_t N>
int claimFirstFreeSlot (Slot (&slots)[N]) noexcept
{
    for (size_t i = 0; i < N; ++i)
        if (atomicCompareExchange (slots[i].active, (uint8_t) 0, (uint8_t) 1))
            return (int) i;
    return -1;
}
} // namespace quillo::registry
