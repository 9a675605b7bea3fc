#include "registry/audio/SnapshotConsumer.h"

#include "registry/RegistryAtomics.h"
#include "registry/SnapshotIndexWord.h"
#include "registry/audio/CellSnapshotSanitiser.h"

namespace quillo::registry
{
namespace
{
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
    if (! SnapshotIndexWord::belongsTo (word, seen))
        return false; // an owner change came between the two reads

    if (! generationKnown || seen != generation)
    {
        front = startFrontIndex;
        generation = seen;
        generationKnown = true;
    }

    if (! SnapshotIndexWord::isFresh (word) || SnapshotIndexWord::middle (word) == 3)
        return false;

    if (swapWindowHook != nullptr)
        swapWindowHook (swapWindowContext);

    // Only a word still as read, generation included, is swapped: after an owner
    // change this fails instead of handing the new owner's buffers a stale index.
    if (! atomicCompareExchange (shared.snapshotIndexWord, word, SnapshotIndexWord::make (front, false, seen)))
        return false;
    front = SnapshotIndexWord::middle (word);

    // Acquiring loads: a word an owner change stored means its generation is read below.
    auto& copy = copies[1 - currentCopy];
    atomicCopyAcquiring (copy, shared.snapshots[front]);

    if (atomicLoad (shared.streamGeneration, std::memory_order_relaxed) != seen)
        return false; // the slot changed hands during the copy, which may be torn

    sanitiseCellSnapshot (copy);
    currentCopy = 1 - currentCopy;
    return true;
}

void SnapshotConsumer::setSwapWindowHook (SwapWindowHook hook, void* context) noexcept
{
    swapWindowHook = hook;
    swapWindowContext = context;
}
} // namespace quillo::registry
