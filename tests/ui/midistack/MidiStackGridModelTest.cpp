/*
 * Exercises the state behind a 4 by 4 grid of MIDI cells without opening a window. A test fills a
 * model through a snapshot or its setters and reads back what it reports. Many calls change state
 * and answer in one go, so the order of the expectations matters and a repeated call can give
 * another result. Work that finishes later is represented by run numbers and shared flags: a start
 * hands one out, and a restart makes the earlier one stale.
 */
#include "ui/midistack/MidiStackGridModel.h"

#include "core/midi/NotePattern.h"

#include <gtest/gtest.h>

namespace
{
using Snapshot = quillo::master::MidiStackGridSnapshot;
using CellIndex = MidiStackGridModel::CellIndex;

// A grid with the given cells filled; every other cell is empty.
Snapshot gridWith (std::initializer_list<CellIndex> filled, int32_t state = MidiStack::Cell::Filled)
{
    // Cells that are not listed keep the snapshot's default state, which the tests rely on to be
    // empty. The dbId is left alone too, so a test that needs it sets it afterwards.
    Snapshot snapshot;
    for (const auto& [r, c] : filled)
    {
        // The indices are not checked, and a negative one would wrap to a huge size_t, so callers
        // pass 0 to 3 for both.
        auto& cell = snapshot.cells[(size_t) r][(size_t) c];
        cell.state = state;
        cell.filePath = "/music/cell" + juce::String (r) + juce::String (c) + ".mid";
    }
    return snapshot;
}

MidiStackGridModel::Suggestion record (int64_t id, const juce::String& path)
{
    MidiStackGridModel::Suggestion suggestion;
    suggestion.id = id;
    suggestion.filePath = path;
    return suggestion;
}

TEST (MidiStackGridModel, FilledCellsAndRowsFollowTheSnapshotAndStayInTheGrid)
{
    MidiStackGridModel model;
    auto snapshot = gridWith ({ { 1, 2 } });
    // Together with the Filled cell at { 1, 2 } this gives three different states, and each must
    // count as filled.
    snapshot.cells[3][0].state = MidiStack::Cell::Suggestion;
    snapshot.cells[2][3].state = MidiStack::Cell::FilledAlt;
    model.setSnapshot (snapshot, 2);
    EXPECT_EQ (model.liveReceiverCount(), 2);

    struct Case
    {
        int row, column;
        bool filled;
    };
    // One cell per state, then an empty cell, then the nearest index outside on each side: -1 and
    // 4 for the row and for the column. Those must answer false instead of reading past the array.
    const Case cases[] = {
        { 1, 2, true }, { 3, 0, true }, { 2, 3, true }, { 0, 0, false }, { -1, 0, false }, { 0, -1, false }, { 4, 0, false }, { 0, 4, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.row) + "," + juce::String (c.column));
        EXPECT_EQ (model.cellFilled (c.row, c.column), c.filled);
    }
    EXPECT_FALSE (model.rowHasCells (0));
    EXPECT_TRUE (model.rowHasCells (1));
    EXPECT_TRUE (model.rowHasCells (3));
    EXPECT_FALSE (model.rowHasCells (4));
}

TEST (MidiStackGridModel, SelectionTogglesAndLosesCellsThatEmptied)
{
    MidiStackGridModel model;
    model.setSnapshot (gridWith ({ { 0, 0 }, { 0, 1 }, { 2, 2 } }), 0);

    // selectOnly replaces the selection, toggleSelected adds or removes one cell.
    model.selectOnly (0, 0);
    model.toggleSelected (0, 1);
    model.toggleSelected (2, 2);
    EXPECT_EQ (model.selection(), (std::set<CellIndex> { { 0, 0 }, { 0, 1 }, { 2, 2 } }));
    model.toggleSelected (0, 1);
    EXPECT_EQ (model.selection(), (std::set<CellIndex> { { 0, 0 }, { 2, 2 } }));
    model.selectOnly (2, 2);
    EXPECT_EQ (model.selection(), (std::set<CellIndex> { { 2, 2 } }));

    // A selected cell that was cleared, one out of the grid and one kept.
    model.setSelection ({ { 0, 0 }, { 2, 2 }, { 5, 1 } });
    model.setSnapshot (gridWith ({ { 2, 2 } }), 0);
    model.pruneSelection();
    EXPECT_EQ (model.selection(), (std::set<CellIndex> { { 2, 2 } }));
    EXPECT_TRUE (model.anySelectedFilled());

    // No prune follows this time. The selection still holds { 2, 2 }, so clearSelection below has
    // something to clear although no selected cell is filled.
    model.setSnapshot (gridWith ({}), 0);
    EXPECT_FALSE (model.anySelectedFilled()) << "a selection of only empty cells deletes nothing";
    EXPECT_TRUE (model.clearSelection());
    EXPECT_FALSE (model.clearSelection()) << "nothing was selected any more";
}

