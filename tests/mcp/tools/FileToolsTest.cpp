/*
 * Runs the file-analysis, hook-finding and hook-export tools on small MIDI files, and the choice
 * among hooks on an analysis filled in by hand. The fixture writes one song with a repeating
 * figure and one without, enters only the repeating one in a new library database, and names that
 * database to the tools through an environment variable. Tests write their arguments as JSON with
 * placeholders that the fixture turns into paths. Malformed arguments are expected as a thrown
 * RpcError, while a file that can't be read is reported in its own result, so the rest of a batch
 * still runs.
 */
#include "mcp/tools/AnalyzeFileTool.h"
#include "mcp/tools/HookAnalysis.h"
#include "mcp/tools/HookTools.h"

#include "app/settings/QuilloSettings.h"
#include "mcp/server/McpErrors.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/mcp/cores/CoreTestSupport.h"
#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace quillo::test;
using namespace quillo::mcp;

namespace
{
// Eight bars of one four-note figure on channel 2 at 96 bpm.
juce::File writeHookSong (const juce::File& file)
{
    // Pairs of pitch and tick offset within a bar. A bar is 1920 ticks, four beats of 480, so the
    // last note of bar index 3 starts at 3 * 1920 + 960 = 6720. Eight bars of four notes give the
    // 32 notes that the summary test expects.
    const std::pair<int, int> figure[] = { { 60, 0 }, { 64, 240 }, { 67, 480 }, { 72, 960 } };
    std::vector<TestNote> notes;
    for (int bar = 0; bar < 8; ++bar)
        for (const auto& [pitch, at] : figure)
            notes.push_back ({ pitch, bar * 1920 + at, 200, 90 });
    return MidiFileBuilder().tempo (96.0).timeSignature (4, 4).notes (1, notes, "Lead").writeTo (file);
}

// Three notes that never repeat a step.
juce::File writeNoRepeats (const juce::File& file)
{
    // The steps are +11 and -6, so there is no interval pattern to find twice.
    return MidiFileBuilder().notes (0, { { 60, 0, 300, 80 }, { 71, 700, 200, 80 }, { 65, 1900, 400, 80 } }).writeTo (file);
}

// Text that isn't valid JSON gives a void var and no failure here, so a slip in a test's arguments
// shows only in the tool's answer.
juce::var parseUnchecked (const juce::String& json) { return juce::JSON::parse (json); }

// Returns the text of the thrown RpcError. "accepted" means that nothing was thrown, so a missing
// refusal shows up as a plain text mismatch. Other exception types pass through to the test
// framework.
template <typename Call>
juce::String refusal (Call&& call)
{
    try
    {
        call();
    }
    catch (const RpcError& error)
    {
        EXPECT_EQ (error.code, invalidParams);
        return error.message;
    }
    return "accepted";
}

class FileTools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = freshFolder ("file-tools");
        song = writeHookSong (folder.getChildFile ("Song.mid"));
        flat = writeNoRepeats (folder.getChildFile ("Flat.mid"));
        missing = folder.getChildFile ("Missing.mid");
        libraryFile = freshLibraryFile ("file-tools-db");
        {
            // The inner scope ends this database object before RawSqlite opens the same file for
            // its update.
            QuilloDatabase db;
            ASSERT_TRUE (db.open (libraryFile)) << db.getOpenError();
            addFile (db, addFolder (db, folder.getFullPathName()), song.getFullPathName());
        }
        // No WHERE is needed, as the song is the only file entered. The flat file stays unknown to
        // the library, which the hook tests use to see the values reported without an entry.
        ASSERT_TRUE (RawSqlite (libraryFile).exec ("UPDATE midi_files SET tempo = 96, key = 'C maj'"));
        // Created last, once the library file is filled, and held by pointer because its value is
        // not known before SetUp runs.
        env = std::make_unique<ScopedEnv> ("QUILLO_MCP_DB", libraryFile.getFullPathName().toStdString());
    }

    // The arguments as JSON with "$song", "$flat", "$missing" and "$out" replaced by paths.
    juce::var args (juce::String json)
    {
        // The replacement works on the text before it is parsed, so a placeholder may stand for a
        // single value or inside an array.
        const std::pair<const char*, const juce::File*> names[] = { { "$song", &song }, { "$flat", &flat }, { "$missing", &missing } };
        for (const auto& [name, file] : names)
            json = json.replace (name, file->getFullPathName());
        // "$out" names a subfolder that SetUp does not create, which lets tests see whether a tool
        // made it.
        return parseUnchecked (json.replace ("$out", folder.getChildFile ("hooks").getFullPathName()));
    }

    juce::File folder, song, flat, missing, libraryFile;
    std::unique_ptr<ScopedEnv> env;
};
} // namespace

