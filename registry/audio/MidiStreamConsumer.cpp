/*
 * Moves a slot's unread ring entries into a batch. The read and write sequences count on without
 * being reduced to the ring size; their difference is the unread count, and the remainder picks
 * the entry.
 */
#include "registry/audio/MidiStreamConsumer.h"

#include "registry/RegistryAtomics.h"

namespace quillo::registry
{
void MidiStreamConsumer::drain (RegistryFileLayout* file, int slotIndex, MidiStreamBatch& batch) noexcept
{
    // Reset before the early return, so a missing file or bad slot yields an empty batch.
    batch.count = 0;
    batch.overflow = false;
    batch.generationChanged = false;
    if (file == nullptr || slotIndex < 0 || slotIndex >= RegistryFileLayout::numReceiverSlots)
        return;

    auto& slot = file->receivers[slotIndex];
    batch.streamGeneration = atomicLoad (slot.streamGeneration);
    batch.generationChanged = batch.streamGeneration != lastGeneration;
    lastGeneration = batch.streamGeneration;
    // The exchange clears the flag, so a raised overflow is reported by one drain only.
    batch.overflow = atomicExchange (slot.overflowFlag, (int32_t) 0) != 0;

    const auto read = atomicLoad (slot.ringReadSequence, std::memory_order_relaxed);
    const auto write = atomicLoad (slot.ringWriteSequence);
    // Unsigned subtraction survives the wrap: write 2 and read 0xfffffffe give 4 unread.
    const auto unread = (uint32_t) (write - read);
    if (unread > (uint32_t) ReceiverSlot::ringSize)
    {
        atomicStore (slot.ringReadSequence, write);
        batch.overflow = true;
    }
    else
    {
        for (uint32_t i = 0; i < unread; ++i)
            batch.entries[i] = slot.ring[(read + i) % (uint32_t) ReceiverSlot::ringSize];
        // Stored after the copy, because it frees these entries for the producer to overwrite.
        atomicStore (slot.ringReadSequence, read + unread);
        batch.count = (int) unread;
        batch.firstSequence = read;
    }
    batch.blockCounter = atomicLoad (slot.blockCounter, std::memory_order_relaxed);
}
} // namespace quillo::registry
