#pragma once

#include "core/model/NoteEvent.h"

#include <vector>

namespace MidiAlgorithms
{
struct TempoEvent
{
    int tick = 0;
    double bpm = 120.0; // quarter notes per minute
    // The tempo event's own value, written back unchanged: bpm and back again would
    // lose a microsecond to rounding. 0 for a tempo given by bpm alone.
    int microsecondsPerQuarter = 0;
};

struct TimeSignatureEvent
{
    int tick = 0;
    int numerator = 4;
    int denominator = 4; // the note value: 4 is a quarter note
};

struct ControlChangeEvent
{
    int tick = 0;
    int channel = 0;    // 0-15
    int controller = 0; // 0-127
    int value = 0;      // 0-127
};

// A track's notes with its tempo, metre and controller events, in ticks.
// A plain value, copied freely; any thread.
struct MidiPattern
{
    std::vector<NoteEvent> notes;
    int lengthTicks = 0;
    int ticksPerQuarter = 0;
    bool hasDrums = false;
    std::vector<TempoEvent> tempoEvents;
    std::vector<TimeSignatureEvent> timeSignatures;
    std::vector<ControlChangeEvent> controlChanges;

    // Orders notes by start; notes on one tick keep no defined order.
    void sortEvents();
};
} // namespace MidiAlgorithms
