#pragma once

#include "registry/ReceiverSlot.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace quillo::master
{
// A short MIDI message as one Receiver ring entry (unused bytes 0); the caller skips
// messages outside 1-3 bytes. Audio thread.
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
