#include "registry/SnapshotTripleBuffer.h"

#include "registry/RegistryAtomics.h"
#include "registry/RegistryFileLayout.h"
#include "registry/audio/CellSnapshotSanitiser.h"

#include <cstring>

namespace quillo::registry
{
namespace
{
    constexpr int32_t freshFlag = 4;
    constexpr int32_t indexMask = 3;
} // namespace

bool SnapshotTripleBuffer::publish (ReceiverSlot& slot, SnapshotProducerCursor& cursor, const CellSnapshot& snapshot) noexcept
{
    if (cursor.index > 2)
        return false;

    auto& back = slot.snapshots[cursor.index];
    std::memcpy (&back, &snapshot, sizeof (CellSnapshot));
    sanitiseCellSnapshot (back);

    const auto old = atomicExchange (slot.snapshotIndexWord, (int32_t) cursor.index | freshFlag);
    // A damaged word can name buffer 3; the cursor then stays invalid until the next owner change.
    cursor.index = (uint32_t) (old & indexMask);
    return true;
}

uint32_t SnapshotTripleBuffer::handOver (ReceiverSlot& slot, Pending pending) noexcept
{
    // Odd while the buffers change: the consumer leaves them alone and drops any copy
    // it made across this.
    const uint32_t resetting = (atomicLoad (slot.streamGeneration) + 1) | 1u;
    atomicStore (slot.streamGeneration, resetting);
    std::atomic_thread_fence (std::memory_order_release);

    const auto& empty = emptyCellSnapshot();
    const auto word = atomicLoad (slot.snapshotIndexWord);
    const auto middle = word & indexMask;
    const bool keepMiddle = pending == Pending::keep && (word & freshFlag) != 0 && middle != 3;

    if (keepMiddle && middle != 2)
        std::memcpy (&slot.snapshots[2], &slot.snapshots[middle], sizeof (CellSnapshot));
    for (int i = 0; i < 3; ++i)
        if (! (keepMiddle && i == 2))
            std::memcpy (&slot.snapshots[i], &empty, sizeof (CellSnapshot));

    atomicStore (slot.snapshotIndexWord, RegistryFileLayout::idleSnapshotIndexWord | (keepMiddle ? freshFlag : 0));

    // 0 means "no generation" to every reader, so the wrap skips it.
    const uint32_t settled = resetting + 1 != 0 ? resetting + 1 : 2;
    atomicStore (slot.streamGeneration, settled);
    return settled;
}
} // namespace quillo::registry
