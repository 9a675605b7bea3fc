#pragma once

#include "registry/RegistryFileLayout.h"

#include <cstdint>

namespace quillo::registry
{
// What one drain of a slot's ring brought.
struct MidiStreamBatch
{
    MidiRingEntry entries[ReceiverSlot::ringSize];
    int count = 0;
    uint32_t firstSequence = 0;     // ring sequence of entries[0]
    bool overflow = false;          // entries were lost: silence the output
    bool generationChanged = false; // the slot changed hands since the last drain
    uint32_t streamGeneration = 0;
    int32_t blockCounter = 0;       // blocks the Doruvu streamed; stalls show here
};

// The Receiver's side of its slot's MIDI ring. Built anywhere; drain on the audio
// thread only: no lock, no allocation, no system call.
class MidiStreamConsumer
{
public:
    // The generation the Receiver already knows (from its consumer reset).
    void setKnownGeneration (uint32_t generation) noexcept { lastGeneration = generation; }

    // Once per block: takes every unread entry, in order. A damaged pair of
    // sequences (more unread entries than the ring holds) empties the ring and
    // counts as an overflow.
    void drain (RegistryFileLayout* file, int slotIndex, MidiStreamBatch& batch) noexcept;

private:
    uint32_t lastGeneration = 0;
};
} // namespace quillo::registry
