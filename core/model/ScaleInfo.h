#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace MidiAlgorithms
{
// A scale found by MusicTheory::detectScale. A plain value; any thread.
struct ScaleInfo
{
    int root = 60;               // tonic in the octave from middle C, 60-71
    juce::String name;           // a SCALE_INTERVALS key
    std::vector<int> intervals;  // that key's intervals
};
} // namespace MidiAlgorithms
