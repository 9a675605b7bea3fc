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
// reads through the inboxes' exchange and the targets' acquire loads.
struct RowSnapshots
{
    static constexpr int numRows = 16;
    static constexpr int numGridRows = 4;
    static constexpr int maxStreamTargets = 128;
    static constexpr uint64_t noTarget = ~(uint64_t) 0;

    // The count is zeroed (release) before the list changes and set (release) after,
    // so a reader that loads it (acquire) sees a whole list or none.
    struct StreamTargets
    {
        std::array<std::atomic<uint64_t>, maxStreamTargets> entries;
        std::atomic<int> count { 0 };

        StreamTargets()
        {
            for (auto& e : entries)
                e.store (noTarget, std::memory_order_relaxed);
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
