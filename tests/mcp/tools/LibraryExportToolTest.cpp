/*
 * Runs the export tool on a library whose rows point at real MIDI files, then checks the JSON, the
 * copies on disk and, where a scan is asked for, the new rows. SetUp writes files and rows,
 * overwrites key, tempo and note count with SQL so the filters have known values, and last points
 * the environment at the scratch library and drum map folder. Tests mostly call through
 * exportWith, which supplies an output folder, and read the selection back with sources. Bad
 * argument values give an error result, wrong types raise RpcError, and an unknown collection
 * raises ToolError.
 */
#include "mcp/tools/LibraryExportTool.h"

#include "mcp/server/McpErrors.h"
#include "mcp/tools/DrummapTools.h"
#include "mcp/tools/LibraryAccess.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/mcp/cores/CoreTestSupport.h"
#include "tests/mcp/tools/ToolCallSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace quillo::test;
using namespace quillo::mcp;

namespace
{
// A library whose folder "m" holds real files; "mc" sorts between "m/..." rows and is no
// part of "m".
class ExportLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        libraryFile = freshLibraryFile ("export");
        root = libraryFile.getParentDirectory();
        base = root.getFullPathName() + "/m";
        outDir = freshFolder ("export-out");
        {
            QuilloDatabase db;
            ASSERT_TRUE (db.open (libraryFile)) << db.getOpenError();
            folderId = addFolder (db, base);
            int shift = 0;
            // Three names test matching: "100% Fun" and "1000 Fun" differ only where an unescaped
            // % would act as a wildcard, and "mc" begins with "m" without lying inside it.
            for (auto* relative : { "m/Song.mid", "m/sub/Deep.mid", "m/100% Fun.mid", "m/1000 Fun.mid", "mc/Other.mid" })
            {
                const auto file = root.getChildFile (relative);
                ASSERT_TRUE (file.getParentDirectory().createDirectory());
                writeMelody (file, shift++);
                // The prefix test includes the slash, so "mc/Other.mid" fails it and gets folder 0
                // in place of the watched folder's id.
                addFile (db, juce::String (relative).startsWith ("m/") ? folderId : 0, file.getFullPathName());
            }
        }
        ASSERT_TRUE (RawSqlite (libraryFile).exec ("UPDATE midi_files SET key = 'C major', tempo = 120, note_count = 8"));
        // Runs after the general update and overrides it for the two Fun files. Song, Deep and
        // Other keep C major, tempo 120 and 8 notes; the Fun pair has A minor, no tempo and 2
        // notes.
        ASSERT_TRUE (RawSqlite (libraryFile).exec ("UPDATE midi_files SET key = 'A minor', tempo = NULL, note_count = 2"
                                                   " WHERE file_name LIKE '%Fun.mid'"));
        env = std::make_unique<ScopedEnv> ("QUILLO_MCP_DB", libraryFile.getFullPathName().toStdString());
        // A scratch folder of its own, so drum map lookups depend only on what a test puts there.
        drumMaps = std::make_unique<ScopedEnv> ("QUILLO_MCP_DRUMMAP_DIR", freshFolder ("export-maps").getFullPathName().toStdString());
    }

    juce::var exportWith (std::initializer_list<std::pair<const char*, juce::var>> members)
    {
        auto arguments = toolArgs (members);
        // Fills in the output folder only when the test gave none, so tests that need a special
        // target can pass their own. The property lands in the same object that the tool receives,
        // since a var shares its DynamicObject.
        if (! arguments.hasProperty ("out_dir"))
            arguments.getDynamicObject()->setProperty ("out_dir", outDir.getFullPathName());
        return toolLibraryExport (arguments);
    }

    // The selected files' names below the library root, in result order.
    juce::StringArray sources (const juce::var& result)
    {
        juce::StringArray names;
        for (const auto& entry : *result["files"].getArray())
            names.add (entry["source_path"].toString().fromFirstOccurrenceOf (root.getFullPathName() + "/", false, false));
        return names;
    }

    juce::File libraryFile, root, outDir;
    juce::String base;
    std::int64_t folderId = 0;
    std::unique_ptr<ScopedEnv> env, drumMaps;
};
} // namespace

