#pragma once

#include "tests/support/MidiFileBuilder.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace quillo::test
{
// Writes the builder's file into the test home and reads it back the way the
// system reads MIDI files.
juce::MidiFile writeAndLoad (const MidiFileBuilder& builder, const juce::String& fileName);

juce::MidiMessage timed (juce::MidiMessage message, double tick);

// Note-on/note-off pairs of one channel as a linked sequence.
juce::MidiMessageSequence notesOnChannel (int channel, std::initializer_list<TestNote> notes);

// Meta type, or status nibble for channel messages, of every event.
std::vector<int> kindsOf (const juce::MidiMessageSequence& sequence);
} // namespace quillo::test
