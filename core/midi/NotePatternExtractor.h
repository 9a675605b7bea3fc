#pragma once

#include "core/midi/NotePattern.h"

#include <juce_audio_basics/juce_audio_basics.h>

// Builds note patterns from files and sequences. Stateless; any thread (the
// pattern cache's pool, panel pools, the message thread).
struct NotePatternExtractor
{
    // Empty unless the file passes the header check (14 bytes to 10 MiB, "MThd",
    // 1-64 tracks, 1-32767 ticks per quarter note) and loads.
    static NotePattern extract (const juce::File& file);

    // Empty for an SMPTE time format.
    static NotePattern extract (const juce::MidiFile& midiFile);

    // midiFile was loaded from file: the header check on file, at most 64 tracks.
    static NotePattern extract (const juce::MidiFile& midiFile, const juce::File& file);

    // ticksPerQuarter below 1 gives an empty pattern.
    static NotePattern fromSequence (const juce::MidiMessageSequence& sequence, int ticksPerQuarter);
};
