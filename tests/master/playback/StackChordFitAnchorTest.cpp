// The grid's key shift per row and cell, and the chord-fit anchor the bass and
// melody rows are fitted to.
#include "core/stack/MidiStackModel.h"
#include "master/playback/RowPublisher.h"
#include "master/processor/MasterProcessor.h"
#include "tests/master/playback/GridTestSupport.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace
{
using quillo::test::MidiFileBuilder;
using quillo::test::TestNote;

// One bar holding the given pitches together, twice over.
MidiStack::Cell chordCell (const juce::String& name, std::vector<int> pitches, const juce::String& key = "C major")
{
    std::vector<TestNote> notes;
    for (int bar = 0; bar < 2; ++bar)
        for (const int pitch : pitches)
            notes.push_back ({ pitch, bar * 1920, 1900, 100 });
    // In the test's own home: tests running in parallel write other notes under the same names.
    const auto file = MidiFileBuilder().ticksPerQuarter (480).notes (1, notes).writeTo (
        quillo::test::TestHome::folder().getChildFile ("anchor-" + name + ".mid"));
    // The cell is filled in by hand, so its length and key are exactly what the test says and do
    // not depend on any analysis of the file.
    MidiStack::Cell cell;
    cell.state = MidiStack::Cell::Filled;
    cell.filePath = file.getFullPathName();
    cell.key = key;
    // Two bars of 4 beats at 480 ticks: 2 * 1920 = 3840. The notes last 1900 ticks, so each chord
    // ends 20 ticks before the next bar strikes the same pitches again.
    cell.snappedTicks = 3840.0;
    cell.snappedBars = 2;
    return cell;
}

// A processor with chord fit switched on and no scripted host. The tests ask it for computed
// parameters or read what it published, without rendering blocks.
struct AnchorRig
{
    AnchorRig()
    {
        processor.setStackChordFitEnabled (true);
    }
    // Stores a cell and, unless told otherwise, makes it the row's active one. Passing false
    // leaves the row pointing at its earlier column, which is how a test gets a row that has a
    // cell but an empty active one.
    void put (int row, int column, const MidiStack::Cell& cell, bool active = true)
    {
        processor.getStackModel().setCell (row, column, cell);
        if (active)
            processor.getStackModel().setActiveVariation (row, column);
    }
    // Moves the row's active column without touching any cell, so it may point at an empty one.
    void activate (int row, int column)
    {
        processor.getStackModel().setActiveVariation (row, column);
    }
    QuilloMasterProcessor processor;
};

// Each case starts from the same settings, transposing with the panel's source root at 5, and
// changes what it needs. The source root must come from the cell's own key, so a 5 in the result
// would mean the panel's root leaked in.
TEST (StackKeyShiftTest, EachCellCountsWithItsOwnKey)
{
    using Config = QuilloMasterProcessor::KeyShiftConfig;
    struct Case
    {
        const char* name;
        int row;
        const char* key;
        bool cellFlag;
        // Runs on the common settings just before they are handed to the processor, so a case
        // names only what differs.
        std::function<void (Config&)> change;
        bool enabled;
        int algorithm;
        int sourceRoot;
        bool sourceKnown;
    };
    const auto none = [] (Config&) {};
    // Roots are pitch classes counted from C: D is 2, B flat is 10. Without a readable key a plain
    // transpose has no distance to move by and is off, whereas constraining or quantising needs
    // only the target scale and stays on. Cases that name no scale or foreign-note mode rely on
    // the processor's defaults, so changing those defaults changes what the cases test.
    const Case cases[] = {
        { "drum row", 0, "D minor", true, none, false, 0, 0, true },
        { "cell switched off", 1, "D minor", false, none, false, 0, 0, true },
        { "transpose from the cell's key", 1, "D minor", true, none, true, 0, 2, true },
        { "quantise", 2, "Bb", true, [] (Config& c) { c.algorithm = "quantize"; }, true, 1, 10, true },
        { "unread key, transpose, keep", 3, "", true, none, false, 0, 0, false },
        { "unread key, transpose, constrain", 3, "", true, [] (Config& c) { c.transposeScaleMode = "constrain"; }, true, 0,
          0, false },
        { "unread key, quantise, constrain", 3, "??", true, [] (Config& c) { c.algorithm = "quantize"; }, true, 1, 0, false },
        { "unread key, quantise, keep", 3, "??", true,
          [] (Config& c) {
              c.algorithm = "quantize";
              c.foreignNotesMode = "keep";
          },
          false, 1, 0, false },
    };
    for (const auto& c : cases)
    {
        QuilloMasterProcessor processor;
        // Starts from the processor's own settings, so the fields not set here keep their
        // defaults.
        auto config = processor.getKeyShiftConfig();
        config.enabled = true;
        config.algorithm = "transpose";
        config.targetRoot = 14; // out of range: the last pitch class
        config.sourceRoot = 5;  // the panel's file, not the cell's
        c.change (config);
        processor.setKeyShiftConfig (config);

        auto cell = chordCell ("key", { 60 }, c.key);
        cell.keyShiftEnabled = c.cellFlag;
        const auto params = processor.computeStackKeyShiftParamsForRow (c.row, cell);
        EXPECT_EQ (params.enabled, c.enabled) << c.name;
        // When the shift is off the remaining values are not compared; the numbers in those cases
        // are only fillers.
        if (! c.enabled)
            continue;
        EXPECT_EQ (params.algorithm, c.algorithm) << c.name;
        EXPECT_EQ (params.sourceRoot, c.sourceRoot) << c.name;
        EXPECT_EQ (params.sourceRootKnown, c.sourceKnown) << c.name;
        // The 14 is limited to 11, not wrapped round: wrapping would give 14 - 12 = 2.
        EXPECT_EQ (params.targetRoot, 11) << c.name;
    }

    // An untouched processor has key shift off, and a cell with a readable key and its own flag
    // set does not turn it on.
    QuilloMasterProcessor off;
    EXPECT_FALSE (off.computeStackKeyShiftParamsForRow (1, chordCell ("key", { 60 }, "D minor")).enabled);
}

TEST (StackKeyShiftTest, CellDisplayNamesWhatHappensToTheCell)
{
    using Config = QuilloMasterProcessor::KeyShiftConfig;
    using Display = QuilloMasterProcessor::StackKeyShiftCellDisplay;
    struct Case
    {
        const char* name;
        int row, column;
        const char* key;
        bool loaded, cellFlag;
        std::function<void (Config&)> change;
        int status;
        const char* keyText;
        const char* targetText;
    };
    const auto none = [] (Config&) {};
    const auto quantise = [] (Config& c) { c.algorithm = "quantize"; };
    // All cases aim at A dorian unless they change the scale. A target text is expected only where
    // notes are really altered, that is for a shifting or snapped cell. From A minor to root A the
    // distance is 0, so a plain transpose changes nothing; with "filter" the scale counts too, and
    // the F of A minor is not in A dorian, which has F sharp.
    const Case cases[] = {
        { "outside the grid", 1, 4, "D minor", true, true, none, Display::none, "", "" },
        { "drum row", 0, 0, "D minor", true, true, none, Display::drumsBypass, "D minor", "" },
        { "empty cell", 1, 0, "D minor", false, true, none, Display::none, "", "" },
        { "key shift off", 1, 0, "D minor", true, true, [] (Config& c) { c.enabled = false; }, Display::none, "D minor", "" },
        { "cell switched off", 1, 0, "D minor", true, false, none, Display::cellOff, "D minor", "" },
        { "quantise keeping foreign notes", 1, 0, "D minor", true, true,
          [] (Config& c) {
              // Keeping foreign notes leaves quantising nothing to move, so the cell counts as in
              // key even though D minor is not the target.
              c.algorithm = "quantize";
              c.foreignNotesMode = "keep";
          },
          Display::alreadyInKey, "D minor", "" },
        { "unread key, plain transpose", 1, 0, "", true, true, none, Display::skippedNoKey, "", "" },
        { "unread key, snapped", 1, 0, "", true, true, [] (Config& c) { c.transposeScaleMode = "constrain"; },
          Display::snappedToScale, "", "A dorian" },
        { "transpose", 2, 0, "D minor", true, true, none, Display::shifting, "D minor", "A dorian" },
        { "already in key", 2, 0, "A minor", true, true, none, Display::alreadyInKey, "A minor", "" },
        { "same root, snapped", 2, 0, "A minor", true, true, [] (Config& c) { c.transposeScaleMode = "filter"; },
          Display::shifting, "A minor", "A dorian" },
        { "quantise", 3, 0, "C", true, true, quantise, Display::shifting, "C", "A dorian" },
        { "major", 3, 0, "C", true, true, [] (Config& c) { c.scaleType = "major"; }, Display::shifting, "C", "A maj" },
        { "minor", 3, 0, "C", true, true, [] (Config& c) { c.scaleType = "minor"; }, Display::shifting, "C", "A min" },
    };
    for (const auto& c : cases)
    {
        AnchorRig rig;
        auto config = rig.processor.getKeyShiftConfig();
        config.enabled = true;
        config.algorithm = "transpose";
        // Pitch class 9 is A, the letter each expected target text starts with.
        config.targetRoot = 9;
        config.scaleType = "dorian";
        c.change (config);
        rig.processor.setKeyShiftConfig (config);
        auto cell = chordCell ("display", { 60 }, c.key);
        cell.keyShiftEnabled = c.cellFlag;
        // The key stays in the cell, so the empty key text expected for this case shows that the
        // cell's state is looked at before its key.
        if (! c.loaded)
            cell.state = MidiStack::Cell::Empty;
        // Column 4 does not exist, so nothing is stored for that case and only the display query
        // receives the bad column.
        if (c.column < 4)
            rig.put (c.row, c.column, cell);

        const auto display = rig.processor.getStackKeyShiftCellDisplay (c.row, c.column);
        EXPECT_EQ (display.status, c.status) << c.name;
        EXPECT_EQ (display.keyText, juce::String (c.keyText)) << c.name;
        EXPECT_EQ (display.targetText, juce::String (c.targetText)) << c.name;
    }
}

TEST (StackChordFitAnchorTest, AutomaticAnchorFallsBackToMelodyAndNoRowIsFittedToItself)
{
    AnchorRig rig;
    rig.put (1, 0, chordCell ("bass", { 36 }));
    rig.put (3, 0, chordCell ("melody", { 60, 64, 67 }));
    rig.put (2, 1, chordCell ("harmony", { 60, 65, 69 }), false); // the harmony row's active cell stays empty

    // With false and -1 the search goes by each row's active cell. Row 2 has a cell, but in column
    // 1, which is not active, so the choice passes to the melody in row 3.
    const auto anchor = rig.processor.resolveStackChordFitAnchor (false, -1);
    ASSERT_TRUE (anchor.found);
    EXPECT_EQ (anchor.row, 3);
    const auto bass = rig.processor.computeStackChordFitParamsForRow (1);
    EXPECT_TRUE (bass.enabled);
    EXPECT_EQ (bass.anchorRow, 3);
    // Stops the test here on a null pointer, because the next line dereferences it.
    ASSERT_NE (bass.chords, nullptr);
    EXPECT_FALSE (bass.chords->chords.empty());
    // Row 3 is the anchor, and fitting it to its own chords is ruled out. Rows 2 and 0 are
    // expected to stay unfitted as well.
    EXPECT_FALSE (rig.processor.computeStackChordFitParamsForRow (3).enabled);
    EXPECT_FALSE (rig.processor.computeStackChordFitParamsForRow (2).enabled);
    EXPECT_FALSE (rig.processor.computeStackChordFitParamsForRow (0).enabled);

    // A column launch looks in the launched column, where the harmony row has a cell.
    const auto column = rig.processor.resolveStackChordFitAnchor (true, 1);
    ASSERT_TRUE (column.found);
    EXPECT_EQ (column.row, 2);
    // The chord data must follow the same column rule as the anchor search, or a launch would pick
    // one row and take its chords from another.
    EXPECT_EQ (rig.processor.resolveStackChordFitData (true, 1).anchorRow, 2);

    // The switch alone decides here: the cells are unchanged, yet both the row's parameters and
    // the chord data must now report nothing.
    rig.processor.setStackChordFitEnabled (false);
    EXPECT_FALSE (rig.processor.computeStackChordFitParamsForRow (1).enabled);
    EXPECT_FALSE (rig.processor.resolveStackChordFitData (false, -1).found);
}

TEST (StackChordFitAnchorTest, ChosenAnchorWithAnEmptyCellFallsBackToTheAutomaticChoice)
{
    AnchorRig rig;
    rig.put (2, 0, chordCell ("harmony", { 60, 64, 67 }));
    rig.put (3, 0, chordCell ("melody", { 72, 76 }));
    // The choice is stored in the stack model and read back through the processor. It overrides
    // the automatic order, which would prefer the harmony in row 2.
    rig.processor.getStackModel().setKeyFitAnchorRow (3);
    EXPECT_EQ (rig.processor.getStackChordFitAnchorRow(), 3);
    EXPECT_EQ (rig.processor.resolveStackChordFitAnchor (false, -1).row, 3);
    // Row 1 has no cell in this test. Its parameters are enabled all the same, so they hang on the
    // anchor and not on what the row itself contains.
    EXPECT_TRUE (rig.processor.computeStackChordFitParamsForRow (1).enabled);
    EXPECT_FALSE (rig.processor.computeStackChordFitParamsForRow (3).enabled);

    rig.activate (3, 2); // the chosen row's active cell is empty
    EXPECT_EQ (rig.processor.resolveStackChordFitAnchor (false, -1).row, 2);
    // Once the choice falls back to row 2, the melody row is no longer the anchor and gets an
    // anchor itself.
    EXPECT_EQ (rig.processor.computeStackChordFitParamsForRow (3).anchorRow, 2);

    // With an empty grid the result still names row 3, so a caller has to check the found flag
    // before using the row.
    AnchorRig empty;
    const auto nothing = empty.processor.resolveStackChordFitAnchor (false, -1);
    EXPECT_FALSE (nothing.found);
    EXPECT_EQ (nothing.row, 3);
}

// Collects the pitches of the row's last published snapshot. A set drops the repeat in the second
// bar and the note order, so only the choice of pitches is compared; a silent row gives an empty
// set.
std::set<int> publishedPitches (QuilloMasterProcessor& processor, int row)
{
    const auto& snapshot = processor.getRowPublisher().lastPublished (row);
    std::set<int> pitches;
    for (int i = 0; i < snapshot.noteCount; ++i)
        pitches.insert (snapshot.notes[i].note);
    return pitches;
}

TEST (StackChordFitAnchorTest, AColumnLaunchFitsToTheAnchorInTheLaunchedColumn)
{
    // The harmony row's active cell lies outside the launched column and stays silent:
    // the melody, launched in column 0, is the anchor there and is not fitted at all.
    struct Case
    {
        const char* what;
        std::function<void (QuilloMasterProcessor&)> change;
    };
    // The second case picks row 2 as anchor after the launch. That row has no cell in column 0, so
    // the rows must still be fitted by the launched column and not by the active cells.
    const Case cases[] = {
        { "the launch", [] (QuilloMasterProcessor&) {} },
        { "an anchor change while the column plays", [] (QuilloMasterProcessor& p) { p.setStackChordFitAnchorRow (2); } },
    };
    for (const auto& c : cases)
    {
        AnchorRig rig;
        rig.put (1, 0, chordCell ("bass-c", { 36 }));
        rig.put (3, 0, chordCell ("melody-ceg", { 60, 64, 67 }));
        // This makes column 1 the active one for row 2. If the anchor were looked up among active
        // cells, F A C would win and the melody's C E G would be fitted to it; the untouched 60,
        // 64, 67 shows that it was not.
        rig.put (2, 1, chordCell ("harmony-fac", { 53, 57, 60 }));
        rig.processor.playStackColumn (0);
        c.change (rig.processor);
        EXPECT_EQ (publishedPitches (rig.processor, 3), (std::set<int> { 60, 64, 67 })) << c.what;
        EXPECT_EQ (publishedPitches (rig.processor, 2), std::set<int> {}) << c.what;
    }
}

TEST (StackChordFitAnchorTest, AnchorOfOctavesAndUnisonsFitsNoRow)
{
    AnchorRig rig;
    rig.put (1, 0, chordCell ("bass", { 36 }));
    // 48, 60 and 72 are all C, so the cell holds several notes at once but only one pitch class,
    // which makes no chord.
    rig.put (2, 0, chordCell ("octaves", { 48, 60, 72 }));
    rig.put (3, 0, chordCell ("melody", { 67 }));

    // Two answers that must not be mixed up: an anchor is found because row 2 has a cell, while no
    // chord data is found because that cell yields no chord. Rows are fitted only when the second
    // holds.
    EXPECT_TRUE (rig.processor.resolveStackChordFitAnchor (false, -1).found);
    EXPECT_FALSE (rig.processor.resolveStackChordFitData (false, -1).found);
    EXPECT_FALSE (rig.processor.computeStackChordFitParamsForRow (1).enabled);
    EXPECT_FALSE (rig.processor.computeStackChordFitParamsForRow (3).enabled);
}

TEST (StackChordFitAnchorTest, ARowRepublishedWhileTheGridPlaysKeepsItsKeyShiftAndFit)
{
    // A Receiver routed to a row, a grid edit or a withdrawn arm republishes the row
    // from its cell: it must play exactly what the launch played.
    AnchorRig rig;
    auto config = rig.processor.getKeyShiftConfig();
    config.enabled = true;
    config.algorithm = "transpose";
    config.targetRoot = 2;
    rig.processor.setKeyShiftConfig (config);
    // The 37 here and the melody's 61 and 66 are C sharps and an F sharp, outside the harmony's F
    // A C. The fit therefore has something to correct, and losing it on a republish can show up in
    // the pitches.
    rig.put (1, 0, chordCell ("bass-c-shift", { 37 }));
    rig.put (2, 0, chordCell ("harmony-fac-shift", { 53, 57, 60 }));
    rig.put (3, 0, chordCell ("melody-shift", { 61, 66 }));
    rig.processor.playStackColumn (0);

    for (const int row : { 1, 2, 3 })
    {
        const auto launched = publishedPitches (rig.processor, row);
        // Without this, a launch that published nothing would pass, since two empty sets are
        // equal.
        ASSERT_FALSE (launched.empty()) << row;
        rig.processor.publishForRow (row);
        EXPECT_EQ (publishedPitches (rig.processor, row), launched) << row;
    }
}
// Collects the pitches that reached the host, not those in a published snapshot, so it also covers
// the rendering in between. The events pile up in the rig until a test clears them.
std::set<int> hostNoteOns (const quillo::test::GridRig& rig)
{
    std::set<int> pitches;
    for (const auto& event : rig.hostEvents)
        if (event.message.isNoteOn())
            pitches.insert (event.message.getNoteNumber());
    return pitches;
}

TEST (StackKeyShiftTest, APlayingRowStaysInKeyWhenTheHostPreparesAgain)
{
    quillo::test::GridRig rig;
    auto config = rig.processor->getKeyShiftConfig();
    config.enabled = true;
    config.algorithm = "transpose";
    config.targetRoot = 2;
    rig.processor->setKeyShiftConfig (config);
    rig.putCell (1, 0);
    // The cell is copied, given a key and stored again. The key matters: a plain transpose skips a
    // cell whose key is unknown, and then there would be no shift to lose.
    auto cell = rig.processor->getStackModel().getCell (1, 0);
    cell.key = "C major";
    rig.processor->getStackModel().setCell (1, 0, cell);
    rig.head.playing = true;
    rig.renderBlocks (5);
    rig.playCell (1, 0);
    rig.renderBlocks (250);
    const auto launched = hostNoteOns (rig);
    // Fixes the pitches of the first run and ends the test if they are wrong, since the comparison
    // after the second prepare would mean nothing.
    ASSERT_EQ (launched, (std::set<int> { 49, 50, 51, 52 }));

    // A new sample rate or block size while the grid plays: the row goes on from its cell.
    rig.processor->prepareToPlay (48000.0, quillo::test::GridRig::blockSize);
    // Drops the note-ons of the first run; left in place, they could satisfy the comparison below
    // even if the row had fallen silent or out of key.
    rig.hostEvents.clear();
    rig.renderBlocks (250);
    EXPECT_EQ (hostNoteOns (rig), launched);
}
} // namespace