TEST_F (FileTools, EveryBadSourceOrSectionArgumentIsAnInvalidParamsErrorWithItsText)
{
    juce::String fifty = "[";
    // The loop adds 51 paths, /x/0.mid to /x/50.mid, one more than the limit of 50.
    for (int i = 0; i < 51; ++i)
        fifty << (i > 0 ? "," : "") << "\"/x/" << i << ".mid\"";
    fifty << "]";
    const juce::String exactlyOne ("pass exactly one of 'source_path' or 'source_paths'");
    // A null argument counts as not given, so two nulls fail like "{}". In the last case the path
    // is missing as well, yet the section error is expected: a batch checks its sections before it
    // reports on files.
    const std::pair<juce::String, juce::String> cases[] = {
        { "{}", exactlyOne },
        { R"({"source_path": "$song", "source_paths": ["$song"]})", exactlyOne },
        { R"({"source_path": null, "source_paths": null})", exactlyOne },
        { R"({"source_path": 5})", "missing or non-string required argument 'source_path'" },
        { R"({"source_paths": "$song"})", "argument 'source_paths' must be an array" },
        { R"({"source_paths": []})", "source_paths must hold 1..50 paths" },
        { "{\"source_paths\": " + fifty + "}", "source_paths must hold 1..50 paths" },
        { R"({"source_paths": ["$song", 3]})", "each source_paths entry must be a string" },
        { R"({"source_path": "$song", "sections": "summary"})", "argument 'sections' must be an array" },
        { R"({"source_path": "$song", "sections": [1]})", "each section must be a string" },
        { R"({"source_path": "$song", "sections": ["summary", "chords"]})", "unknown section 'chords'" },
        { R"({"source_paths": ["$song"], "sections": ["tracks"]})", "batch mode supports summary|harmony|groove|histogram only" },
        { R"({"source_paths": ["$missing"], "sections": ["meta"]})", "batch mode supports summary|harmony|groove|histogram only" },
    };
    for (const auto& [json, text] : cases)
    {
        const auto arguments = args (json);
        EXPECT_EQ (refusal ([&] { toolAnalyzeFile (arguments); }), text) << json;
    }
    // The two values just outside the range, one at each end.
    for (const auto* json : { R"({"source_path": "$song", "min_score": 101})", R"({"source_path": "$song", "min_score": -1})" })
        EXPECT_EQ (refusal ([&] { toolHooksFind (args (json)); }), "min_score out of range (0..100)") << json;
    EXPECT_EQ (refusal ([&] { toolHooksExport (args (R"({"source_path": "$song", "out_dir": "$out", "which": "first"})")); }),
               "which must be best | all | hidden_gem");
    EXPECT_EQ (refusal ([&] { toolHooksExport (args (R"({"source_path": "$song", "out_dir": "$out", "scan": 1})")); }),
               "non-boolean argument 'scan'");
    EXPECT_EQ (refusal ([&] { toolHooksExport (args (R"({"source_path": "$song"})")); }),
               "missing or non-string required argument 'out_dir'");
    // None of the refused exports may have created the output folder, so arguments are checked
    // before the disk is touched.
    EXPECT_FALSE (folder.getChildFile ("hooks").exists());
}

