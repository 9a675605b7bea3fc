#pragma once

#include "core/hooks/BarGrid.h"
#include "core/model/NoteEvent.h"

#include <vector>

// The window of a hook card: whole bars on one channel, which the hooks panel
// auditions and drags and the tool program exports. Every caller takes a card's
// notes through slice() so they all play the same notes. Stateless; any thread.
namespace HookClip
{
struct Clip
{
    int channel = -1;   // 0-15; -1 is "no clip"
    int startTick = 0;  // a bar start of the grid
    int endTick = 0;    // exclusive
    int numerator = 4;  // meter in force at startTick
    int denominator = 4;
    int earlyTicks = 0; // BarGrid::earlyTicks of the file's ppq
};

// A channel of 0 or more and a start before the end.
bool isValid (const Clip& clip);

// The bars around occurrence `occurrence` of a motif; `following` is the next
// occurrence (empty when there is none). Indices outside the list are ignored.
Clip make (const std::vector<MidiAlgorithms::NoteEvent>& notes, int ppq, const std::vector<BarGrid::Meter>& meters,
           const std::vector<int>& occurrence, const std::vector<int>& following);

// The window's notes in list order, started no earlier than the window and cut at
// its end; ticks stay absolute.
std::vector<MidiAlgorithms::NoteEvent> slice (const std::vector<MidiAlgorithms::NoteEvent>& notes, const Clip& clip);

// The two top lines match after a rotation within the window and a transposition
// by whole octaves, onsets within an eighth of a beat.
bool soundsSame (const std::vector<MidiAlgorithms::NoteEvent>& notes, int ppq, const Clip& a, const Clip& b);
} // namespace HookClip
