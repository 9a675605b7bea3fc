/*
 * Checks the timing messages in two ways. The static messageFor functions get fixed durations, so
 * rounding and threshold can be compared exactly. Real timers write to the shared log when their
 * scope ends, and there only the text around the measured figure is checked.
 */
#include "app/log/QuilloLog.h"

#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

using QuilloLog::ScopedTiming;
using QuilloLog::ScopedTimingIfSlow;

TEST (ScopedTiming, MessagesRoundToTheNearestMillisecondHalvesToEven)
{
    struct Case { double elapsed; const char* text; };
    const Case cases[] = {
        { 0.4, "[timing] editor-ctor total took 0 ms" },
        { 2.5, "[timing] editor-ctor total took 2 ms" },
        { 3.5, "[timing] editor-ctor total took 4 ms" },
        { 1234.6, "[timing] editor-ctor total took 1235 ms" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ScopedTiming::messageFor ("editor-ctor total", c.elapsed), c.text) << c.elapsed;
}

TEST (ScopedTiming, SlowTimerWritesOnlyFromItsThresholdOn)
{
    // An empty text means nothing to log. The threshold itself counts as slow, and 80.5 rounds to
    // the even 80.
    EXPECT_EQ (ScopedTimingIfSlow::messageFor ("registry-poll", 50.0, 49.9), "");
    EXPECT_EQ (ScopedTimingIfSlow::messageFor ("registry-poll", 50.0, 50.0), "[timing] registry-poll 50 ms");
    EXPECT_EQ (ScopedTimingIfSlow::messageFor ("registry-poll", 50.0, 80.5), "[timing] registry-poll 80 ms");
}

TEST (ScopedTiming, TimersLogThroughTheSharedLog)
{
    {
        // Locals are destroyed in reverse order, so the slow step logs before the scoped step. The
        // last timer stays under its huge threshold and adds no line.
        const ScopedTiming timing ("test scoped step");
        const ScopedTimingIfSlow always ("test slow step", 0.0);
        const ScopedTimingIfSlow never ("test quiet step", 1.0e9);
    }
    const auto lines = quillo::test::logLinesContaining ("[timing] test ");
    ASSERT_EQ (lines.size(), 2);
    EXPECT_TRUE (lines[0].contains ("[timing] test slow step ") && lines[0].endsWith (" ms")) << lines[0];
    EXPECT_TRUE (lines[1].contains ("[timing] test scoped step took ") && lines[1].endsWith (" ms")) << lines[1];
}
