#pragma once

#include <juce_core/juce_core.h>

// A chord band for drawing over a note pattern, in quarter-note beats of the
// chord reference (not the detector's MidiAlgorithms::ChordSegment). A plain
// value; any thread.
struct ChordSegment
{
    double startBeat = 0.0;
    double endBeat = 0.0;  // clipped to the drawing's length
    juce::String label;    // "CMajor", "A#Minor7", or "D?" for an unknown type
    int chordIndex = 0;    // position in the reference's chord list; picks the band colour
};
