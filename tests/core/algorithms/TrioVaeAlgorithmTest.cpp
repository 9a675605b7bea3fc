/*
 * Drives the trio algorithm from a source file to written variants, mostly with a fake model whose
 * logits the tests set. The noisy fake makes every step a note and the silent one makes none,
 * which covers both outcomes of a variant. The tests pin how count, seed and temperature are read,
 * and which failures cost one variant and which the whole run. The last test goes through the
 * algorithm registry with model files on disk.
 */
#include "core/algorithms/TrioVaeAlgorithm.h"

#include "core/algorithms/AlgorithmManager.h"
#include "core/algorithms/TrioVae.h"
#include "tests/core/LogLines.h"
#include "tests/core/algorithms/NeuralFixtures.h"
#include "tests/support/FakeNeuralSession.h"
#include "tests/support/NeuralTestModels.h"

#include <gtest/gtest.h>

using namespace quillo;

namespace
{
// Every token drawn by the engine among the notes of each track.
test::FakeTrio noisyTrio()
{
    test::FakeTrio trio;
    trio.logits = [] (int track, const std::vector<neural::FloatTensor>&, float* logits)
    {
        // Tokens 0 and 1 are the ones that start no note, and -1000 keeps them from being drawn.
        // The rest get 0, 1 or 2 by k % 3, close enough that the seed and the temperature both
        // change the result.
        for (int k = 0; k < TrioVae::kCoreDepth[(size_t) track]; ++k)
            logits[k] = k >= 2 ? (float) (k % 3) : -1000.0f;
    };
    return trio;
}

test::FakeTrio silentTrio()
{
    test::FakeTrio trio;
    trio.logits = [] (int track, const std::vector<neural::FloatTensor>&, float* logits)
    {
        // Token 0 leads by 1010, so neither the seed nor the temperature brings in a note.
        for (int k = 0; k < TrioVae::kCoreDepth[(size_t) track]; ++k)
            logits[k] = k == 0 ? 10.0f : -1000.0f;
    };
    return trio;
}

// One track for each role: program 0 for piano, program 33 for bass and channel 9 for drums. The
// file name matters too, since the variants are named after it.
juce::File grooveSource()
{
    test::MidiFileBuilder builder;
    builder.track ({ {}, 0, 0, { { 60, 0, 480 }, { 64, 480, 480 } }, {} });
    builder.track ({ {}, 1, 33, { { 36, 0, 960 } }, {} });
    builder.track ({ {}, 9, 0, { { 36, 0, 60 }, { 38, 480, 60 } }, {} });
    return builder.writeTo (test::fixtureFile ("trioalgo/Groove.mid"));
}

// Channel, start and key are enough to tell two variants apart. Lengths and velocities are not
// compared.
std::vector<std::tuple<int, int, int>> notesOf (const juce::String& path)
{
    std::vector<std::tuple<int, int, int>> notes;
    for (const auto& n : test::notesIn (path))
        notes.push_back ({ n.channel, n.startTick, n.key });
    return notes;
}
} // namespace

TEST (TrioVaeAlgorithm, Identity)
{
    TrioVaeAlgorithm algorithm ({});
    EXPECT_EQ (algorithm.getName(), "trio_ai");
    EXPECT_EQ (algorithm.getDisplayName(), "AI: Piano/Bass/Drums");
    EXPECT_EQ (algorithm.getFileTag(), "AITrio");
    // The same 3 is what a call without a count produces in the next test.
    EXPECT_EQ (algorithm.getExpectedVariantCount(), 3);
}

