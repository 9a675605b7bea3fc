#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Moves every channel message to one channel (drum parts, split parts).
// Stateless; any thread.
struct MidiChannelUtils
{
    // channel is 1-based, limited to 1..16. Program changes and bank selects go:
    // they would re-voice the target instrument.
    static juce::MidiMessageSequence remapSequenceChannel (const juce::MidiMessageSequence& source, int channel);

    // Every track through remapSequenceChannel; an SMPTE-timed file is copied unchanged.
    static juce::MidiFile remapFileChannel (const juce::MidiFile& source, int channel);
};
