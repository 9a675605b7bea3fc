#pragma once

#include <vector>

// Bar arithmetic over a file's meter points, for hook windows of whole bars.
// Stateless and allocation-free but for results; any thread.
namespace BarGrid
{
struct Meter
{
    int tick = 0;
    int numerator = 4;
    int denominator = 4; // note value of a beat: 4 is a quarter note
};

// Never empty, first meter at tick 0, ticks strictly ascending, every
// numerator and denominator above 0; of several meters at one tick the last wins.
std::vector<Meter> normalise (std::vector<Meter> meters);

// The functions below expect a normalised list.
const Meter& meterAt (const std::vector<Meter>& meters, int tick);
// At least 1.
int barTicks (const Meter& meter, int ppq);
// Bars count afresh from each meter change.
int barStartAt (const std::vector<Meter>& meters, int ppq, int tick);
// A note this much before a bar line belongs to the bar after it.
int earlyTicks (int ppq);
int ownerBarStart (const std::vector<Meter>& meters, int ppq, int noteStartTick);
} // namespace BarGrid
