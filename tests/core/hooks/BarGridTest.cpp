/*
 * Pins the tick arithmetic of bars: normalise turns a raw meter list into a sorted one that starts
 * at tick 0, and meterAt, barStartAt and ownerBarStart are then asked about that list. Expected
 * values sit on both sides of each boundary, so an error of one tick shows.
 */
#include "core/hooks/BarGrid.h"

#include <gtest/gtest.h>

using BarGrid::Meter;

namespace
{
// Tuples bring their own == and GoogleTest prints them field by field when a row fails.
std::vector<std::tuple<int, int, int>> asTuples (const std::vector<Meter>& meters)
{
    std::vector<std::tuple<int, int, int>> tuples;
    for (const auto& m : meters)
        tuples.emplace_back (m.tick, m.numerator, m.denominator);
    return tuples;
}
} // namespace

TEST (BarGrid, NormaliseCleansSortsAndStartsAtZero)
{
    using T = std::vector<std::tuple<int, int, int>>;
    // In the last row tick -1 and denominator 0 each drop a meter, and the two left are sorted.
    const struct
    {
        std::vector<Meter> input;
        T expected;
    } cases[] = {
        { {}, T { { 0, 4, 4 } } },
        { { { 0, 3, 4 }, { 0, 6, 8 } }, T { { 0, 6, 8 } } },                  // the last at one tick wins
        { { { 0, 0, 4 }, { 480, 3, 4 } }, T { { 0, 4, 4 }, { 480, 3, 4 } } }, // invalid dropped, 4/4 in front
        { { { 960, 3, 4 } }, T { { 0, 4, 4 }, { 960, 3, 4 } } },
        { { { 1920, 3, 4 }, { -1, 5, 4 }, { 0, 7, 8 }, { 960, 2, 0 } }, T { { 0, 7, 8 }, { 1920, 3, 4 } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (asTuples (BarGrid::normalise (c.input)), c.expected);
}

TEST (BarGrid, BarTicksAndEarlyAllowance)
{
    // The lengths follow ppq * 4 * numerator / denominator: 480 * 4 * 7 / 8 = 1680.
    EXPECT_EQ (BarGrid::barTicks ({ 0, 4, 4 }, 480), 1920);
    EXPECT_EQ (BarGrid::barTicks ({ 0, 3, 4 }, 480), 1440);
    EXPECT_EQ (BarGrid::barTicks ({ 0, 6, 8 }, 480), 1440);
    EXPECT_EQ (BarGrid::barTicks ({ 0, 7, 8 }, 480), 1680);
    EXPECT_EQ (BarGrid::barTicks ({ 0, 5, 16 }, 96), 120);
    EXPECT_EQ (BarGrid::barTicks ({ 0, 1, 16 }, 1), 1); // never below 1

    // These values fit ppq / 8 - 1 in whole numbers, held at 0 or more: 480 gives 60 - 1 = 59, 15
    // gives 1 - 1 = 0.
    EXPECT_EQ (BarGrid::earlyTicks (480), 59);
    EXPECT_EQ (BarGrid::earlyTicks (960), 119);
    EXPECT_EQ (BarGrid::earlyTicks (96), 11);
    EXPECT_EQ (BarGrid::earlyTicks (15), 0);
    EXPECT_EQ (BarGrid::earlyTicks (0), 0);
}

TEST (BarGrid, BarsCountAfreshFromEachMeterChange)
{
    // The 4/4 bars start at 0 and 1920; the 3/4 bars count from 3000, so the next starts at 3000 +
    // 1440 = 4440.
    const auto meters = BarGrid::normalise ({ { 0, 4, 4 }, { 3000, 3, 4 } });
    EXPECT_EQ (BarGrid::meterAt (meters, 2999).numerator, 4);
    EXPECT_EQ (BarGrid::meterAt (meters, 3000).numerator, 3);
    EXPECT_EQ (BarGrid::barStartAt (meters, 480, 2999), 1920); // cut short at 3000
    EXPECT_EQ (BarGrid::barStartAt (meters, 480, 3000), 3000);
    EXPECT_EQ (BarGrid::barStartAt (meters, 480, 4439), 3000);
    EXPECT_EQ (BarGrid::barStartAt (meters, 480, 4440), 4440);

    const auto plain = BarGrid::normalise ({});
    // The allowance at 480 ppq is 59 ticks: 1861 + 59 reaches the bar at 1920, 1860 + 59 stops at
    // 1919.
    EXPECT_EQ (BarGrid::ownerBarStart (plain, 480, 1861), 1920);
    EXPECT_EQ (BarGrid::ownerBarStart (plain, 480, 1860), 0);
    EXPECT_EQ (BarGrid::ownerBarStart (plain, 15, 59), 0); // no allowance at 15 ppq
}
