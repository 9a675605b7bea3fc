#pragma once

#include "master/playback/TripleBuffer.h"
#include "registry/CellSnapshot.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace quillo::master
{
// What row publishing hands the audio thread for the sixteen row ids: one snapshot
// inbox per row and, for grid rows 0-3, the stream targets of the Receivers routed
// to the row. The message thread writes under the processor lock; the audio thread
// reads through the inboxes' exchange and the targets' sequence word.
struct RowSnapshots
{
    static constexpr int numRows = 16;
    static constexpr int numGridRows = 4;
    static constexpr int maxStreamTargets = 128;
    static constexpr uint64_t noTarget = ~(uint64_t) 0;

    // One list under a sequence word: odd while the message thread rewrites it. A
    // reader that meets an odd word, or a word that moved while it read, keeps the
    // list it had, so a block never streams to an empty list that is only being
    // rewritten (the old list or the new one, never none in between).
    struct StreamTargets
    {
        std::array<std::atomic<uint64_t>, maxStreamTargets> entries;
        std::atomic<int> count { 0 };
        std::atomic<uint32_t> sequence { 0 };

        StreamTargets()
        {
            for (auto& e : entries)
                e.store (noTarget, std::memory_order_relaxed);
        }

        // Writer (one thread at a time): `n` targets, the rest of the list none.
        void write (const uint64_t* targets, int n) noexcept
        {
            n = n < 0 ? 0 : (n > maxStreamTargets ? maxStreamTargets : n);
            const auto opened = sequence.load (std::memory_order_relaxed) + 1;
            sequence.store (opened, std::memory_order_relaxed);
            // Releasing stores: a reader that loads any of them then sees the odd word.
            for (int i = 0; i < maxStreamTargets; ++i)
                entries[(size_t) i].store (i < n ? targets[i] : noTarget, std::memory_order_release);
            count.store (n, std::memory_order_release);
            sequence.store (opened + 1, std::memory_order_release);
        }

        // Reader: false while the list is being rewritten; `out` and `n` are then unusable.
        bool read (std::array<uint64_t, maxStreamTargets>& out, int& n) const noexcept
        {
            const auto before = sequence.load (std::memory_order_acquire);
            if ((before & 1u) != 0)
                return false;
            // Acquiring loads, so the check below sees a rewrite any of them overlapped.
            n = count.load (std::memory_order_acquire);
            n = n < 0 ? 0 : (n > maxStreamTargets ? maxStreamTargets : n);
            for (int i = 0; i < n; ++i)
                out[(size_t) i] = entries[(size_t) i].load (std::memory_order_acquire);
            return sequence.load (std::memory_order_relaxed) == before;
        }
    };

    RowSnapshots()
    {
        for (auto& inbox : inboxes)
            inbox.reset (emptyCellSnapshot());
    }

    std::array<TripleBuffer<CellSnapshot>, numRows> inboxes;
    std::array<StreamTargets, numGridRows> streamTargets;
};
} // namespace quillo::master