TEST_F (FileTools, AnalyzeFileSelectsSectionsInReportOrderAndReportsAFilesProblemFirst)
{
    const auto only = [&] (const char* json) { return juce::JSON::toString (toolAnalyzeFile (args (json)), true); };
    // An empty list is a valid request for no sections. It does not fall back to a default set.
    EXPECT_EQ (only (R"({"source_path": "$song", "sections": []})"), R"({"ok": true, "status": "ok"})");
    auto twice = toolAnalyzeFile (args (R"({"source_path": "$song", "sections": ["meta", "summary", "summary"]})"));
    auto* members = twice.getDynamicObject();
    // Four members are ok, status, summary and meta: the repeated summary appears once, and it
    // precedes meta although the request named meta first.
    ASSERT_EQ (members->getProperties().size(), 4) << juce::JSON::toString (twice);
    EXPECT_EQ (members->getProperties().getName (2).toString(), "summary");
    EXPECT_EQ (members->getProperties().getName (3).toString(), "meta");
    EXPECT_EQ ((int) twice["summary"]["total_notes"], 32);
    EXPECT_EQ ((int) twice["summary"]["ppq"], 480);
    EXPECT_EQ ((int) twice["meta"]["tempo_map"][0]["bpm"], 96);
    EXPECT_EQ ((int) twice["meta"]["time_signatures"][0]["numerator"], 4);
    const auto tracks = toolAnalyzeFile (args (R"({"source_path": "$song", "sections": ["tracks"]})"));
    EXPECT_TRUE (tracks.hasProperty ("tracks"));
    EXPECT_FALSE (tracks.hasProperty ("summary"));
    EXPECT_TRUE (tracks["tracks"]["track_names"].isArray());

    // With a single path the file's problem outranks the unknown section "chords", the reverse of
    // the batch rule tested above.
    EXPECT_EQ (only (R"({"source_path": "$missing", "sections": ["chords"]})"),
               R"({"ok": false, "status": "error", "error": "source_path not a readable MIDI file: file does not exist"})");
    EXPECT_EQ (toolAnalyzeFile (args (R"({"source_path": "rel/Song.mid"})"))["error"].toString(), "source_path must be an absolute path");

    // The null source_path does not clash with source_paths. The song is listed twice and must be
    // reported twice, with the missing file between them, so neither duplicates nor a failure
    // shorten the batch.
    auto batch = toolAnalyzeFile (args (R"({"source_path": null, "source_paths": ["$song", "$missing", "$song"],
                                                  "sections": ["histogram", "harmony"]})"));
    ASSERT_EQ ((int) batch["count"], 3) << juce::JSON::toString (batch);
    const auto first = juce::JSON::toString (batch["results"][0], true);
    // Harmony comes first although histogram was requested first.
    EXPECT_TRUE (first.startsWith (R"({"ok": true, "status": "ok", "harmony": {"has_harmony": )")) << first;
    // The reference points into the object that batch holds, so batch has to outlive it.
    const auto& firstMembers = batch["results"][0].getDynamicObject()->getProperties();
    EXPECT_EQ (firstMembers.getName (firstMembers.size() - 1).toString(), "source_path");
    EXPECT_EQ (batch["results"][0]["histogram"]["pitch_class_histogram"].size(), 12);
    EXPECT_EQ (batch["results"][0]["histogram"]["velocity_histogram"].size(), 16);
    EXPECT_EQ (batch["results"][1]["status"].toString(), "error");
    EXPECT_EQ (batch["results"][2]["source_path"].toString(), song.getFullPathName());
}

TEST_F (FileTools, HookKnobsComeFromTheSettingsPulledIntoTheirRanges)
{
    // Read before this test stores anything, so these four numbers rely on no other values having
    // been left in the settings.
    const auto knobs = savedHookKnobs();
    EXPECT_EQ (knobs.minLen, 3);
    EXPECT_EQ (knobs.maxLen, 12);
    EXPECT_EQ (knobs.tolerance, 2);
    EXPECT_EQ (knobs.minFrequency, 2);
    const QuilloSettings settings;
    settings.setValue ("hooksMinLen", 1);
    settings.setValue ("hooksMaxLen", 40);
    settings.setValue ("hooksTolerance", 7);
    settings.setValue ("hooksMinFrequency", 3);
    // Values out of range move to the nearest bound and are not rejected: 1 becomes 2, 40 becomes
    // 12 and 7 becomes 3. The stored 3 for the minimum frequency is within range and stays.
    const auto pulled = savedHookKnobs();
    EXPECT_EQ (pulled.minLen, 2);
    EXPECT_EQ (pulled.maxLen, 12);
    EXPECT_EQ (pulled.tolerance, 3);
    EXPECT_EQ (pulled.minFrequency, 3);
}

