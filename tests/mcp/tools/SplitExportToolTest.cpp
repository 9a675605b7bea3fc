/*
 * Runs the split_export handler, toolSplitExport, on JSON arguments and checks its answer or the
 * error it throws. The fixture makes a two-track MIDI file, a drum map folder and a library that
 * knows the file, and points the tool at the last two through environment variables. In call(),
 * $duo and $out stand for the source file and the output folder; refusal() wraps call() and turns
 * a thrown error into text a table can hold. The last test builds its own files and calls the
 * handler directly.
 */
#include "mcp/tools/SplitExportTool.h"

#include "mcp/server/McpErrors.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/mcp/cores/CoreTestSupport.h"
#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quillo::test;
using namespace quillo::mcp;

namespace
{
// The channel counts from 0 here and from 1 in the tool's answer: 1 comes back as channel 2, 9 as
// channel 10. Notes start 480 apart and last 400, so a track made here holds no chord.
TestTrack track (int channel, int program, std::vector<int> pitches, juce::String name = {})
{
    TestTrack made;
    made.channel = channel;
    made.program = program;
    made.name = std::move (name);
    for (size_t i = 0; i < pitches.size(); ++i)
        made.notes.push_back ({ pitches[i], (int) i * 480, 400, 90 });
    return made;
}

// A bass line on channel 2 and drums on channel 10, 100 bpm.
juce::File writeDuo (const juce::File& file)
{
    // Track order fixes the part indexes the tests use: Bass is part 0, Drums part 1. The drums
    // have three different pitches (36, 42, 38), so by_drum can give more than one part.
    return MidiFileBuilder()
        .tempo (100.0)
        .track (track (1, 33, { 36, 38, 40, 43 }, "Bass"))
        .track (track (9, -1, { 36, 42, 38, 42 }, "Drums"))
        .writeTo (file);
}

class SplitTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = freshFolder ("split-tool");
        duo = writeDuo (folder.getChildFile ("Duo.mid"));
        // Only named here, not created, so out.exists() can later tell whether the tool made the
        // folder.
        out = folder.getChildFile ("parts");
        mappings = freshFolder ("split-maps");
        mappings.getChildFile ("Kit.csv").replaceWithText ("36,C1,Kick,36,C1,Kick,\n");
        mapEnv = std::make_unique<ScopedEnv> ("QUILLO_MCP_DRUMMAP_DIR", mappings.getFullPathName().toStdString());
        libraryFile = freshLibraryFile ("split-tool-db");
        {
            QuilloDatabase db;
            ASSERT_TRUE (db.open (libraryFile)) << db.getOpenError();
            addFile (db, addFolder (db, folder.getFullPathName()), duo.getFullPathName());
        }
        // The MIDI file is written without a key, so an answer of E min can come only from this
        // row.
        ASSERT_TRUE (RawSqlite (libraryFile).exec ("UPDATE midi_files SET tempo = 100, key = 'E min'"));
        dbEnv = std::make_unique<ScopedEnv> ("QUILLO_MCP_DB", libraryFile.getFullPathName().toStdString());
    }

    juce::var call (juce::String json)
    {
        // Paths are pasted into the JSON text before it is parsed, so they must hold no character
        // that JSON needs escaped.
        return toolSplitExport (juce::JSON::parse (json.replace ("$duo", duo.getFullPathName()).replace ("$out", out.getFullPathName())));
    }

    // Gives the refusal as text, marked by kind: an RpcError must carry invalidParams and returns
    // its bare message, a ToolError's message gets the prefix "tool ", and a call that throws
    // nothing returns "accepted".
    juce::String refusal (const juce::String& json)
    {
        try
        {
            call (json);
        }
        catch (const RpcError& error)
        {
            EXPECT_EQ (error.code, invalidParams);
            return error.message;
        }
        catch (const ToolError& error)
        {
            return "tool " + error.message;
        }
        return "accepted";
    }

    juce::File folder, duo, out, mappings, libraryFile;
    std::unique_ptr<ScopedEnv> mapEnv, dbEnv;
};
} // namespace

