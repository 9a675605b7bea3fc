#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace MidiAlgorithms
{
// A chord found by MusicTheory::detectChords. A plain value; any thread.
struct ChordInfo
{
    int root = 0;            // pitch class 0-11
    juce::String type;       // a CHORD_TEMPLATES key or "Unknown"
    int startTick = 0;
    int durationTicks = 0;
    std::vector<int> notes;  // MIDI pitches of the chord
};
} // namespace MidiAlgorithms