TEST_F (FileTools, HooksFindReportsRankedHooksWithLibraryTempoAndKeyAndFiltersByBestScore)
{
    // One file with hooks, one without and one that does not exist, so the three shapes of a
    // result appear in a single reply, in the order of the request.
    const auto found = toolHooksFind (args (R"({"source_paths": ["$song", "$flat", "$missing"]})"));
    ASSERT_EQ ((int) found["count"], 3) << juce::JSON::toString (found);
    const auto& hit = found["results"][0];
    ASSERT_GT (hit["hooks"].size(), 0) << juce::JSON::toString (hit);
    const auto& hook = hit["hooks"][0];
    EXPECT_EQ (hook["label"].toString(), "A");
    // Channels are reported from 1: the song was written with channel index 1.
    EXPECT_EQ ((int) hook["channel"], 2);
    EXPECT_GT ((int) hook["note_count"], 0);
    EXPECT_GE ((int) hook["occurrences"], 2);
    EXPECT_GT ((double) hook["length_beats"], 0.0);
    // Rounding the reported beat to two decimals again must not change it.
    EXPECT_EQ ((double) hook["start_beat"], std::round ((double) hook["start_beat"] * 100.0) / 100.0);
    // The best score is the larger of the first hook's and the gem's. The -1 stands for a missing
    // gem and lies below any real score.
    EXPECT_EQ ((int) hit["best_score"], std::max ((int) hook["score"], hit["hidden_gem"].isObject() ? (int) hit["hidden_gem"]["score"] : -1));
    EXPECT_EQ ((int) hit["tempo"], 96);
    EXPECT_EQ (hit["key"].toString(), "C maj");

    const auto& none = found["results"][1];
    // A file the library does not know still gets both members, with tempo 0 and an empty key, so
    // a caller need not test for their presence.
    EXPECT_TRUE (none.hasProperty ("tempo"));
    EXPECT_EQ ((int) none["tempo"], 0) << "not in the library";
    EXPECT_EQ (none["key"].toString(), "");
    EXPECT_EQ (juce::JSON::toString (found["results"][2], true),
               "{\"source_path\": \"" + missing.getFullPathName()
                   + R"(", "ok": false, "status": "error", "error": "source_path not a readable MIDI file: file does not exist"})");

    // Without a hook or a gem there is no score at all. It reads as void, which keeps it apart
    // from a real score of 0.
    EXPECT_TRUE (none["best_score"].isVoid()) << juce::JSON::toString (none);
    EXPECT_TRUE (none["hidden_gem"].isVoid());
    // The filter removes only the flat file, which has no score to compare. The missing file has
    // none either, but its error entry is kept so the caller still learns of it.
    const auto some = toolHooksFind (args (R"({"source_paths": ["$flat", "$missing", "$song"], "min_score": 50})"));
    EXPECT_EQ ((int) some["filtered_out"], 1) << "no hook and no gem";
    EXPECT_EQ ((int) some["count"], 2);
    EXPECT_EQ (some["results"][0]["status"].toString(), "error");
    EXPECT_EQ (some["results"][1]["source_path"].toString(), song.getFullPathName());
    EXPECT_EQ ((int) toolHooksFind (args (R"({"source_paths": ["$flat"], "min_score": 0})"))["count"], 1) << "0 filters nothing";
}

TEST_F (FileTools, AnEmptyClipIsPlacedAtZero)
{
    // A clip without notes must give zeros throughout, not positions worked out from unset ticks.
    EXPECT_EQ (juce::JSON::toString (hookToJson ("A", 40, {}, {}, 480), true),
               R"({"label": "A", "score": 40, "note_count": 0, "channel": 0, "start_beat": 0.0, "length_beats": 0.0})");
    HookClip::Clip clip;
    clip.channel = 1;
    clip.startTick = 1000;
    clip.endTick = 2920;
    // Both notes start within the clip, but only the first has a last value equal to the clip's
    // channel 1, so just one is counted. The length is (2920 - 1000) / 480 = 4 beats.
    const auto placed = hookToJson ("B", 1, clip, { { 60, 1000, 100, 90, 1 }, { 62, 1200, 100, 90, 0 } }, 480);
    EXPECT_EQ ((int) placed["note_count"], 1);
    EXPECT_EQ ((double) placed["start_beat"], 2.08) << "1000 / 480 rounded to two decimals";
    EXPECT_EQ ((double) placed["length_beats"], 4.0);
    // With 0 ticks per beat the position is given as 0, where a plain division would have no
    // finite result.
    EXPECT_EQ ((double) hookToJson ("C", 1, clip, {}, 0)["start_beat"], 0.0);
}

