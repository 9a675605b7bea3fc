#pragma once

#include <juce_core/juce_core.h>

namespace MidiAlgorithms
{
// Note and drum-sound names shared by drum maps, split parts and displays.
// Fixed tables; any thread.

// Sharp-only pitch class and octave, note / 12 - 2, so 36 is "C1" and 60 "C3";
// values outside 0-127 give their decimal number ("-1", "128").
juce::String noteNameWithOctave (int note);

// The General MIDI percussion name of notes 35-81; empty for any other note.
juce::String gmPercussionName (int note);
} // namespace MidiAlgorithms
