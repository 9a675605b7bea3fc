#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Moves every channel message to one channel (drum parts, split parts).
// Stateless; any thread.
struct MidiChannelUtils
{
    // Bank select (controller 0 or 32).
    static bool isBankSelect (const juce::MidiMessage& message);

    // The messages that choose an instrument: program changes and bank selects.
    static bool isProgramOrBankSelect (const juce::MidiMessage& message);

    // channel is 1-based, limited to 1..16. Program changes and bank selects go:
    // they would re-voice the target instrument.
    static juce::MidiMessageSequence remapSequenceChannel (const juce::MidiMessageSequence& source, int channel);

    // Every track through remapSequenceChannel; an SMPTE-timed file is copied unchanged.
    static juce::MidiFile remapFileChannel (const juce::MidiFile& source, int channel);
};
