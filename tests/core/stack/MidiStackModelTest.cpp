/*
 * Drives the model through its setters and checks the rules that hold between them. A cell's
 * channel and instrument come from its row, whatever the caller stored in the cell, and solo and
 * mute push each other out. Many checks are about the dirty flag: tests lower it by hand before a
 * step, so that they see what this step alone does to it. Out-of-range input is clamped, ignored
 * or replaced by a default, depending on the method.
 */
#include "core/stack/MidiStackModel.h"

#include <gtest/gtest.h>

using MidiStack::Cell;

namespace
{
// 9 and 77 are not the default of any row, so a cell that kept them would be noticed.
Cell filledCell (const juce::String& path, int state = Cell::Filled)
{
    Cell cell;
    cell.state = state;
    cell.filePath = path;
    cell.assignedChannel = 9;         // the row decides
    cell.systemSynthInstrument = 77;  // the row decides
    return cell;
}
} // namespace

TEST (MidiStackModel, FreshModel)
{
    const MidiStackModel model;
    const int channels[] { 10, 1, 2, 3 };
    const int instruments[] { -2, 33, 89, 0 };
    const char* labels[] { "Drums", "Bass", "Harmony", "Melody" };
    // Empty cells carry their row's channel and instrument from the start, not only once they are
    // filled.
    for (int row = 0; row < 4; ++row)
    {
        EXPECT_EQ (model.getChannelForRow (row), channels[row]);
        EXPECT_EQ (model.getSystemSynthInstrumentForRow (row), instruments[row]);
        EXPECT_EQ (model.getRowLabel (row), labels[row]);
        for (int col = 0; col < 4; ++col)
        {
            EXPECT_EQ (model.getCell (row, col).state, Cell::Empty);
            EXPECT_EQ (model.getCell (row, col).assignedChannel, channels[row]);
            EXPECT_EQ (model.getCell (row, col).systemSynthInstrument, instruments[row]);
        }
    }
    EXPECT_EQ (model.getMasterTempo(), 120.0);
    EXPECT_EQ (model.getMasterKey(), "C");
    EXPECT_EQ (model.getSetName(), "Untitled Set");
    EXPECT_EQ (model.getKeyFitAnchorRow(), -1);
    EXPECT_FALSE (model.followEnabled);
    EXPECT_EQ (model.followMode, StackFollow::Mode::RoundRobin);
    EXPECT_EQ (model.followPeriodBars, 4);
    EXPECT_TRUE (model.isEmpty());
    EXPECT_TRUE (model.getActiveCells().empty());
    EXPECT_FALSE (model.dirty);
    // Row 4 is one past the last. The static lookups answer such rows with a fallback: "Unknown"
    // for a name, 0 for an instrument.
    EXPECT_EQ (MidiStackModel::rowName (4), "Unknown");
    EXPECT_EQ (MidiStackModel::columnName (2), "Breakdown");
    EXPECT_EQ (MidiStackModel::getDefaultSystemSynthInstrumentForRow (7), 0);
}

TEST (MidiStackModel, CellsFollowTheirRowAndSuggestionsNeverMarkChanges)
{
    MidiStackModel model;
    // Neither placing a suggestion nor clearing it counts as a change to the set, in line with
    // suggestions not being saved.
    model.setCell (1, 2, filledCell ("/x/suggested.mid", Cell::Suggestion));
    EXPECT_EQ (model.getCell (1, 2).state, Cell::Suggestion);
    EXPECT_FALSE (model.dirty);
    model.clearCell (1, 2);
    EXPECT_FALSE (model.dirty);

    model.setCell (1, 2, filledCell ("/x/bass.mid"));
    EXPECT_TRUE (model.dirty);
    EXPECT_EQ (model.getCell (1, 2).assignedChannel, 1);
    EXPECT_EQ (model.getCell (1, 2).systemSynthInstrument, 33);

    // Changing a row reaches the cells already in it, the empty ones included. 300 is clamped to
    // 127.
    model.setChannelForRow (1, 7);
    model.setSystemSynthInstrumentForRow (1, 300);
    for (const auto* cell : model.getCellsForRow (1))
    {
        EXPECT_EQ (cell->assignedChannel, 7);
        EXPECT_EQ (cell->systemSynthInstrument, 127);
    }
    // -2 lies below the range 0 to 127 but is kept, and on rows other than the drums too.
    // chooseSystemSynthInstrumentForRow() is stricter and turns a negative number into 0 there.
    model.setSystemSynthInstrumentForRow (1, -2);
    EXPECT_EQ (model.getSystemSynthInstrumentForRow (1), -2);

    model.dirty = false;
    model.clearCell (1, 2);
    EXPECT_TRUE (model.dirty);
    // A cleared cell takes the row's present channel, 7, not the default 1.
    EXPECT_EQ (model.getCell (1, 2).assignedChannel, 7);
}

