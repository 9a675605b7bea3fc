// Stack follow on a playing grid: the 33 ms tick run by hand between blocks of a
// scripted host, round robin and random cells, the launch lead, a host loop back
// and a row the user stopped.
#include "core/stack/MidiStackModel.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/master/playback/GridTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Kind = QuilloMasterProcessor::PendingLaunchKind;

// Sets mode and period in the stack model, then switches follow on in the processor. Each test
// calls it before launching anything, so the first launch already happens under follow.
void followWith (quillo::test::GridRig& rig, StackFollow::Mode mode, int periodBars)
{
    rig.processor->getStackModel().setFollowMode (mode);
    rig.processor->getStackModel().setFollowPeriodBars (periodBars);
    rig.processor->setStackFollowEnabled (true);
}

// Blocks and follow ticks (one every three blocks, about 30 ms) until the host reaches `ppq`.
void playUntil (quillo::test::GridRig& rig, double ppq)
{
    // Ends only if the host position moves, so a test must set the host playing first. The
    // position is checked after every third block and can overshoot a little; the targets
    // therefore stay clear of the bar boundaries, such as 5.3 for the step at 5.0.
    while (rig.head.ppqPosition < ppq)
    {
        rig.renderBlocks (3);
        rig.processor->stackFollowTick();
    }
}

TEST (StackFollow, RoundRobinAlternatesTheOccupiedColumnsAndSilencedRowsComeBack)
{
    quillo::test::GridRig rig;
    // Row 0 has cells in columns 0 and 2, row 1 only in column 0. The round therefore goes 0, 2,
    // 0, and row 1 has nothing to play on every other step.
    rig.putCell (0, 0);
    rig.putCell (0, 2);
    rig.putCell (1, 0);
    followWith (rig, StackFollow::Mode::RoundRobin, 1);
    rig.head.playing = true;
    rig.renderBlocks (10);
    rig.processor->playStackColumn (0); // at 1.0; follow periods of a bar from there
    // Starts after the launch, so the lines checked below belong to the follow steps.
    const quillo::test::ScopedLogCapture log;

    playUntil (rig, 5.3);
    EXPECT_EQ (rig.published (0).cellKey, CellSnapshot::keyOf (0, 2));
    EXPECT_EQ (rig.published (1).noteCount, 0) << "no cell in column 2: silenced at the boundary";
    EXPECT_EQ (rig.published (1).launchPpq, 5.0);
    EXPECT_TRUE (log.anyContains ("[StackFollow] step boundary=5.000"));
    // One target per row: row 0 goes to column 2, row 1 is silenced, and rows 2 and 3 have no
    // cells.
    EXPECT_TRUE (log.anyContains ("targets=2,s,-1,-1 internal=0"));

    // The second step falls one 4/4 bar after the first: 5.0 + 4.0 = 9.0.
    playUntil (rig, 9.3);
    EXPECT_EQ (rig.published (0).cellKey, CellSnapshot::keyOf (0, 0));
    EXPECT_EQ (rig.published (1).cellKey, CellSnapshot::keyOf (1, 0)) << "back with its column";
    EXPECT_GT (rig.published (1).noteCount, 0);
    EXPECT_EQ (rig.published (1).launchPpq, 9.0);

    const auto view = rig.processor->getStackFollowView();
    EXPECT_TRUE (view.active);
    EXPECT_FALSE (view.locked);
}

TEST (StackFollow, RandomCellsKeepOneChoicePerPeriod)
{
    quillo::test::GridRig rig;
    for (int column : { 0, 1, 3 })
        rig.putCell (2, column);
    followWith (rig, StackFollow::Mode::Random, 2);
    int picks = 0;
    // Replaces the random choice with a fixed one. Column 0 is live, so the candidates are columns
    // 1 and 3, and returning index 1 means column 3.
    rig.processor->getStackFollow().randomPick = [&] (int count) {
        ++picks;
        EXPECT_EQ (count, 2) << "the two cells other than the live one";
        return 1;
    };
    rig.head.playing = true;
    rig.renderBlocks (10);
    rig.playCell (2, 0); // at 1.0; periods of two bars
    // The boundary is at 1.0 + 2 * 4 = 9.0. A full beat before it the choice has already been
    // made, and later ticks must reuse it instead of drawing again.
    playUntil (rig, 8.0);
    EXPECT_EQ (picks, 1) << "many ticks, one choice";
    playUntil (rig, 9.3);
    EXPECT_EQ (rig.published (2).cellKey, CellSnapshot::keyOf (2, 3)) << "the second candidate";
}

