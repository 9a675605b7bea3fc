#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Where the sound of a sequence ends, as opposed to its last event (an
// end-of-track marker or other meta event may lie far later). Stateless; any
// thread.
struct MidiContentDuration
{
    // Note-on, note-off, polyphonic aftertouch, controller, program change,
    // channel pressure or pitch wheel.
    static bool isChannelEvent (const juce::MidiMessage& message);

    // The time stamp, in the sequence's own units, of the last channel event
    // whose time is 0 or finite, positive and at most 1,000,000,000; 0 when
    // there is none.
    static double getSoundingEndTime (const juce::MidiMessageSequence& sequence);
};
