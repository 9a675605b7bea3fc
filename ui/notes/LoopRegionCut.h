#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Cuts a MIDI file to a region of ticks so that it plays as that part sounded
// inside the whole file: tempo, metre, programs, sustain, volume and pan in force
// at the start and the notes still sounding there are carried to tick 0, notes
// still sounding at the end stop there. Stateless; any thread.
struct LoopRegionCut
{
    // One output track per source track; startTick < endTick.
    static juce::MidiFile cut (const juce::MidiFile& source, int startTick, int endTick);

    static juce::MidiMessageSequence cutTrack (const juce::MidiMessageSequence& track, int startTick, int endTick);
};
