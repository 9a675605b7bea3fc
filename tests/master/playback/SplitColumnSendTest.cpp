// Split parts into one grid column: the first column free in every target row is
// used; a blocked grid or any rejected part leaves the grid, the undo step and
// the row programs as they were.
#include "core/stack/MidiStackModel.h"
#include "tests/master/playback/GridTestSupport.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
using quillo::test::MidiFileBuilder;
using quillo::test::TestNote;
using quillo::test::TestTrack;
using Parts = std::vector<std::pair<juce::File, int>>;
using Result = QuilloMasterProcessor::SplitColumnSendResult;

// Writes a one-track MIDI file under the test home and returns it. Pitches climb by a semitone
// from 60, one note every 480 ticks; at 480 ticks per quarter, four notes cover the four beats
// that most sends below pass as their length. The path comes from the name alone, so two parts of
// one send need different names or the second overwrites the first.
juce::File partFile (const juce::String& name, int notes, int program = -1)
{
    TestTrack track;
    track.program = program;
    for (int i = 0; i < notes; ++i)
        track.notes.push_back ({ 60 + i, i * 480, 100, 100 });
    MidiFileBuilder builder;
    builder.ticksPerQuarter (480).track (track);
    return builder.writeTo (quillo::test::TestHome::folder().getChildFile ("parts/" + name + ".mid"));
}

// What a refused send must leave alone, taken before and after and compared as a whole: the paths
// of all 16 cells, the program of each row, and whether an undo snapshot exists.
struct GridState
{
    std::vector<juce::String> paths;
    std::vector<int> programs;
    bool hasUndo = false;
    bool operator== (const GridState& o) const { return paths == o.paths && programs == o.programs && hasUndo == o.hasUndo; }
};

// Cells are pushed row by row, so the path of row 2, column 1 sits at index 2 * 4 + 1 = 9. Both
// captures use the same order, which is what makes comparing the vectors meaningful.
GridState gridState (QuilloMasterProcessor& processor)
{
    GridState state;
    for (int row = 0; row < 4; ++row)
    {
        state.programs.push_back (processor.getStackModel().getSystemSynthInstrumentForRow (row));
        for (int column = 0; column < 4; ++column)
            state.paths.push_back (processor.getStackModel().getCell (row, column).filePath);
    }
    state.hasUndo = processor.hasStackUndoSnapshot();
    return state;
}

TEST (SplitColumnSend, UsesTheFirstColumnFreeInAllChosenRows)
{
    quillo::test::GridRig rig (false);
    // Column 0 is blocked only by row 1 and column 1 only by row 2. A search that asked for one
    // free target row would stop too early; column 2 is the first that is free in both.
    rig.putCell (1, 0);
    rig.putCell (2, 1);
    rig.putCell (0, 2); // another row of column 2: no obstacle
    const auto bass = partFile ("Bass", 4, 33);
    const auto keys = partFile ("Keys", 4, 0);
    // Each part is paired with its target row. The final false says the parts are not yet rendered
    // in key, so the cells keep their key shift switched on.
    const auto result = rig.processor->sendSplitPartsToStackColumn ({ { bass, 1 }, { keys, 2 } }, 96, "A minor", 4.0, false);
    EXPECT_EQ (result.status, Result::Sent);
    EXPECT_EQ (result.column, 2);
    const auto& cell = rig.processor->getStackModel().getCell (1, 2);
    EXPECT_EQ (cell.filePath, bass.getFullPathName());
    EXPECT_EQ (cell.dbId, -1);
    EXPECT_EQ (cell.loopLenBeats, 4.0);
    EXPECT_EQ (cell.tempo, 96);
    EXPECT_EQ (cell.key, "A minor");
    EXPECT_TRUE (cell.keyShiftEnabled);
    EXPECT_EQ (rig.processor->getStackModel().getCell (2, 2).filePath, keys.getFullPathName());
    EXPECT_TRUE (rig.processor->stackUndoSnapshot().has_value());
}