TEST_F (SplitTool, EveryBadArgumentIsRefusedInOrderAndCreatesNothing)
{
    const juce::String fileName ("drum_map must be a file name");
    // Some rows also show which check comes first. The dry_run row has no out_dir and still hears
    // about dry_run, and source_part -1 is sent with by_voice to get past the check that refuses
    // it in channel mode. The raw string keeps both backslashes of a\\Kit, which JSON then reads
    // as one.
    const std::pair<const char*, juce::String> cases[] = {
        { R"({"out_dir": "$out"})", "pass exactly one of 'source_path' or 'source_paths'" },
        { R"({"source_paths": [], "out_dir": "$out"})", "source_paths must hold 1..50 paths" },
        { R"({"source_path": "$duo", "mode": "by_track", "out_dir": "$out"})", "mode must be by_channel | by_voice | by_drum" },
        { R"({"source_path": "$duo", "mode": 1, "out_dir": "$out"})", "missing or non-string required argument 'mode'" },
        { R"({"source_path": "$duo", "source_part": 0, "out_dir": "$out"})", "source_part requires by_voice or by_drum" },
        { R"({"source_path": "$duo", "mode": "by_voice", "source_part": -1, "out_dir": "$out"})", "source_part must be >= 0" },
        { R"({"source_path": "$duo", "mode": "by_drum", "source_part": 0.5, "out_dir": "$out"})", "non-integer argument 'source_part'" },
        { R"({"source_path": "$duo", "voices": 6, "out_dir": "$out"})", "voices must be in range 2..5" },
        { R"({"source_path": "$duo", "voices": 1, "mode": "by_voice", "out_dir": "$out"})", "voices must be in range 2..5" },
        { R"({"source_path": "$duo", "voice_order": "up", "out_dir": "$out"})", "voice_order must be bottom_up | top_down | pitch_range" },
        { R"({"source_path": "$duo", "dry_run": "yes"})", "non-boolean argument 'dry_run'" },
        { R"({"source_path": "$duo", "scan": 0, "out_dir": "$out"})", "non-boolean argument 'scan'" },
        { R"({"source_path": "$duo", "drum_map": "a/Kit", "out_dir": "$out"})", fileName },
        { R"({"source_path": "$duo", "drum_map": "a\\Kit", "out_dir": "$out"})", fileName },
        { R"({"source_path": "$duo", "drum_map": "/tmp/Kit.csv", "out_dir": "$out"})", fileName },
        { R"({"source_path": "$duo", "drum_map": " .. ", "out_dir": "$out"})", fileName },
        { R"({"source_path": "$duo", "drum_map": ".csv", "out_dir": "$out"})", fileName },
        { R"({"source_path": "$duo", "drum_map": "Snare", "out_dir": "$out"})", "unknown drum_map" },
        { R"({"source_path": "$duo", "drum_map": 3, "out_dir": "$out"})", "missing or non-string required argument 'drum_map'" },
        { R"({"source_path": "$duo"})", "missing or non-string required argument 'out_dir'" },
        { R"({"source_path": "$duo", "out_dir": "parts"})", "tool out_dir must be a non-empty absolute path" },
        { R"({"source_path": "$duo", "out_dir": "$duo"})", "tool " },
    };
    for (const auto& [json, text] : cases)
    {
        const auto said = refusal (json);
        // A bare "tool " in the table stands for any ToolError that has a message: the prefix is 5
        // characters long, so a longer text means the message is not empty.
        if (text == "tool ")
            EXPECT_TRUE (said.startsWith ("tool ") && said.length() > 5) << said;
        else
            EXPECT_EQ (said, text) << json;
    }
    // The counterpart to the refused names: padding spaces and another case still lead to Kit.csv.
    // A dry run needs no out_dir.
    EXPECT_EQ (refusal (R"({"source_path": "$duo", "mode": "by_drum", "drum_map": " Kit.CSV ", "dry_run": true})"), "accepted")
        << "the extension in any case finds the same file";
    EXPECT_FALSE (out.exists());
}

TEST_F (SplitTool, ByChannelWritesEveryPartWithLibraryFactsAndARerunFindsThemExisting)
{
    // One good source, one missing file and one relative path. Each bad one gets an error entry at
    // its own place in results, while the call as a whole still answers exported and counts the
    // good file's two parts.
    const auto made = call (R"({"source_paths": ["$duo", "/nowhere/Gone.mid", "rel/Duo.mid"], "out_dir": "$out", "scan": true})");
    ASSERT_EQ (made["status"].toString(), "exported") << juce::JSON::toString (made);
    EXPECT_EQ (made["out_dir"].toString(), out.getFullPathName());
    EXPECT_EQ ((int) made["created"], 2);
    EXPECT_EQ ((int) made["existing"], 0);
    const auto& duoResult = made["results"][0];
    EXPECT_EQ (duoResult["status"].toString(), "split");
    EXPECT_EQ ((int) duoResult["tempo"], 100);
    EXPECT_EQ (duoResult["key"].toString(), "E min");
    EXPECT_FALSE (duoResult.hasProperty ("source_part")) << "channel mode";
    ASSERT_EQ (duoResult["parts"].size(), 2);
    // Compared as one-line text, which pins the order of the members too. The two checks leave out
    // only the value of name.
    const auto bass = juce::JSON::toString (duoResult["parts"][0], true);
    EXPECT_TRUE (bass.startsWith (R"({"index": 0, "name": )")) << bass;
    EXPECT_TRUE (bass.contains (R"("note_count": 4, "min_pitch": 36, "max_pitch": 43, "suggested_row": 1, "channel": 2, "status": "created", "path": )"))
        << bass;
    EXPECT_EQ ((int) duoResult["parts"][1]["suggested_row"], 0);
    EXPECT_EQ ((int) duoResult["parts"][1]["channel"], 10);
    EXPECT_EQ (fileNamesIn (out).size(), 2);
    EXPECT_TRUE (out.getChildFile (duoResult["parts"][0]["path"].toString()).existsAsFile());

    const auto gone = juce::JSON::toString (made["results"][1], true);
    EXPECT_EQ (gone, R"({"source_path": "/nowhere/Gone.mid", "status": "error", "error": "source_path not a readable MIDI file: file does not exist", "tempo": 0, "key": ""})");
    EXPECT_EQ (made["results"][2]["error"].toString(), "source_path must be an absolute path");
    EXPECT_FALSE (made["results"][2].hasProperty ("parts"));
    EXPECT_EQ (made["scan"]["status"].toString(), "scanned") << "the folder lies in a watched folder";
    EXPECT_EQ ((int) made["scan"]["counts"]["added"], 2);

    const auto again = call (R"({"source_path": "$duo", "out_dir": "$out"})");
    EXPECT_EQ ((int) again["created"], 0);
    EXPECT_EQ ((int) again["existing"], 2);
    EXPECT_EQ (again["results"][0]["parts"][1]["status"].toString(), "existing");
    EXPECT_EQ (fileNamesIn (out).size(), 2);
}

