/*
 * Turns ticks into bars. normalise establishes the list that the lookups rely on; meterAt finds
 * the meter in force, barTicks its bar length, and barStartAt counts whole bars from that meter's
 * own tick. ownerBarStart shifts a note later by earlyTicks before asking, so slightly early notes
 * count for the coming bar.
 */
#include "core/hooks/BarGrid.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace BarGrid
{
namespace
{
    int clampToInt (double value)
    {
        return (int) std::clamp (value, (double) INT_MIN, (double) INT_MAX);
    }
} // namespace

std::vector<Meter> normalise (std::vector<Meter> meters)
{
    meters.erase (std::remove_if (meters.begin(), meters.end(),
                                  [] (const Meter& m) { return m.tick < 0 || m.numerator <= 0 || m.denominator <= 0; }),
                  meters.end());
    // Stable, so meters at one tick keep their list order and the later one overwrites the earlier
    // below.
    std::stable_sort (meters.begin(), meters.end(), [] (const Meter& a, const Meter& b) { return a.tick < b.tick; });

    std::vector<Meter> result;
    for (const auto& meter : meters)
    {
        if (! result.empty() && result.back().tick == meter.tick)
            result.back() = meter;
        else
            result.push_back (meter);
    }
    if (result.empty() || result.front().tick > 0)
        result.insert (result.begin(), Meter { 0, 4, 4 });
    return result;
}

const Meter& meterAt (const std::vector<Meter>& meters, int tick)
{
    auto after = std::upper_bound (meters.begin(), meters.end(), tick, [] (int t, const Meter& m) { return t < m.tick; });
    // Covers a tick before the first meter; an empty list would make front() invalid.
    if (after == meters.begin())
        return meters.front();
    return *(after - 1);
}

int barTicks (const Meter& meter, int ppq)
{
    // 6/8 at 480 ticks per quarter gives 6 * 1920 / 8 = 1440.
    const auto length = std::round ((double) meter.numerator * ((double) ppq * 4.0) / (double) meter.denominator);
    return length < 2.0 ? 1 : clampToInt (length);
}

int barStartAt (const std::vector<Meter>& meters, int ppq, int tick)
{
    const auto& meter = meterAt (meters, tick);
    const auto length = (double) barTicks (meter, ppq);
    const auto index = std::floor (((double) tick - (double) meter.tick) / length);
    return clampToInt ((double) meter.tick + length * index);
}

int earlyTicks (int ppq)
{
    // At 480 this is 59: a note 59 ticks before the bar line moves on, one 60 before stays.
    return std::max (1, ppq / 8) - 1;
}

int ownerBarStart (const std::vector<Meter>& meters, int ppq, int noteStartTick)
{
    return barStartAt (meters, ppq, clampToInt ((double) noteStartTick + earlyTicks (ppq)));
}
} // namespace BarGrid
