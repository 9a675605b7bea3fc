#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The semitone-transpose step of the transform chain, and the all-drums test
// that decides whether drum notes move with it. Stateless; any thread but the
// audio thread.
struct PlainTranspose
{
    // Moves every note-on and note-off by semitones, clamped to 0..127; with
    // transposeDrums false, notes on MIDI channel 10 stay. Nothing else changes.
    static void apply (juce::MidiMessageSequence& sequence, int semitones, bool transposeDrums);

    // True when every note-on and note-off is on MIDI channel 10; a sequence or
    // file without notes counts as drums only.
    static bool isDrumsOnly (const juce::MidiMessageSequence& sequence);
    static bool isDrumsOnly (const juce::MidiFile& file);
};
