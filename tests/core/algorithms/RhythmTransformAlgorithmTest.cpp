/*
 * Checks the rhythm transform from its JSON parameters to the file it writes. Bad parameters go
 * through expectRejected, and accepted ones are read straight into an engine request with
 * readRequest. The remaining tests build a small drum file with drumSource and pass it to run,
 * which writes into an "out" folder beside the source. Runs on the same source therefore share
 * that folder, and the expected file names depend on what earlier runs in the test left there.
 */
#include "core/algorithms/RhythmTransformAlgorithm.h"

#include "tests/core/MidiFixtures.h"
#include "tests/core/algorithms/TakenNames.h"
#include "tests/core/algorithms/RejectedParameters.h"

#include <gtest/gtest.h>

using quillo::test::fixtureFile;
using quillo::test::MidiFileBuilder;
using quillo::test::TestNote;

namespace
{
constexpr int drumChannel = 9; // the builder's 0-based channel 10

// Writes two 4/4 bars of quarter-note hits, 480 ticks apart, with the pitch list repeated in each
// bar. The third hit of the second bar, for example, starts at 1920 + 2 * 480 = 2880. The list
// should hold at most four pitches, as a fifth would start on the next bar's first tick. Each test
// passes its own folder name so that its files stay apart from the others.
juce::File drumSource (const juce::String& folder, std::vector<int> pitches = { 36, 38, 36, 38 })
{
    std::vector<TestNote> notes;
    for (int bar = 0; bar < 2; ++bar)
        for (size_t i = 0; i < pitches.size(); ++i)
            notes.push_back ({ pitches[i], bar * 1920 + (int) i * 480, 60, 100 });
    MidiFileBuilder builder;
    builder.timeSignature (4, 4).notes (drumChannel, notes);
    return builder.writeTo (fixtureFile ("rhythm_transform/" + folder + "/Beat.mid"));
}

// Each call uses a new algorithm object, so only the files in "out" carry over from one run to the
// next. The folder is created but not emptied, which the numbering test relies on.
std::vector<BaseAlgorithm::Result> run (const juce::File& source, const char* json)
{
    RhythmTransformAlgorithm algorithm;
    auto folder = source.getParentDirectory().getChildFile ("out");
    folder.createDirectory();
    return algorithm.process (source, folder, { juce::JSON::parse (json), 0 });
}
} // namespace

// The texts are compared exactly, so a row with two mistakes also fixes which one is reported
// first.
TEST (RhythmTransformAlgorithm, ValidationReportsTheFirstFailureAndReadsNothing)
{
    RhythmTransformAlgorithm algorithm;
    // The rows pin down the order of the checks. Unknown names come before wrong types: "Rework"
    // is reported although keepGhosts is also wrong, and names are case-sensitive. Choosing a
    // style or a rework comes next, so a lone family with an amount is told about the missing
    // pattern, not the amount. An amount must be a JSON integer that fits an int: 50.0, "50", true
    // and 4294967296 (2 to the 32nd) all fail, the last even for half_time, which takes no amount.
    quillo::test::expectRejected (algorithm, {
        { "[]", "Parameters must be an object" },
        { "\"half_time\"", "Parameters must be an object" },
        { "{\"foo\": 1, \"keepGhosts\": 1}", "Unknown parameter: foo" },
        { "{\"keepGhosts\": 1, \"Rework\": \"half_time\"}", "Unknown parameter: Rework" },
        { "{\"keepGhosts\": 1, \"rework\": \"half_time\"}", "keepGhosts must be a bool" },
        { "{\"protectAccents\": \"yes\", \"rework\": \"half_time\"}", "protectAccents must be a bool" },
        { "{}", "Parameters must select family/pattern or rework" },
        { "{\"amount\": 50}", "Parameters must select family/pattern or rework" },
        { "{\"keepGhosts\": false, \"protectAccents\": true}", "Parameters must select family/pattern or rework" },
        { "{\"family\": \"cuban_pop\", \"pattern\": \"tresillo\", \"rework\": \"half_time\"}",
          "Parameters must select either family/pattern or rework, not both" },
        { "{\"family\": \"cuban_pop\"}", "Style parameters require both family and pattern" },
        { "{\"family\": \"cuban_pop\", \"amount\": 3}", "Style parameters require both family and pattern" },
        { "{\"pattern\": \"tresillo\"}", "Style parameters require both family and pattern" },
        { "{\"family\": \"cuban_pop\", \"pattern\": \"tresillo\", \"amount\": 3}", "amount is only valid with rework" },
        { "{\"family\": 5, \"pattern\": \"tresillo\"}", "family must be a string" },
        { "{\"family\": \"cuban_pop\", \"pattern\": 5}", "pattern must be a string" },
        { "{\"family\": \"celtic\", \"pattern\": \"tresillo\"}", "Unknown family: celtic" },
        { "{\"family\": \"cuban_pop\", \"pattern\": \"maqsum\"}", "Unknown pattern: maqsum" },
        { "{\"rework\": 3}", "rework must be a string" },
        { "{\"rework\": \"Half_Time\"}", "Unknown rework: Half_Time" },
        { "{\"rework\": \"simplify\"}", "Missing amount for rework: simplify" },
        { "{\"rework\": \"simplify\", \"amount\": 101}", "amount is out of range for rework: simplify" },
        { "{\"rework\": \"simplify\", \"amount\": -1}", "amount is out of range for rework: simplify" },
        { "{\"rework\": \"polymeter\", \"amount\": 4}", "amount is out of range for rework: polymeter" },
        { "{\"rework\": \"syncopate\", \"amount\": 50.0}", "amount must be an int" },
        { "{\"rework\": \"syncopate\", \"amount\": \"50\"}", "amount must be an int" },
        { "{\"rework\": \"syncopate\", \"amount\": true}", "amount must be an int" },
        { "{\"rework\": \"half_time\", \"amount\": 4294967296}", "amount must be an int" },
    });
}

