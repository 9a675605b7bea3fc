#pragma once

#include <juce_core/juce_core.h>

namespace MidiAlgorithms
{
// A Krumhansl-Schmuckler key estimate. A plain value; any thread.
struct KeyResult
{
    int root = 0;                 // tonic pitch class 0-11
    juce::String mode { "Major" }; // "Major" or "Minor"
    double correlation = 0.0;     // of the winning key, -1..1
    double margin = 0.0;          // winner minus the runner-up of all 24 keys
    double totalBeats = 0.0;      // summed note lengths in quarter notes
    bool ambiguous = true;
};
} // namespace MidiAlgorithms
