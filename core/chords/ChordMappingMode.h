#pragma once

namespace MidiAlgorithms
{
// How chord fit moves a note onto the chord sounding at its start.
enum class ChordMappingMode
{
    Nearest = 0,    // the nearest chord tone
    ScaleAware = 1, // keep what fits the chord's scale, correct the rest
    RootOnly = 2    // the chord root in the note's own octave
};
} // namespace MidiAlgorithms
