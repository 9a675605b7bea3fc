#pragma once

#include "tests/support/MidiFileBuilder.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace quillo::test
{
// Notes one after another from tick 0, each lengthTicks long.
std::vector<TestNote> melodyNotes (const std::vector<int>& pitches, int lengthTicks, int velocity = 100);

// Chords one after another from tick 0, each lengthTicks long.
std::vector<TestNote> chordNotes (const std::vector<std::vector<int>>& chords, int lengthTicks);

// The builder's file read back with note-offs matched and its timestamps in seconds, as the scanner measures it.
juce::MidiFile readInSeconds (const MidiFileBuilder& builder);

// A meta event of any length (the builder's own meta events stay below 128 bytes).
TestEvent metaEvent (int tick, int type, const juce::MemoryBlock& data);
} // namespace quillo::test