TEST (StackFollow, TheStepIsLaunchedWithinTheLeadOfItsBoundary)
{
    // 4/16: a beat of a quarter of a quarter note, so the 150 ms lead shows.
    struct Case
    {
        // The lead is 150 ms expressed in quarter notes: 0.15 * 120 / 60 = 0.3, and at 300 bpm
        // 0.75. Two tempos show that it is measured in time and not in beats.
        double bpm;
        double lead;
    };
    for (const auto c : { Case { 120.0, 0.3 }, Case { 300.0, 0.75 } })
    {
        quillo::test::GridRig rig;
        rig.head.numerator = 4;
        rig.head.denominator = 16;
        rig.head.bpm = c.bpm;
        rig.putCell (0, 0);
        rig.putCell (0, 1);
        followWith (rig, StackFollow::Mode::RoundRobin, 4); // 4 bars of one quarter note
        rig.head.playing = true;
        rig.renderBlocks (2);
        rig.processor->playStackColumn (0);
        rig.head.jumpTo (0.5);
        rig.renderBlocks (1);
        rig.processor->stackFollowTick(); // anchors; the launch at 0.25 has passed

        const double boundary = 4.25; // the launch at 0.25 plus four one-quarter bars
        // Stops just outside the lead, then just inside it. At 120 bpm that is 3.90, where nothing
        // may be armed, and 3.97, where the step must be.
        rig.head.jumpTo (boundary - c.lead - 0.05);
        rig.renderBlocks (1);
        rig.processor->stackFollowTick();
        EXPECT_FALSE (rig.record (0).armed) << c.bpm << " bpm: too early";
        rig.head.jumpTo (boundary - c.lead + 0.02);
        rig.renderBlocks (1);
        rig.processor->stackFollowTick();
        EXPECT_TRUE (rig.record (0).armed) << c.bpm << " bpm: inside the lead";
        EXPECT_EQ (rig.record (0).kind, Kind::Follow);
        EXPECT_NEAR (rig.record (0).launchPpq, boundary, 1e-9);
    }
}

TEST (StackFollow, AHostLoopBackReAnchorsAndDropsTheArmedStep)
{
    quillo::test::GridRig rig;
    rig.putCell (0, 0);
    rig.putCell (0, 1);
    followWith (rig, StackFollow::Mode::RoundRobin, 1);
    rig.head.playing = true;
    rig.renderBlocks (10);
    rig.processor->playStackColumn (0);
    playUntil (rig, 4.3); // the step for 5.0 is armed
    ASSERT_TRUE (rig.record (0).armed);
    ASSERT_EQ (rig.record (0).kind, Kind::Follow);

    const quillo::test::ScopedLogCapture log;
    // Jumps back behind the armed step. The tick that follows notices it, so a block and a tick
    // are both needed before the arm can be seen to go.
    rig.head.jumpTo (2.0);
    rig.renderBlocks (1);
    rig.processor->stackFollowTick();
    EXPECT_TRUE (log.anyContains ("[StackFollow] discontinuity now=2.0"));
    EXPECT_TRUE (log.anyContains ("domainSwitch=0"));
    EXPECT_TRUE (log.anyContains ("[StackFollow] dropped follow arms (keepRow=-1)"));
    EXPECT_FALSE (rig.record (0).armed);
    EXPECT_EQ (rig.published (0).cellKey, CellSnapshot::keyOf (0, 0)) << "the row goes on with its column";
}

TEST (StackFollow, ARowStoppedByHandStaysOutUntilLaunchedAgain)
{
    quillo::test::GridRig rig;
    // Both rows have cells in both columns, so the silence of row 1 after the step can only come
    // from the stop and not from an empty cell.
    for (int row : { 0, 1 })
        for (int column : { 0, 1 })
            rig.putCell (row, column);
    followWith (rig, StackFollow::Mode::RoundRobin, 1);
    rig.head.playing = true;
    rig.renderBlocks (10);
    rig.processor->playStackColumn (0);
    playUntil (rig, 2.0);
    rig.processor->stopRow (1);
    playUntil (rig, 5.3);
    EXPECT_EQ (rig.published (0).cellKey, CellSnapshot::keyOf (0, 1));
    EXPECT_EQ (rig.published (1).noteCount, 0) << "held out of follow";

    rig.processor->playStackColumn (0); // a column launch brings every row back
    // The new launch takes the next beat, 6.0, so 10.3 lies past the follow step at 10.0 and shows
    // that row 1 takes part in follow again.
    playUntil (rig, 10.3);
    EXPECT_GT (rig.published (1).noteCount, 0);
}

TEST (StackFollow, OneColumnIsLockedAndSwitchingOffCancelsAnArmedStep)
{
    quillo::test::GridRig rig;
    rig.putCell (0, 0);
    rig.putCell (1, 0);
    followWith (rig, StackFollow::Mode::RoundRobin, 1);
    EXPECT_TRUE (rig.processor->getStackFollowView().locked);

    // A second column ends the lock. Only row 1 can move to it, which is why the checks below look
    // at that row.
    rig.putCell (1, 1);
    rig.head.playing = true;
    rig.renderBlocks (10);
    rig.processor->playStackColumn (0);
    // Has to stop between the arming and the boundary at 5.0; beyond it the step would already
    // have been launched and there would be nothing to cancel.
    playUntil (rig, 4.3);
    ASSERT_TRUE (rig.record (1).armed);
    // No block or tick runs before the next checks, so switching off has to clear the arm and
    // republish the row at once.
    rig.processor->setStackFollowEnabled (false);
    EXPECT_FALSE (rig.record (1).armed);
    EXPECT_EQ (rig.published (1).launchPpq, -1.0) << "the baseline republished";
}
} // namespace
