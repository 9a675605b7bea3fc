#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// One part of a split file: a (track, channel) pair that plays notes, a drum
// lane or a voice. A plain value; copied freely, owned by whoever holds it.
struct ChannelInfo
{
    int channel = 0;          // MIDI channel 1-16; a drum lane holds its note number here
    juce::String name;
    juce::String trackName;   // first non-empty track name of the source track
    int noteCount = 0;        // note-ons with velocity above 0
    int minNote = 127;
    int maxNote = 0;
    double lastNoteOnTime = 0.0;
    juce::MidiMessageSequence events; // ticks of the source file, time order, note pairs linked
    int program = -1;         // first program change; -1 for none
    int trackIndex = 0;
    int sourceChannel = 0;    // the channel when made; 0 for drum lanes
};
