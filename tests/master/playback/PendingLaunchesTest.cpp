// Launch positions on the grid's timeline and the per-row records of launches that
// wait: arming, promotion, the other clock domain and withdrawal by a second press.
#include "master/playback/GridLaunchTypes.h"
#include "master/playback/PendingLaunches.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/master/playback/GridTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using quillo::master::HostTimeline;
using Kind = QuilloMasterProcessor::PendingLaunchKind;

// Builds a running timeline with a position and a time signature. The cases that need less switch
// a flag off afterwards and leave the other values filled in, which shows that the flags decide
// and not the numbers.
HostTimeline timelineAt (double ppq, double blockPpq, int numerator, int denominator, bool hasBar, double barStart)
{
    HostTimeline t;
    t.isPlaying = true;
    t.hasPpq = true;
    t.ppq = ppq;
    t.blockPpq = blockPpq;
    t.hasTimeSignature = true;
    t.numerator = numerator;
    t.denominator = denominator;
    t.hasBarStart = hasBar;
    t.barStartPpq = barStart;
    return t;
}

// The launch is the first grid line strictly after the position plus two block lengths. 3.95 +
// 0.04 = 3.99 still reaches the beat at 4.0, while 3.97 + 0.04 = 4.01 has missed it and goes to
// 5.0. A result of 0.0 means that there is no line to wait for and the launch happens at once.
TEST (LaunchPpq, FirstGridLineAfterTwoBlocksOfMargin)
{
    constexpr int bar = 0, beat = 1, song = 2;
    struct Case
    {
        const char* what;
        int quantization;
        HostTimeline timeline;
        double expected;
    };
    auto noSignature = timelineAt (0.5, 0.0, 4, 4, false, 0.0);
    noSignature.hasTimeSignature = false;
    auto stopped = timelineAt (3.0, 0.02, 4, 4, true, 0.0);
    stopped.isPlaying = false;
    auto noPosition = timelineAt (3.0, 0.02, 4, 4, true, 0.0);
    noPosition.hasPpq = false;
    // Bars are counted from the host's bar start, or from 0 without one: 7.9 + 0.1 lands on the
    // line at 8.0, so the bar after it, 12.0, is taken. In 3/4 the lines are 3 quarters apart, so
    // 10.0 leads to 12.0. A beat is 4 / denominator quarters long: 0.5 in 6/8, and 4.0 when a
    // denominator of 0 is counted as 1.
    const Case cases[] = {
        { "4/4 bar with the host's bar start", bar, timelineAt (7.9, 0.05, 4, 4, true, 4.0), 12.0 },
        { "song is bar", song, timelineAt (7.9, 0.05, 4, 4, true, 4.0), 12.0 },
        { "beat just before a line", beat, timelineAt (3.95, 0.02, 4, 4, true, 0.0), 4.0 },
        { "beat inside the margin skips a line", beat, timelineAt (3.97, 0.02, 4, 4, true, 0.0), 5.0 },
        { "exactly on a line goes to the next", beat, timelineAt (4.0, 0.0, 4, 4, true, 4.0), 5.0 },
        { "3/4 bar without a bar start", bar, timelineAt (10.0, 0.0, 3, 4, false, 0.0), 12.0 },
        { "6/8 beat grid of half a quarter from 0", beat, timelineAt (1.1, 0.0, 6, 8, true, 0.0), 1.5 },
        { "denominator 0 counts as 1", beat, timelineAt (1.0, 0.0, 4, 0, true, 0.0), 4.0 },
        { "no time signature, bar of 4", bar, noSignature, 4.0 },
        { "no time signature, beat of 1", beat, noSignature, 1.0 },
        { "numerator 0: no grid, at once", bar, timelineAt (3.0, 0.0, 0, 4, true, 0.0), 0.0 },
        { "timeline not running", beat, stopped, 0.0 },
        { "no position", beat, noPosition, 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (quillo::master::launchPpqOnTimeline (c.quantization, c.timeline), c.expected, 1e-9) << c.what;
}

TEST (PendingLaunches, ZeroBeforeTheFirstBlockThenAGridLineOfTheInternalClock)
{
    quillo::test::GridRig rig;
    // Before any block there is no timeline to measure on, so the launch position is 0.0, meaning
    // at once.
    EXPECT_EQ (rig.processor->computeLaunchPpq(), 0.0);
    // Thirty blocks of 0.02 quarters bring the clock to about 0.6 at the default 120 bpm, so the
    // launch has to lie ahead on a whole beat.
    rig.renderBlocks (30, false); // no play head: the internal clock runs
    const double launch = rig.processor->computeLaunchPpq();
    EXPECT_GT (launch, 0.0);
    EXPECT_EQ (launch, std::floor (launch)) << "beats of the internal clock";
}

TEST (PendingLaunches, ReArmingKeepsTheFirstBaselineAndPromotionIsAtTheLaunchPosition)
{
    quillo::test::GridRig rig;
    rig.putCell (0, 0);
    rig.processor->publishForRow (0);
    // Remembers which snapshot was published before the arming. The record has to keep this one as
    // its baseline, since a withdrawal goes back to it.
    const auto firstId = rig.published (0).snapshotId;

    // A column launch has no row of its own and passes -1; the four flags choose the rows that get
    // a record, here just row 0.
    rig.processor->armPendingLaunch (Kind::Column, -1, 2, 16.0, { true, false, false, false });
    rig.processor->publishForRow (0);
    // Unless the id changed between the two armings, the baseline check below could not tell the
    // first snapshot from the second.
    ASSERT_NE (rig.published (0).snapshotId, firstId);
    // Arming again replaces the target column but not the baseline. Taking a new baseline here
    // would make a withdrawal return to the state of the first, never sounded launch.
    rig.processor->armPendingLaunch (Kind::Column, -1, 3, 16.0, { true, false, false, false });
    EXPECT_TRUE (rig.record (0).armed);
    EXPECT_EQ (rig.record (0).column, 3);
    EXPECT_EQ (rig.record (0).baseline.snapshotId, firstId) << "the baseline of the first arming stays";

    // Promotion is due from the launch position onwards, that position included: 15.999 leaves the
    // record armed and 16.0 clears it.
    rig.processor->promoteDuePendingScopeLocked (15.999);
    EXPECT_TRUE (rig.record (0).armed);
    rig.processor->promoteDuePendingScopeLocked (16.0);
    EXPECT_FALSE (rig.record (0).armed);
}

TEST (PendingLaunches, ARecordOfTheOtherClockDomainIsDroppedUnpublished)
{
    quillo::test::GridRig rig;
    rig.putCell (1, 0);
    rig.processor->publishForRow (1);
    // No block has run with a host yet, so the position 64.0 is counted on the internal clock and
    // the record is marked that way.
    rig.processor->armPendingLaunch (Kind::Cell, 1, 0, 64.0, { false, true, false, false });
    ASSERT_TRUE (rig.record (1).armed);
    ASSERT_TRUE (rig.record (1).internalClock);
    const auto publishedId = rig.published (1).snapshotId;

    rig.head.playing = true;
    rig.renderBlocks (2); // the grid moves onto the host's clock
    // Position 0.0 is far before 64.0, so the launch is not due. The record can go only because
    // its position belongs to a clock the grid no longer follows.
    rig.processor->promoteDuePendingScopeLocked (0.0);
    EXPECT_FALSE (rig.record (1).armed);
    EXPECT_EQ (rig.published (1).snapshotId, publishedId) << "nothing republished";
}

TEST (PendingLaunches, ASecondPressWithdrawsTheLaunchAndTheRowsItSilenced)
{
    quillo::test::GridRig rig;
    rig.putCell (0, 0);
    rig.putCell (0, 1);
    rig.putCell (2, 0);
    rig.head.playing = true;
    // The host stands at 0.2 after ten blocks, so the launch lies ahead and can still be withdrawn
    // by the second press.
    rig.renderBlocks (10);

    rig.playCell (0, 0);
    ASSERT_TRUE (rig.record (0).armed);
    ASSERT_EQ (rig.record (0).kind, Kind::Cell);
    // A fresh cell launch also arms the other rows, empty ones included, with kind None and column
    // -1. These records carry the silence that begins at the launch, and each keeps a baseline to
    // return to.
    for (int row : { 1, 2, 3 })
    {
        EXPECT_TRUE (rig.record (row).armed);
        EXPECT_EQ (rig.record (row).kind, Kind::None);
        EXPECT_EQ (rig.record (row).column, -1);
    }
    // A withdrawal needs the same kind, row and column as the waiting launch. Cell (0, 1) is
    // filled but not the one waiting, so the call refuses and the records stay armed for the next
    // press.
    EXPECT_FALSE (rig.processor->cancelPendingLaunchIfSame (Kind::Cell, 0, 1, 0.0)) << "another cell of the row";
    // A row outside the grid is answered with false and must not be used as an index.
    EXPECT_FALSE (rig.processor->cancelPendingLaunchIfSame (Kind::Cell, 7, 0, 0.0));

    const quillo::test::ScopedLogCapture log;
    // The second press goes through the same entry point as the first. It finds its own launch
    // still waiting and takes it back instead of arming it again.
    rig.playCell (0, 0);
    // All four rows are checked, because the withdrawal must also release the rows that were only
    // going to fall silent. A launch position of -1.0 means that the published snapshot waits for
    // nothing.
    for (int row = 0; row < 4; ++row)
    {
        EXPECT_FALSE (rig.record (row).armed) << row;
        EXPECT_EQ (rig.published (row).launchPpq, -1.0) << row;
    }
    EXPECT_TRUE (log.anyContains ("cancelPendingLaunchIfSame: cancelled kind=1 row=0 col=0 (toggle-off / re-press before launch)"
                               " -> republish pre-arm baseline"));
    EXPECT_EQ (rig.processor->getGridLaunchScope().kind, 0) << "nothing sounds any more";
}

TEST (PendingLaunches, TheAudioThreadsResetRequestWithdrawsEveryLaunch)
{
    quillo::test::GridRig rig;
    rig.putCell (3, 2);
    rig.head.playing = true;
    rig.renderBlocks (10);
    rig.processor->computeLaunchPpq(); // takes the request prepare raised
    rig.processor->playStackColumn (2);
    ASSERT_TRUE (rig.record (3).armed);

    rig.head.playing = false; // the host stopped after playing
    // The audio thread only raises a request when it sees the transport stop. The records are
    // cleared by the next computeLaunchPpq call, so both steps are needed before the check.
    rig.renderBlocks (1);
    rig.processor->computeLaunchPpq();
    EXPECT_FALSE (rig.record (3).armed);
    EXPECT_EQ (rig.published (3).launchPpq, -1.0);
}
} // namespace

namespace
{
TEST (PendingLaunches, AHostWithoutAPositionOrWithDenominatorZeroStillGivesAFiniteLaunch)
{
    struct Case
    {
        const char* what;
        bool reportsPosition;
        bool reportsPpq;
        bool reportsSignature;
        int denominator;
    };
    // The first case leaves reportsPpq true although no position reaches the processor, because
    // the internal clock then supplies one and a real grid line is expected. The last case has a
    // playing host without a quarter-note position, so nothing can be measured and the launch is
    // at once.
    const Case cases[] = {
        { "no position at all: the internal clock", false, true, true, 4 },
        { "denominator 0", true, true, true, 0 },
        { "no time signature", true, true, false, 4 },
        { "playing without a position: at once", true, false, true, 4 },
    };
    for (const auto& c : cases)
    {
        quillo::test::GridRig rig;
        rig.head.playing = true;
        rig.head.reportsPosition = c.reportsPosition;
        rig.head.reportsPpq = c.reportsPpq;
        rig.head.reportsTimeSignature = c.reportsSignature;
        rig.head.denominator = c.denominator;
        // Twelve blocks move the transport to 0.24 quarters, so a launch on a line is clearly
        // above 0.0 and differs from one at once.
        rig.renderBlocks (12);
        const double launch = rig.processor->computeLaunchPpq();
        // Dividing by a denominator of 0 would give an infinite beat length, and a launch at
        // infinity would wait for ever.
        EXPECT_TRUE (std::isfinite (launch)) << c.what;
        if (c.reportsPpq)
            EXPECT_GT (launch, 0.0) << c.what;
        else
            EXPECT_EQ (launch, 0.0) << c.what;
    }
}
} // namespace
