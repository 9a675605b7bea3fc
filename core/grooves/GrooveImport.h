#pragma once

#include "core/grooves/GrooveTemplate.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Groove templates extracted from note sequences, MIDI files and Ableton groove
// files (".agr"). Static and stateless; runs on its callers' threads (panel
// pools, the loopback handler, the analysis job). The file-based extractions
// give the empty template (Sixteenth, no steps) for anything they cannot use.
struct GrooveImport
{
    struct AgrNote
    {
        double time = 0.0;     // quarter-note beats
        double duration = 0.0; // beats
        float velocity = 0.0f;
    };

    // Reads the note records of an ".agr" file's bytes; false when none are found.
    static bool parseAgr (const juce::MemoryBlock& data, std::vector<AgrNote>& notes);

    static GrooveTemplate extractFromSequence (const juce::MidiMessageSequence& sequence, GrooveBase base, int ticksPerQuarter, int beatsPerBar);
    static GrooveTemplate extractFromMidiFile (const juce::File& file, GrooveBase base, int targetTicksPerQuarter);
    static GrooveTemplate extractFromAgrFile (const juce::File& file, GrooveBase base, int ticksPerQuarter);

    // Quarter notes per bar of a time signature, rounded half away from zero; 4 for a
    // signature that gives no finite positive value. A bar under half a quarter gives 0.
    static int roundedBeatsPerBar (int numerator, int denominator);

    // Beats per bar of a MIDI file's groove: the rounded value, 4 when that is not above 0.
    static int beatsPerBarFor (int numerator, int denominator);
};

// A groove from a donor file dropped on the groove panel or named by a command:
// ".agr" files at 480 ticks per quarter, anything else read as a grid cell is
// read for audition, at its own resolution.
GrooveTemplate extractGrooveFromDonorFile (const juce::File& file, GrooveBase base);