TEST_F (FileTools, HooksExportWritesTheChosenHooksFindsThemExistingAndScansOnlyWhatWasWritten)
{
    const auto out = folder.getChildFile ("hooks");
    // Leaving out "which" writes one hook. The missing file gets an error entry of its own, while
    // the call as a whole still counts as exported.
    const auto best = toolHooksExport (args (R"({"source_paths": ["$song", "$missing"], "out_dir": "$out"})"));
    ASSERT_EQ (best["status"].toString(), "exported") << juce::JSON::toString (best);
    EXPECT_EQ (best["out_dir"].toString(), out.getFullPathName());
    EXPECT_EQ ((int) best["created"], 1);
    const auto& written = best["results"][0];
    EXPECT_EQ (written["status"].toString(), "exported");
    EXPECT_EQ ((int) written["tempo"], 96);
    ASSERT_EQ (written["files"].size(), 1);
    const auto label = written["files"][0]["label"].toString();
    // The file name follows from the label, which the analysis decides: "A" gives Song_Hook_A.mid,
    // and the gem drops the word Hook.
    const auto name = label == "Hidden Gem" ? juce::String ("Song_HiddenGem.mid") : "Song_Hook_" + label + ".mid";
    EXPECT_EQ (written["files"][0]["path"].toString(), out.getChildFile (name).getFullPathName());
    EXPECT_EQ (juce::JSON::toString (best["results"][1], true), "{\"source_path\": \"" + missing.getFullPathName()
                                                              + R"(", "status": "error", "error": "source_path not a readable MIDI file: file does not exist"})");
    juce::MidiFile midi;
    juce::FileInputStream in (out.getChildFile (name));
    ASSERT_TRUE (midi.readFrom (in));
    EXPECT_EQ (midi.getNumTracks(), 1);

    // The file from the first call is among all the hooks, so it is found again as existing and
    // the others are created.
    const auto all = toolHooksExport (args (R"({"source_path": "$song", "out_dir": "$out", "which": "all", "scan": true})"));
    const auto& files = all["results"][0]["files"];
    EXPECT_EQ ((int) all["existing"], 1) << juce::JSON::toString (all);
    EXPECT_EQ ((int) all["created"], files.size() - 1);
    EXPECT_EQ (files[0]["label"].toString(), "A");
    EXPECT_EQ (fileNamesIn (out).size(), files.size());
    EXPECT_EQ (all["scan"]["status"].toString(), "scanned") << "the folder lies in a watched folder";
    // The first call ran without a scan, so its file is new to the library too and the count
    // covers all files, not just those created now. Flat.mid in the parent folder is also unknown
    // to the library, and would raise the count if the scan reached that far.
    EXPECT_EQ ((int) all["scan"]["counts"]["added"], files.size()) << juce::JSON::toString (all["scan"]);

    // Repeating the same export writes nothing, so the call can be made again without piling up
    // copies.
    const auto again = toolHooksExport (args (R"({"source_path": "$song", "out_dir": "$out", "which": "all"})"));
    EXPECT_EQ ((int) again["created"], 0);
    EXPECT_EQ ((int) again["existing"], files.size());

    // Nothing is chosen, so nothing is written, and the requested scan is skipped with a reason
    // instead of being run on no files.
    const auto gemless = toolHooksExport (args (R"({"source_path": "$flat", "out_dir": "$out", "which": "hidden_gem", "scan": true})"));
    EXPECT_EQ (gemless["results"][0]["files"].size(), 0) << juce::JSON::toString (gemless);
    EXPECT_EQ (gemless["results"][0]["status"].toString(), "no_hooks");
    EXPECT_EQ (gemless["status"].toString(), "noop");
    EXPECT_EQ (juce::JSON::toString (gemless["scan"], true), R"({"status": "skipped", "reason": "nothing_written"})");
    // The song does have hooks. The status speaks of the kind that was asked for, so a request for
    // the gem alone still answers "no_hooks".
    const auto songOnlyGem = toolHooksExport (args (R"({"source_path": "$song", "out_dir": "$out", "which": "hidden_gem"})"));
    EXPECT_EQ (songOnlyGem["results"][0]["status"].toString(), "no_hooks") << "the figure repeats in every bar: no gem";
    EXPECT_TRUE (folder.getChildFile ("hooks").isDirectory());
}