TEST (TrioVaeAlgorithm, VariantsCountsAndSeeds)
{
    TrioVaeAlgorithm algorithm (juce::File ("/models"), test::fakeTrioOpener (noisyTrio()));
    // The count is held between 1 and 8: 0 gives one variant and 9 gives eight.
    for (const auto& [params, variants] : std::vector<std::pair<juce::var, size_t>> {
             { juce::var(), 3 }, { test::paramsOf ({ { "count", 0 } }), 1 }, { test::paramsOf ({ { "count", 9 } }), 8 } })
        EXPECT_EQ (algorithm.process (grooveSource(), test::freshFolder ("trioalgo/n"), { params, 5 }).size(), variants);

    // Each variant adds its place to the seed, so the second variant of seed 12 equals the first
    // of seed 13. A variant can thus be made again alone, and changing the offset would break
    // that.
    const auto two = algorithm.process (grooveSource(), test::freshFolder ("trioalgo/s"), { test::paramsOf ({ { "count", 2 } }), 12 });
    const auto one = algorithm.process (grooveSource(), test::freshFolder ("trioalgo/s1"), { test::paramsOf ({ { "count", 1 } }), 13 });
    ASSERT_TRUE (two[1].success && one[0].success) << two[1].error << one[0].error;
    EXPECT_EQ (juce::File (two[1].outputPath).getFileName(), "Groove_AITrio_var2.mid");
    EXPECT_EQ (notesOf (two[1].outputPath), notesOf (one[0].outputPath));
    EXPECT_NE (notesOf (two[0].outputPath), notesOf (two[1].outputPath));

    // Temperatures are clamped: 3.0 decodes like 1.5, 0.1 like 0.5.
    const auto at = [&] (double temperature, const char* folder)
    {
        const auto r = algorithm.process (grooveSource(), test::freshFolder (juce::String ("trioalgo/") + folder),
                                          { test::paramsOf ({ { "count", 1 }, { "temperature", temperature } }), 3 });
        return notesOf (r[0].outputPath);
    };
    EXPECT_EQ (at (3.0, "t3"), at (1.5, "t15"));
    EXPECT_EQ (at (0.1, "t01"), at (0.5, "t05"));
    // Without this difference the two equalities above would also hold if the temperature were
    // ignored.
    EXPECT_NE (at (0.5, "t05b"), at (1.5, "t15b"));
}

TEST (TrioVaeAlgorithm, FailureScope)
{
    // Log lines are counted from here, so messages from earlier tests don't enter the checks
    // below.
    const auto mark = test::logLineCount();

    // No notes: the variant fails and its empty file stays.
    TrioVaeAlgorithm silent (juce::File ("/models"), test::fakeTrioOpener (silentTrio()));
    const auto quiet = test::freshFolder ("trioalgo/quiet");
    auto results = silent.process (grooveSource(), quiet, { test::paramsOf ({ { "count", 1 } }), 1 });
    ASSERT_EQ (results.size(), 1u);
    EXPECT_FALSE (results[0].success);
    // The file is on disk, but the result doesn't name it, so a caller can't take it for a usable
    // variant.
    EXPECT_TRUE (results[0].outputPath.isEmpty());
    EXPECT_EQ (results[0].error, "trio_4bar variant 1: generated no notes");
    EXPECT_TRUE (quiet.getChildFile ("Groove_AITrio_var1.mid").existsAsFile());
    EXPECT_EQ (test::logMessagesSince (mark, "TrioVaeAlgorithm: trio_4bar variant 1: generated no notes").size(), 1);

    // A variant whose runs fail fails alone: runs are 1 encoder, then per variant 1 + 12 + 192.
    auto failing = noisyTrio();
    // The 205 runs of a variant are one conductor run, 3 tracks * 4 bars = 12 state starts and 3 *
    // 64 = 192 steps. Variant 1 takes runs 2 to 206, so run 306 is the hundredth of variant 2. The
    // encoder runs once for all variants, and a change in the number of runs moves this failure
    // elsewhere.
    failing.failAtRun = 1 + 205 + 100;
    TrioVaeAlgorithm midRun (juce::File ("/models"), test::fakeTrioOpener (failing));
    results = midRun.process (grooveSource(), test::freshFolder ("trioalgo/mid"), {});
    ASSERT_EQ (results.size(), 3u);
    EXPECT_TRUE (results[0].success);
    EXPECT_EQ (results[1].error, "trio_4bar variant 2 failed: fake runtime failure at run 306");
    EXPECT_TRUE (results[2].success);

    // An unwritable output folder: every variant fails alone.
    TrioVaeAlgorithm algorithm (juce::File ("/models"), test::fakeTrioOpener (noisyTrio()));
    // Nothing here creates this folder, so the models run and only the writing fails.
    const auto gone = test::fixtureFile ("trioalgo/gone/deeper");
    results = algorithm.process (grooveSource(), gone, { test::paramsOf ({ { "count", 2 } }), 1 });
    ASSERT_EQ (results.size(), 2u);
    for (int v = 1; v <= 2; ++v)
        EXPECT_TRUE (results[(size_t) v - 1].error.startsWith ("trio_4bar variant " + juce::String (v) + " failed: Failed to write MIDI file: "))
            << results[(size_t) v - 1].error;

    // Source and load failures give one "var1".
    const auto missing = test::fixtureFile ("trioalgo/none.mid");
    results = algorithm.process (missing, test::freshFolder ("trioalgo/m"), {});
    ASSERT_EQ (results.size(), 1u);
    EXPECT_EQ (results[0].variantLabel, "var1");
    EXPECT_EQ (results[0].error, "trio_4bar failed: Failed to read MIDI file: " + missing.getFullPathName());
    // The variant failures above read "variant 2 failed", so this prefix matches only the failure
    // of a whole run, which is logged once.
    EXPECT_EQ (test::logMessagesSince (mark, "TrioVaeAlgorithm: trio_4bar failed: ").size(), 1);
}