TEST (MidiStackModel, CountsAndActiveCells)
{
    MidiStackModel model;
    // Column 1 gets one cell per row in three different states, because the counting methods do
    // not agree on which states count.
    model.setCell (0, 1, filledCell ("/a.mid"));
    model.setCell (1, 1, filledCell ("/b.mid", Cell::FilledAlt));
    model.setCell (2, 1, filledCell ("/c.mid", Cell::Suggestion));
    model.setCell (3, 1, filledCell ("/d.mid"));
    EXPECT_TRUE (model.isColumnFilled (1));
    EXPECT_FALSE (model.isColumnFilled (0));
    EXPECT_TRUE (model.columnHasAnyCell (1));
    EXPECT_FALSE (model.rowHasAnyCell (1)); // state 2 does not count here
    EXPECT_FALSE (model.rowHasAnyCell (2)); // nor does a suggestion
    // FilledAlt and the suggestion are both counted here, though rowHasAnyCell() passes over them.
    EXPECT_EQ (model.getFilledCellCount(), 4);

    // The active variation is still 0 in each row, and column 0 is empty.
    EXPECT_TRUE (model.getActiveCells().empty());
    for (int row = 0; row < 4; ++row)
        model.setActiveVariation (row, 1);
    EXPECT_EQ (model.getActiveCells().size(), 4u);
    model.setActiveVariation (0, 9); // stored as given; plays nothing
    // Column 9 does not exist, so row 0 drops out and three cells remain. The setter does not
    // clamp, unlike fromJson(), which turns a 7 into 3.
    EXPECT_EQ (model.getActiveCells().size(), 3u);

    model.setCellTotalNotes (0, 1, -5);
    EXPECT_EQ (model.getCell (0, 1).totalNotes, 0);
    model.markFileMissing (3, 1);
    EXPECT_EQ (model.getMissingFileCount(), 1);
    model.clearFileMissing (3, 1);
    EXPECT_EQ (model.getMissingFileCount(), 0);

    // Takes the suggestion away too; otherwise the model would not count as empty.
    model.clearColumn (1);
    EXPECT_TRUE (model.isEmpty());
}

TEST (MidiStackModel, InstrumentChoiceAndManualFlag)
{
    MidiStackModel model;
    // Row 0 holds the drums and stays at -2 whatever is chosen, yet the choice still sets the
    // manual flag.
    model.chooseSystemSynthInstrumentForRow (0, 40);
    EXPECT_EQ (model.getSystemSynthInstrumentForRow (0), -2);
    EXPECT_TRUE (model.isSystemSynthInstrumentManual (0));
    model.applyDetectedSystemSynthInstrumentForRow (0, 5);
    EXPECT_EQ (model.getSystemSynthInstrumentForRow (0), -2);

    model.chooseSystemSynthInstrumentForRow (1, 200);
    EXPECT_EQ (model.getSystemSynthInstrumentForRow (1), 127);
    model.chooseSystemSynthInstrumentForRow (2, -7);
    EXPECT_EQ (model.getSystemSynthInstrumentForRow (2), 0);

    // A detected instrument is used on a row nobody has chosen for, and it leaves the manual flag
    // off, so a later detection can still replace it.
    model.applyDetectedSystemSynthInstrumentForRow (3, 24);
    EXPECT_EQ (model.getSystemSynthInstrumentForRow (3), 24);
    EXPECT_FALSE (model.isSystemSynthInstrumentManual (3));

    model.dirty = false;
    // The flag by itself does not mark the model as changed.
    model.setSystemSynthInstrumentManual (3, true);
    EXPECT_FALSE (model.dirty);
}

TEST (MidiStackModel, SoloAgainstMute)
{
    MidiStackModel model;
    // Row 2 is muted before it is soloed, to show that solo lifts the mute.
    model.setRowMuted (2, true);
    model.setRowMuted (0, true);
    model.setRowSoloed (2, true);
    EXPECT_FALSE (model.isRowMuted (2));
    EXPECT_TRUE (model.hasSoloedRows());
    // While a row is soloed the others are silent, even rows 1 and 3, which were never muted.
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ (model.isRowEffectivelyMuted (row), row != 2) << row;

    // Muting the soloed row ends the solo. After that each row's own mute decides again: row 0 is
    // silent, row 1 plays.
    model.setRowMuted (2, true);
    EXPECT_FALSE (model.isRowSoloed (2));
    EXPECT_FALSE (model.hasSoloedRows());
    EXPECT_TRUE (model.isRowEffectivelyMuted (0));
    EXPECT_FALSE (model.isRowEffectivelyMuted (1));
}

