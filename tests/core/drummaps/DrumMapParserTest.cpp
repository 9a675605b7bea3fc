/*
 * Pins down the text format of drum mappings and what is derived from the rows. Text goes through
 * parseCSV into rows, and toCSV turns rows back into text that must parse to the same rows;
 * checkWritable guards that round trip by refusing rows that would read back differently. The same
 * rows feed toPlaybackMap, validateRows and buildData, which treat duplicates and missing targets
 * differently. Most tests are tables, so a new rule usually means a new table entry.
 */
#include "core/drummaps/DrumMapProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Row = DrumMapProcessor::DrumMapRow;
using Parser = DrumMapProcessor::Parser;

const char* const header = "# Quillo Drum Mapping v1.0\n"
                           "# Created: 1 Jan 2025 1:00:00pm\n"
                           "# Format: SourceNote,SourceName,SourceInst,TargetNote,TargetName,TargetInst,Comment\n"
                           "# Duplicate sources with different targets = 1:n mapping (one triggers multiple)\n"
                           "# Multiple sources with same target = n:1 mapping (many to one)\n"
                           "\n";

// Takes the arguments in the order of the DrumMapRow fields. Note names are not part of a row;
// toCSV works them out from the numbers.
Row row (int source, const char* sourceInst, int target, const char* targetInst = "", const char* comment = "")
{
    return { source, sourceInst, target, targetInst, comment };
}

// One input text with the rows and messages it must give. Both may be non-empty, because a bad
// line is reported and skipped while the other lines are still read.
struct ParseCase
{
    const char* name;
    juce::String text;
    std::vector<Row> rows;
    juce::StringArray errors;
};
} // namespace

TEST (DrumMapParser, ParseTable)
{
    // A line needs at least seven fields; further ones are ignored. A source outside 0..127 drops
    // the line with an error, but a target outside that range silently becomes -1. Fields are
    // split at every comma, so in "36,,Kick,Big,38,,Snare,x" the target field is "Big", which
    // reads as 0, and Snare lands in the comment. "+38" reads as 0 as well, since a plus sign is
    // not accepted.
    const std::vector<ParseCase> cases {
        { "one row after the header", juce::String (header) + "36,C1,Kick,38,D1,Snare,x\n", { row (36, "Kick", 38, "Snare", "x") }, {} },
        { "six fields, numbered with header and empty line", juce::String (header) + "36,C1,Kick,38,D1,Snare,x\n36,C1,Kick,38,D1,Snare\n",
          { row (36, "Kick", 38, "Snare", "x") }, { "Line 8: Expected 7 columns, got 6" } },
        { "source out of range", "200,x,Kick,38,,,\n", {}, { "Line 1: Invalid source note 200 (valid range: 0-127)" } },
        { "negative source", "-3,x,Kick,38,,,\n", {}, { "Line 1: Invalid source note -3 (valid range: 0-127)" } },
        { "targets out of range become -1", "36,,a,200,,,\n37,,b,-5,,,\n", { row (36, "a", -1), row (37, "b", -1) }, {} },
        { "eighth field ignored", "36,,Kick,38,,Snare,c,extra\n", { row (36, "Kick", 38, "Snare", "c") }, {} },
        { "comma in comment cuts it", "36,,Kick,38,,Snare,one,two\n", { row (36, "Kick", 38, "Snare", "one") }, {} },
        { "comma in name shifts columns", "36,,Kick,Big,38,,Snare,x\n", { row (36, "Kick", 0, "", "Snare") }, {} },
        { "white space and plus sign", "  36 ,, Kick , +38 ,, Snare , c \n", { row (36, "Kick", 0, "Snare", "c") }, {} },
        { "mixed line ends", "36,,a,-1,,,\r\n37,,b,-1,,,\r38,,c,-1,,,\n", { row (36, "a", -1), row (37, "b", -1), row (38, "c", -1) }, {} },
        { "comment anywhere, blank lines", "  # note\n\n   \n36,,a,-1,,,\n#x,1,2,3,4,5,6\n", { row (36, "a", -1) }, {} },
        { "column titles without # read as note 0",
          "SourceNote,SourceName,SourceInst,TargetNote,TargetName,TargetInst,Comment\n",
          { row (0, "SourceInst", 0, "TargetInst", "Comment") }, {} },
        { "not a mapping at all", "hello world\nfoo,bar\n", {}, { "Line 1: Expected 7 columns, got 1", "Line 2: Expected 7 columns, got 2" } },
        { "empty text", "", {}, {} },
    };

    for (const auto& c : cases)
    {
        // A new list for each case keeps messages of one text out of the next comparison.
        juce::StringArray errors;
        EXPECT_EQ (Parser::parseCSV (c.text, &errors), c.rows) << c.name;
        EXPECT_EQ (errors, c.errors) << c.name;
        // The error list is optional, and leaving it out must not change which rows are returned.
        EXPECT_EQ (Parser::parseCSV (c.text, nullptr), c.rows) << c.name << " (no error list)";
    }
}

