#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace MidiAlgorithms
{
// The progressions of one style: lists of roman-numeral chord symbols.
struct ProgressionSet
{
    std::vector<std::vector<juce::String>> majorProgressions;
    std::vector<std::vector<juce::String>> minorProgressions;
};
} // namespace MidiAlgorithms
