/*
 * Checks when a playing grid moves on and which cells it moves to. The planning tests fill a grid
 * with inputWith(), set what is playing now and compare the step that plan() returns, where -1
 * stands for no column. Random choices come from a function passed to plan(), which makes them
 * repeatable. The helpers for period length, next boundary and progress are called directly, with
 * positions in quarter notes.
 */
#include "core/stack/StackFollow.h"

#include <gtest/gtest.h>

namespace
{
// Sets four bars of 4 quarters, a period of 16, with the position at 1, so the next boundary is
// 16. Cells are given as row and column.
StackFollow::Input inputWith (StackFollow::Mode mode, std::vector<std::pair<int, int>> cells)
{
    StackFollow::Input input;
    input.mode = mode;
    input.periodBars = 4;
    input.barPpq = 4;
    input.nowPpq = 1;
    for (const auto& [row, col] : cells)
        input.occupancy[(size_t) row][(size_t) col] = true;
    return input;
}
} // namespace

TEST (StackFollow, PeriodsAndBoundaries)
{
    for (const auto bars : { 0, 1, 2, 4, 8, 16 })
        EXPECT_TRUE (StackFollow::isValidPeriod (bars)) << bars;
    for (const auto bars : { 3, 5, 32, -1 })
        EXPECT_FALSE (StackFollow::isValidPeriod (bars)) << bars;

    // With 0 bars the length follows the content, rounded up to whole bars: 9 quarters need 3 bars
    // of 4, so 12. A tiny excess over 8 does not add a bar, and empty content still gets one. A
    // fixed period ignores the content length.
    EXPECT_EQ (StackFollow::periodLengthPpq (0, 4, 9), 12);
    EXPECT_EQ (StackFollow::periodLengthPpq (0, 4, 8.000001), 8);
    EXPECT_EQ (StackFollow::periodLengthPpq (0, 4, 0), 4);
    EXPECT_EQ (StackFollow::periodLengthPpq (4, 3, 99), 12);
    EXPECT_EQ (StackFollow::periodLengthPpq (4, 0, 99), 0);

    // The boundary lies strictly after the position, so standing on 16 gives 32. Before the period
    // start the answer is the end of the first period, 40 + 16 = 56, and a period of 0 returns the
    // start.
    EXPECT_EQ (StackFollow::nextBoundaryPpq (0, 16, 16), 32);
    EXPECT_EQ (StackFollow::nextBoundaryPpq (0, 16, 15.9), 16);
    EXPECT_EQ (StackFollow::nextBoundaryPpq (40, 16, 10), 56);
    EXPECT_EQ (StackFollow::nextBoundaryPpq (8, 0, 100), 8);
}

TEST (StackFollow, RoundRobinStepsAndStops)
{
    auto input = inputWith (StackFollow::Mode::RoundRobin, { { 0, 0 }, { 1, 0 }, { 0, 2 }, { 2, 2 } });
    input.currentColumn = 0;
    input.currentColumns = { 0, 0, -1, -1 };
    const auto step = StackFollow::plan (input, {});
    EXPECT_FALSE (step.locked);
    // Column 1 is empty and is skipped. Row 0 moves on to column 2, row 2 joins there, and row 1
    // has no cell in that column, so it stops.
    EXPECT_EQ (step.column, 2);
    EXPECT_EQ (step.boundaryPpq, 16);
    EXPECT_EQ (step.periodPpq, 16);
    EXPECT_EQ (step.nextColumns, (std::array<int32_t, 4> { 2, -1, 2, -1 }));
    EXPECT_EQ (step.stopRows, (std::array<bool, 4> { false, true, false, false })); // row 3 is not playing

    input.currentColumn = -1; // the search starts at column 0
    EXPECT_EQ (StackFollow::plan (input, {}).column, 0);

    // Only one column is filled, so there is nowhere to step and the plan is locked.
    const auto single = inputWith (StackFollow::Mode::RoundRobin, { { 0, 1 }, { 3, 1 } });
    const auto locked = StackFollow::plan (single, {});
    EXPECT_TRUE (locked.locked);
    EXPECT_EQ (locked.nextColumns, (std::array<int32_t, 4> { -1, -1, -1, -1 }));
}

TEST (StackFollow, RandomModeChoosesAmongOtherCells)
{
    auto lockedInput = inputWith (StackFollow::Mode::Random, { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 } });
    const auto locked = StackFollow::plan (lockedInput, [] (int) { return 0; });
    EXPECT_TRUE (locked.locked);
    EXPECT_EQ (locked.nextColumns, (std::array<int32_t, 4> { -1, -1, -1, -1 }));

    auto input = inputWith (StackFollow::Mode::Random, { { 1, 0 }, { 1, 2 }, { 1, 3 }, { 2, 1 } });
    // Row 1 plays column 2 and can go to 0 or 3, so the chooser is asked once, with 2, and its
    // answer 1 means the second candidate, column 3. Row 2 already plays its only cell and is not
    // asked about.
    input.currentColumns = { -1, 2, 1, -1 };
    input.currentColumn = 5;
    std::vector<int> asked;
    const auto step = StackFollow::plan (input, [&asked] (int n) { asked.push_back (n); return 1; });
    EXPECT_EQ (asked, (std::vector<int> { 2 }));
    EXPECT_EQ (step.nextColumns, (std::array<int32_t, 4> { -1, 3, -1, -1 }));
    EXPECT_EQ (step.column, 5);

    EXPECT_EQ (StackFollow::plan (input, [] (int) { return 9; }).nextColumns[1], 0); // out of range means the first
    EXPECT_EQ (StackFollow::plan (input, {}).nextColumns[1], 0);
}

TEST (StackFollow, WithoutABarTheBoundaryIsThePeriodStart)
{
    auto input = inputWith (StackFollow::Mode::RoundRobin, { { 0, 0 }, { 0, 1 } });
    input.barPpq = 0;
    input.periodStartPpq = 12;
    const auto step = StackFollow::plan (input, {});
    EXPECT_EQ (step.boundaryPpq, 12);
    EXPECT_EQ (step.periodPpq, 0);
    EXPECT_EQ (step.nextColumns, (std::array<int32_t, 4> { -1, -1, -1, -1 }));
}

TEST (StackFollow, Progress)
{
    const auto start = StackFollow::progressAt (16, 16, 4, 1, 0);
    EXPECT_TRUE (start.valid);
    EXPECT_EQ (start.fraction, 0.0f);
    EXPECT_EQ (start.periodBars, 4);
    EXPECT_EQ (start.barIndex, 0);
    EXPECT_EQ (start.beatsPerBar, 4);
    EXPECT_EQ (start.beatIndex, 0);
    EXPECT_FALSE (start.lastBar);

    // The period runs from 16 - 16 = 0 to 16. Position 15 is in bar 15 / 4 = 3, on beat 3 of that
    // bar, both counted from zero.
    const auto end = StackFollow::progressAt (16, 16, 4, 1, 15);
    EXPECT_EQ (end.barIndex, 3);
    EXPECT_EQ (end.beatIndex, 3);
    EXPECT_TRUE (end.lastBar);
    EXPECT_FLOAT_EQ (end.fraction, 15.0f / 16.0f);

    EXPECT_FALSE (StackFollow::progressAt (16, 0, 4, 1, 3).valid);
    // A period of 1 is shorter than a bar of 4, so there is no bar to count and the progress is
    // invalid.
    const auto tinyPeriod = StackFollow::progressAt (1, 1, 4, 1, 0.5);
    EXPECT_FALSE (tinyPeriod.valid);
    EXPECT_EQ (tinyPeriod.fraction, 0.0f);
}
