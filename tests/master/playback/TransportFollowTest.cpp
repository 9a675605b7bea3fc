// Transport follow driven tick by tick with an injected clock: the 0.25 s edges,
// the settings notes, what a DAW start starts, and the stack takeover onto the
// host clock or its drop.
#include "app/settings/QuilloSettings.h"
#include "master/playback/TransportFollow.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/master/playback/GridTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Target = QuilloMasterProcessor::AutoFollowTarget;

// A grid rig with a clock the test sets by hand. The clock function holds a pointer to this
// object, so a FollowRig must stay where it was built and is passed by reference only. The count
// and the seconds start at zero and are handed to every tick.
struct FollowRig
{
    explicit FollowRig (bool sync = true, bool autoFollow = true) : rig (sync, autoFollow)
    {
        rig.processor->getTransportFollow().millisecondCounter = [this] { return nowMs; };
        rig.processor->setAutoFollowTarget (Target::MidiStack);
    }

    // Blocks first (unless the host stopped calling), then one tick `ms` later.
    void tick (double ms, bool renderFirst = true, bool withHost = true)
    {
        // Rendering is how the processor gets to see the play head, so a change to `head.playing`
        // takes effect only with the blocks of the next tick. Skipping them is how a test plays a
        // host that has stopped calling.
        if (renderFirst)
            rig.renderBlocks (4, withHost);
        // The tick reads the time through the injected function, so the new time has to be in
        // place before the call.
        nowMs = ms;
        rig.processor->transportFollowTick (blockCount, changeSeconds);
    }

    quillo::test::GridRig rig;
    double nowMs = 1000.0;
    uint32_t blockCount = 0;
    double changeSeconds = 0.0;
};

const char* const stopLine = "Stopped playback (DAW stopped)";

TEST (TransportFollow, AStopAndStartWithinAQuarterSecondDoNothing)
{
    // The stop is seen at 1100 ms and the start at 1200 ms, only 100 ms apart, so neither may pass
    // as a transition of its own.
    FollowRig f;
    f.rig.putCell (0, 0);
    f.rig.head.playing = true;
    const quillo::test::ScopedLogCapture log;
    f.tick (1000.0);
    EXPECT_TRUE (log.anyContains ("Started playback (DAW started)"));
    EXPECT_TRUE (log.anyContains ("[REC-DIAG][FOLLOW] transition=START raw=1 local=0 action=start target=midistack"));

    f.rig.head.playing = false;
    f.tick (1100.0);
    f.rig.head.playing = true;
    f.tick (1200.0);
    // By now 400 ms have passed since the stop was seen. If the return to playing had not
    // cancelled it, the stop would go through at this tick.
    f.tick (1500.0);
    EXPECT_FALSE (log.anyContains (stopLine));
    EXPECT_EQ (log.countContaining ("transition=START"), 1);
}

TEST (TransportFollow, AHostThatStopsCallingBlocksCountsAsStopped)
{
    FollowRig f;
    f.rig.putCell (1, 0);
    f.rig.head.playing = true;
    f.tick (1000.0);
    // Something has to be launched first, or the kind 0 at the end would prove nothing.
    ASSERT_NE (f.rig.processor->getGridLaunchScope().kind, 0);
    const quillo::test::ScopedLogCapture log;
    f.tick (1200.0, false); // no block for 0.2 s: still playing
    f.tick (1300.0, false); // 0.3 s: stopped, the debounce starts
    EXPECT_FALSE (log.anyContains (stopLine));
    // 260 ms after the tick that first counted as stopped, so the 250 ms debounce has run out. The
    // play head says "playing" throughout; only the missing blocks make this a stop.
    f.tick (1560.0, false);
    EXPECT_TRUE (log.anyContains ("transition=STOP raw=0"));
    EXPECT_TRUE (log.anyContains (stopLine));
    EXPECT_EQ (f.rig.processor->getGridLaunchScope().kind, 0);
}

TEST (TransportFollow, OneSettingOffExplainsWhyNothingStarts)
{
    struct Case
    {
        bool sync, autoFollow;
        const char* line;
    };
    // Each case turns off one setting and leaves the other on, so each line can be tied to its own
    // switch.
    const Case cases[] = {
        { true, false, "DAW started but auto-follow disabled in settings" },
        { false, true, "DAW started but 'Sync to DAW' master toggle is OFF" },
    };
    for (const auto& c : cases)
    {
        FollowRig f (c.sync, c.autoFollow);
        f.rig.putCell (0, 0);
        f.rig.head.playing = true;
        const quillo::test::ScopedLogCapture log;
        f.tick (1000.0);
        // The prefix is taken from the processor and only its start and end are pinned. The full
        // line is then the prefix plus the reason.
        const auto prefix = f.rig.processor->autoFollowLogPrefix();
        EXPECT_TRUE (prefix.startsWith ("Auto-follow[") && prefix.endsWith ("]: "));
        EXPECT_TRUE (log.anyContains (prefix + c.line)) << c.line;
        EXPECT_TRUE (log.anyContains ("action=none"));
        EXPECT_EQ (f.rig.processor->getGridLaunchScope().kind, 0);
    }
}

