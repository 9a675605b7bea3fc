// The Doruvu's block clock: tempo fallbacks, restarts of the host transport and the
// internal clock that drives the grid while the host is stopped.
#include "master/playback/BlockClock.h"

#include <gtest/gtest.h>

namespace
{
using quillo::master::BlockClock;

juce::AudioPlayHead::PositionInfo host (double ppq, bool playing, double bpm = 0.0)
{
    juce::AudioPlayHead::PositionInfo p;
    p.setPpqPosition (ppq);
    p.setIsPlaying (playing);
    if (bpm > 0.0)
        p.setBpm (bpm);
    return p;
}

TEST (BlockClockTest, TempoComesFromTheHostThenItsLastTempoThen120)
{
    BlockClock clock;
    clock.reset();
    clock.begin (nullptr, 480, 48000.0, {});
    EXPECT_DOUBLE_EQ (clock.tempo(), 120.0);
    const auto withTempo = host (0.0, true, 90.0);
    clock.begin (&withTempo, 480, 48000.0, {});
    EXPECT_DOUBLE_EQ (clock.tempo(), 90.0);
    const auto tempoZero = host (0.0, true, 0.0);
    clock.begin (&tempoZero, 480, 48000.0, {});
    EXPECT_DOUBLE_EQ (clock.tempo(), 90.0);
    clock.begin (nullptr, 480, 48000.0, {});
    EXPECT_DOUBLE_EQ (clock.tempo(), 90.0);
}

TEST (BlockClockTest, StopAndJumpBackRaiseTransportRestarted)
{
    struct Step
    {
        double ppq;
        bool playing;
        bool restarted;
    };
    const Step steps[] = {
        { 0.0, true, false },
        { 1.0, true, false },
        { 0.9999995, true, false }, // within the tolerance
        { 0.5, true, true },        // a loop jump back
        { 0.6, true, false },
        { 0.6, false, true },       // the first stopped block
        { 0.6, false, false },
    };
    BlockClock clock;
    clock.reset();
    clock.transportRestarted = false;
    for (const auto& s : steps)
    {
        const auto position = host (s.ppq, s.playing, 120.0);
        clock.begin (&position, 480, 48000.0, {});
        EXPECT_EQ (clock.transportRestarted.exchange (false), s.restarted) << s.ppq << (s.playing ? " playing" : " stopped");
        EXPECT_EQ (clock.gridOnInternalClock(), ! s.playing);
    }
}

TEST (BlockClockTest, InternalClockAdvancesWithoutAPlayHeadAndRestartsOnRequest)
{
    BlockClock clock;
    clock.reset();
    for (int i = 0; i < 10; ++i)
    {
        clock.begin (nullptr, 480, 48000.0, {});
        clock.advanceInternal (480, 48000.0);
    }
    EXPECT_NEAR (clock.internalClockPpq(), 10 * 120.0 / 60.0 * 480.0 / 48000.0, 1e-12);
    clock.internalClockResetRequested = true;
    clock.begin (nullptr, 480, 48000.0, {});
    clock.publishTimeline();
    EXPECT_TRUE (clock.internalClockWasReset());
    EXPECT_DOUBLE_EQ (clock.clockPpq.load(), 0.0);

    // A zero sample rate does not move it.
    clock.advanceInternal (480, 0.0);
    EXPECT_DOUBLE_EQ (clock.internalClockPpq(), 0.0);
}

// The message thread sees a block's timeline only once it is published, after the
// block's audition: until then it reads the one before.
TEST (BlockClockTest, TheTimelineReachesTheMessageThreadWhenPublished)
{
    BlockClock clock;
    clock.reset();
    const auto first = host (8.0, true, 120.0);
    clock.begin (&first, 480, 48000.0, {});
    clock.publishTimeline();
    ASSERT_DOUBLE_EQ (clock.newestTimeline().ppq, 8.0);

    const auto second = host (9.0, true, 120.0);
    clock.begin (&second, 480, 48000.0, {});
    EXPECT_DOUBLE_EQ (clock.clockPpq.load(), 8.0);
    EXPECT_DOUBLE_EQ (clock.newestTimeline().ppq, 8.0);
    clock.publishTimeline();
    EXPECT_DOUBLE_EQ (clock.clockPpq.load(), 9.0);
    EXPECT_DOUBLE_EQ (clock.newestTimeline().ppq, 9.0);
}
} // namespace