TEST_F (SplitTool, ADryRunListsPartsWithoutTouchingAnyFolder)
{
    // An out_dir of 7 would be refused in a real run for not being a string; the dry run accepts
    // the call and gives no out_dir back.
    const auto dry = call (R"({"source_path": "$duo", "mode": "by_drum", "dry_run": true, "scan": true, "out_dir": 7})");
    ASSERT_EQ (dry["status"].toString(), "dry_run") << juce::JSON::toString (dry);
    EXPECT_TRUE (dry["out_dir"].isVoid());
    EXPECT_EQ (juce::JSON::toString (dry["scan"], true), R"({"status": "skipped", "reason": "dry_run"})");
    const auto& result = dry["results"][0];
    EXPECT_EQ ((int) result["source_part"], 1) << "the channel-10 part";
    EXPECT_EQ ((int) result["source_channel"], 10);
    // Has to end the test on failure: the loop dereferences getArray(), which is null when parts
    // is no array, and would check nothing on an empty one.
    ASSERT_GT (result["parts"].size(), 1);
    for (const auto& part : *result["parts"].getArray())
    {
        EXPECT_EQ ((int) part["suggested_row"], 0);
        EXPECT_FALSE (part.hasProperty ("status"));
        EXPECT_FALSE (part.hasProperty ("path"));
        EXPECT_FALSE (part.hasProperty ("channel"));
    }
    EXPECT_FALSE (out.exists());
}

TEST_F (SplitTool, SuggestedRowsFollowChannelDrumsProgramNameRangeAndChords)
{
    const auto write = [&] (const char* name, TestTrack part) { return MidiFileBuilder().track (std::move (part)).writeTo (folder.getChildFile (name)); };
    // Starts empty and is filled by hand, because track() would place the three notes one after
    // another instead of together at 0.
    auto chord = track (1, 0, {});
    for (const int pitch : { 64, 67, 71 })
        chord.notes.push_back ({ pitch, 0, 960, 90 });
    // Ten.mid gets row 0 for its channel in spite of high pitches and the name Lead. The other
    // four share channel 2, program 0 and an empty name, so only their notes tell them apart:
    // Low.mid stays within 30..50 (row 1), Chord.mid sounds three notes at once (row 2), Line.mid
    // is a single line from 60 to 79 (row 3), and Octave.mid, also a single line, spans just 60 to
    // 72 (row 0).
    const juce::File files[] = {
        write ("Ten.mid", track (9, -1, { 64, 66, 68, 70 }, "Lead")),
        write ("Low.mid", track (1, 0, { 30, 40, 50, 45 })),
        write ("Chord.mid", chord),
        write ("Line.mid", track (1, 0, { 60, 63, 66, 69, 72, 75, 79, 61, 64, 67, 70, 73 })),
        write ("Octave.mid", track (1, 0, { 60, 62, 64, 65, 67, 69, 71, 72 })),
    };
    juce::Array<juce::var> paths;
    for (const auto& file : files)
        paths.add (file.getFullPathName());
    auto arguments = juce::JSON::parse (R"({"dry_run": true})");
    arguments.getDynamicObject()->setProperty ("source_paths", paths);
    const auto dry = toolSplitExport (arguments);
    const int expected[] = { 0, 1, 2, 3, 0 };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ ((int) dry["results"][i]["parts"][0]["suggested_row"], expected[i]) << files[i].getFileName() << " "
                                                                                  << juce::JSON::toString (dry["results"][i]);
}
