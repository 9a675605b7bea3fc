#pragma once

#include "core/rhythm/RhythmStyleFamily.h"

#include <vector>

// The built-in style families, built once per process on first use and
// read-only afterwards, so any thread may read them without a lock.
namespace RhythmStyleLibrary
{
// "arabic_pop", "cuban_pop", "brazilian_pop", in that order.
const std::vector<RhythmStyleFamily>& allFamilies();

// The first pattern with this id in a family with this id; null when none.
const RhythmPattern* find (const juce::String& familyId, const juce::String& patternId);
} // namespace RhythmStyleLibrary

RhythmStyleFamily makeArabicPopFamily();
RhythmStyleFamily makeCubanPopFamily();
RhythmStyleFamily makeBrazilianPopFamily();
