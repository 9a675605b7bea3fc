#pragma once

#include "core/midi/NotePattern.h"
#include "core/model/NoteEvent.h"

#include <vector>

namespace quillo::ui
{
// A file that opens with a block repeated four or two times, from bar 1.
struct LoopSuggestion
{
    int bars = 0;
    int repeats = 0;
    int ticks = 0;
    int scorePercent = 0;
    bool valid = false;
};

// Compares bar blocks by their (pitch class, sixteenth step) sets; a similarity
// of 0.8 or more over the whole file qualifies. Any thread.
LoopSuggestion detectLoopSuggestion (const std::vector<MidiAlgorithms::NoteEvent>& notes, int ticksPerQuarter,
                                     double beatsPerBar);

// The notes as a pattern in the same order, so note indices agree; empty without
// notes or time format. Any thread.
NotePattern patternFromEvents (const std::vector<MidiAlgorithms::NoteEvent>& events, int ticksPerQuarter, double beatsPerBar);

// The notes that start before `ticks`, cut to end there (at least 1 tick).
std::vector<MidiAlgorithms::NoteEvent> notesBefore (const std::vector<MidiAlgorithms::NoteEvent>& notes, int ticks);
} // namespace quillo::ui
