#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <tuple>
#include <vector>

namespace quillo::test
{
// (tick, note, velocity, channel, length) of every note-on, sorted.
using WrittenNote = std::tuple<int, int, int, int, int>;

std::vector<WrittenNote> writtenNotes (const juce::MidiMessageSequence& events);
} // namespace quillo::test
