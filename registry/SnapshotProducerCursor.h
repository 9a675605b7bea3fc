#pragma once

#include <cstdint>

namespace quillo::registry
{
// The producer's side of one receiver slot's snapshot triple buffer: the index of
// its back buffer, and the slot's stream generation that index belongs to. A new
// generation means a new owner and a reset triple buffer, so the index starts
// again at 0. Owned by the Doruvu's message thread (processor lock).
struct SnapshotProducerCursor
{
    uint32_t index = 0;      // valid 0-2
    uint32_t generation = 0; // 0 = none seen yet

    // Starts again at buffer 0 when the slot's generation is not the one seen last.
    void align (uint32_t slotGeneration) noexcept
    {
        if (slotGeneration != generation)
        {
            index = 0;
            generation = slotGeneration;
        }
    }
};
} // namespace quillo::registry