// Calls readRequest directly, as the values given to the engine can't be seen in a written file.
// The table covers both ends of the allowed amounts, the defaults and the options passed through.
TEST (RhythmTransformAlgorithm, RequestHandedToTheEngine)
{
    const struct
    {
        const char* json;
        // The expected amount after reading. It is 0 when the JSON gives none, and for half_time
        // it is brought into 0 to 100, so 250 becomes 100 and -5 becomes 0. For simplify the same
        // excess is an error instead.
        int amount;
        // Defaults to true when the JSON leaves it out, while protectAccents defaults to false.
        bool keepGhosts;
        bool protectAccents;
    } cases[] = {
        { "{\"rework\": \"simplify\", \"amount\": 100}", 100, true, false },
        { "{\"rework\": \"simplify\", \"amount\": 0}", 0, true, false },
        { "{\"rework\": \"polymeter\", \"amount\": 3}", 3, true, false },
        { "{\"rework\": \"half_time\", \"amount\": 250}", 100, true, false }, // no parameter: clamped
        { "{\"rework\": \"half_time\", \"amount\": -5}", 0, true, false },
        { "{\"rework\": \"double_time\"}", 0, true, false },
        { "{\"rework\": \"more_hits\", \"amount\": 7, \"keepGhosts\": false, \"protectAccents\": true}", 7, false, true },
        { "{\"protectAccents\": true, \"family\": \"cuban_pop\", \"pattern\": \"tresillo\"}", 0, true, true },
    };
    for (const auto& c : cases)
    {
        RhythmTransformRun::Request request;
        // These three fields start with values that no row expects, so a field that readRequest
        // left untouched would fail the checks below.
        request.amount = -99;
        request.outputChannel = 3;
        request.companionsOnly = true;
        // An empty text means the parameters were accepted.
        ASSERT_EQ (RhythmTransformAlgorithm::readRequest (juce::JSON::parse (c.json), request), "") << c.json;
        EXPECT_EQ (request.amount, c.amount) << c.json;
        EXPECT_EQ (request.options.keepGhosts, c.keepGhosts) << c.json;
        EXPECT_EQ (request.options.protectAccents, c.protectAccents) << c.json;
        EXPECT_TRUE (request.options.renderCompanions);
        EXPECT_FALSE (request.options.keepSource);
        EXPECT_FALSE (request.companionsOnly);
        // Channels count from 1 here, so this is the same channel as drumChannel, which is 9
        // counted from 0.
        EXPECT_EQ (request.outputChannel, 10);
        // Family and pattern are set together or not at all.
        EXPECT_EQ (request.pattern != nullptr, request.family != nullptr);
        // Comparing the two null tests for inequality demands exactly one of them: a request holds
        // either a style pattern or a rework, never both and never neither.
        EXPECT_NE (request.pattern != nullptr, request.rework != nullptr);
    }
}

