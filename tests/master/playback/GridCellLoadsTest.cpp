// Files into grid cells: an idle row plays the new cell at once, the live column
// of a playing row is replaced in place, another column of a playing row is only
// stored, the first file of a grid sets the master tempo and key, and the row's
// instrument follows the file's program changes.
#include "core/stack/MidiStackModel.h"
#include "core/stack/QuilloInstrumentDetect.h"
#include "tests/master/playback/GridTestSupport.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
using quillo::test::MidiFileBuilder;
using quillo::test::TestNote;
using quillo::test::TestTrack;

// Spreads the notes evenly over one bar of 1920 ticks; 6 notes start every 320 ticks. With
// programs given, every program gets a track on its own channel with the same notes, so the file
// holds that many times more notes. Callers pass distinct names because the files share one
// folder.
juce::File patternFile (const juce::String& name, int notes, std::vector<int> programs = {})
{
    MidiFileBuilder builder;
    builder.ticksPerQuarter (480);
    std::vector<TestNote> list;
    for (int i = 0; i < notes; ++i)
        list.push_back ({ 60 + i % 12, i * 1920 / notes, 100, 100 });
    // The plain notes are written only when there are no programs; the loop below then has nothing
    // to do.
    if (programs.empty())
        builder.notes (0, list);
    for (size_t i = 0; i < programs.size(); ++i)
    {
        TestTrack track;
        track.channel = (int) i;
        track.program = programs[i];
        track.notes = list;
        builder.track (track);
    }
    return builder.writeTo (quillo::test::TestHome::folder().getChildFile ("cells/" + name + ".mid"));
}

TEST (GridCellLoads, AnIdleRowMakesTheTargetActiveAndPublishesIt)
{
    quillo::test::GridRig rig (false);
    const auto file = patternFile ("Idle", 6);
    EXPECT_EQ (rig.processor->loadFileIntoGridCell (1, 2, file, -1, 0, {}, 0.0, 0.0), quillo::master::CellLoadResult::Loaded);
    EXPECT_EQ (rig.published (1).cellKey, CellSnapshot::keyOf (1, 2));
    EXPECT_EQ (rig.published (1).noteCount, 6);
    // Nothing selected column 2 beforehand: loading into the idle row did.
    EXPECT_EQ (rig.processor->getStackModel().getActiveVariation (1), 2);
    EXPECT_EQ (rig.processor->getStackModel().getCell (1, 2).filePath, file.getFullPathName());
}

TEST (GridCellLoads, ThePlayingColumnIsReplacedInPlaceAndAnotherColumnIsOnlyStored)
{
    quillo::test::GridRig rig (false);
    rig.putCell (1, 0, 4);
    rig.processor->playStackAll();
    ASSERT_EQ (rig.published (1).cellKey, CellSnapshot::keyOf (1, 0));
    ASSERT_EQ (rig.published (1).noteCount, 4);

    // The new file has 7 notes where the old cell had 4. The key of the cell stays the same, so
    // the note count is what shows the replacement.
    rig.processor->loadFileIntoGridCell (1, 0, patternFile ("Live", 7), -1, 0, {}, 0.0, 0.0);
    EXPECT_EQ (rig.published (1).cellKey, CellSnapshot::keyOf (1, 0));
    EXPECT_EQ (rig.published (1).noteCount, 7) << "the new file sounds at once";
    // No launch is left waiting, so the replacement does not hold back until a later beat.
    EXPECT_EQ (rig.published (1).launchPpq, 0.0);

    // A rebuilt snapshot gets a new id even when its content is alike, so an equal id proves that
    // nothing was published.
    const auto before = rig.published (1).snapshotId;
    rig.processor->loadFileIntoGridCell (1, 3, patternFile ("Other", 9), -1, 0, {}, 0.0, 0.0);
    EXPECT_EQ (rig.published (1).snapshotId, before) << "nothing published for a column that does not play";
    EXPECT_EQ (rig.processor->getStackModel().getActiveVariation (1), 0);
    EXPECT_EQ (rig.processor->getStackModel().getCell (1, 3).state, MidiStack::Cell::Filled);
}

