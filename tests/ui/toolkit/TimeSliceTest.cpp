/*
 * Runs lists of step costs through 8 ms time slices and checks how many steps each slice takes.
 * The clock is a plain variable that the steps advance, so the results do not depend on the
 * machine's speed.
 */
#include "ui/toolkit/TimeSlice.h"

#include <gtest/gtest.h>

#include <vector>

using quillo::ui::TimeSlice;

namespace
{
// Runs steps of the given costs (ms, on a clock the steps advance) in 8 ms slices;
// gives each slice's step count and length.
struct Slices
{
    std::vector<int> steps;
    std::vector<double> lengths;
};

Slices runSlices (const std::vector<double>& costs)
{
    // slowestRecent lives outside the loop so that one slice can pass on to the next how long a
    // step may take.
    double now = 0.0, slowestRecent = 0.0;
    size_t next = 0;
    Slices result;
    while (next < costs.size())
    {
        const double start = now;
        int steps = 0;
        {
            TimeSlice slice (8.0, slowestRecent, [&now] { return now; });
            while (next < costs.size() && slice.nextStepFits())
            {
                now += costs[next++];
                ++steps;
            }
        }
        result.steps.push_back (steps);
        result.lengths.push_back (now - start);
    }
    return result;
}
} // namespace

TEST (TimeSlice, ASliceStartsNoStepThatWouldTakeItPastItsTime)
{
    struct Case
    {
        const char* name;
        std::vector<double> costs;
        std::vector<int> steps;
    };
    // In the last case 1 + 1 + 1 + 5 fills the first slice. The second then expects 5 ms steps:
    // after three it is at 3 + 5 = 8 and goes on, after four at 9 and stops. The third runs all
    // eight.
    const Case cases[] = {
        { "3 ms steps: two a slice, not a third that ends at 9 ms", std::vector<double> (6, 3.0), { 2, 2, 2 } },
        { "half-millisecond steps fill the slice exactly", std::vector<double> (20, 0.5), { 16, 4 } },
        { "a step longer than the slice still runs, one a slice", { 10.0, 10.0, 1.0 }, { 1, 1, 1 } },
        { "a slow step is foreseen in the next slice, then forgotten",
          { 1, 1, 1, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, { 4, 4, 8 } },
    };
    for (const auto& c : cases)
    {
        const auto slices = runSlices (c.costs);
        EXPECT_EQ (slices.steps, c.steps) << c.name;
        for (size_t i = 0; i < slices.lengths.size(); ++i)
            if (slices.steps[i] > 1)
            {
                EXPECT_LE (slices.lengths[i], 8.0) << c.name << ", slice " << i;
            }
    }
}
