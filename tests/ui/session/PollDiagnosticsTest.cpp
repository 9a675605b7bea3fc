/*
 * Feeds PollDiagnostics made-up clock times and tempos and checks the log lines that come back. No
 * real time has to pass: tick takes the current time in milliseconds and appends to the caller's
 * list, so a stall is just a large step between two calls. A first tick opens the 10000 ms window,
 * and later ones are counted against the 500 expected in it. noteHostTempo instead returns its
 * line, empty when there is nothing to log.
 */
#include "ui/session/PollDiagnostics.h"

#include <gtest/gtest.h>

using quillo::ui::PollDiagnostics;

namespace
{
struct Ticks
{
    PollDiagnostics diagnostics;
    juce::StringArray lines;
    double now = 1000.0;

    void ticks (int count, double stepMs)
    {
        for (int i = 0; i < count; ++i)
        {
            now += stepMs;
            diagnostics.tick (now, {}, lines);
        }
    }
    int count (const char* prefix) const
    {
        int n = 0;
        for (const auto& l : lines)
            n += l.startsWith (prefix) ? 1 : 0;
        return n;
    }
};
} // namespace

TEST (PollDiagnostics, SteadyTicksLogNoGapAndASummaryOnlyOncePerMinute)
{
    Ticks run;
    run.diagnostics.tick (run.now, {}, run.lines);
    run.ticks (500, 20.0); // the first window: its summary is the first one
    EXPECT_EQ (run.count ("[timing] mt-summary"), 1);
    EXPECT_EQ (run.lines[0], "[timing] mt-summary window=10000ms ticks=500/500 worst-gap=20ms scanning=0 backfill=0 drag=0");
    run.ticks (500 * 5, 20.0); // five more windows, under a minute since the first summary
    EXPECT_EQ (run.count ("[timing] mt-summary"), 1);
    run.ticks (500, 20.0); // 60 s after the first summary
    EXPECT_EQ (run.count ("[timing] mt-summary"), 2);
    EXPECT_EQ (run.count ("[timing] mt-gap"), 0);
}

TEST (PollDiagnostics, OneStallGivesOneGapLineAndASummaryAtItsWindowEnd)
{
    Ticks run;
    run.diagnostics.tick (run.now, {}, run.lines);
    run.ticks (500, 20.0);
    run.lines.clear();
    run.ticks (100, 20.0);
    run.ticks (1, 300.0);
    ASSERT_EQ (run.lines.size(), 1);
    EXPECT_EQ (run.lines[0], "[timing] mt-gap 300 ms");
    // The stall left the window 2300 ms old, so it ends after 385 of these ticks (7700 ms). The
    // other 115 reach only 2300 ms into the next window, hence one summary.
    run.ticks (500, 20.0);
    EXPECT_EQ (run.count ("[timing] mt-summary"), 1);
    EXPECT_TRUE (run.lines[1].contains ("worst-gap=300ms"));
}

TEST (PollDiagnostics, FewerThanNinetyPercentOfTheExpectedTicksForceASummary)
{
    for (const int ticks : { 449, 450 })
    {
        Ticks run;
        run.diagnostics.tick (run.now, {}, run.lines);
        run.ticks (500, 20.0);
        run.lines.clear();
        // 500 ticks expected in the window; the gaps stay below 100 ms.
        const double start = run.now;
        run.ticks (ticks - 1, 10000.0 / ticks);
        // The last tick is set at exactly 10000 ms, because adding up steps such as 10000 / 449
        // can round to just short of the window's end.
        run.now = start + 10000.0;
        run.diagnostics.tick (run.now, {}, run.lines);
        // Ninety percent of 500 is 450, so 450 ticks stay quiet while 449 force a summary within
        // the minute.
        EXPECT_EQ (run.count ("[timing] mt-summary"), ticks == 449 ? 1 : 0) << ticks;
        if (ticks == 449)
        {
            EXPECT_TRUE (run.lines[0].contains ("ticks=449/500")) << run.lines[0];
        }
    }
}

TEST (PollDiagnostics, TheSummaryNamesTheBackgroundActivity)
{
    PollDiagnostics diagnostics;
    juce::StringArray lines;
    diagnostics.tick (1.0, {}, lines);
    diagnostics.tick (10001.0, { true, false, true }, lines);
    // The single 10000 ms step counts as a gap too, so the summary is the second line.
    ASSERT_EQ (lines.size(), 2);
    EXPECT_TRUE (lines[1].endsWith ("scanning=1 backfill=0 drag=1")) << lines[1];
}

TEST (PollDiagnostics, TheTempoLineNeedsAMoveOfMoreThanOneHundredth)
{
    PollDiagnostics diagnostics;
    EXPECT_EQ (diagnostics.noteHostTempo (0.0), juce::String());
    EXPECT_EQ (diagnostics.noteHostTempo (120.0), juce::String());
    EXPECT_EQ (diagnostics.noteHostTempo (120.005), juce::String());
    EXPECT_EQ (diagnostics.noteHostTempo (121.0), "DAW tempo changed: 120.00 -> 121.00 BPM");
    EXPECT_EQ (diagnostics.noteHostTempo (121.0), juce::String());
}
