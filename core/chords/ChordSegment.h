#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace MidiAlgorithms
{
// One chord of a part as ChordDetector finds it. A plain value; any thread.
struct ChordSegment
{
    int root = 0;            // pitch class of the segment's lowest pitch (its bass)
    juce::String type;       // "Dim", "Min7", "Minor", "Maj7", "Dom7", "Major" or "5"
    int startTick = 0;
    int endTick = 0;
    std::vector<int> notes;  // distinct pitches starting in the segment, ascending
    float confidence = 0.0f; // of the boundary that ends the segment, or 0.5
};
} // namespace MidiAlgorithms
