// Playing and stopping the grid on a prepared Doruvu with blocks on a render thread:
// fresh and additive cell launches, columns, DAW sync off, stops and play records.
#include "master/playback/BlockClock.h"
#include "master/playback/GridPlayback.h"
#include "master/synth/SystemSynthEngine.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/master/playback/GridTestSupport.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
using Kind = QuilloMasterProcessor::PendingLaunchKind;

// Lowers both synthesiser request flags, so that a later expectation sees only what the next
// launch raises. Without it the flags of the first launch would still be up when the additive one
// is checked.
void clearSynthRequests (QuilloMasterProcessor& processor)
{
    processor.getSystemSynth().synthResetPending = false;
    processor.getSystemSynth().synthProgramsDirty = false;
}

TEST (GridPlayback, FreshLaunchIsImmediateAndAdditiveOneIsQuantisedWithoutASynthReset)
{
    quillo::test::GridRig rig;
    rig.putCell (0, 0);
    rig.putCell (1, 0);
    rig.processor->applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::systemSynth, false);
    rig.renderBlocks (20, false); // host absent: the internal clock drives the grid
    rig.processor->computeLaunchPpq();

    const quillo::test::ScopedLogCapture log;
    const quillo::test::EventLog events;
    clearSynthRequests (*rig.processor);
    // Lowered by hand like the synthesiser flags: the expectation below then proves that the
    // launch itself asked for the clock to start over.
    rig.processor->getBlockClock().internalClockResetRequested = false;
    rig.playCell (0, 0);
    EXPECT_TRUE (log.anyContains ("playStackCell row=0 col=0 launchPpq=0.000 additive=0 out=GM"));
    EXPECT_TRUE (rig.processor->getBlockClock().internalClockResetRequested.load()) << "a fresh timeline at 0";
    EXPECT_TRUE (rig.processor->getSystemSynth().synthResetPending.load());
    EXPECT_TRUE (rig.processor->getSystemSynth().synthProgramsDirty.load());
    EXPECT_EQ (rig.published (0).hasNotes, 1);
    EXPECT_EQ (rig.published (0).cellKey, 1u);
    // Row 1 has a cell in column 0 too, yet it gets no notes: a single cell launch on an idle grid
    // does not bring in the other filled rows.
    for (int row : { 1, 2, 3 })
        EXPECT_EQ (rig.published (row).noteCount, 0) << "the other rows get silence";
    EXPECT_EQ (events.count ("midistack.cell.play"), 1);

    // These blocks move the internal clock on from 0, so the second launch finds row 0 playing and
    // gets a launch position above 0.
    rig.renderBlocks (20, false);
    // A new publish gives a row a new snapshot id, so an unchanged id shows that row 0 was not
    // published again.
    const auto rowZeroId = rig.published (0).snapshotId;
    clearSynthRequests (*rig.processor);
    rig.playCell (1, 0);
    EXPECT_TRUE (log.anyContains (" additive=1 out=GM"));
    // Row 0 is sounding on the same synthesiser, so joining it may ask for programs again but not
    // for a reset.
    EXPECT_FALSE (rig.processor->getSystemSynth().synthResetPending.load());
    EXPECT_TRUE (rig.processor->getSystemSynth().synthProgramsDirty.load());
    EXPECT_EQ (rig.published (0).snapshotId, rowZeroId) << "the playing row is left alone";
    EXPECT_GT (rig.published (1).launchPpq, 0.0);
    EXPECT_EQ (rig.published (1).launchOnHost, 0) << "quantised on the running internal clock";
    // A record is armed while its launch still waits for its position. Row 1 waits for the
    // quantised beat; row 0 started at once and has nothing pending.
    EXPECT_TRUE (rig.record (1).armed);
    EXPECT_FALSE (rig.record (0).armed);
}