// The label ends the file name, so the style and the rework can share one folder without a number.
// Only a repeat of the same transform needs one.
TEST (RhythmTransformAlgorithm, RunsOneTransformIntoANamedFile)
{
    const auto source = drumSource ("style");
    const auto style = run (source, "{\"family\": \"cuban_pop\", \"pattern\": \"tresillo\"}");
    // Asserted, not expected, because the lines below index the first result.
    ASSERT_EQ (style.size(), 1u);
    EXPECT_TRUE (style[0].success) << style[0].error;
    EXPECT_EQ (style[0].variantLabel, "tresillo");
    EXPECT_EQ (juce::File (style[0].outputPath).getFileName(), "Beat_rhythm_transform_tresillo.mid");
    EXPECT_TRUE (juce::File (style[0].outputPath).existsAsFile());

    const auto rework = run (source, "{\"rework\": \"simplify\", \"amount\": 100}");
    ASSERT_EQ (rework.size(), 1u);
    EXPECT_TRUE (rework[0].success) << rework[0].error;
    EXPECT_EQ (juce::File (rework[0].outputPath).getFileName(), "Beat_rhythm_transform_simplify.mid");

    // A second run numbers its file instead of replacing the first.
    const auto again = run (source, "{\"rework\": \"simplify\", \"amount\": 100}");
    EXPECT_EQ (juce::File (again[0].outputPath).getFileName(), "Beat_rhythm_transform_simplify_2.mid");
}

// Sets three outcomes apart by their flags: a transform with nothing to change, a source the
// engine refuses, and a source that can't be opened.
TEST (RhythmTransformAlgorithm, DeclinesRefusalsAndUnreadableSources)
{
    // Hats only: nothing for half time to halve, yet the file is written.
    const auto declined = run (drumSource ("declined", { 42, 42, 42, 42 }), "{\"rework\": \"half_time\"}");
    ASSERT_EQ (declined.size(), 1u);
    EXPECT_TRUE (declined[0].success) << declined[0].error;
    // Success together with isNoop means that a file was written but the transform found nothing
    // to do. Callers can't take isNoop alone as a sign of failure.
    EXPECT_TRUE (declined[0].isNoop);
    EXPECT_TRUE (declined[0].error.isEmpty());
    EXPECT_TRUE (juce::File (declined[0].outputPath).existsAsFile());

    MidiFileBuilder smpte;
    // A time division with its top bit set means SMPTE time, not ticks per quarter. Here the high
    // byte 0xe7 is -25 as a signed byte, for 25 frames a second, and the low byte 0x28 gives 40
    // ticks a frame. Such a file has no beats to work from.
    smpte.ticksPerQuarter (0xe728).notes (drumChannel, { { 36, 0, 10 }, { 38, 40, 10 } });
    const auto refused = run (smpte.writeTo (fixtureFile ("rhythm_transform/refused/Beat.mid")), "{\"rework\": \"half_time\"}");
    ASSERT_EQ (refused.size(), 1u);
    EXPECT_FALSE (refused[0].success);
    // A refusal also sets isNoop but has no success, and it keeps the label because the rework was
    // already known.
    EXPECT_TRUE (refused[0].isNoop);
    EXPECT_EQ (refused[0].error, "SmpteTimeFormat");
    EXPECT_EQ (refused[0].variantLabel, "half_time");
    EXPECT_TRUE (refused[0].outputPath.isEmpty());

    const auto missing = run (fixtureFile ("rhythm_transform/missing/Beat.mid"), "{\"rework\": \"half_time\"}");
    ASSERT_EQ (missing.size(), 1u);
    EXPECT_EQ (missing[0].error, "Cannot open source file");
    // A source that can't be opened is a plain failure: no isNoop and no label, unlike the refusal
    // above.
    EXPECT_FALSE (missing[0].isNoop);
    EXPECT_TRUE (missing[0].variantLabel.isEmpty());
}

// Once the numbered names run out, the run has to fail instead of writing over a file.
TEST (RhythmTransformAlgorithm, NeverReplacesAFileAlreadyThere)
{
    const auto source = drumSource ("taken");
    const auto folder = source.getParentDirectory().getChildFile ("out");
    // Must come before the run, and the stem must match the name the run would build from "Beat"
    // and "half_time".
    quillo::test::takeEveryName (folder, "Beat_rhythm_transform_half_time");

    const auto results = run (source, "{\"rework\": \"half_time\"}");
    ASSERT_EQ (results.size(), 1u);
    EXPECT_FALSE (results[0].success);
    EXPECT_EQ (results[0].error, "Cannot create output file");
    EXPECT_TRUE (results[0].outputPath.isEmpty());
    // The last numbered file still has its old text, so the failed run didn't write to it.
    EXPECT_EQ (folder.getChildFile ("Beat_rhythm_transform_half_time_99.mid").loadFileAsString(), "keep");
}
