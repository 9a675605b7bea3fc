// A random set's picks written into the grid: one undo step, bad picks skipped,
// the first cell of an empty grid setting tempo and key, rows restarting at column 0.
#include "app/activity/QuilloActivity.h"
#include "app/paths/PathProvider.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
using Pick = QuilloMasterProcessor::RandomSetPlacement;

// Keeps one entry per apply event, so comparing the list with a single "2" checks both that one
// event was sent and that it reported two cells.
struct ApplyCounts : QuilloActivity::Sink
{
    ApplyCounts() { QuilloActivity::addSink (this); }
    ~ApplyCounts() override { QuilloActivity::removeSink (this); }
    void onEvent (const ActivityEvent& event, juce::int64) override
    {
        if (event.name == "midistack.randomset.apply")
            counts.add (event.details["cellCount"]);
    }
    juce::StringArray counts;
};

struct RandomSetApplyTest : ::testing::Test
{
    void SetUp() override
    {
        // The processor later opens its own connection to this same database file, which is how it
        // sees the rows the tests add.
        ASSERT_TRUE (db.open (PathProvider::forUser().getDatabaseFile()));
        folder = quillo::test::addFolder (db, files.getFullPathName());
    }

    // Adds a library row and, if asked, the file behind it. The file is written at 120 bpm while
    // the row gets the tempo and key passed in, so a cell showing 96 must have taken it from the
    // library. With onDisk false the row points to a file that does not exist.
    std::int64_t libraryFile (const juce::String& name, int tempo, const juce::String& key, bool onDisk = true)
    {
        const auto file = files.getChildFile (name + ".mid");
        if (onDisk)
            quillo::test::MidiFileBuilder().ticksPerQuarter (480).tempo (120.0).notes (0, { { 60, 0, 480, 100 } }).writeTo (file);
        const auto id = quillo::test::addFile (db, folder, file.getFullPathName());
        LibraryStatement update (db.connection(), "UPDATE midi_files SET key = ?, tempo = ? WHERE id = ?");
        update.bind (1, key);
        update.bind (2, tempo);
        update.bind (3, id);
        EXPECT_TRUE (update.stepDone());
        return id;
    }

    MidiStack::Cell cellAt (QuilloMasterProcessor& p, int row, int column)
    {
        return p.getStackCell (row, column);
    }

    juce::File files = quillo::test::TestHome::folder().getChildFile ("random-set");
    QuilloDatabase db;
    std::int64_t folder = 0;
};

TEST_F (RandomSetApplyTest, WritesGoodPicksAsOneUndoStep)
{
    const auto first = libraryFile ("first", 96, "A minor");
    const auto second = libraryFile ("second", 140, "E major");
    const auto gone = libraryFile ("gone", 100, "C major", false);
    QuilloMasterProcessor processor;
    ASSERT_TRUE (processor.getLibraryOperations().openConnection (PathProvider::forUser().getDatabaseFile()));
    // Moves row 1 off column 0, so that both the restart at column 0 and its reversal by the undo
    // can be seen.
    processor.selectStackRowActiveVariation (1, 3);
    const auto before = processor.getMidiStackGridSnapshot();
    ApplyCounts events;

    // A pick is row, column and file id. Two can be placed, (1, 2) and (3, 3). The other four fail
    // in different ways: row 4 and column -1 lie outside the grid, one file is missing from disk,
    // and id 987654 is not in the library.
    const std::vector<Pick> picks { { 1, 2, first }, { 4, 0, second }, { 2, -1, second }, { 2, 0, gone },
                                    { 2, 1, 987654 }, { 3, 3, second } };
    // A bad pick is passed over without ending the run, as the last, good pick still has to land.
    // The result counts the cells written.
    EXPECT_EQ (processor.applyRandomSetToGrid (picks), 2);
    EXPECT_EQ (events.counts, juce::StringArray { "2" });

    const auto cell = cellAt (processor, 1, 2);
    EXPECT_EQ (cell.state, MidiStack::Cell::Filled);
    EXPECT_EQ (cell.dbId, first);
    EXPECT_EQ (cell.tempo, 96);
    EXPECT_EQ (cell.key, "A minor");
    EXPECT_TRUE (cell.keyShiftEnabled);
    EXPECT_EQ (cellAt (processor, 3, 3).dbId, second);
    EXPECT_EQ (cellAt (processor, 2, 0).state, MidiStack::Cell::Empty);
    EXPECT_EQ (cellAt (processor, 2, 1).state, MidiStack::Cell::Empty);
    const auto after = processor.getMidiStackGridSnapshot();
    // The first pick sets the tempo to 96. By the time the second one, at 140, is written the grid
    // is no longer empty, so it leaves tempo and key alone.
    EXPECT_DOUBLE_EQ (after.masterTempo, 96.0) << "the first cell of an empty grid";
    EXPECT_EQ (after.masterKey, "A minor");
    // The rows restart at column 0 and not at the columns just filled, 2 and 3.
    EXPECT_EQ (after.rows[1].activeVariation, 0);
    EXPECT_EQ (after.rows[3].activeVariation, 0);

    {
        ASSERT_TRUE (processor.hasStackUndoSnapshot());
        // The undo snapshot must be from before the first pick. If it were taken again for the
        // second pick, cell (1, 2) would already be filled in it.
        EXPECT_EQ (processor.stackUndoSnapshot()->cells[1][2].state, MidiStack::Cell::Empty);
        EXPECT_EQ (processor.stackUndoSnapshot()->activeVariation[1], 3);
        // Applying this one snapshot has to empty both cells and bring back the active column 3,
        // which shows that the whole set is a single undo step.
        processor.getStackModel().applySnapshot (*processor.stackUndoSnapshot());
    }
    EXPECT_EQ (cellAt (processor, 1, 2).state, MidiStack::Cell::Empty);
    EXPECT_EQ (cellAt (processor, 3, 3).state, MidiStack::Cell::Empty);
    EXPECT_EQ (processor.getMidiStackGridSnapshot().rows[1].activeVariation, before.rows[1].activeVariation);

    // Into a grid that already holds a cell, tempo and key stay.
    processor.applyRandomSetToGrid ({ { 0, 0, first } });
    // The second file has a tempo of 140, so a master tempo still at 96 shows that the filled grid
    // kept its own.
    processor.applyRandomSetToGrid ({ { 0, 1, second } });
    EXPECT_DOUBLE_EQ (processor.getMidiStackGridSnapshot().masterTempo, 96.0);
}

} // namespace