// A launch that restarts the internal clock starts each of its rows in the first
// block after the row is published, from the loop's first note at the block's first
// sample, whichever blocks run between the launch's steps.
TEST (GridPlayback, AnInternalClockLaunchStartsEachRowInTheBlockAfterItIsPublished)
{
    quillo::test::GridRig rig;
    rig.putCell (0, 0);
    rig.putCell (1, 0);
    rig.renderBlocks (20); // the host stopped: the internal clock drives the grid
    // State shared with the hook through its void pointer. The ids from before the launch reveal
    // when a row is published anew, and -1 in firstBlock means that this has not been seen yet.
    struct Steps
    {
        quillo::test::GridRig& rig;
        std::array<uint64_t, 2> before;
        std::array<int, 2> firstBlock { -1, -1 };
    } steps { rig, { rig.published (0).snapshotId, rig.published (1).snapshotId } };
    // The lambda captures nothing because the hook takes a plain function and a context pointer.
    // It runs between the steps of the launch and renders a block each time, as a render thread
    // could.
    rig.processor->getGridPlayback().setStepHook (
        [] (void* context) {
            auto& s = *static_cast<Steps*> (context);
            // The block count is read before the render below, so it is the number of the first
            // block that can see the new snapshot. Only the first sighting counts, as later steps
            // find the id changed as well.
            for (size_t row = 0; row < 2; ++row)
                if (s.firstBlock[row] < 0 && s.rig.published ((int) row).snapshotId != s.before[row])
                    s.firstBlock[row] = s.rig.blocksRendered;
            s.rig.renderBlocks (1);
        },
        &steps);
    rig.processor->playStackColumn (0);
    // The hook holds a pointer to steps, a local that is destroyed before rig, so it is taken out
    // once the launch is done.
    rig.processor->getGridPlayback().setStepHook (nullptr, nullptr);

    for (int row = 0; row < 2; ++row)
    {
        const int block = steps.firstBlock[(size_t) row];
        // Ends the test if the hook never saw the row published, since -1 would match no block in
        // the search below.
        ASSERT_GE (block, 0) << "row " << row << " was published";
        // Row 0 gives pitch 40 and row 1 gives 47, so the note-on of one row cannot pass for that
        // of the other.
        const int pitch = 40 + row * 7; // the cell's note on its first beat
        bool started = false;
        for (const auto& e : rig.hostEvents)
            started = started
                      || (e.block == block && e.sample == 0 && e.message.isNoteOn() && e.message.getNoteNumber() == pitch);
        EXPECT_TRUE (started) << "row " << row << " in block " << block;
    }
}

TEST (GridPlayback, ColumnLaunchArmsEveryRowAndNamesTheParticipants)
{
    quillo::test::GridRig rig;
    // Row 2 stays empty, which gives participating=1101, read from row 0 on the left. The row is
    // armed all the same, because its silence has to wait for beat 1 with the others.
    for (int row : { 0, 1, 3 })
        rig.putCell (row, 2);
    rig.head.playing = true;
    rig.renderBlocks (10);
    const quillo::test::ScopedLogCapture log;
    rig.processor->playStackColumn (2);
    EXPECT_TRUE (log.anyContains ("participating=1101"));
    EXPECT_TRUE (log.anyContains ("playStackColumn col=2 sceneTicks=1920 launchPpq=1.000"));
    for (int row = 0; row < 4; ++row)
    {
        EXPECT_TRUE (rig.record (row).armed) << row;
        EXPECT_EQ (rig.record (row).kind, Kind::Column);
        EXPECT_EQ (rig.published (row).launchPpq, 1.0);
    }
    EXPECT_EQ (rig.published (2).noteCount, 0) << "the empty row falls silent at the launch";
    // The scope kind is 2 for a column launch; the stop test further down sees it return to 0.
    EXPECT_EQ (rig.processor->getGridLaunchScope().kind, 2);

    // The same column again before its launch withdraws it.
    rig.processor->playStackColumn (2);
    for (int row = 0; row < 4; ++row)
        EXPECT_FALSE (rig.record (row).armed);
}

TEST (GridPlayback, WithoutDawSyncEveryLaunchIsImmediateAlsoWhileTheHostPlays)
{
    // The false switches DAW sync off. With the same playing host, the synced column test above
    // gets launch position 1.0 and armed rows, where this one expects 0.0 and none armed.
    quillo::test::GridRig rig (false);
    rig.putCell (0, 0);
    rig.putCell (1, 1);
    rig.head.playing = true;
    rig.renderBlocks (10);
    rig.playCell (0, 0);
    rig.playCell (1, 1);
    rig.processor->playStackAll();
    for (int row = 0; row < 4; ++row)
    {
        EXPECT_FALSE (rig.record (row).armed);
        EXPECT_EQ (rig.published (row).launchPpq, 0.0);
    }
    EXPECT_EQ (rig.published (1).hasNotes, 1);
}

