#include "registry/audio/SnapshotConsumer.h"

#include "registry/RegistryAtomics.h"
#include "registry/audio/CellSnapshotSanitiser.h"

#include <cstring>

namespace quillo::registry
{
namespace
{
    constexpr int32_t freshFlag = 4;
    constexpr int32_t indexMask = 3;
    constexpr uint32_t startFrontIndex = 1;
} // namespace

SnapshotConsumer::SnapshotConsumer() : copies (std::make_unique<CellSnapshot[]> (2))
{
    copies[0] = emptyCellSnapshot();
    copies[1] = emptyCellSnapshot();
}

bool SnapshotConsumer::takeNewest (RegistryFileLayout* file, int slotIndex) noexcept
{
    if (file == nullptr || slotIndex < 0 || slotIndex >= RegistryFileLayout::numReceiverSlots)
        return false;

    auto& shared = file->receivers[slotIndex];
    if (slotIndex != slot)
    {
        slot = slotIndex;
        generationKnown = false;
    }

    // The word first: a fresh word from a producer of a new generation carries that
    // generation with it.
    const int32_t word = atomicLoad (shared.snapshotIndexWord);
    const uint32_t seen = atomicLoad (shared.streamGeneration);
    if ((seen & 1) != 0)
        return false; // an owner change is resetting the buffers

    if (! generationKnown || seen != generation)
    {
        front = startFrontIndex;
        generation = seen;
        generationKnown = true;
    }

    if ((word & freshFlag) == 0 || (word & indexMask) == 3)
        return false;

    // Only a word still as read is swapped, so a reset in between is never undone.
    if (! atomicCompareExchange (shared.snapshotIndexWord, word, (int32_t) front))
        return false;
    front = (uint32_t) (word & indexMask);

    auto& copy = copies[1 - currentCopy];
    std::memcpy (&copy, &shared.snapshots[front], sizeof (CellSnapshot));

    std::atomic_thread_fence (std::memory_order_acquire);
    if (atomicLoad (shared.streamGeneration, std::memory_order_relaxed) != seen)
        return false; // the slot changed hands during the copy, which may be torn

    sanitiseCellSnapshot (copy);
    currentCopy = 1 - currentCopy;
    return true;
}
} // namespace quillo::registry
