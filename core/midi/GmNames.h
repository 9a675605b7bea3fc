#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The General MIDI Level 1 program names in program order (a few in the spelling the
// window uses) and the names of the 16 families of eight. Any thread.
namespace quillo
{
extern const std::array<const char*, 128> kGMInstrumentNames;
extern const std::array<const char*, 16> kGmCategories;
} // namespace quillo

namespace QuilloGM
{
// "001 - Acoustic Grand Piano" for program 0 (0-based); "---" outside 0..127.
juce::String gmInstrumentName (int program);
} // namespace QuilloGM
