/*
 * Checks the drum-map tools through JSON arguments and compares much of their output as exact
 * text: one lists the distinct notes that sound in a MIDI file, the other stores a mapping as a
 * CSV file. Each test has its own scratch directory, and the writer gets a subfolder of it that
 * the fixture never creates, so a successful write has to make it. The writer fails in two ways: a
 * refused value comes back in the reply's error member, while a missing argument or a wrong type
 * is thrown as RpcError. Each way has its own helper here.
 */
#include "mcp/server/McpErrors.h"
#include "mcp/tools/DrummapTools.h"

#include "tests/support/MidiFileBuilder.h"
#include "tests/support/JsonMembers.h"

#include <gtest/gtest.h>

using namespace quillo::mcp;
using quillo::test::MidiFileBuilder;

namespace
{
juce::String errorOf (const juce::var& result) { return result["error"].toString(); }

struct DrummapFixture : ::testing::Test
{
    // TemporaryFile only supplies an unused path. SetUp makes a directory there, and TearDown
    // deletes it recursively because deleting a single file would not remove a filled directory.
    juce::TemporaryFile scratch;
    // Must stay below scratch: members are initialised in declaration order and this one reads it.
    juce::File folder = scratch.getFile().getChildFile ("drum_mappings");

    void SetUp() override { scratch.getFile().createDirectory(); }
    void TearDown() override { scratch.getFile().deleteRecursively(); }

    juce::var write (const juce::String& arguments) { return toolDrummapWrite (folder, quillo::test::parseJson (arguments)); }

    // A refusal that arrives in the reply instead of as an exception also ends in "no error",
    // because the result is dropped. The helper therefore tells thrown errors from answered ones.
    std::string rpcErrorOf (const juce::String& arguments)
    {
        try
        {
            write (arguments);
        }
        catch (const RpcError& error)
        {
            EXPECT_EQ (error.code, -32602);
            return error.message.toStdString();
        }
        return "no error";
    }
};
} // namespace

TEST_F (DrummapFixture, AnalyzeListsDistinctSoundingNotesInOrder)
{
    quillo::test::TestTrack drums;
    drums.channel = 9;
    // Five notes on three pitches, with 42 first, so the expected 36, 38, 42 shows both the
    // sorting and the merging of repeats.
    drums.notes = { { 42, 0, 60, 90 }, { 36, 0, 60, 100 }, { 38, 240, 60, 100 }, { 42, 240, 60, 80 }, { 36, 480, 60, 100 } };
    // Pitch 49 occurs only here, so counting this event as a sounding note would raise note_count
    // from 3 to 4.
    drums.events = { { 600, { 0x99, 49, 0 } } }; // a note-on of velocity 0 is a note-off
    const auto file = MidiFileBuilder().track (drums).writeTo (scratch.getFile().getChildFile ("beat.mid"));

    const auto result = toolDrummapAnalyze (quillo::test::parseJson (R"({"source_path":")" + file.getFullPathName() + "\"}"));
    EXPECT_EQ (juce::JSON::toString (result, true),
               R"({"ok": true, "status": "ok", "note_count": 3, "notes": [{"note": 36, "note_name": "C1", "drum_name": "Bass Drum 1"}, )"
               R"({"note": 38, "note_name": "D1", "drum_name": "Acoustic Snare"}, {"note": 42, "note_name": "F#1", "drum_name": "Closed Hi-Hat"}]})");
}

