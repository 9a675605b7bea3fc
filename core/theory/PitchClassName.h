#pragma once

#include "core/model/NoteEvent.h"

#include <juce_core/juce_core.h>

#include <array>

namespace MidiAlgorithms
{
// The sharp-only name of a pitch class, no octave: "C", "C#", ... "B". Any
// integer is taken modulo 12. Any thread.
inline juce::String pitchClassName (int pitchClass)
{
    static constexpr std::array<const char*, 12> names { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return names[(size_t) pitchClassOf (pitchClass)];
}
} // namespace MidiAlgorithms