TEST (GridCellLoads, TheFirstFileSetsTempoAndKeyAndLaterOnesDoNot)
{
    quillo::test::GridRig rig (false);
    rig.processor->loadFileIntoGridCell (2, 0, patternFile ("First", 4), -1, 97, "A minor", 0.0, 0.0);
    // The second file goes to another row and column, which shows that the tempo and key are taken
    // once for the whole grid and not once per row.
    rig.processor->loadFileIntoGridCell (3, 1, patternFile ("Second", 4), -1, 140, "E major", 0.0, 0.0);
    EXPECT_EQ (rig.processor->getStackModel().getMasterTempo(), 97.0);
    EXPECT_EQ (rig.processor->getStackModel().getMasterKey(), "A minor");
}

TEST (GridCellLoads, RejectsBadCellsAndUnusableFiles)
{
    quillo::test::GridRig rig (false);
    const auto file = patternFile ("Ok", 4);
    using R = quillo::master::CellLoadResult;
    // Rows run from 0 to 3, so 4 is the first one past the end.
    EXPECT_EQ (rig.processor->loadFileIntoGridCell (4, 0, file, -1, 0, {}, 0.0, 0.0), R::Rejected);
    EXPECT_EQ (rig.processor->loadFileIntoGridCell (0, -1, file, -1, 0, {}, 0.0, 0.0), R::Rejected);
    EXPECT_EQ (rig.processor->loadFileIntoGridCell (0, 0, file.getSiblingFile ("gone.mid"), -1, 0, {}, 0.0, 0.0), R::Rejected);
    // A folder exists on disk, but it is not a file and is turned away like a missing one.
    EXPECT_EQ (rig.processor->loadFileIntoGridCell (0, 0, file.getParentDirectory(), -1, 0, {}, 0.0, 0.0), R::Rejected);
    // A rejected load must not leave a half-filled cell behind.
    EXPECT_EQ (rig.processor->getStackModel().getFilledCellCount(), 0);
}

TEST (GridCellLoads, SendVariationKeepsToAFullRowOrSearchesTheGrid)
{
    quillo::test::GridRig rig (false);
    // Row 3 is filled in all four columns, while rows 0 to 2 stay empty.
    for (int column = 0; column < 4; ++column)
        rig.putCell (3, column);
    const auto file = patternFile ("Variant", 4);
    using S = quillo::master::StackCellPlacement::Status;
    // With the last argument true the send stays with its row and reports it full, although other
    // rows have space. With false it searches the grid and takes the first free cell, row 0,
    // column 0.
    EXPECT_EQ (rig.processor->sendVariationToStack (file, 9, 0, {}, {}, true).status, S::RowFull);
    const auto placed = rig.processor->sendVariationToStack (file, 9, 0, {}, {}, false);
    EXPECT_EQ (placed.status, S::Placed);
    EXPECT_EQ (placed.row, 0);
    EXPECT_EQ (placed.column, 0);
    // The cell points at a copy in the "stack" folder and not at the source in "cells", so the
    // cell does not depend on the source file staying there.
    const auto stored = juce::File (rig.processor->getStackModel().getCell (0, 0).filePath);
    EXPECT_EQ (stored.getParentDirectory().getFileName(), "stack") << "generated files are copied first";
}

TEST (InstrumentDetect, ProgramsPickTheRowInstrument)
{
    struct Case
    {
        int row;
        std::vector<int> programs;
        int expected;
    };
    // The first program is not simply taken: row 2 passes over 0 for 48, and row 3 passes over 33
    // for 80. Row 1 does not accept 0 and ends at 33.
    const Case cases[] = {
        { 2, { 0, 48 }, 48 },  // harmony: strings
        { 3, { 33, 80 }, 80 }, // melody skips the bass family
        { 1, { 0 }, 33 },      // bass without a bass program: the default
        { 2, {}, 89 },         // no program changes: the default
    };
    // The counter gives each case its own file, so no case reads the programs of another.
    int n = 0;
    for (const auto& c : cases)
        EXPECT_EQ (QuilloInstrumentDetect::detectSystemSynthInstrumentForCell (
                       c.row, patternFile ("Instrument" + juce::String (n++), 4, c.programs)),
                   c.expected)
            << "row " << c.row;
    // Without a readable file the row alone decides: row 0 answers -2, while row 1 falls back to
    // the same 33 as a bass file without a bass program.
    EXPECT_EQ (QuilloInstrumentDetect::detectSystemSynthInstrumentForCell (0, juce::File ("/nowhere/x.mid")), -2);
    EXPECT_EQ (QuilloInstrumentDetect::detectSystemSynthInstrumentForCell (1, juce::File ("/nowhere/x.mid")), 33);
}
} // namespace
