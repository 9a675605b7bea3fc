// Edits of a playing grid: mute and solo drop waiting launches and republish at
// once, clearing the live cell falls back, an octave change of a waiting target
// keeps its launch, the drums row is never key-shifted.
#include "core/stack/MidiStackModel.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/master/playback/GridTestSupport.h"

#include <gtest/gtest.h>

namespace
{
TEST (GridEdits, MutingWhileAColumnLaunchWaitsResetsEveryRecordAndRepublishesAtOnce)
{
    quillo::test::GridRig rig;
    for (int row : { 0, 1 })
        for (int column : { 0, 1 })
            rig.putCell (row, column);
    rig.head.playing = true;
    rig.renderBlocks (10);
    // Column 0 is launched first so that the rows have something to fall back to when the second
    // launch is dropped.
    rig.processor->playStackColumn (0);
    // Just past beat 1, the next launch has to wait for beat 2, which leaves time to mute while it
    // is armed.
    rig.head.jumpTo (1.2);
    rig.renderBlocks (2);
    rig.processor->playStackColumn (1); // waits for 2.0
    ASSERT_TRUE (rig.record (0).armed);
    // While a launch waits, the record keeps the snapshot the row was playing as its baseline.
    // That is what the row returns to if the launch is dropped.
    ASSERT_EQ (rig.record (0).baseline.cellKey, CellSnapshot::keyOf (0, 0));

    // The log starts after both launches, so the events counted below come from the mute alone.
    const quillo::test::EventLog events;
    rig.processor->setStackRowMuted (1, true);
    // All four rows are checked, not just the muted one: the launch belonged to a whole column,
    // and no row may keep its part of it.
    for (int row = 0; row < 4; ++row)
    {
        EXPECT_FALSE (rig.record (row).armed) << row;
        EXPECT_EQ (rig.published (row).launchPpq, 0.0) << row;
    }
    EXPECT_EQ (rig.published (0).cellKey, CellSnapshot::keyOf (0, 0)) << "what the row played before the launch";
    EXPECT_EQ (rig.published (1).cellKey, CellSnapshot::keyOf (1, 0));
    EXPECT_EQ (rig.published (1).muted, 1);
    EXPECT_GT (rig.published (1).noteCount, 0) << "muted rows keep their place";
    // Several rows are republished, but the user did one thing, so one event is logged.
    ASSERT_EQ (events.events.size(), 1u);
    EXPECT_EQ (events.events[0].name, "midistack.row.mute");
    EXPECT_EQ (events.events[0].details["muted"], "1");
}

TEST (GridEdits, SoloingRepublishesTheOtherRowsMuted)
{
    quillo::test::GridRig rig (false);
    rig.putCell (0, 0);
    rig.putCell (2, 0);
    rig.processor->playStackAll();
    const quillo::test::EventLog events;
    rig.processor->setStackRowSoloed (2, true);
    // Solo is carried to the other rows as the muted flag in their snapshots, so they have to be
    // published again along with the soloed one.
    EXPECT_EQ (rig.published (0).muted, 1);
    EXPECT_EQ (rig.published (2).muted, 0);
    ASSERT_EQ (events.events.size(), 1u);
    EXPECT_EQ (events.events[0].message, "Soloed stack row");
    EXPECT_EQ (events.events[0].details["soloed"], "1");
}

TEST (GridEdits, ClearingTheLiveCellFallsBackToTheFirstOccupiedColumn)
{
    quillo::test::GridRig rig (false);
    rig.putCell (2, 1);
    rig.putCell (2, 3);
    // This second row in column 3 keeps the grid playing when row 2 loses its live cell.
    rig.putCell (0, 3);
    rig.processor->playStackColumn (3);
    rig.processor->clearStackCell (2, 3);
    // Column 1 is the lowest column of row 2 that still holds a cell.
    EXPECT_EQ (rig.published (2).cellKey, CellSnapshot::keyOf (2, 1));
    EXPECT_EQ (rig.published (2).hasNotes, 1) << "the grid plays, so the row sounds at once";
    rig.processor->clearStackCell (2, 1);
    EXPECT_EQ (rig.published (2).noteCount, 0) << "nothing left: silence";
    // With no cell left, the active column goes back to 0.
    EXPECT_EQ (rig.processor->getStackModel().getActiveVariation (2), 0);
}

TEST (GridEdits, OctaveChangeOfAWaitingTargetKeepsItsLaunch)
{
    quillo::test::GridRig rig;
    rig.putCell (0, 0);
    rig.putCell (0, 2);
    rig.head.playing = true;
    rig.renderBlocks (10);
    rig.playCell (0, 2);
    ASSERT_TRUE (rig.record (0).armed);
    // Taken before the edit, because the edit rebuilds the waiting snapshot and must carry this
    // launch position over unchanged.
    const double launch = rig.record (0).launchPpq;
    const auto baselineId = rig.record (0).baseline.snapshotId;

    rig.processor->setStackCellOctave (0, 2, 1);
    EXPECT_EQ (rig.published (0).launchPpq, launch);
    EXPECT_EQ (rig.published (0).launchOnHost, 1);
    EXPECT_TRUE (rig.record (0).armed);
    // The row's current column is rebuilt together with the waiting one, so a dropped launch would
    // not bring back a snapshot from before the edit.
    EXPECT_NE (rig.record (0).baseline.snapshotId, baselineId) << "the baseline was rebuilt";

    // A cell that is not live: stored, nothing published.
    const auto id = rig.published (0).snapshotId;
    // Column 0 is not the row's live target at this point, so the octave goes into the model only
    // and the published snapshot keeps its id.
    rig.processor->setStackCellOctave (0, 0, 1);
    EXPECT_EQ (rig.published (0).snapshotId, id);
    EXPECT_EQ (rig.processor->getStackModel().getCell (0, 0).octaveOffset, 1);
}

TEST (GridEdits, KeyShiftRefreshNeverTouchesTheDrumsRowNorASilentGrid)
{
    quillo::test::GridRig rig (false);
    rig.putCell (0, 0);
    rig.putCell (1, 0);
    // Publishing a row does not start the grid, so both rows have snapshots while nothing plays.
    rig.processor->publishForRow (0);
    rig.processor->publishForRow (1);
    const auto silentIds = std::make_pair (rig.published (0).snapshotId, rig.published (1).snapshotId);
    rig.processor->refreshStackForKeyShiftChange();
    EXPECT_EQ (rig.published (0).snapshotId, silentIds.first);
    EXPECT_EQ (rig.published (1).snapshotId, silentIds.second);

    rig.processor->playStackAll();
    // The ids are read again after the launch, so the comparison below sees only what the refresh
    // publishes. Row 0 keeps its id and row 1 gets a new one.
    const auto drumsId = rig.published (0).snapshotId;
    const auto bassId = rig.published (1).snapshotId;
    rig.processor->refreshStackForKeyShiftChange();
    EXPECT_EQ (rig.published (0).snapshotId, drumsId);
    EXPECT_NE (rig.published (1).snapshotId, bassId);
}

TEST (GridEdits, AnchorRowOutsideTheRulesAndUnchangedValuesDoNothing)
{
    quillo::test::GridRig rig (false);
    // Counts the callback over the whole test, so the later checks expect the running total and
    // not one per step.
    int changes = 0;
    rig.processor->onStackChordFitChanged = [&] { ++changes; };
    const quillo::test::ScopedLogCapture log;
    // Rows 0 and 4 are refused, and -1 is already the current value. None of the three may log or
    // call back.
    rig.processor->setStackChordFitAnchorRow (0);
    rig.processor->setStackChordFitAnchorRow (4);
    rig.processor->setStackChordFitAnchorRow (-1); // already automatic
    EXPECT_EQ (changes, 0);
    EXPECT_FALSE (log.anyContains ("MidiStack ChordFit anchor"));
    rig.processor->setStackChordFitAnchorRow (2);
    EXPECT_EQ (changes, 1);
    EXPECT_TRUE (log.anyContains ("MidiStack ChordFit anchor: 2"));

    // The switch on a grid that never launched: logged, callback, nothing published.
    const auto id = rig.published (1).snapshotId;
    // The total goes from 1 to 2, so the switch calls back once, even though there is no playing
    // grid to publish to.
    rig.processor->setStackChordFitEnabled (true);
    EXPECT_TRUE (log.anyContains ("MidiStack ChordFit: enabled"));
    EXPECT_EQ (changes, 2);
    EXPECT_EQ (rig.published (1).snapshotId, id);
}
} // namespace
