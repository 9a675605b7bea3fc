#pragma once

#include "core/model/ProgressionSet.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace MidiAlgorithms
{
// The music core's shared vocabulary. Built during static initialisation and
// never changed, so any thread may read them without a lock. Keys are ordered
// by plain character-code comparison; readers rely on that order for ties.

// Chord type -> intervals above the root (root first as 0; above 11 is the
// next octave).
extern const std::map<juce::String, std::vector<int>> CHORD_TEMPLATES;

// Scale name -> its seven degrees above the tonic, ascending from 0.
extern const std::map<juce::String, std::vector<int>> SCALE_INTERVALS;

// Style -> progressions of roman-numeral chord symbols for major and minor keys.
extern const std::map<juce::String, ProgressionSet> INTELLIGENT_PROGRESSIONS;
} // namespace MidiAlgorithms