TEST_F (ExportLibrary, AFolderIsCopiedByteForByteWithItsSubfoldersAndARerunFindsEveryFileExisting)
{
    // Asked with a trailing slash here and without one in the rerun below; both must select the
    // same four files.
    const auto first = exportWith ({ { "folder", base + "/" }, { "limit", 200 } });
    // Only the fixed leading members are compared as text, which pins their order and the counts.
    // The file entries are checked one by one afterwards.
    EXPECT_TRUE (juce::JSON::toString (first, true)
                     .startsWith ("{\"ok\": true, \"status\": \"exported\", \"out_dir\": \"" + outDir.getFullPathName()
                                  + "\", \"limit\": 200, \"matched\": 4, \"created\": 4, \"existing\": 0, \"files\": ["))
        << juce::JSON::toString (first, true);
    // Path order by character code: "%" comes before "0", digits before letters, and "S" before
    // "s". "mc/Other.mid" is absent because it is not below "m".
    EXPECT_EQ (sources (first).joinIntoString ("|"), "m/100% Fun.mid|m/1000 Fun.mid|m/Song.mid|m/sub/Deep.mid");
    // The path is kept relative to the exported folder, not to the library root, so there is no
    // "m" level in the output.
    EXPECT_EQ (first["files"][3]["path"].toString(), outDir.getFullPathName() + "/sub/Deep.mid");
    EXPECT_EQ (first["skipped"].size(), 0);
    for (auto* relative : { "Song.mid", "sub/Deep.mid" })
    {
        juce::MemoryBlock copied, source;
        ASSERT_TRUE (outDir.getChildFile (relative).loadFileAsData (copied)) << relative;
        ASSERT_TRUE (juce::File (base).getChildFile (relative).loadFileAsData (source));
        EXPECT_EQ (copied, source) << relative;
    }
    EXPECT_FALSE ((bool) first["files"][0]["transformed"]);
    // The member is left out entirely when no scan was requested, rather than being present with a
    // skipped status.
    EXPECT_FALSE (first.hasProperty ("scan"));

    // Finding its own earlier output still counts as a successful export: the status stays
    // "exported" while created drops to 0 and existing rises to 4.
    const auto again = exportWith ({ { "folder", base }, { "limit", 200 } });
    EXPECT_EQ (again["status"].toString(), "exported");
    EXPECT_EQ ((int) again["created"], 0);
    EXPECT_EQ ((int) again["existing"], 4);
    EXPECT_EQ (again["files"][2]["status"].toString(), "existing");
}

