#pragma once

#include <juce_core/juce_core.h>

// The step grid of a groove, stored as an int (0..4 in files and settings).
enum class GrooveBase : int
{
    Eighth = 0,
    Sixteenth = 1,
    EighthTriplet = 2,
    ThirtySecond = 3,
    SixteenthTriplet = 4
};

// Free helpers on the grid; pure, any thread.
namespace GrooveBaseInfo
{
// The step length in ticks at ticksPerQuarter (exact, so triplet grids at any
// resolution keep their length); any value outside 0..4 counts as Sixteenth.
double stepTicks (int base, int ticksPerQuarter);
inline double stepTicks (GrooveBase base, int ticksPerQuarter) { return stepTicks ((int) base, ticksPerQuarter); }

// "1/8", "1/16", "1/8T", "1/32", "1/16T"; "1/16" for any other value.
juce::String label (int base);
} // namespace GrooveBaseInfo
