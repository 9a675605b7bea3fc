#pragma once

#include "registry/ReceiverSlot.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace quillo::master
{
// A short MIDI message as one Receiver ring entry (unused bytes 0); the caller skips
// messages outside 1-3 bytes. Audio thread.
// A note-on with a velocity (a velocity of 0 is a note-off).
inline bool isNoteOn (const uint8_t* d, int size) noexcept { return size >= 3 && (d[0] & 0xf0) == 0x90 && d[2] > 0; }

// A note-on or note-off with a valid pitch: what a stream counts as held or released.
inline bool isNoteMessage (const uint8_t* d, int size) noexcept
{
    const auto kind = d[0] & 0xf0;
    return size >= 3 && (kind == 0x80 || kind == 0x90) && d[1] < 128;
}

inline quillo::registry::MidiRingEntry ringEntryOf (const juce::MidiMessageMetadata& meta) noexcept
{
    quillo::registry::MidiRingEntry entry {};
    entry.sampleOffset = meta.samplePosition;
    entry.length = (uint8_t) meta.numBytes;
    for (int i = 0; i < 3; ++i)
        entry.data[i] = i < meta.numBytes ? meta.data[i] : 0;
    return entry;
}
} // namespace quillo::master
