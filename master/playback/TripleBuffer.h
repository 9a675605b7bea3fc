#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace quillo::master
{
// One writer and one reader hand the newest value over without waiting: three
// slots and one index word (bits 0-1 the slot holding the newest value, bit 2 set
// while the reader has not taken it). The writer fills its own slot in place and
// swaps it in; the reader swaps only when bit 2 is set. The value lives inside,
// so a large record (a cell snapshot) is never copied through a stack.
// write side: one thread; read side: one other thread. No lock, no allocation.
template <typename T>
class TripleBuffer
{
public:
    TripleBuffer() = default;
    explicit TripleBuffer (const T& initial)
    {
        for (auto& slot : slots)
            slot = initial;
    }

    // The writer's slot, to fill before publish().
    T& writeSlot() noexcept { return slots[(size_t) writer]; }

    void publish() noexcept
    {
        const auto old = word.exchange ((uint32_t) writer | freshBit, std::memory_order_acq_rel);
        writer = old & 3u;
    }

    void write (const T& value) noexcept
    {
        writeSlot() = value;
        publish();
    }

    // The newest value when one arrived since the last take, else null.
    const T* takeFresh() noexcept
    {
        if ((word.load (std::memory_order_acquire) & freshBit) == 0)
            return nullptr;
        const auto old = word.exchange (reader, std::memory_order_acq_rel);
        reader = old & 3u;
        return &slots[(size_t) reader];
    }

    // The newest value the reader holds, taking a fresh one first.
    const T& takeNewest() noexcept
    {
        takeFresh();
        return slots[(size_t) reader];
    }

    // Back to the start (writer 0, reader 1, word 2 not fresh); no thread may be using it.
    void reset (const T& value) noexcept
    {
        for (auto& slot : slots)
            slot = value;
        writer = 0;
        reader = 1;
        word.store (2, std::memory_order_release);
    }

private:
    static constexpr uint32_t freshBit = 4;

    std::array<T, 3> slots {};
    uint32_t writer = 0;
    uint32_t reader = 1;
    std::atomic<uint32_t> word { 2 };
};
} // namespace quillo::master
