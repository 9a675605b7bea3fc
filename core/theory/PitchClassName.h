#pragma once

#include "core/model/NoteEvent.h"

#include <juce_core/juce_core.h>

#include <array>

namespace MidiAlgorithms
{
// The sharp-only note names by pitch class 0-11, no octave.
inline constexpr std::array<const char*, 12> NOTE_NAMES { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

// NOTE_NAMES for any integer, taken modulo 12. Any thread.
inline juce::String pitchClassName (int pitchClass)
{
    return NOTE_NAMES[(size_t) pitchClassOf (pitchClass)];
}
} // namespace MidiAlgorithms