TEST (DrumMapParser, ReadIntegerRule)
{
    // Leading white space and a minus sign are accepted, then digits are read up to the first
    // other character: "12 3" gives 12. Text without a number gives 0, which is also a valid note,
    // so a caller cannot tell the two apart. Long digit runs stop at plus or minus 1000000000
    // instead of overflowing.
    const std::vector<std::pair<const char*, int>> cases {
        { "42", 42 }, { "  -7x", -7 }, { "+5", 0 }, { "", 0 }, { "abc", 0 }, { "12 3", 12 }, { "-", 0 },
        { "99999999999999999999", 1000000000 }, { "-99999999999999999999", -1000000000 },
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ (Parser::readInteger (text), value) << text;
}

TEST (DrumMapParser, ToCsvLayoutAndRoundTrip)
{
    // Covers the edges of the format: notes 0 and 127, a target of -1, empty names and text
    // outside ASCII.
    const std::vector<Row> rows { row (36, "Kick", 38, "Snare", "x"), row (42, "Closed HH", -1), row (0, "", 127, "Top", ""),
                                  { 127, juce::String::fromUTF8 ("\xc3\x9c" "ber Crash"), 0, "", juce::String::fromUTF8 ("\xc3\xbc") } };
    const auto created = juce::Time (2025, 2, 5, 15, 7, 9); // 5 Mar 2025, months count from 0
    const auto text = Parser::toCSV (rows, created);

    const auto lines = juce::StringArray::fromLines (text);
    EXPECT_EQ (lines[0], "# Quillo Drum Mapping v1.0");
    EXPECT_EQ (lines[1], "# Created: 5 Mar 2025 3:07:09pm");
    EXPECT_EQ (lines[2], "# Format: SourceNote,SourceName,SourceInst,TargetNote,TargetName,TargetInst,Comment");
    // The empty line after the five comment lines puts the first row at index 6.
    EXPECT_EQ (lines[5], "");
    EXPECT_EQ (lines[6], "36,C1,Kick,38,D1,Snare,x");
    // Note 42 is 3 * 12 + 6, hence F# in octave 3 - 2 = 1. A missing target has no note name, so
    // -1 fills the name column as well.
    EXPECT_EQ (lines[7], "42,F#1,Closed HH,-1,-1,,");
    EXPECT_TRUE (text.endsWith ("\n"));
    // toCSV ends lines with a bare line feed; the files from writeMappingFile have carriage
    // returns too.
    EXPECT_FALSE (text.contains ("\r"));

    EXPECT_EQ (Parser::parseCSV (text, nullptr), rows);
    // Five past midnight checks that hour 0 is written as 12 in the 12-hour clock.
    EXPECT_TRUE (Parser::toCSV (rows, juce::Time (2025, 0, 1, 0, 5, 0)).contains ("# Created: 1 Jan 2025 12:05:00am\n"));
}

TEST (DrumMapParser, CheckWritableRefusesWhatWouldNotReadBack)
{
    // An empty message means writable. Each refused row would change on reading: a comma shifts
    // the columns, a line break splits the row, source 128 would be dropped, and targets 128 and
    // -2 would become -1.
    const std::vector<std::pair<Row, juce::String>> cases {
        { row (36, "Kick", 38, "Snare", "x"), "" },
        { row (36, "Kick", -1), "" },
        { row (36, "Kick, big", 38), "Row 1: source name must not contain ',' or a line break" },
        { row (36, "Kick", 38, "Snare\n"), "Row 1: target name must not contain ',' or a line break" },
        { row (36, "Kick", 38, "", "a,b"), "Row 1: comment must not contain ',' or a line break" },
        { row (128, "Kick", 38), "Row 1: source note must be 0..127" },
        { row (36, "Kick", 128), "Row 1: target note must be -1 or 0..127" },
        { row (36, "Kick", -2), "Row 1: target note must be -1 or 0..127" },
    };
    // The tested row comes second, after a good one, so the message must carry its real position
    // counted from 1. An empty expected message is unaffected by the replacement.
    for (const auto& [r, message] : cases)
        EXPECT_EQ (Parser::checkWritable ({ row (35, "ok", 35), r }), message.replace ("Row 1", "Row 2")) << r.sourceInst;
}

TEST (DrumMapParser, PlaybackMapAndValidation)
{
    // The repeated 36 to 38 pair is stored once. Targets of -1 and 200 are dropped, and their
    // sources 42 and 44 get no key, because they have nothing left to play.
    const auto map = Parser::toPlaybackMap ({ row (36, "", 38), row (36, "", 40), row (36, "", 38), row (42, "", -1), row (44, "", 200) });
    EXPECT_EQ (map, (DrumMapProcessor::PlaybackMap { { 36, { 38, 40 } } }));

    auto v = Parser::validateRows ({ row (36, "", 38), row (36, "", 40), row (36, "", 38) });
    EXPECT_FALSE (v.hasErrors);
    // Messages about 1:n and n:1 are information only: the summary stays "Valid" and hasErrors
    // stays false.
    EXPECT_EQ (v.summary, "Valid");
    // Rows are counted, not distinct notes. The repeated pair makes three targets for 36, and two
    // sources for 38 although both are note 36.
    EXPECT_EQ (v.messages, juce::StringArray ({ "Note 36 maps to 3 targets (1:n)", "Note 38: 2 sources map to it (n:1)" }));

    v = Parser::validateRows ({ row (36, "", -1), row (36, "", 38) });
    // A target of -1 counts as a row for its source here but gets no n:1 message, while the
    // playback map below leaves it out.
    EXPECT_EQ (v.messages, juce::StringArray ({ "Note 36 maps to 2 targets (1:n)" }));
    EXPECT_EQ (Parser::toPlaybackMap ({ row (36, "", -1), row (36, "", 38) }), (DrumMapProcessor::PlaybackMap { { 36, { 38 } } }));

    v = Parser::validateRows ({ row (35, "", 36), row (37, "", 36) });
    EXPECT_EQ (v.messages, juce::StringArray ({ "Note 36: 2 sources map to it (n:1)" }));

    // A bad source is an error, and its row adds no mapping message. Both rows are reported, so
    // checking does not stop at the first error.
    v = Parser::validateRows ({ row (128, "", 36), row (-1, "", 37) });
    EXPECT_TRUE (v.hasErrors);
    EXPECT_EQ (v.errorCount, 2);
    EXPECT_EQ (v.warningCount, 0);
    EXPECT_EQ (v.summary, "2 errors");
    EXPECT_EQ (v.messages, juce::StringArray ({ "Row 1: Invalid source note 128", "Row 2: Invalid source note -1" }));
    EXPECT_EQ (Parser::validateRows ({ row (300, "", 36) }).summary, "1 errors");

    const auto empty = Parser::validateRows ({});
    EXPECT_EQ (empty.summary, "Valid");
    EXPECT_TRUE (empty.messages.isEmpty());
}

TEST (DrumMapParser, BuildDataHoldsRowsAndTheirMap)
{
    const std::vector<Row> rows { row (36, "Kick", 35), row (36, "Kick", 36) };
    const auto data = Parser::buildData (rows);
    ASSERT_NE (data, nullptr);
    EXPECT_EQ (data->rows, rows);
    // The stored map has to be the one derived from the stored rows; otherwise playback would
    // differ from the listed mapping.
    EXPECT_EQ (data->playbackMap, Parser::toPlaybackMap (rows));
}

TEST (DrumMapParser, NoteAndInstrumentNames)
{
    // The octave is note / 12 - 2, so 60 gives 5 - 2 = 3 and the name C3. Numbers outside 0..127
    // come back as plain digits.
    const std::vector<std::pair<int, const char*>> notes { { 36, "C1" }, { 60, "C3" }, { 0, "C-2" }, { 127, "G8" }, { -1, "-1" },
                                                           { 128, "128" }, { 35, "B0" }, { 81, "A4" }, { 42, "F#1" } };
    for (const auto& [note, text] : notes)
        EXPECT_EQ (DrumMapProcessor::getGMNoteName (note), text) << note;

    // Names exist for the General MIDI percussion notes 35 to 81; 34, 82 and -1 check that
    // anything outside gives an empty string.
    EXPECT_EQ (DrumMapProcessor::getGMInstrumentName (35), "Acoustic Bass Drum");
    EXPECT_EQ (DrumMapProcessor::getGMInstrumentName (42), "Closed Hi-Hat");
    EXPECT_EQ (DrumMapProcessor::getGMInstrumentName (47), "Low-Mid Tom");
    EXPECT_EQ (DrumMapProcessor::getGMInstrumentName (81), "Open Triangle");
    EXPECT_EQ (DrumMapProcessor::getGMInstrumentName (34), "");
    EXPECT_EQ (DrumMapProcessor::getGMInstrumentName (82), "");
    EXPECT_EQ (DrumMapProcessor::getGMInstrumentName (-1), "");
}