TEST_F (ExportLibrary, FiltersSelectAsTheirSqlPatternsSay)
{
    struct Case
    {
        const char* key;
        juce::var value;
        const char* selected;
    };
    // The underscore in "c_MAJ" stands for the space in "C major". For tempo_max 119, the rows
    // with a tempo have 120 and the Fun rows have NULL, which no SQL comparison accepts, so
    // nothing is selected. The limit of 2 takes the first two in path order.
    const Case cases[] = {
        { "name_contains", "100%", "m/100% Fun.mid" }, // literal: "1000 Fun" does not match
        { "key_contains", "c_MAJ", "m/Song.mid|m/sub/Deep.mid|mc/Other.mid" }, // a pattern, ASCII case ignored
        { "tempo_min", 0, "m/Song.mid|m/sub/Deep.mid|mc/Other.mid" },           // leaves out a NULL tempo
        { "tempo_max", 119, "" },
        { "min_notes", 3, "m/Song.mid|m/sub/Deep.mid|mc/Other.mid" },
        { "limit", 2, "m/100% Fun.mid|m/1000 Fun.mid" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        // The cases share one output folder, so later ones meet files that earlier ones wrote.
        // That does not disturb the check, because existing files are listed along with new ones.
        const auto result = exportWith ({ { c.key, c.value } });
        EXPECT_EQ (sources (result).joinIntoString ("|"), c.selected) << juce::JSON::toString (result);
        if (juce::String (c.selected).isEmpty())
        {
            // An empty selection is reported as nothing to do, not as an error.
            EXPECT_EQ (result["status"].toString(), "noop");
        }
    }
}

TEST_F (ExportLibrary, BadArgumentsAreRefusedBeforeAnyFileIsWritten)
{
    // Numeric limits are probed one step outside on either side, as with 0 and 201 for 1..200 or
    // 61 and -61 for -60..60. "Keep" is refused where "keep" is valid, so mode names are
    // case-sensitive.
    const std::pair<juce::String, const char*> refused[] = {
        { R"({"limit": 0})", "limit out of range (1..200)" },
        { R"({"limit": 201})", "limit out of range (1..200)" },
        { R"({"min_notes": -1})", "min_notes must be >= 0" },
        { R"({"folder": "m/sub"})", "folder must be an absolute path; look up a folder by name with library_folders" },
        { R"({"transform": {"transpose": 61}})", "transform.transpose out of range (-60..60)" },
        { R"({"transform": {"keyshift": {"algorithm": "shift", "targetRoot": 2}}})",
          "transform.keyshift.algorithm must be 'transpose' or 'quantize'" },
        { R"({"transform": {"keyshift": {"algorithm": "transpose"}}})", "transform.keyshift requires 'targetRoot' (0-11)" },
        { R"({"transform": {"keyshift": {"algorithm": "transpose", "targetRoot": 12}}})",
          "transform.keyshift.targetRoot out of range (0-11)" },
        { R"({"transform": {"keyshift": {"algorithm": "transpose", "targetRoot": 1, "foreignNotesMode": "drop"}}})",
          "transform.keyshift.foreignNotesMode must be 'constrain' or 'filter'" },
        { R"({"transform": {"groove": {"swing": 101}}})", "transform.groove.swing out of range (0-100)" },
        { R"({"transform": {"groove": {"base": "quarter"}}})",
          "transform.groove.base must be 'eighth' | 'sixteenth' | 'thirty_second' | 'eighth_triplet' | 'sixteenth_triplet'" },
        { R"({"transform": {"groove": {"seed": -1}}})", "transform.groove.seed must be >= 0" },
        { R"({"transform": {"drummap": "../x"}})", "transform.drummap: name must not contain path separators, '.' or '..'" },
        { R"({"transform": {"drummap": "Kit"}})",
          "transform.drummap: no mapping named 'Kit.csv' in the DrumMap folder; create one with drummap_create" },
        { R"({"transform": {"drummap": "Empty"}})", "transform.drummap: mapping 'Empty.csv' maps no notes" },
        { R"({"transform": {"transpose": -61}})", "transform.transpose out of range (-60..60)" },
        { R"({"transform": {"keyshift": {"algorithm": "quantize", "targetRoot": 2, "scaleType": "majors"}}})",
          "transform.keyshift.scaleType unknown (major|minor|dorian|phrygian|lydian|mixolydian|locrian|harm_minor|mel_minor|"
          "maj_penta|min_penta|blues|phryg_dom|whole_tone)" },
        { R"({"transform": {"keyshift": {"algorithm": "transpose", "targetRoot": 1, "transposeScaleMode": "Keep"}}})",
          "transform.keyshift.transposeScaleMode must be 'keep', 'filter' or 'constrain'" },
        { R"({"transform": {"keyshift": {"algorithm": "transpose", "targetRoot": 1, "sourceRoot": 12}}})",
          "transform.keyshift.sourceRoot out of range (0-11)" },
        { R"({"transform": {"groove": {"random": 101}}})", "transform.groove.random out of range (0-100)" },
        { R"({"transform": {"groove": {"quantize": -1}}})", "transform.groove.quantize out of range (0-100)" },
    };
    // Needed before the loop: a map with only its header line exists but maps nothing, which must
    // give a different error from "Kit", for which there is no file.
    ASSERT_TRUE (quillo::mcp::drummapWriteDir().getChildFile ("Empty.csv").replaceWithText ("# Quillo Drum Mapping v1.0\n"));
    for (const auto& [json, error] : refused)
    {
        SCOPED_TRACE (json);
        auto arguments = juce::JSON::parse (json);
        arguments.getDynamicObject()->setProperty ("out_dir", outDir.getFullPathName());
        const auto result = toolLibraryExport (arguments);
        // The complete object is compared, so a refusal may carry no members beyond ok, status and
        // error.
        EXPECT_EQ (juce::JSON::toString (result, true), "{\"ok\": false, \"status\": \"error\", \"error\": \"" + juce::String (error) + "\"}");
    }
    // Checked before the file "taken" is put into the same folder further down, which would make
    // it fail.
    EXPECT_TRUE (fileNamesIn (outDir).isEmpty());

    const std::pair<const char*, const char*> wrongTypes[] = {
        { R"({"scan": "yes"})", "non-boolean argument 'scan'" },
        { R"({"transform": 3})", "argument 'transform' must be an object" },
        { R"({"transform": {"keyshift": "x"}})", "transform.keyshift must be an object" },
        { R"({"transform": {"groove": 1}})", "transform.groove must be an object" },
    };
    for (const auto& [json, message] : wrongTypes)
    {
        auto arguments = juce::JSON::parse (json);
        arguments.getDynamicObject()->setProperty ("out_dir", outDir.getFullPathName());
        try
        {
            toolLibraryExport (arguments);
            // Reached only when the tool returns normally; without it, a missing exception would
            // pass unnoticed.
            ADD_FAILURE() << "no invalid-parameters error for " << json;
        }
        catch (const RpcError& error)
        {
            EXPECT_EQ (error.message, message) << json;
        }
    }
    // Calls the tool directly because exportWith would add the out_dir whose absence is being
    // tested.
    EXPECT_THROW (toolLibraryExport (toolArgs ({})), RpcError);
    const auto file = outDir.getChildFile ("taken");
    ASSERT_TRUE (file.replaceWithText ("x"));
    EXPECT_EQ (exportWith ({ { "out_dir", file.getFullPathName() } })["error"].toString(),
               "out_dir is an existing file, not a directory: " + file.getFullPathName());
    EXPECT_THROW (exportWith ({ { "collection", "no such collection" } }), ToolError);
}

TEST_F (ExportLibrary, ASourceBeyondTheByteBudgetStopsTheBatch)
{
    // The leading "0" sorts this file ahead of "100% Fun.mid", so the batch meets it first.
    const auto big = juce::File (base).getChildFile ("0big.mid");
    ASSERT_TRUE (big.replaceWithText ("MThd"));
    // 268435457 bytes is 256 MiB plus one. Growing the file this way sets its length without
    // writing that much data.
    std::filesystem::resize_file (big.getFullPathName().toStdString(), 268435457); // sparse
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (libraryFile));
        addFile (db, folderId, big.getFullPathName());
    }
    const auto result = exportWith ({ { "folder", base }, { "limit", 3 } });
    EXPECT_EQ (result["status"].toString(), "partial");
    EXPECT_EQ ((int) result["created"], 0);
    EXPECT_EQ (result["stop_reason"].toString(), "byte_budget");
    // The limit of 3 selects the big file and the two small Fun files. All three are skipped, so
    // the budget ends the batch instead of passing over just the file that exceeds it.
    ASSERT_EQ (result["skipped"].size(), 3);
    // Cuts off the first member of the entry, which differs from file to file, and compares the
    // rest. This also shows that the reason is the last member.
    for (const auto& entry : *result["skipped"].getArray())
        EXPECT_EQ (juce::JSON::toString (entry, true).fromFirstOccurrenceOf (", ", false, false), "\"reason\": \"byte_budget\"}");
    EXPECT_TRUE (fileNamesIn (outDir).isEmpty());
}

