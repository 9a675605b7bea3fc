/*
 * Pins the bar arithmetic of AuditionEngine's static helpers, including the zero, negative and NaN
 * input that must give 0 instead of an invalid position.
 */
#include "core/audition/AuditionEngine.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (AuditionBarGrid, SnappedLoopAndDisplayAxisLengths)
{
    // Lengths round up to whole bars: 5 beats in bars of 4 give 8. Without a positive length or
    // bar the result is 0.
    const std::vector<std::tuple<double, double, double>> loops { { 5.0, 4.0, 8.0 }, { 8.0, 4.0, 8.0 }, { 0.1, 3.0, 3.0 },
                                                                  { 0.0, 4.0, 0.0 }, { 4.0, 0.0, 0.0 }, { -2.0, 4.0, 0.0 } };
    for (const auto& [length, bar, expected] : loops)
        EXPECT_DOUBLE_EQ (AuditionEngine::snappedLoopBeats (length, bar), expected) << length << " " << bar;

    // The fallback is used only when the first length is not positive; either one is then rounded
    // up to bars.
    const std::vector<std::tuple<double, double, double, double>> axes { { 0.0, 5.5, 4.0, 8.0 }, { 0.0, 0.0, 4.0, 0.0 }, { 9.0, 2.0, 4.0, 12.0 },
                                                                         { -1.0, 3.0, 3.0, 3.0 }, { 5.0, 5.0, 0.0, 0.0 } };
    for (const auto& [first, fallback, bar, expected] : axes)
        EXPECT_DOUBLE_EQ (AuditionEngine::displayAxisBeats (first, fallback, bar), expected) << first << " " << fallback;
}

TEST (AuditionBarGrid, SnapNormToLaunchGrid)
{
    // Positions snap down: 0.99 of 16 beats is 15.84, which drops to 12, or 0.75. Fractions are
    // clamped to 0..1 first.
    const std::vector<std::tuple<double, double, double, double>> cases {
        { 0.3, 16.0, 4.0, 0.25 }, { 0.3, 3.0, 4.0, 0.0 }, { 0.99, 16.0, 4.0, 0.75 }, { 1.5, 16.0, 4.0, 1.0 }, { -0.5, 16.0, 4.0, 0.0 },
        { 0.5, 0.0, 4.0, 0.0 },   { 0.5, 16.0, 0.0, 0.0 }, { 0.5, 6.0, 4.0, 0.0 },   { std::nan (""), 16.0, 1.0, 0.0 },
    };
    for (const auto& [fraction, length, grid, expected] : cases)
        EXPECT_DOUBLE_EQ (AuditionEngine::snapNormToLaunchGrid (fraction, length, grid), expected) << fraction << " " << length << " " << grid;
}