TEST (TrioVaeAlgorithm, SourcesWithoutUsableNotesStillGenerate)
{
    // Declared before the algorithm, because the mu hook writes into it by reference during
    // process.
    std::vector<float> seenFeatures;
    auto trio = noisyTrio();
    trio.mu = [&seenFeatures] (const float* features, float*) { seenFeatures.assign (features, features + 64 * 692); };
    TrioVaeAlgorithm algorithm (juce::File ("/models"), test::fakeTrioOpener (trio));
    test::MidiFileBuilder strings;
    strings.track ({ {}, 0, 48, { { 60, 0, 480 } }, {} });
    const auto results = algorithm.process (strings.writeTo (test::fixtureFile ("trioalgo/strings.mid")), test::freshFolder ("trioalgo/u"),
                                            { test::paramsOf ({ { "count", 1 } }), 1 });
    // The features are indexed below, so the run has to have reached the encoder first.
    ASSERT_TRUE (results[0].success) << results[0].error;
    for (int row = 0; row < 64; ++row)
    {
        // A role without notes isn't left at zero: each row sets event 0 of its range, at offsets
        // 0, 90 and 180.
        EXPECT_FLOAT_EQ (seenFeatures[(size_t) (row * 692)], 1.0f);
        EXPECT_FLOAT_EQ (seenFeatures[(size_t) (row * 692 + 90)], 1.0f);
        EXPECT_FLOAT_EQ (seenFeatures[(size_t) (row * 692 + 180)], 1.0f);
    }
}

TEST (TrioVaeAlgorithm, ContractModelsThroughTheRegistry)
{
    QUILLO_NEEDS_NEURAL_RUNTIME();
    AlgorithmManager manager;
    // No opener is passed here, unlike in the tests above, so the models come from the folder.
    manager.registerExternalAlgorithm ("trio_ai", std::make_unique<TrioVaeAlgorithm> (test::trioModelFolder ("registry")));
    auto all = manager.generateAllVariations (grooveSource().getFullPathName(), "trio_ai", 0, test::freshFolder ("trioalgo/real"),
                                              test::paramsOf ({ { "count", 2 } }));
    ASSERT_TRUE (all.success) << all.error;
    ASSERT_EQ (all.results.size(), 2u);
    for (const auto& result : all.results)
        ASSERT_TRUE (result.success) << result.error;

    // A silent model set: the file without notes stays; a damaged file fails the run.
    TrioVaeAlgorithm silent (test::trioModelFolder ("silent", { { "core_step_0", "silent" }, { "core_step_1", "silent" }, { "core_step_2", "silent" } }));
    const auto quiet = test::freshFolder ("trioalgo/realquiet");
    const auto results = silent.process (grooveSource(), quiet, { test::paramsOf ({ { "count", 1 } }), 1 });
    ASSERT_EQ (results.size(), 1u);
    EXPECT_EQ (results[0].error, "trio_4bar variant 1: generated no notes");
    EXPECT_EQ (quiet.getNumberOfChildFiles (juce::File::findFiles), 1);

    const auto damaged = test::trioModelFolder ("damaged");
    damaged.getChildFile ("core_init_1.onnx").replaceWithText ("");
    // The constructor accepts the damaged folder, and the error arrives as a result of process.
    // There is one result instead of the usual three, since a set that can't be loaded fails the
    // run and not a variant.
    const auto failed = TrioVaeAlgorithm (damaged).process (grooveSource(), test::freshFolder ("trioalgo/dmg"), {});
    ASSERT_EQ (failed.size(), 1u);
    EXPECT_TRUE (failed[0].error.startsWith ("trio_4bar failed: ")) << failed[0].error;
}
