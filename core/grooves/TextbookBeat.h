#pragma once

#include <utility>
#include <vector>

// Whether a drum pattern is a plain "textbook" beat: kick, snare and hi-hat
// make up the pattern, hits are layered on the grid, yet the three families
// rarely all fall on one step. The file classifier uses it. Pure; any thread.
struct TextbookBeat
{
    // hits: (time, note number); stepLength in the units of the times.
    static bool isTextbookBeat (const std::vector<std::pair<double, int>>& hits, double stepLength);
};