TEST_F (ExportLibrary, ATransposedCopyIsANewFileUnderATaggedName)
{
    const auto result = exportWith ({ { "name_contains", "Song" }, { "transform", juce::JSON::parse (R"({"transpose": 2})") } });
    ASSERT_EQ ((int) result["created"], 1) << juce::JSON::toString (result);
    const auto entry = result["files"][0];
    EXPECT_TRUE ((bool) entry["transformed"]);
    // Together with the next check this requires a name that starts with "Song" but is not the
    // plain one, without fixing the wording of the tag.
    EXPECT_NE (entry["file_name"].toString(), "Song.mid");
    EXPECT_TRUE (entry["file_name"].toString().startsWith ("Song"));
    EXPECT_TRUE (juce::File (entry["path"].toString()).existsAsFile());
}

TEST_F (ExportLibrary, AScanAddsTheWrittenFilesOnlyInsideAWatchedFolder)
{
    // The default output folder lies outside "m". The export itself goes ahead, and only the scan
    // is declined, with its reason.
    const auto outside = exportWith ({ { "name_contains", "Song" }, { "scan", true } });
    EXPECT_EQ (juce::JSON::toString (outside["scan"], true), "{\"status\": \"skipped\", \"reason\": \"not_watched\"}");

    // Below the watched folder "m", so files written here can be picked up by a scan of it.
    const auto inside = juce::File (base).getChildFile ("exported");
    const auto before = RawSqlite (libraryFile).queryInt ("SELECT COUNT(*) FROM midi_files");
    const auto result = exportWith ({ { "out_dir", inside.getFullPathName() + "/" },
                                      { "name_contains", "Fun" },
                                      { "transform", juce::JSON::parse (R"({"transpose": 1})") },
                                      { "scan", true } });
    ASSERT_EQ ((int) result["created"], 2) << juce::JSON::toString (result);
    const auto scan = result["scan"];
    EXPECT_EQ (scan["status"].toString(), "scanned") << juce::JSON::toString (scan);
    // The scan runs on the watched folder that contains the output, not on the output folder
    // alone. Its removed count must be 0, as the source files are still in place.
    EXPECT_EQ (scan["watched_folder"].toString(), base);
    EXPECT_EQ ((int) scan["counts"]["added"], 2);
    EXPECT_EQ ((int) scan["counts"]["removed"], 0);
    EXPECT_EQ (RawSqlite (libraryFile).queryInt ("SELECT COUNT(*) FROM midi_files"), before + 2);

    // The two new rows sort after the sources: limit 2 selects the sources again.
    const auto again = exportWith ({ { "out_dir", inside.getFullPathName() }, { "name_contains", "Fun" }, { "limit", 2 },
                                     { "transform", juce::JSON::parse (R"({"transpose": 1})") }, { "scan", true } });
    EXPECT_EQ ((int) again["existing"], 2);
    // The rerun wrote nothing new, so the scan has no change to record.
    EXPECT_EQ (again["scan"]["status"].toString(), "noop");
}

TEST_F (ExportLibrary, ALibraryPathHoldingUriCharactersIsStillTheFileOpened)
{
    // Each of these has a meaning in an SQLite URI: "?" starts the parameters, "#" the fragment,
    // and "%41" decodes to "A". A path pasted unescaped into a URI would name another file.
    const auto odd = freshFolder ("export-odd").getChildFile ("lib?mode=rw#%41");
    ASSERT_TRUE (odd.createDirectory());
    const auto copy = odd.getChildFile ("library.db");
    ASSERT_TRUE (libraryFile.copyFileTo (copy));
    // Overrides the fixture's variable for the rest of this test. The copied rows still hold the
    // original file paths, so the export can read its source, and one match shows that the copy
    // was the library opened.
    const ScopedEnv moved ("QUILLO_MCP_DB", copy.getFullPathName().toStdString());
    const auto result = exportWith ({ { "name_contains", "Song" } });
    EXPECT_EQ ((int) result["matched"], 1) << juce::JSON::toString (result);
}
