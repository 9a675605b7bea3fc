#pragma once

#include <juce_core/juce_core.h>

#include <set>

// The time-signature column filter: texts exactly as the library stores them ("6/8").
// Empty: inactive. A plain value.
struct TimeSignatureFilterState
{
    std::set<juce::String> signatures;
};
