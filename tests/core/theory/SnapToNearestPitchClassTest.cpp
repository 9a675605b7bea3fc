/*
 * Checks how a pitch moves to the nearest listed pitch class, with one table covering step size,
 * ties and the range 0 to 127.
 */
#include "core/theory/SnapToNearestPitchClass.h"

#include <gtest/gtest.h>

using MidiAlgorithms::snapToNearestPitchClass;

TEST (SnapToNearestPitchClass, SmallestStepTiesAndRange)
{
    struct Case
    {
        int pitch;
        std::vector<int> classes;
        int expected;
        const char* why;
    };
    // The smaller step wins before list order counts. A single class six steps away both ways goes
    // down, so 66 gives 60 and not 72. Targets outside the range are passed over: 127 cannot take
    // 132 and drops seven to 120.
    const std::vector<Case> cases {
        { 62, { 0, 4 }, 60, "D between C and E goes to the one listed first" },
        { 62, { 4, 0 }, 64, "list order decides ties, not pitch order" },
        { 71, { 0, 10 }, 72, "B between A# and C: C is listed first" },
        { 66, { 5, 7 }, 65, "F# between F and G" },
        { 66, { 0 }, 60, "a tritone resolves downward" },
        { 70, { 0, 4, 7 }, 72, "two up beats three down" },
        { 61, { 12, -10 }, 60, "entries are taken modulo 12" },
        { 64, {}, 64, "an empty list keeps the pitch" },
        { 125, { 0 }, 120, "five down stays in range" },
        { 127, { 0 }, 120, "five up leaves the range: the closest C inside it" },
        { 2, { 11 }, 11, "one down leaves the range" },
        { 500, { 0 }, 120, "a pitch far outside the range still finds one" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (snapToNearestPitchClass (c.pitch, c.classes), c.expected) << c.why;
}