TEST (TransportFollow, ADawStartCommitsAPreArmedSceneElsePlaysTheGridElseSaysSo)
{
    {
        FollowRig f;
        f.rig.putCell (0, 0);
        // The scene is set by hand, with row 0 alone taking part, and without going through the
        // arming code. This checks the commit by itself; the next test goes the whole way.
        f.rig.processor->getTransportFollow().preArmedScene = { true, false, false, false };
        f.rig.head.playing = true;
        const quillo::test::ScopedLogCapture log;
        f.tick (1000.0);
        EXPECT_TRUE (log.anyContains ("Committed pre-armed MidiStack scene (DAW started)"));
        // Kind 3 is the scope a committed scene leaves behind.
        EXPECT_EQ (f.rig.processor->getGridLaunchScope().kind, 3);
        EXPECT_FALSE (log.anyContains ("playStackAll participating=")) << "not launched again";
    }
    {
        FollowRig f;
        // No cell is filled, so there is neither an armed scene nor a grid to play.
        f.rig.head.playing = true;
        const quillo::test::ScopedLogCapture log;
        f.tick (1000.0);
        EXPECT_TRUE (log.anyContains (f.rig.processor->autoFollowLogPrefix() + "nothing to start"));
    }
    {
        FollowRig f;
        f.rig.putCell (0, 0);
        // Replaces the MidiStack target that the rig's constructor set. The grid has a cell it
        // could play, so only the target keeps it from starting.
        f.rig.processor->setAutoFollowTarget (Target::Browser);
        f.rig.head.playing = true;
        const quillo::test::ScopedLogCapture log;
        f.tick (1000.0);
        EXPECT_TRUE (log.anyContains ("nothing to start")) << "the processor never starts the grid for the browser";
        EXPECT_TRUE (log.anyContains ("target=browser"));
    }
}

// The scene armed for the DAW's start waits silent: it is not something that already
// plays, so the start commits it.
TEST (TransportFollow, TheSceneArmedForTheDawStartIsCommittedWhenItStarts)
{
    FollowRig f;
    f.rig.putCell (0, 0);
    // This has to come before arming, which needs a host position and a host that is not playing.
    f.tick (500.0); // the host play head is seen, stopped
    f.rig.processor->refreshTransportStartArm();
    ASSERT_TRUE (f.rig.processor->getRowPublisher().rowTransportArmed (0));

    f.rig.head.playing = true;
    const quillo::test::ScopedLogCapture log;
    f.tick (1000.0);
    EXPECT_TRUE (log.anyContains ("[REC-DIAG][FOLLOW] transition=START raw=1 local=0 action=start"));
    EXPECT_TRUE (log.anyContains ("Committed pre-armed MidiStack scene (DAW started)"));
    EXPECT_EQ (f.rig.processor->getGridLaunchScope().kind, 3);
}

// A grid playing on the internal clock when the DAW starts.
FollowRig& playOnInternalClock (FollowRig& f)
{
    f.rig.putCell (0, 0);
    f.rig.putCell (2, 0);
    // Blocks without a host put the grid on its internal clock before the launch. The blocks after
    // playStackAll let the rows really play, so there is something to take over.
    f.rig.renderBlocks (10, false);
    f.rig.processor->playStackAll();
    f.rig.renderBlocks (10, false);
    return f;
}

TEST (TransportFollow, ATakeoverRelaunchesThePlayingRowsOnTheHostClock)
{
    FollowRig f;
    // The launch comes before the log capture starts, so its own log lines cannot spoil the check
    // that playStackAll was not run again.
    playOnInternalClock (f);
    const quillo::test::ScopedLogCapture log;
    f.rig.head.playing = true;
    f.tick (1000.0);
    EXPECT_TRUE (log.anyContains ("[StackTakeover] scope=All rows=2 launchPpq=1.000 out="));
    EXPECT_FALSE (log.anyContains ("playStackAll participating=")) << "the rows are taken over, not restarted";
    // Both playing rows must get the same launch point, beat 1 of the host, so they stay together
    // after the change of clock.
    for (int row : { 0, 2 })
    {
        EXPECT_EQ (f.rig.published (row).launchPpq, 1.0);
        EXPECT_EQ (f.rig.published (row).launchOnHost, 1);
        EXPECT_TRUE (f.rig.record (row).armed);
    }
}

TEST (TransportFollow, ATakeoverIsDroppedWhenTheUserLaunchesOrTheHostClockNeverComes)
{
    {
        FollowRig f;
        playOnInternalClock (f);
        f.rig.head.playing = true;
        f.rig.head.reportsPpq = false; // playing without a position: no launch point yet
        const quillo::test::ScopedLogCapture log;
        f.tick (1000.0);
        ASSERT_TRUE (f.rig.processor->getTransportFollow().takeoverPending());
        // A launch by hand while the takeover still waits. The next tick finds it and drops the
        // takeover, so the user's launch is not replaced later.
        f.rig.playCell (2, 0);
        f.tick (1100.0);
        EXPECT_TRUE (log.anyContains ("[StackTakeover] dropped: user took over by hand"));
        EXPECT_FALSE (f.rig.processor->getTransportFollow().takeoverPending());
    }
    {
        FollowRig f;
        playOnInternalClock (f);
        f.rig.head.playing = true;
        f.rig.head.reportsPpq = false;
        const quillo::test::ScopedLogCapture log;
        f.tick (1000.0);
        // One second of waiting is still allowed. The tick at 3001 ms comes 2001 ms after the
        // start and is past the limit.
        f.tick (2000.0);
        EXPECT_TRUE (f.rig.processor->getTransportFollow().takeoverPending());
        f.tick (3001.0);
        EXPECT_TRUE (log.anyContains ("[StackTakeover] dropped: timed out waiting for the host clock"));
    }
}

TEST (TransportFollow, DiscardingWithoutATakeoverLogsNothing)
{
    // No start was seen, so nothing is pending. The discard must then stay silent, as a log line
    // would report a takeover that never was.
    FollowRig f;
    const quillo::test::ScopedLogCapture log;
    f.rig.processor->discardStackTakeover ("DAW stopped again");
    EXPECT_FALSE (log.anyContains ("[StackTakeover]"));
}
} // namespace