TEST_F (DrummapFixture, AnalyzeRefusals)
{
    // One track without notes is still valid MIDI, which separates "no note events" from the parse
    // failure of garbage.mid.
    const auto silent = MidiFileBuilder().track ({}).writeTo (scratch.getFile().getChildFile ("silent.mid"));
    const auto text = scratch.getFile().getChildFile ("notes.txt");
    text.replaceWithText ("not midi");
    const auto garbage = scratch.getFile().getChildFile ("garbage.mid");
    garbage.replaceWithText ("garbage bytes that are no MIDI file");

    const struct
    {
        juce::String path;
        const char* error;
    } cases[] = {
        { "beat.mid", "source_path must be an absolute path" },
        { "", "source_path must be an absolute path" },
        { silent.getFullPathName(), "no note events in MIDI file" },
        { text.getFullPathName(), "source_path not a readable MIDI file: not a .mid/.midi/.kar file" },
        { garbage.getFullPathName(), "source_path not a readable MIDI file: not parseable as MIDI" },
        { scratch.getFile().getChildFile ("missing.mid").getFullPathName(), "source_path not a readable MIDI file: file does not exist" },
    };
    for (const auto& c : cases)
    {
        // The var takes ownership of this reference-counted object. Setting the property directly
        // also spares the path any JSON escaping.
        auto* arguments = new juce::DynamicObject();
        arguments->setProperty ("source_path", c.path);
        const auto result = toolDrummapAnalyze (juce::var (arguments));
        EXPECT_FALSE ((bool) result["ok"]) << c.path;
        EXPECT_EQ (result["status"].toString(), "error");
        EXPECT_EQ (errorOf (result), juce::String (c.error)) << c.path;
    }
}

TEST_F (DrummapFixture, WriteStoresHeaderAndRowsWithCrLf)
{
    // The second and third rows share source note 38 and both count, so duplicates are kept. A
    // target_note of -1 is accepted, and the name loses its .CSV ending in any case before .csv is
    // added.
    const auto result = write (R"({"name":"Kit A.CSV","rows":[{"source_note":36,"target_note":35,"target_name":"Kick","comment":"deep"},)"
                               R"({"source_note":38,"target_note":-1},{"source_note":38,"target_note":40}]})");
    const auto file = folder.getChildFile ("Kit A.csv");
    EXPECT_EQ (juce::JSON::toString (result, true),
               R"({"ok": true, "status": "written", "path": ")" + file.getFullPathName() + R"(", "row_count": 3})");

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto text = bytes.toString();
    EXPECT_TRUE (text.startsWith ("# Quillo Drum Mapping v1.0\r\n"));
    // With each CR LF pair removed, a line feed that is left over must have stood alone.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    // The request gave no source name: the tool adds C1 and Bass Drum 1 for 36, and B0 for target
    // 35, next to the caller's Kick.
    EXPECT_TRUE (text.contains ("36,C1,Bass Drum 1,35,B0,Kick,deep\r\n"));
    // The mapping must be the only file, so a helper file left beside it would fail here.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no).size(), 1);
}

TEST_F (DrummapFixture, WriteOfNoRowsHoldsOnlyTheHeader)
{
    const auto result = write (R"({"name":"empty","rows":[]})");
    EXPECT_EQ ((int) result["row_count"], 0);
    const auto lines = juce::StringArray::fromLines (folder.getChildFile ("empty.csv").loadFileAsString());
    for (const auto& line : lines)
        EXPECT_TRUE (line.isEmpty() || line.startsWith ("#")) << line;
}