TEST (SplitColumnSend, RenderedPartsAreNotKeyShiftedAgainAndAnEmptyRowTakesTheirProgram)
{
    quillo::test::GridRig rig (false);
    // The final true marks the parts as already rendered, which must switch the cell's key shift
    // off. The grid is empty, so the part lands in column 0.
    const auto result = rig.processor->sendSplitPartsToStackColumn ({ { partFile ("Lead", 4, 81), 3 } }, 120, {}, 4.0, true);
    ASSERT_EQ (result.status, Result::Sent);
    EXPECT_FALSE (rig.processor->getStackModel().getCell (3, 0).keyShiftEnabled);
    EXPECT_EQ (rig.processor->getStackModel().getSystemSynthInstrumentForRow (3), 81);
}

TEST (SplitColumnSend, EveryColumnBlockedGivesStatusOneAndChangesNothing)
{
    quillo::test::GridRig rig (false);
    // Even columns block row 1 and odd columns block row 2, so every column still has one free
    // target row but none has both.
    for (int column = 0; column < 4; ++column)
        rig.putCell (column % 2 == 0 ? 1 : 2, column);
    const auto before = gridState (*rig.processor);
    const auto result =
        rig.processor->sendSplitPartsToStackColumn ({ { partFile ("A", 4), 1 }, { partFile ("B", 4), 2 } }, 0, {}, 4.0, false);
    EXPECT_EQ (result.status, Result::NoFreeColumn);
    EXPECT_EQ (result.column, -1);
    EXPECT_TRUE (gridState (*rig.processor) == before);
}

TEST (SplitColumnSend, AnyRejectedPartFailsTheWholeSendUntouched)
{
    // Cases hold functions rather than files, so the files are written when a case runs inside the
    // loop.
    const auto good = [] { return partFile ("Good", 4, 40); };
    const auto notMidi = []
    {
        // The file exists and has the right extension, so nothing but reading its content can
        // reveal that it is no MIDI file.
        auto f = quillo::test::TestHome::folder().getChildFile ("parts/Broken.mid");
        f.replaceWithText ("not a midi file");
        return f;
    };
    struct Case
    {
        const char* what;
        std::function<Parts()> parts;
        double length;
    };
    // Where a case has two parts the valid one comes first: placing parts one by one would leave
    // it in the grid and break the comparison. Row 4 is one past the last row. NaN needs its own
    // case because it compares false with every number, so a plain "length <= 0" test would let it
    // through.
    const std::vector<Case> cases {
        { "row out of range", [&] { return Parts { { good(), 4 } }; }, 4.0 },
        { "negative row", [&] { return Parts { { good(), -1 } }; }, 4.0 },
        { "duplicate row", [&] { return Parts { { good(), 1 }, { partFile ("Other", 4), 1 } }; }, 4.0 },
        { "missing file", [&] { return Parts { { good(), 1 }, { good().getSiblingFile ("gone.mid"), 2 } }; }, 4.0 },
        { "folder", [&] { return Parts { { good().getParentDirectory(), 1 } }; }, 4.0 },
        { "empty path", [&] { return Parts { { juce::File(), 1 } }; }, 4.0 },
        { "unreadable", [&] { return Parts { { good(), 1 }, { notMidi(), 2 } }; }, 4.0 },
        { "zero length", [&] { return Parts { { good(), 1 } }; }, 0.0 },
        { "infinite length", [&] { return Parts { { good(), 1 } }; }, std::numeric_limits<double>::infinity() },
        { "nan length", [&] { return Parts { { good(), 1 } }; }, std::numeric_limits<double>::quiet_NaN() },
    };
    for (const auto& c : cases)
    {
        quillo::test::GridRig rig (false);
        // Gives the grid something to lose. It blocks no case, since row 0 is not a target in any
        // of them.
        rig.putCell (0, 0);
        const auto before = gridState (*rig.processor);
        const auto result = rig.processor->sendSplitPartsToStackColumn (c.parts(), 0, {}, c.length, false);
        EXPECT_EQ (result.status, Result::Failed) << c.what;
        EXPECT_EQ (result.column, -1) << c.what;
        EXPECT_TRUE (gridState (*rig.processor) == before) << c.what;
    }
}
} // namespace