TEST (MidiStackGridModel, ClearingTheHoverTellsWhetherAnythingWasHovered)
{
    using Hover = MidiStackGridModel::Hover;
    // Each case moves one hover field away from its default, so a field that clearHover failed to
    // compare shows up under its own name. A new field of Hover needs a row here.
    struct Case
    {
        const char* what;
        std::function<void (Hover&)> set;
    };
    // Index 0 is a real target for the output row, the output segment and the channel pill, so
    // their defaults must differ from 0 for clearHover to return true.
    const Case cases[] = {
        { "cell", [] (Hover& h) { h.cell = { 1, 1 }; } },
        { "part", [] (Hover& h) { h.part = MidiStackGridModel::play; } },
        { "grid clear", [] (Hover& h) { h.gridClear = true; } },
        { "auto assign", [] (Hover& h) { h.autoAssign = true; } },
        { "follow arrow", [] (Hover& h) { h.followButton = 2; } },
        { "row clear", [] (Hover& h) { h.rowClear[3] = true; } },
        { "output row", [] (Hover& h) { h.outputRow = 0; } },
        { "output segment", [] (Hover& h) { h.outputSegment = 0; } },
        { "channel pill", [] (Hover& h) { h.channelPillRow = 0; } },
        { "exit learn", [] (Hover& h) { h.exitLearnPill = true; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MidiStackGridModel model;
        c.set (model.hover());
        EXPECT_TRUE (model.clearHover());
        EXPECT_EQ (model.hover(), Hover {});
        EXPECT_FALSE (model.clearHover());
    }
}

TEST (MidiStackGridModel, ADragHoversOneCellBodyAndReportsOnlyChanges)
{
    MidiStackGridModel model;
    EXPECT_TRUE (model.hoverDropCell ({ 2, 1 }));
    EXPECT_FALSE (model.hoverDropCell ({ 2, 1 }));
    // The cell stays the same and just the part differs. That still counts as a change, because
    // the call puts the part back to body.
    model.hover().part = MidiStackGridModel::remove;
    EXPECT_TRUE (model.hoverDropCell ({ 2, 1 })) << "the cell's delete button is no drop target";
    EXPECT_EQ (model.hover().part, MidiStackGridModel::body);
    EXPECT_TRUE (model.hoverDropCell ({ -1, -1 }));
    EXPECT_EQ (model.hover().cell, CellIndex (-1, -1));
}

TEST (MidiStackGridModel, AFlashRunsItsLengthAndIsThenForgotten)
{
    MidiStackGridModel model;
    EXPECT_FALSE (model.updateFlash (0.0));
    // Row -1 is accepted as a flash target, so it cannot also mark the absence of a flash; an
    // ended one reads -2 instead.
    model.flash (-1, 2, 1000.0);
    struct Case
    {
        double at;
        bool running;
    };
    // Started at 1000, the flash runs for 300: 1299 is still inside and 1300 is already outside.
    // The last case goes back to 1000 and must stay false, because the end was remembered. The
    // cases share one model and depend on this order.
    const Case cases[] = { { 1000.0, true }, { 1299.0, true }, { 1300.0, false }, { 1000.0, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.at);
        EXPECT_EQ (model.updateFlash (c.at), c.running);
    }
    EXPECT_EQ (model.flashState().row, -2) << "an ended flash is not drawn again";
    EXPECT_EQ (model.flashState().column, 2);
}

TEST (MidiStackGridModel, TheAnimationTickRepaintsOnceMoreAfterEverythingStopped)
{
    MidiStackGridModel model;
    struct Step
    {
        bool animating, countingDown, repaints;
    };
    // A repaint is due while either input is true and for one tick after both turned false.
    // Counted from 0, step 1 animates, step 2 repaints once more although nothing runs, and step 3
    // is quiet. The model must therefore live through the whole sequence.
    const Step steps[] = {
        { false, false, false }, { true, false, true }, { false, false, true }, { false, false, false },
        { false, true, true },   { false, false, true }, { false, false, false },
    };
    int i = 0;
    for (const auto& step : steps)
    {
        SCOPED_TRACE (i++);
        EXPECT_EQ (model.animationTick (step.animating, step.countingDown), step.repaints);
    }
}

TEST (MidiStackGridModel, SignaturesSayWhenToRepaintAndWhenToAskForPatterns)
{
    MidiStackGridModel model;
    // The call compares with the last signature and stores the new one, so a caller has to act on
    // true at once: asking again with the same text gives false.
    EXPECT_TRUE (model.takePaintSignature ("a"));
    EXPECT_FALSE (model.takePaintSignature ("a"));
    EXPECT_TRUE (model.takePaintSignature ("b"));

    // A text and a number decide together, and a change of either makes requests due again. In the
    // fourth call the text is unchanged and the step from 0 to 1 is enough.
    EXPECT_TRUE (model.patternRequestsDue ("cells", 0)) << "nothing was asked for yet";
    EXPECT_FALSE (model.patternRequestsDue ("cells", 0));
    EXPECT_TRUE (model.patternRequestsDue ("other cells", 0));
    EXPECT_TRUE (model.patternRequestsDue ("other cells", 1)) << "the cache was cleared";
    EXPECT_FALSE (model.patternRequestsDue ("other cells", 1));
    model.invalidatePatternRequests();
    EXPECT_TRUE (model.patternRequestsDue ("other cells", 1)) << "asked again once the grid shows again";

    EXPECT_TRUE (model.keyShiftLabelChanged ("Key Shift"));
    model.setShownKeyShiftLabel ("Key Shift");
    EXPECT_FALSE (model.keyShiftLabelChanged ("Key Shift"));

    EXPECT_TRUE (model.takeTransformInputSignature ("off"));
    EXPECT_FALSE (model.takeTransformInputSignature ("off"));
}

TEST (MidiStackGridModel, ARestartOfTheTransformsDropsThumbnailsAndCancelsTheRunningWorker)
{
    MidiStackGridModel model;
    // The returned number names the run; a later answer is matched against it through
    // isTransformRunCurrent.
    const int first = model.restartTransforms();
    const auto flag = model.startTransformWorker();
    EXPECT_TRUE (model.transformWorkerStarted());
    model.setTransformThumbnail (1, 3, std::make_shared<NotePattern>());
    model.setTransformThumbnail (4, 0, std::make_shared<NotePattern>());
    EXPECT_NE (model.transformThumbnail (1, 3), nullptr);

    // One restart raises the old worker's flag, ends the started state, drops the thumbnails and
    // makes the first number stale.
    const int second = model.restartTransforms();
    EXPECT_TRUE (flag->load());
    EXPECT_FALSE (model.transformWorkerStarted());
    EXPECT_EQ (model.transformThumbnail (1, 3), nullptr);
    EXPECT_FALSE (model.isTransformRunCurrent (first)) << "a late answer of the cancelled run is dropped";
    EXPECT_TRUE (model.isTransformRunCurrent (second));

    model.startTransformWorker();
    // An arrived result ends the worker too, but it also stores its anchor, here row 3 with
    // chords.
    model.transformRunArrived ({ 3, true, true });
    EXPECT_FALSE (model.transformWorkerStarted());
    EXPECT_EQ (model.anchor().row, 3);
    EXPECT_TRUE (model.anchor().hasChords);
}

TEST (MidiStackGridModel, CyclingASuggestionWrapsAndNeedsAnActiveList)
{
    MidiStackGridModel model;
    EXPECT_EQ (model.cycleSuggestion (0, 0), nullptr);
    model.suggestion (0, 0) = { { record (1, "/a.mid"), record (2, "/b.mid"), record (3, "/c.mid") }, 1, false };
    EXPECT_EQ (model.cycleSuggestion (0, 0), nullptr) << "an inactive entry is not cycled";
    model.suggestion (0, 0).active = true;
    // The entry starts at index 1, so the first step gives id 3 at index 2. The next one wraps to
    // id 1 at index 0, then 2 and 3 follow.
    const int64_t expected[] = { 3, 1, 2, 3 };
    for (const auto id : expected)
    {
        const auto* next = model.cycleSuggestion (0, 0);
        ASSERT_NE (next, nullptr);
        EXPECT_EQ (next->id, id);
    }
    EXPECT_EQ (model.cycleSuggestion (4, 0), nullptr);
    EXPECT_TRUE (model.columnHasSuggestions (0));
    EXPECT_FALSE (model.columnHasSuggestions (1));
}

TEST (MidiStackGridModel, TheNextSimilarFileSkipsTheSourceFilesInOtherCellsAndUnusableOnes)
{
    MidiStackGridModel model;
    auto snapshot = gridWith ({ { 1, 0 }, { 2, 2 } });
    snapshot.cells[1][0].dbId = 10; // the cell itself
    snapshot.cells[2][2].dbId = 12; // another cell holds file 12
    model.setSnapshot (snapshot, 0);
    // This refers to the model's own entry, so the list is filled through it and the currentId set
    // by advanceSimilar is seen through it.
    auto& entry = model.similarEntry (1, 0);
    entry.candidates = { record (10, "/source.mid"), record (11, "/gone.mid"), record (12, "/taken.mid"), record (13, "/fine.mid"),
                         record (14, "/also.mid") };
    entry.sourceId = 10;
    entry.index = 0;
    const auto usable = [] (const juce::String& path) { return path != "/gone.mid"; };

    // From index 0 the search passes 11, which the usable check refuses, and 12, which cell { 2, 2
    // } holds, and stops at 13. The next call gives 14. The third wraps, passes 10 as the source,
    // then 11 and 12 again, and returns to 13.
    const int64_t expected[] = { 13, 14, 13 };
    for (const auto id : expected)
    {
        const auto* next = model.advanceSimilar (1, 0, usable);
        ASSERT_NE (next, nullptr);
        EXPECT_EQ (next->id, id);
        EXPECT_EQ (entry.currentId, id);
    }

    // One candidate is the source and the other is taken, so the search must give up after a full
    // round instead of looping for ever.
    entry.candidates = { record (10, "/source.mid"), record (12, "/taken.mid") };
    EXPECT_EQ (model.advanceSimilar (1, 0, usable), nullptr);
    entry.candidates.clear();
    EXPECT_EQ (model.advanceSimilar (1, 0, usable), nullptr) << "no candidates, no division by zero";
}

TEST (MidiStackGridModel, AResetSimilarEntryKeepsItsGenerationRunning)
{
    MidiStackGridModel model;
    auto& entry = model.similarEntry (3, 3);
    // The reference is taken before the reset and read after it, so the entry has to be reset in
    // place. Counting on from 4 to 5, instead of returning to a default, keeps old generations
    // from being used twice.
    entry.generation = 4;
    entry.busy = entry.ready = true;
    entry.candidates = { record (1, "/a.mid") };
    model.resetSimilar (3, 3);
    EXPECT_EQ (entry.generation, 5) << "an answer to the query before the reset never matches";
    EXPECT_FALSE (entry.busy);
    EXPECT_FALSE (entry.ready);
    EXPECT_TRUE (entry.candidates.empty());
}

TEST (MidiStackGridModel, AColumnFillIsCurrentUntilDroppedOrStartedAgain)
{
    MidiStackGridModel model;
    const int first = model.startColumnFill (2);
    EXPECT_TRUE (model.columnFillBusy (2));
    EXPECT_TRUE (model.anyColumnFillBusy());
    EXPECT_TRUE (model.isColumnFillCurrent (2, first));
    EXPECT_FALSE (model.columnFillBusy (1));

    // Starting again in the same column makes the first number stale, so a late result of the
    // first fill can be told apart.
    const int second = model.startColumnFill (2);
    EXPECT_FALSE (model.isColumnFillCurrent (2, first));
    model.dropColumnFill (2);
    EXPECT_FALSE (model.isColumnFillCurrent (2, second));
    EXPECT_FALSE (model.anyColumnFillBusy());

    const int third = model.startColumnFill (0);
    model.invalidateColumnFill (0);
    EXPECT_FALSE (model.isColumnFillCurrent (0, third));
    model.endColumnFill (0);
    EXPECT_FALSE (model.columnFillBusy (0));
}

TEST (MidiStackGridModel, ReRollRecordsComeBackWithTheUndoStep)
{
    MidiStackGridModel model;
    model.rerollInfo()[{ 1, 0 }] = { "/source.mid", "algo", 2, 7 };
    // Keeps a copy of the map with its one record and seed 7; the changes that follow must not
    // reach it.
    model.rememberUndo();
    model.rerollInfo()[{ 1, 0 }].seed = 8;
    model.rerollInfo()[{ 1, 1 }] = { "/other.mid", "algo", 0, 1 };
    // The map is replaced, not merged: seed 8 goes back to 7 and the record added at { 1, 1 }
    // disappears.
    model.restoreUndo();
    ASSERT_EQ (model.rerollInfo().size(), 1u);
    EXPECT_EQ (model.rerollInfo().at ({ 1, 0 }).seed, 7u);

    model.rerollInfo().clear();
    model.restoreUndo();
    EXPECT_TRUE (model.rerollInfo().empty()) << "one undo step only";
}

TEST (MidiStackGridModel, RestartingARowsJobsCancelsOnlyThatRow)
{
    MidiStackGridModel model;
    // A raised flag means cancelled. The old flag is kept to show that a restart raises it and
    // installs a new one; lowering the old one again would let cancelled jobs carry on.
    const auto row1 = model.rowJobFlag (1);
    const auto row2 = model.rowJobFlag (2);
    const auto fresh = model.restartRowJobs (1);
    EXPECT_TRUE (row1->load());
    EXPECT_FALSE (row2->load());
    EXPECT_FALSE (fresh->load());
    EXPECT_EQ (model.rowJobFlag (1), fresh);

    model.cancelAllRowJobs();
    EXPECT_TRUE (fresh->load());
    EXPECT_TRUE (row2->load());

    // The call returns the count from before it, so the runs are numbered 0 and 1 while
    // rowVariationRuns then reads 2. Row 0 has its own count.
    EXPECT_EQ (model.nextRowVariationRun (3), 0);
    EXPECT_EQ (model.nextRowVariationRun (3), 1);
    EXPECT_EQ (model.rowVariationRuns (3), 2);
    EXPECT_EQ (model.rowVariationRuns (0), 0);
}

TEST (MidiStackGridModel, ClearingARowLeavesTheOtherRowsOverlays)
{
    MidiStackGridModel model;
    model.setSnapshot (gridWith ({ { 0, 0 }, { 1, 0 } }), 0);
    // Both rows get the same overlays, so row 0 serves as the control when row 1 is cleared.
    for (int r = 0; r < 2; ++r)
    {
        model.suggestion (r, 1) = { { record (1, "/a.mid") }, 0, true };
        model.rerollInfo()[{ r, 0 }] = { "/s.mid", "algo", 0, 1 };
    }
    model.setSelection ({ { 0, 0 }, { 1, 0 } });
    // A fill belongs to a column and so crosses the cleared row.
    const int fill = model.startColumnFill (3);

    model.clearRowOverlays (1);
    EXPECT_TRUE (model.suggestion (0, 1).active);
    EXPECT_FALSE (model.suggestion (1, 1).active);
    EXPECT_EQ (model.rerollInfo().count ({ 0, 0 }), 1u);
    EXPECT_EQ (model.rerollInfo().count ({ 1, 0 }), 0u);
    EXPECT_EQ (model.selection(), (std::set<CellIndex> { { 0, 0 } }));
    EXPECT_FALSE (model.isColumnFillCurrent (3, fill)) << "a fill may be about to land in the cleared row";

    model.clearCellOverlays();
    EXPECT_FALSE (model.suggestion (0, 1).active);
    EXPECT_TRUE (model.rerollInfo().empty());
    EXPECT_EQ (model.selection(), (std::set<CellIndex> { { 0, 0 } })) << "overlays only";
}

TEST (MidiStackGridModel, ClearingTheTransientStateForgetsTheGridShownBefore)
{
    MidiStackGridModel model;
    model.setSnapshot (gridWith ({ { 0, 0 } }), 0);
    model.selectOnly (0, 0);
    model.hover().cell = { 0, 0 };
    model.hover().part = MidiStackGridModel::play;
    model.hover().gridClear = true;
    model.hover().rowClear[1] = true;
    model.press() = { { 0, 0 }, true, true };
    model.skipOverwriteRowConfirmation();
    model.rerollInfo()[{ 0, 0 }] = { "/s.mid", "algo", 0, 1 };
    // Taken before the clearing to show that a job holding this flag sees the cancellation, while
    // rowJobFlag hands out a new, lowered flag afterwards.
    const auto rowJobs = model.rowJobFlag (0);

    model.clearTransientState();
    EXPECT_TRUE (model.selection().empty());
    EXPECT_EQ (model.hover(), MidiStackGridModel::Hover {});
    EXPECT_EQ (model.press().cell, CellIndex (-1, -1));
    EXPECT_FALSE (model.press().onDragHandle);
    EXPECT_FALSE (model.press().dragStarted);
    EXPECT_FALSE (model.isOverwriteRowConfirmSkipped());
    EXPECT_TRUE (model.rerollInfo().empty());
    EXPECT_TRUE (rowJobs->load());
    EXPECT_FALSE (model.rowJobFlag (0)->load());
}
} // namespace
