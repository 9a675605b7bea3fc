/*
 * Maps a grid number to its step length and its label through two switches whose cases must agree.
 */
#include "core/grooves/GrooveBase.h"

namespace GrooveBaseInfo
{
namespace
{
// How many steps fill a quarter note: at 480 ticks the 1/8T grid gives 480 / 3 = 160 ticks a step.
int stepsPerQuarter (int base)
{
    switch (base)
    {
        case 0: return 2;
        case 2: return 3;
        case 3: return 8;
        case 4: return 6;
        default: return 4;
    }
}
} // namespace

double stepTicks (int base, int ticksPerQuarter)
{
    return (double) ticksPerQuarter / (double) stepsPerQuarter (base);
}

juce::String label (int base)
{
    switch (base)
    {
        case 0: return "1/8";
        case 2: return "1/8T";
        case 3: return "1/32";
        case 4: return "1/16T";
        default: return "1/16";
    }
}
} // namespace GrooveBaseInfo
