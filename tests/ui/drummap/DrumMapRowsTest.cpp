/*
 * Checks the rules behind the drum map's table without any window: row status and colour, sorting,
 * which rows a file uses, which notes are dimmed, and cell text. Each test passes small hand-made
 * rows to the DrumMapRows functions, and two of them go on through the processor's parser to check
 * that both agree.
 */
#include "ui/drummap/DrumMapRows.h"

#include <gtest/gtest.h>

namespace
{
using namespace quillo::ui;
using Row = DrumMapRows::Row;
using DrumMapRows::Status;

// A target outside 0 to 127, such as 128, counts as none. Two rows aimed at 40 are both Shared,
// while 42 played as itself is Valid.
TEST (DrumMapRows, StatusOfEachRow)
{
    const std::vector<Row> rows { { 36, "K", -1, "", "" }, { 38, "S", 40, "", "" }, { 38, "S", 40, "", "" },
                                  { 42, "H", 42, "", "" }, { 44, "P", 128, "", "" } };
    const Status expected[] = { Status::Unmapped, Status::Shared, Status::Shared, Status::Valid, Status::Unmapped };
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ (DrumMapRows::statusOf (rows, i), expected[i]) << i;
    EXPECT_EQ (DrumMapRows::statusColour (Status::Unmapped), juce::Colour (0xffff0000));
    EXPECT_EQ (DrumMapRows::statusColour (Status::Shared), juce::Colour (0xffffff00));
    EXPECT_EQ (DrumMapRows::statusColour (Status::Valid), juce::Colour (0xff008000));
}

TEST (DrumMapRows, SortsByTheColumnKey)
{
    std::vector<Row> rows { { 40, "b", 3, "", "" }, { 36, "", -1, "", "" }, { 38, "A", 5, "", "" } };
    // The source notes are all different, so they identify the rows; the capture by reference
    // shows the order after each sort.
    auto sourceOrder = [&rows]
    {
        std::vector<int> notes;
        for (const auto& r : rows)
            notes.push_back (r.sourceNote);
        return notes;
    };
    DrumMapRows::sort (rows, 1, true);
    EXPECT_EQ (sourceOrder(), (std::vector<int> { 36, 38, 40 }));
    DrumMapRows::sort (rows, 2, true); // case ignored, empty first
    EXPECT_EQ (sourceOrder(), (std::vector<int> { 36, 38, 40 }));
    DrumMapRows::sort (rows, 2, false);
    EXPECT_EQ (sourceOrder(), (std::vector<int> { 40, 38, 36 }));
    DrumMapRows::sort (rows, 4, true); // a missing target first
    EXPECT_EQ (sourceOrder(), (std::vector<int> { 36, 40, 38 }));
    // Columns without a key compare as equal even for rows that differ in every field used here,
    // so sorting by them has no basis to move anything.
    for (int keyless : { 3, 6, 7, 9, 10 })
    {
        EXPECT_FALSE (DrumMapRows::hasSortKey (keyless));
        EXPECT_EQ (DrumMapRows::compare (rows[0], rows[2], keyless), 0);
    }
}

// Row 0 and row 2 share source 36, so both are in use, and the result holds row indexes, not
// notes.
TEST (DrumMapRows, RowsInUseAndDimmedNotes)
{
    const std::vector<Row> rows { { 36, "", 35, "", "" }, { 38, "", 40, "", "" }, { 36, "", 36, "", "" } };
    EXPECT_EQ (DrumMapRows::rowsInUse (rows, { 36 }), (std::vector<int> { 0, 2 }));
    EXPECT_TRUE (DrumMapRows::rowsInUse (rows, {}).empty());

    NotePattern pattern;
    pattern.notes = { { 0.0, 0.25, 48, 100, 9 }, { 1.0, 0.25, 50, 100, 9 }, { 2.0, 0.25, 61, 100, 9 } };
    const auto map = DrumMapProcessor::Parser::toPlaybackMap (rows);
    // 48 and 50 are the rows' notes an octave up; 61 is a pitch class no row plays.
    EXPECT_EQ (DrumMapRows::dimFlags (pattern, map, 12), (std::vector<uint8_t> { 0, 0, 1 }));
    // An empty map yields no flags at all instead of dimming everything.
    EXPECT_TRUE (DrumMapRows::dimFlags (pattern, {}, 12).empty());
}

TEST (DrumMapRows, TypedTextReadsBackAsWritten)
{
    // Commas and line breaks would split a CSV cell or row, so they are dropped along with the
    // outer spaces.
    EXPECT_EQ (DrumMapRows::cleanCellText ("  Kick, left \r\n"), "Kick left");
    EXPECT_EQ (DrumMapRows::cleanCellText (""), "");
    const std::vector<Row> rows { { 36, DrumMapRows::cleanCellText ("a,b"), 35, DrumMapRows::cleanCellText (" x "),
                                    DrumMapRows::cleanCellText ("one, two") } };
    EXPECT_EQ (DrumMapProcessor::Parser::parseCSV (DrumMapProcessor::Parser::toCSV (rows), nullptr), rows);
    // Octaves are counted so that 36 is C1; notes outside 0 to 127 show a dash.
    EXPECT_EQ (DrumMapRows::noteButtonText (36), "36 C1");
    EXPECT_EQ (DrumMapRows::noteButtonText (-1), "-");
    EXPECT_EQ (DrumMapRows::noteButtonText (128), "-");
}
} // namespace
