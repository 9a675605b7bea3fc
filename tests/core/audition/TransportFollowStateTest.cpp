/*
 * Runs tables of timed transport readings through TransportFollowState and checks each decision. A
 * start is believed at once, a stop only after the raw flag has been off for 0.25 s. One state
 * lives through all steps of a run, so a row depends on the rows before it. Starts and stops are
 * reported as transitions whatever the switches say, but they lead to an action only with sync and
 * follow both on.
 */
#include "core/audition/TransportFollowState.h"

#include <gtest/gtest.h>

namespace
{
struct Step
{
    bool raw;
    double now;
    bool sync;
    bool follow;
    bool somethingPlays;
    // Action and transition use the same numbers in these tables: 0 for nothing, 1 for a start, 2
    // for a stop. They differ when a start or stop is seen but not acted on, or when an action
    // comes without a fresh transition.
    int action;
    int transition;
    // Tells why a start or stop led to no action: 1 for follow off, 2 for sync off, 3 for a grid
    // that already plays. With both switches off it stays 0.
    int reason;
    bool playing;
};

void run (const char* name, const std::vector<Step>& steps)
{
    TransportFollowState state;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const auto& s = steps[i];
        const auto d = state.update (s.raw, s.now, s.sync, s.follow, s.somethingPlays);
        EXPECT_EQ (d.action, s.action) << name << " step " << i;
        EXPECT_EQ (d.transition, s.transition) << name << " step " << i;
        EXPECT_EQ (d.reason, s.reason) << name << " step " << i;
        EXPECT_EQ (d.playing, s.playing) << name << " step " << i;
    }
}
} // namespace

TEST (TransportFollowState, DebounceTable)
{
    // The flag is back after 0.2 s, so the state never leaves playing and the return isn't
    // reported as a second start.
    run ("a drop-out of 0.2 s is no stop", { { true, 9.8, true, true, false, 1, 1, 0, true },
                                            { false, 10.0, true, true, true, 0, 0, 0, true },
                                            { false, 10.1, true, true, true, 0, 0, 0, true },
                                            { true, 10.2, true, true, true, 0, 0, 0, true } });
    // The row at 10.4 shows that a stop is reported once and not again while the flag stays off.
    run ("off from 10.0 is a stop at 10.3", { { true, 9.9, true, true, false, 1, 1, 0, true },
                                             { false, 10.0, true, true, true, 0, 0, 0, true },
                                             { false, 10.3, true, true, true, 2, 2, 0, false },
                                             { false, 10.4, true, true, false, 0, 0, 0, false } });
    // The limit itself counts: 0.24 s is no stop, 0.25 s is. 1.0 and 1.25 are exact in binary, so
    // rounding can't blur the comparison.
    run ("0.25 s is a stop", { { true, 0.0, true, true, false, 1, 1, 0, true },
                              { false, 1.0, true, true, true, 0, 0, 0, true },
                              { false, 1.24, true, true, true, 0, 0, 0, true },
                              { false, 1.25, true, true, true, 2, 2, 0, false } });
}

TEST (TransportFollowState, ReasonsTable)
{
    run ("started, follow off", { { true, 0.0, true, false, false, 0, 1, 1, true } });
    run ("started, sync off", { { true, 0.0, false, true, false, 0, 1, 2, true } });
    run ("started, both off", { { true, 0.0, false, false, false, 0, 1, 0, true } });
    run ("started while the grid plays", { { true, 0.0, true, true, true, 0, 1, 3, true } });
    // A stop counts from the raw flag's change: off at 1.0, believed at 1.3.
    run ("stopped, follow off", { { true, 0.0, true, false, false, 0, 1, 1, true },
                                  { false, 1.0, true, false, false, 0, 0, 0, true },
                                  { false, 1.3, true, false, false, 0, 2, 1, false } });
    run ("stopped, sync off", { { true, 0.0, false, true, false, 0, 1, 2, true },
                                { false, 1.0, false, true, false, 0, 0, 0, true },
                                { false, 1.3, false, true, false, 0, 2, 2, false } });
    run ("stopped, both on", { { true, 0.0, true, true, false, 1, 1, 0, true },
                               { false, 1.0, true, true, true, 0, 0, 0, true },
                               { false, 1.3, true, true, true, 2, 2, 0, false } });
}

TEST (TransportFollowState, SwitchingBothOnWhileTheHostPlays)
{
    // The host started while both switches were off. Turning them on gives the start action
    // without a transition, and the third row shows that it isn't repeated.
    run ("nothing else plays", { { true, 0.0, false, false, false, 0, 1, 0, true },
                                { true, 0.1, true, true, false, 1, 0, 0, true },
                                { true, 0.2, true, true, false, 0, 0, 0, true } });
    run ("the grid plays", { { true, 0.0, true, false, false, 0, 1, 1, true }, { true, 0.1, true, true, true, 0, 0, 3, true } });
}

TEST (TransportFollowState, ResetForgetsEverything)
{
    TransportFollowState state;
    state.update (true, 1.0, true, true, false);
    state.reset();
    EXPECT_FALSE (state.lastRaw || state.debouncedPlaying || state.latchedPlaying || state.lastSyncAndFollow);
    EXPECT_EQ (state.lastChangeSeconds, 0.0);
    // The start before the reset is forgotten, so a flag that is off now is no stop.
    const auto d = state.update (false, 2.0, true, true, false);
    EXPECT_EQ (d.action, 0);
    EXPECT_EQ (d.transition, 0);
    EXPECT_FALSE (d.playing);

    // The flag goes off at 3.1, so the 0.25 s are up at 3.35 and only the last call returns false.
    EXPECT_TRUE (state.updateDebouncedPlaying (true, 3.0));
    EXPECT_TRUE (state.updateDebouncedPlaying (false, 3.1));
    EXPECT_FALSE (state.updateDebouncedPlaying (false, 3.35));
    EXPECT_FALSE (state.latchedPlaying) << "the debounce alone reports nothing";
}