TEST_F (FileTools, AnotherFileUnderTheHooksNameIsKeptAndTheHookTakesANewName)
{
    const auto out = folder.getChildFile ("hooks");
    // Takes the name the export would use, with different content. A file with the hook's own
    // content would count as existing, as the export test shows.
    const auto taken = writeNoRepeats (out.getChildFile ("Song_Hook_A.mid"));
    const auto before = readBytes (taken);
    const auto made = toolHooksExport (args (R"({"source_path": "$song", "out_dir": "$out"})"));
    const auto path = made["results"][0]["files"][0]["path"].toString();
    // The new name adds two underscores and eight characters, which the pattern leaves open. The
    // false makes the match ignore case.
    EXPECT_TRUE (juce::File (path).getFileName().matchesWildcard ("Song_Hook_A__????????.mid", false)) << path;
    EXPECT_EQ (made["results"][0]["files"][0]["status"].toString(), "created");
    EXPECT_EQ (readBytes (taken), before);
}

TEST_F (FileTools, HooksExportIntoAFileAnswersNotOk)
{
    // The output folder is the path of an existing file, so no folder can be made there. The
    // failure belongs in the reply and not in an exception, and its wording is left open.
    const auto answer = toolHooksExport (args (juce::String (R"({"source_path": "$song", "out_dir": "$song"})")));
    EXPECT_FALSE ((bool) answer["ok"]);
    EXPECT_EQ (answer["status"].toString(), "error");
    EXPECT_TRUE (answer["error"].toString().isNotEmpty());
}

TEST (HookChoice, BestTakesTheFirstOfEqualScoresWhileTheBestScoreCountsTheGem)
{
    // Filled in by hand, so the scores and ties are exact and no MIDI file is needed.
    HookAnalysis analysis;
    auto& found = analysis.result;
    EXPECT_EQ (analysis.bestScore(), -1) << "no hook, no gem";
    found.patterns.resize (3);
    // The first two patterns get two occurrences each. The third keeps an empty list, which bars
    // it from export but not from bestScore().
    found.patterns[0].occurrences.resize (2);
    found.patterns[1].occurrences.resize (2);
    found.scores = { 60, 70, 90 }; // the third never repeats, so it is not written
    found.hasGem = true;
    found.gemScore = 70;
    // The 90 belongs to the third pattern, so the best score can exceed that of every hook
    // chooseHooks returns.
    EXPECT_EQ (analysis.bestScore(), 90);
    found.scores[2] = 10;
    EXPECT_EQ (analysis.bestScore(), 70) << "the gem's score when it is at least the best hook's";

    // Turns each choice into label:suffix:score, so one comparison covers the selection, its order
    // and its scores.
    const auto labels = [&] (const char* which)
    {
        juce::StringArray texts;
        for (const auto& hook : chooseHooks (found, which))
            texts.add (hook.label + ":" + hook.suffix + ":" + juce::String (hook.score));
        return texts.joinIntoString (" ");
    };
    // Hook B and the gem both have 70 and the hook wins. The gem has to score higher to be taken,
    // as the 75 below shows.
    EXPECT_EQ (labels ("best"), "B:Hook_B:70");
    EXPECT_EQ (labels ("all"), "A:Hook_A:60 B:Hook_B:70 Hidden Gem:HiddenGem:70");
    EXPECT_EQ (labels ("hidden_gem"), "Hidden Gem:HiddenGem:70");
    found.gemScore = 75;
    EXPECT_EQ (labels ("best"), "Hidden Gem:HiddenGem:75");
    found.hasGem = false;
    // Asking for a gem that does not exist gives an empty choice, with no fallback to a hook.
    EXPECT_EQ (labels ("hidden_gem"), "");
}
