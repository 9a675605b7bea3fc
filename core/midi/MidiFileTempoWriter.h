#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Rewrites the tempo map of a MIDI file on disk in place (the library's tempo
// edit). Stateless; any thread, but one writer per file at a time.
struct MidiFileTempoWriter
{
    // Writes through a verified temporary file beside the target, so on failure
    // the file on disk is unchanged and error holds one fixed text.
    static bool writeTempo (const juce::File& file, double bpm, juce::String& error);
};
