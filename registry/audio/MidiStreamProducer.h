#pragma once

#include "registry/RegistryFileLayout.h"

#include <array>
#include <bitset>
#include <cstdint>

namespace quillo::registry
{
// The Doruvu's side of a receiver slot's MIDI ring. A target is kept as one word:
// stream generation in the high 32 bits, slot index in the low 32 bits, all bits
// set for none; it is written to only while the slot still has that generation.
// Audio thread: no lock, no allocation, no system call.
struct MidiStreamProducer
{
    static constexpr uint64_t noTarget = ~(uint64_t) 0;

    // Notes sounding per channel (index 0 = channel 1), for the flush.
    using SoundingNotes = std::array<std::bitset<128>, 16>;

    static uint64_t makeTargetWord (int slotIndex, uint32_t streamGeneration) noexcept;

    // The target's slot while the word is valid (slot below 128, file mapped, the
    // slot's generation unchanged); null otherwise.
    static ReceiverSlot* targetSlot (RegistryFileLayout* file, uint64_t targetWord) noexcept;

    // Appends one message of 1-3 bytes; false when it was not written (longer or
    // empty message, or a full ring, which raises the overflow flag).
    static bool append (ReceiverSlot& slot, int sampleOffset, const uint8_t* data, int size) noexcept;

    // Once per audio block for every valid target, whether or not it had events.
    static void countBlock (RegistryFileLayout* file, uint64_t targetWord) noexcept;

    // Silences a stream that stops or moves: per channel sustain off, all notes off,
    // all sound off, then a note-off for every sounding note. Returns the entries written.
    static int appendFlush (ReceiverSlot& slot, const SoundingNotes& sounding) noexcept;
};
} // namespace quillo::registry