TEST (GridPlayback, PlayRecordsSkipMutedRowsAndRepeats)
{
    std::array<MidiStack::Cell, 4> cells;
    // Rows 0 and 1 share id 7, so it may be listed only once, and the -1 of row 3 must never be
    // listed.
    cells[0].dbId = 7;
    cells[1].dbId = 7;
    cells[2].dbId = 9;
    cells[3].dbId = -1;
    struct Case
    {
        quillo::master::RowFlags participating, muted;
        std::vector<int64_t> expected;
    };
    // In the second case rows 0 and 2 are muted: 7 survives through row 1, while 9 goes with its
    // only row. In the third, rows 2 and 3 take part and the -1 drops out, leaving 9.
    const Case cases[] = {
        { { true, true, true, true }, {}, { 7, 9 } },
        { { true, true, true, true }, { true, false, true, false }, { 7 } },
        { { false, false, true, true }, {}, { 9 } },
        { { true, true, true, true }, { true, true, true, true }, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (quillo::master::distinctPlaybackDbIds (cells, c.participating, c.muted), c.expected);
}

TEST (GridPlayback, MutedRowIsPublishedWithItsNotesAndTheMutedFlag)
{
    quillo::test::GridRig rig (false);
    rig.putCell (2, 0);
    rig.processor->setStackRowMuted (2, true);
    rig.processor->playStackAll();
    EXPECT_EQ (rig.published (2).muted, 1);
    EXPECT_GT (rig.published (2).noteCount, 0);
    // The snapshot keeps its notes and carries the mute as a flag, while the playback info reports
    // the row as not playing.
    EXPECT_FALSE (rig.processor->getGridPlaybackInfo()[2].playing);
}

// The row's playhead record names the column it plays, as the same publish left it:
// what a cell's detail roll reads beside the loop's fraction.
TEST (GridPlayback, ThePlayheadRecordNamesTheColumnTheRowPlays)
{
    // With DAW sync off a launch takes effect at once, so the record can be read straight after
    // each call without rendering a block.
    quillo::test::GridRig rig (false);
    rig.putCell (1, 0);
    rig.putCell (1, 2);
    EXPECT_EQ (rig.processor->getGridPlaybackInfo()[1].column, -1) << "nothing plays yet";
    rig.playCell (1, 2);
    EXPECT_EQ (rig.processor->getGridPlaybackInfo()[1].column, 2);
    rig.playCell (1, 0);
    EXPECT_EQ (rig.processor->getGridPlaybackInfo()[1].column, 0) << "another column of the row";
    EXPECT_EQ (rig.processor->getGridPlaybackInfo()[0].column, -1) << "a row nobody launched";
    rig.processor->stopRow (1);
    EXPECT_EQ (rig.processor->getGridPlaybackInfo()[1].column, -1) << "stopped";
}

TEST (GridPlayback, StopsDispatchOnceAndAColumnNobodyPlaysIsLeftAlone)
{
    quillo::test::GridRig rig (false);
    rig.putCell (0, 1);
    rig.putCell (1, 1);
    rig.processor->playStackColumn (1);
    const quillo::test::EventLog events;

    // The generation shows whether a call touched the launch scope; stopping column 3, which no
    // row plays, must leave it as it was.
    const auto generation = rig.processor->getGridLaunchScope().generation;
    rig.processor->stopStackColumn (3);
    EXPECT_EQ (rig.processor->getGridLaunchScope().generation, generation);

    rig.processor->stopStackColumn (1);
    EXPECT_EQ (rig.published (0).hasNotes, 0);
    EXPECT_EQ (rig.published (1).hasNotes, 0);
    EXPECT_EQ (rig.processor->getGridLaunchScope().kind, 0);

    // The column stop above left nothing playing, so the column is launched again to give the
    // first stopStack something to stop.
    rig.processor->playStackColumn (1);
    rig.processor->stopStack();
    rig.processor->stopStack();
    // The log also spans both column stops, so this single event stands for all four stop calls:
    // the second stopStack finds nothing left to stop.
    EXPECT_EQ (events.count ("midistack.stop"), 1);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ (rig.published (row).noteCount, 0);
}

TEST (GridPlayback, PressingTheCellThatAlreadyPlaysChangesNothing)
{
    quillo::test::GridRig rig;
    rig.putCell (0, 0);
    rig.head.playing = true;
    rig.renderBlocks (10);
    rig.playCell (0, 0);
    rig.head.jumpTo (1.5);
    rig.renderBlocks (5); // the launch at 1.0 has passed
    // Called by hand with the clock past 1.0, so that the waiting launch counts as playing. A
    // press on a launch still pending is another case: the column test shows a repeated column
    // launch being withdrawn.
    rig.processor->promoteDuePendingScopeLocked (rig.processor->getBlockClock().clockPpq.load());
    const auto id = rig.published (0).snapshotId;
    const quillo::test::EventLog events;
    rig.playCell (0, 0);
    EXPECT_EQ (rig.published (0).snapshotId, id);
    EXPECT_FALSE (rig.record (0).armed);
    // The log was opened after the first press, so this event belongs to the second one: the press
    // is still reported although no snapshot is published and nothing is armed.
    EXPECT_EQ (events.count ("midistack.cell.play"), 1);
}

TEST (GridPlayback, RowsAndColumnsOutsideTheGridDoNothing)
{
    quillo::test::GridRig rig (false);
    rig.putCell (0, 0);
    const quillo::test::EventLog events;
    // Valid rows run from 0 to 3, so 4 is the first one past the end. The calls below try columns
    // on both sides of the range and a row far above it.
    rig.playCell (4, 0);
    rig.playCell (0, -1);
    rig.processor->playStackColumn (4);
    rig.processor->stopRow (9);
    rig.processor->stopStackColumn (-2);
    EXPECT_TRUE (events.events.empty());
    // Still the starting value, so none of the five calls opened or changed a launch scope.
    EXPECT_EQ (rig.processor->getGridLaunchScope().generation, 0);
}
} // namespace
