#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Guards the tick-to-seconds conversion against a time division that cannot
// time events: 0 ticks per quarter note, or SMPTE frames of 0 ticks. The
// framework would divide by it (or leave ticks in place) and every later time
// would be infinite or wrong. Pure; any thread.
namespace MidiTimeDivision
{
bool canTimeEvents (const juce::MidiFile& file);

// Converts the time stamps to seconds by the file's tempo map; false, with the
// file unchanged, when its division cannot time events.
bool convertTicksToSeconds (juce::MidiFile& file);
} // namespace MidiTimeDivision
