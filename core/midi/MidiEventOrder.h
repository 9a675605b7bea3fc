#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Gathered events into a sequence in time order; equal times keep the order in
// which they were gathered (track order, then order inside the track). Pure; any thread.
namespace MidiEventOrder
{
void appendInTimeOrder (std::vector<juce::MidiMessage> events, juce::MidiMessageSequence& target);
} // namespace MidiEventOrder
