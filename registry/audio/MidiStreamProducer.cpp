/*
 * Writes short MIDI messages into a slot's ring. A target word is resolved to a slot through
 * targetSlot, which checks the generation; append then works on that slot without checking it
 * again. Flushes go through append too, so they meet the same full-ring rule as ordinary messages.
 */
#include "registry/audio/MidiStreamProducer.h"

#include "registry/RegistryAtomics.h"

namespace quillo::registry
{
uint64_t MidiStreamProducer::makeTargetWord (int slotIndex, uint32_t streamGeneration) noexcept
{
    if (slotIndex < 0)
        return noTarget;
    // Slot 5 in generation 6 gives 0x0000000600000005.
    return ((uint64_t) streamGeneration << 32) | (uint32_t) slotIndex;
}

ReceiverSlot* MidiStreamProducer::targetSlot (RegistryFileLayout* file, uint64_t targetWord) noexcept
{
    // The low half of noTarget is 0xffffffff, so it fails the range check below without a case of
    // its own.
    const auto index = (uint32_t) (targetWord & 0xffffffffu);
    if (file == nullptr || index >= (uint32_t) RegistryFileLayout::numReceiverSlots)
        return nullptr;
    auto& slot = file->receivers[index];
    if (atomicLoad (slot.streamGeneration) != (uint32_t) (targetWord >> 32))
        return nullptr;
    return &slot;
}

bool MidiStreamProducer::append (ReceiverSlot& slot, int sampleOffset, const uint8_t* data, int size) noexcept
{
    if (data == nullptr || size < 1 || size > 3)
        return false;

    const auto write = atomicLoad (slot.ringWriteSequence, std::memory_order_relaxed);
    const auto read = atomicLoad (slot.ringReadSequence);
    // Refuses at ringSize unread entries or more, so an unread entry is never overwritten.
    if ((uint32_t) (write - read) > (uint32_t) ReceiverSlot::ringSize - 1)
    {
        // The new message is dropped, and the flag stays up until a drain collects it.
        atomicStore (slot.overflowFlag, (int32_t) 1);
        return false;
    }

    auto& entry = slot.ring[write % (uint32_t) ReceiverSlot::ringSize];
    entry.sampleOffset = sampleOffset;
    entry.length = (uint8_t) size;
    for (int i = 0; i < 3; ++i)
        entry.data[i] = i < size ? data[i] : 0;
    // Advanced only once the entry is complete, since the consumer reads everything below this
    // sequence.
    atomicStore (slot.ringWriteSequence, write + 1);
    return true;
}

void MidiStreamProducer::countBlock (RegistryFileLayout* file, uint64_t targetWord) noexcept
{
    if (auto* slot = targetSlot (file, targetWord))
        atomicIncrement (slot->blockCounter);
}

// With room in the ring, this writes 48 controller messages even when no note is sounding.
int MidiStreamProducer::appendFlush (ReceiverSlot& slot, const SoundingNotes& sounding) noexcept
{
    static constexpr uint8_t silencingControllers[] = { 64, 123, 120 };

    int written = 0;
    for (int channel = 0; channel < 16; ++channel)
    {
        for (const auto controller : silencingControllers)
        {
            const uint8_t message[3] = { (uint8_t) (0xb0 | channel), controller, 0 };
            // A full ring doesn't stop the loop: refused messages are left out of the count and
            // raise the overflow flag.
            written += append (slot, 0, message, 3) ? 1 : 0;
        }
        for (int note = 0; note < 128; ++note)
        {
            if (! sounding[(size_t) channel].test ((size_t) note))
                continue;
            const uint8_t message[3] = { (uint8_t) (0x80 | channel), (uint8_t) note, 0 };
            written += append (slot, 0, message, 3) ? 1 : 0;
        }
    }
    return written;
}
} // namespace quillo::registry
