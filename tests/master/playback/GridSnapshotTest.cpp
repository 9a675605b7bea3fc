// The grid snapshot: defaults, muted rows, waiting launches and the reset request.
#include "tests/master/playback/GridTestSupport.h"

#include <gtest/gtest.h>

namespace
{
TEST (GridSnapshot, AnEmptyGridHasTheDefaults)
{
    quillo::test::GridRig rig;
    const auto grid = rig.processor->getMidiStackGridSnapshot();
    // No block has been rendered and no cell set, so -1 has to stand for "no column" and "no file"
    // from the start, apart from column 0, which is a real column.
    for (int row = 0; row < 4; ++row)
    {
        EXPECT_EQ (grid.rows[(size_t) row].liveColumn, -1);
        EXPECT_EQ (grid.rows[(size_t) row].pendingColumn, -1);
        EXPECT_FALSE (grid.rows[(size_t) row].playing);
        for (int column = 0; column < 4; ++column)
        {
            EXPECT_EQ (grid.cells[(size_t) row][(size_t) column].state, MidiStack::Cell::Empty);
            EXPECT_EQ (grid.cells[(size_t) row][(size_t) column].dbId, -1);
        }
    }
    EXPECT_EQ (grid.playingColumn, -1);
    EXPECT_EQ (grid.rows[0].label, "Drums");
    EXPECT_EQ (grid.masterKey, "C");
    EXPECT_EQ (grid.masterTempo, 120.0);
}

TEST (GridSnapshot, AMutedRowKeepsItsLiveColumnButNoCellPlays)
{
    // With sync off the column launch does not wait for a grid line: the rows are expected to play
    // right after the call, although no block is rendered here.
    quillo::test::GridRig rig (false);
    rig.putCell (1, 2);
    rig.putCell (0, 2);
    rig.processor->playStackColumn (2);
    // Soloing row 0 silences row 1 without touching its own mute switch, so effectivelyMuted turns
    // true while muted stays false.
    rig.processor->setStackRowSoloed (0, true);
    const auto grid = rig.processor->getMidiStackGridSnapshot();
    EXPECT_EQ (grid.rows[1].liveColumn, 2);
    EXPECT_TRUE (grid.rows[1].playing);
    EXPECT_TRUE (grid.rows[1].effectivelyMuted);
    EXPECT_FALSE (grid.rows[1].muted);
    for (bool playing : grid.cellPlaying[1])
        EXPECT_FALSE (playing);
    EXPECT_TRUE (grid.cellPlaying[0][2]);
    // Silencing one row does not undo the column launch: column 2 still counts as the playing
    // column although only row 0 can be heard.
    EXPECT_TRUE (grid.columnLaunch);
    EXPECT_EQ (grid.playingColumn, 2);
}

TEST (GridSnapshot, AWaitingCellLaunchShowsOldAndNewContent)
{
    quillo::test::GridRig rig;
    rig.putCell (0, 0);
    rig.putCell (0, 3);
    rig.putCell (1, 0);
    rig.head.playing = true;
    // Ten blocks of 0.02 quarter notes put the host at 0.2, so the column launch below waits for a
    // later line; the jump to 1.3 carries the transport past it and makes column 0 sound.
    rig.renderBlocks (10);
    rig.processor->playStackColumn (0);
    rig.head.jumpTo (1.3);
    rig.renderBlocks (2);
    // Fresh is impossible now: row 0 plays, so the launch is additive for row 0 only.
    rig.playCell (0, 3);
    auto grid = rig.processor->getMidiStackGridSnapshot();
    EXPECT_TRUE (grid.rows[0].playing) << "the old cell sounds until the launch";
    EXPECT_TRUE (grid.rows[0].playingAfterLaunch);
    // liveColumn already names the newly clicked column while the old cell still sounds, so it
    // must be read together with pendingColumn to know what is heard.
    EXPECT_EQ (grid.rows[0].liveColumn, 3);
    EXPECT_EQ (grid.rows[0].pendingColumn, 3);
    // Scope 1 marks a row that will play after the launch. A row that will fall silent reports 0
    // instead, with no pending column.
    EXPECT_EQ (grid.rows[0].pendingScope, 1);
    EXPECT_EQ (grid.rows[1].pendingColumn, -1);

    rig.head.jumpTo (2.2); // past the launch at 2.0
    rig.renderBlocks (1);
    grid = rig.processor->getMidiStackGridSnapshot();
    EXPECT_EQ (grid.rows[0].pendingColumn, -1) << "promoted: live, not pending";
    EXPECT_EQ (grid.rows[0].liveColumn, 3);
}

TEST (GridSnapshot, ARowSilencedByAFreshLaunchAndTheHostStop)
{
    quillo::test::GridRig rig;
    rig.putCell (0, 0);
    rig.putCell (1, 1);
    rig.head.playing = true;
    rig.renderBlocks (10);
    // The result is not used. The call takes the reset request that preparing the processor
    // raised, so the request at work in the second half is the one from the host's stop.
    rig.processor->computeLaunchPpq();
    // Nothing plays yet, so this cell launch is a fresh one: it claims the whole grid, and row 1
    // is marked to fall silent even though its cell was not clicked.
    rig.playCell (0, 0);
    auto grid = rig.processor->getMidiStackGridSnapshot();
    EXPECT_EQ (grid.rows[1].pendingScope, 0) << "falls silent at the launch";
    EXPECT_EQ (grid.rows[1].pendingColumn, -1);
    EXPECT_EQ (grid.rows[0].pendingScope, 1);

    // The stop is noticed while a block is processed, so one block must be rendered before the
    // snapshot can show that the launches are gone.
    rig.head.playing = false;
    rig.renderBlocks (1);
    grid = rig.processor->getMidiStackGridSnapshot();
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ (grid.rows[(size_t) row].pendingColumn, -1) << "the stop withdrew every launch";
    EXPECT_FALSE (rig.record (0).armed);
}
} // namespace
