#pragma once

#include "core/model/MidiPattern.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace MidiAlgorithms
{
// Converts between a tick-stamped framework sequence and a pattern. Stateless;
// any thread.
struct MidiConverter
{
    // Notes without a note-off end on the bar grid, at most a quarter note later.
    static MidiPattern fromJuce (const juce::MidiMessageSequence& sequence, int ticksPerQuarter);

    static juce::MidiMessageSequence toJuce (const MidiPattern& pattern);
};
} // namespace MidiAlgorithms