TEST_F (DrummapFixture, WriteRefusalsNameTheirReason)
{
    // Row numbers in the errors start at 0, so a bad second row is "row 1". The raw strings pass
    // \n and \r on to the JSON parser, which turns them into real line breaks. A name of "  .csv "
    // has nothing left after trimming and dropping the extension, whereas "<>|?*" is not empty but
    // loses every character.
    const struct
    {
        const char* arguments;
        const char* error;
    } cases[] = {
        { R"({"name":"x","rows":[{"source_note":36,"target_note":-2}]})", "row 0: target_note must be -1 or 0..127" },
        { R"({"name":"x","rows":[{"source_note":36,"target_note":1},{"source_note":36,"target_note":128}]})", "row 1: target_note must be -1 or 0..127" },
        { R"({"name":"x","rows":[{"source_note":36,"target_note":1,"target_name":"a,b","comment":"ok"}]})", "row 0: target_name must not contain ',' or a newline" },
        { R"({"name":"x","rows":[{"source_note":36,"target_note":1,"target_name":"a\nb"}]})", "row 0: target_name must not contain ',' or a newline" },
        { R"({"name":"x","rows":[{"source_note":36,"target_note":1,"comment":"a\rb"}]})", "row 0: comment must not contain ',' or a newline" },
        { R"({"name":"x","rows":[{"source_note":200,"target_note":1}]})", "one or more source_note values out of range (0..127)" },
        { R"({"name":"  .csv ","rows":[]})", "name is empty" },
        { R"({"name":"a/b","rows":[]})", "name must not contain path separators, '.' or '..'" },
        { R"({"name":"a\\b","rows":[]})", "name must not contain path separators, '.' or '..'" },
        { R"({"name":"..","rows":[]})", "name must not contain path separators, '.' or '..'" },
        { R"({"name":".","rows":[]})", "name must not contain path separators, '.' or '..'" },
        { R"({"name":"/etc/kit","rows":[]})", "name must not contain path separators, '.' or '..'" },
        { R"({"name":"<>|?*","rows":[]})", "name has no usable characters" },
    };
    for (const auto& c : cases)
    {
        const auto result = write (c.arguments);
        EXPECT_EQ (errorOf (result), juce::String (c.error)) << c.arguments;
        EXPECT_FALSE (folder.getChildFile ("x.csv").exists());
    }
    // Covers the names other than x too, and a folder that was never made also counts as 0.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (DrummapFixture, WriteTypeErrorsAreRpcErrors)
{
    EXPECT_EQ (rpcErrorOf (R"({"name":"x"})"), "missing required argument 'rows'");
    // An explicit null is treated like an absent argument, not like a wrong type.
    EXPECT_EQ (rpcErrorOf (R"({"name":"x","rows":null})"), "missing required argument 'rows'");
    EXPECT_EQ (rpcErrorOf (R"({"name":"x","rows":{}})"), "argument 'rows' must be an array");
    EXPECT_EQ (rpcErrorOf (R"({"name":"x","rows":[],"overwrite":"yes"})"), "argument 'overwrite' must be a boolean");
    EXPECT_EQ (rpcErrorOf (R"({"name":"x","rows":[5]})"), "each element of 'rows' must be an object");
    EXPECT_EQ (rpcErrorOf (R"({"name":"x","rows":[[36, 36]]})"), "each element of 'rows' must be an object");
    EXPECT_EQ (rpcErrorOf (R"({"name":"x","rows":[{"target_note":1}]})"), "missing or non-integer required argument 'source_note'");
    EXPECT_EQ (rpcErrorOf (R"({"name":"x","rows":[{"source_note":1,"target_note":1.5}]})"), "non-integer argument 'target_note'");
    EXPECT_EQ (rpcErrorOf (R"({"rows":[]})"), "missing or non-string required argument 'name'");
}

TEST_F (DrummapFixture, ExistingMappingIsKeptUnlessOverwriteIsTrue)
{
    write (R"({"name":"kit","rows":[{"source_note":36,"target_note":36}]})");
    const auto file = folder.getChildFile ("kit.csv");
    const auto before = file.loadFileAsString();

    // "kit" and "kit.csv" lead to the same file, and leaving overwrite out acts like false.
    EXPECT_EQ (errorOf (write (R"({"name":"kit.csv","rows":[]})")), "a mapping named 'kit.csv' already exists (pass overwrite:true)");
    EXPECT_EQ (errorOf (write (R"({"name":"kit","rows":[],"overwrite":false})")), "a mapping named 'kit.csv' already exists (pass overwrite:true)");
    EXPECT_EQ (file.loadFileAsString(), before);

    EXPECT_EQ ((int) write (R"({"name":"kit","rows":[],"overwrite":true})")["row_count"], 0);
    // The old row is gone, so overwriting replaces the content and does not append.
    EXPECT_FALSE (file.loadFileAsString().contains ("36,"));
}

TEST_F (DrummapFixture, LongNamesAreCutToOneHundredCharacters)
{
    const auto name = juce::String::repeatedString ("k", 150);
    write (R"({"name":")" + name + R"(","rows":[]})");
    // The limit applies to the name before the extension: 150 characters become 100, and the file
    // name has 104.
    EXPECT_TRUE (folder.getChildFile (name.substring (0, 100) + ".csv").existsAsFile());
}
