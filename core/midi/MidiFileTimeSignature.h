#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <utility>

// The first time signature of a file as {numerator, denominator}: tracks in
// order, events in order; 4/4 when there is none. Stateless; any thread.
std::pair<int, int> midiFileTimeSignature (const juce::MidiFile& file);

// The same for a file on disk; 4/4 also when it cannot be loaded.
std::pair<int, int> midiFileTimeSignature (const juce::File& file);