TEST (MidiStackModel, AnchorRowFollowAndOctave)
{
    MidiStackModel model;
    model.setKeyFitAnchorRow (2);
    // Row 0, the drums, and row 4, past the end, are ignored and leave the anchor at 2. -1 is
    // accepted.
    model.setKeyFitAnchorRow (0);
    model.setKeyFitAnchorRow (4);
    EXPECT_EQ (model.getKeyFitAnchorRow(), 2);
    model.setKeyFitAnchorRow (-1);
    EXPECT_EQ (model.getKeyFitAnchorRow(), -1);
    model.dirty = false;
    model.setKeyFitAnchorRow (-1);
    EXPECT_TRUE (model.dirty); // accepted values mark the model even unchanged

    model.dirty = false;
    // 3 is refused and 4 is already set, so neither marks the model. Unlike the anchor row, an
    // accepted value has to differ here.
    model.setFollowPeriodBars (3);
    model.setFollowPeriodBars (4);
    EXPECT_FALSE (model.dirty);
    model.setFollowPeriodBars (0);
    EXPECT_EQ (model.followPeriodBars, 0);
    EXPECT_TRUE (model.dirty);

    model.setCell (1, 0, filledCell ("/a.mid"));
    // Octaves stay within -3 and 3: 0 + 2 is 2, 2 + 5 stops at 3, and 3 - 6 gives -3. One more
    // step down changes nothing and so does not mark the model.
    model.adjustCellOctave (1, 0, 2);
    EXPECT_EQ (model.adjustCellOctave (1, 0, 5), 3);
    model.adjustCellOctave (1, 0, -6);
    model.dirty = false;
    EXPECT_EQ (model.adjustCellOctave (1, 0, -1), -3);
    EXPECT_FALSE (model.dirty);

    // Returns whether the value changed. Key shift starts on, so the first call reports true and
    // the repeated one false.
    EXPECT_TRUE (model.setCellKeyShiftEnabled (1, 0, false));
    EXPECT_FALSE (model.setCellKeyShiftEnabled (1, 0, false));
}

TEST (MidiStackModel, RowLabels)
{
    struct Case
    {
        const char* text;
        int row;
        const char* expected;
    };
    // Control characters are removed without a blank in their place, blanks at the ends are
    // trimmed, and 16 characters are kept. If nothing is left, the row's default name is used, or
    // "Unknown" for a row outside the grid.
    const std::vector<Case> cases {
        { "12345678901234567890", 1, "1234567890123456" },
        { " \t  \t", 2, "Harmony" },
        { "Ke\nys", 1, "Keys" },
        { "  Lead  ", 3, "Lead" },
        { "", 7, "Unknown" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (MidiStackModel::sanitizeRowLabel (c.text, c.row), c.expected) << c.text;

    MidiStackModel model;
    model.setRowLabel (1, "Sub\tBass");
    EXPECT_EQ (model.getRowLabel (1), "SubBass");
    model.setRowLabel (5, "ignored");
    EXPECT_EQ (model.getRowLabel (5), "Unknown");
}

TEST (MidiStackModel, UndoSnapshots)
{
    MidiStackModel model;
    model.setCell (0, 0, filledCell ("/kick.mid"));
    model.setCell (0, 1, filledCell ("/proposed.mid", Cell::Suggestion));
    model.setActiveVariation (0, 1);
    model.setKeyFitAnchorRow (3);

    const auto snapshot = model.makeSnapshot();
    // A snapshot leaves suggestions out, so undo cannot bring one back. The cell in its place is a
    // bare one with channel -1; a cell gets its row's channel again when the snapshot is applied.
    EXPECT_EQ (snapshot.cells[0][1].state, Cell::Empty);
    EXPECT_EQ (snapshot.cells[0][1].assignedChannel, -1);
    EXPECT_EQ (snapshot.cells[0][0].filePath, "/kick.mid");

    model.clearCell (0, 0);
    // Changed after the snapshot was taken, and not undone by it: the restored cell must show 12,
    // the row's instrument now, not the -2 it had then.
    model.setSystemSynthInstrumentForRow (0, 12);
    model.setKeyFitAnchorRow (-1);
    // Lowered so that the check below shows applySnapshot() raising it: an undo is a change that
    // needs saving.
    model.dirty = false;
    model.applySnapshot (snapshot);
    EXPECT_TRUE (model.dirty);
    EXPECT_EQ (model.getCell (0, 0).filePath, "/kick.mid");
    EXPECT_EQ (model.getCell (0, 0).systemSynthInstrument, 12);
    EXPECT_EQ (model.getCell (0, 0).assignedChannel, 10);
    EXPECT_EQ (model.getActiveVariation (0), 1);
    EXPECT_EQ (model.getKeyFitAnchorRow(), 3);
}
