/*
 * Checks the drum generator from source file to written variants. Notes become one hit set per
 * step, these steps prime the model, and 64 more are drawn and written as a new MIDI file. A fake
 * session with chosen logits replaces the model in most tests, so the tests can steer the draws,
 * record the inputs or make one run fail. Failures have two scopes: a variant can fail alone,
 * while an unreadable source ends the whole run.
 */
#include "core/algorithms/DrumKitRnnAlgorithm.h"

#include "core/algorithms/AlgorithmManager.h"
#include "core/algorithms/DrumsEncoder.h"
#include "tests/core/LogLines.h"
#include "tests/core/algorithms/NeuralFixtures.h"
#include "tests/support/FakeNeuralSession.h"
#include "tests/support/NeuralTestModels.h"

#include <gtest/gtest.h>

#include <set>

using namespace quillo;

namespace
{
// Hit sets 1..511, unevenly weighted: every draw is up to the engine.
void hitLogits (const float*, float* logits)
{
    // Slot 0 stands for no hit; at -1000 it is practically out of the draw. The others cycle
    // through weights from 0 to 3, so different seeds have room to differ.
    for (int i = 0; i < 512; ++i)
        logits[i] = i > 0 ? (float) (i % 7) * 0.5f : -1000.0f;
}

void silentLogits (const float*, float* logits)
{
    // The reverse of hitLogits: the empty hit set takes practically the whole weight, so a variant
    // ends up without notes.
    logits[0] = 10.0f;
    for (int i = 1; i < 512; ++i)
        logits[i] = -1000.0f;
}

neural::SessionOpener drumKitOpener (test::LogitsFunction logits, int* runs = nullptr)
{
    // The 0 is where another test passes the number of the run that should fail; here no run does.
    return test::fakeOpener (test::drumKitInputs(), test::drumKitOutputs(), std::move (logits), 0, runs);
}

juce::File beatSource()
{
    test::MidiFileBuilder builder;
    // Both kick keys fall on step 0, the hat on step 2 and the snare on step 4, at 120 ticks a
    // step. The snare is therefore the last thing the model is primed with.
    builder.track ({ {}, 9, -1, { { 36, 0, 60 }, { 35, 0, 60 }, { 42, 240, 60 }, { 38, 480, 60 } }, {} });
    return builder.writeTo (test::fixtureFile ("drumalgo/Beat.mid"));
}

std::vector<std::pair<int, int>> hitsIn (const juce::String& path)
{
    std::vector<std::pair<int, int>> hits;
    for (const auto& note : test::notesIn (path))
        hits.push_back ({ note.startTick, note.key });
    // Sorting by tick and then key makes the comparison independent of the order in which
    // simultaneous notes are stored in the file.
    std::sort (hits.begin(), hits.end());
    return hits;
}
} // namespace

TEST (DrumKitRnnAlgorithm, Identity)
{
    DrumKitRnnAlgorithm algorithm ({});
    EXPECT_EQ (algorithm.getName(), "drums_ai");
    EXPECT_EQ (algorithm.getDisplayName(), "AI: Drums");
    EXPECT_EQ (algorithm.getFileTag(), "AIDrums");
    EXPECT_EQ (algorithm.getExpectedVariantCount(), 3);
}

TEST (DrumKitRnnAlgorithm, VariantsCountsSeedsAndOutputFiles)
{
    DrumKitRnnAlgorithm algorithm ({}, drumKitOpener (hitLogits));
    // Without a count there are three variants; 0 is raised to 1 and 9 is lowered to 8.
    for (const auto& [params, variants] : std::vector<std::pair<juce::var, size_t>> {
             { juce::var(), 3 }, { test::paramsOf ({ { "count", 0 } }), 1 }, { test::paramsOf ({ { "count", 9 } }), 8 } })
    {
        const auto results = algorithm.process (beatSource(), test::freshFolder ("drumalgo/n"), { params, 5 });
        EXPECT_EQ (results.size(), variants);
    }

    // Each variant takes the seed after the previous one's. The second variant from 70 therefore
    // draws with 71, just as the first variant from 71 does, and the two must hold the same hits.
    const auto two = algorithm.process (beatSource(), test::freshFolder ("drumalgo/s"), { test::paramsOf ({ { "count", 2 } }), 70 });
    const auto one = algorithm.process (beatSource(), test::freshFolder ("drumalgo/s1"), { test::paramsOf ({ { "count", 1 } }), 71 });
    ASSERT_TRUE (two[1].success && one[0].success);
    EXPECT_EQ (juce::File (two[1].outputPath).getFileName(), "Beat_AIDrums_var2.mid");
    EXPECT_EQ (hitsIn (two[1].outputPath), hitsIn (one[0].outputPath));
    EXPECT_NE (hitsIn (two[0].outputPath), hitsIn (two[1].outputPath));

    // Only the nine output keys, on channel index 0, one step long, in 64 steps.
    const std::set<int> outputKeys { 36, 38, 42, 46, 45, 48, 50, 49, 51 };
    for (const auto& note : test::notesIn (two[0].outputPath))
    {
        EXPECT_TRUE (outputKeys.count (note.key) == 1) << note.key;
        EXPECT_EQ (note.channel, 0);
        EXPECT_EQ (note.endTick - note.startTick, 120);
        // The primer is not part of the output: ticks count from the first generated step, so 64
        // steps end at 7680.
        EXPECT_LT (note.startTick, 64 * 120);
    }
}

TEST (DrumKitRnnAlgorithm, PrimerStepsAndTheirPositions)
{
    // Records every step input: the hit-set slot and the counter.
    std::vector<std::vector<float>> inputs;
    const auto recording = [&inputs] (const float* in, float* logits)
    {
        // The pointer is only good for this run, so its values are copied: 512 hit-set slots
        // followed by 6 counter values.
        inputs.emplace_back (in, in + 518);
        hitLogits (in, logits);
    };
    DrumKitRnnAlgorithm algorithm ({}, drumKitOpener (recording));
    test::MidiFileBuilder builder;
    // The text event at tick 1920 carries no note but stretches the source to 1920 / 120 = 16
    // steps. The notes alone would prime with far fewer.
    builder.track ({ {}, 9, -1, { { 36, 0, 60 }, { 35, 0, 60 } }, { { 1920, { 0xff, 0x01, 0x01, 'x' } } } });
    const auto results = algorithm.process (builder.writeTo (test::fixtureFile ("drumalgo/sixteen.mid")), test::freshFolder ("drumalgo/p"),
                                            { test::paramsOf ({ { "count", 1 } }), 1 });
    ASSERT_TRUE (results[0].success);
    ASSERT_EQ (inputs.size(), 16u + 64u);
    EXPECT_FLOAT_EQ (inputs[0][1], 1.0f); // kicks 35 and 36 together: the kick class alone
    // Step 1 has no notes, which is encoded as a 1 in slot 0 and not as an input of zeros.
    EXPECT_FLOAT_EQ (inputs[1][0], 1.0f);
    // The first generated step sits at position 16: counter of 17 = bits 0 and 4.
    const std::vector<float> counter17 (inputs[16].begin() + 512, inputs[16].end());
    // Counter bits run from the lowest up, with 1 for a set bit and -1 for a clear one. The
    // counter is the position plus one, hence 17 at position 16.
    EXPECT_EQ (counter17, (std::vector<float> { 1, -1, -1, -1, 1, -1 }));
    const std::vector<float> counter80 (inputs[79].begin() + 512, inputs[79].end());
    EXPECT_EQ (counter80, (std::vector<float> { -1, -1, -1, -1, 1, -1 })); // position 79: 80 = 64 + 16, bit 6 lost

    // A source without notes primes with its one empty step.
    inputs.clear();
    test::MidiFileBuilder empty;
    empty.notes (0, {});
    algorithm.process (empty.writeTo (test::fixtureFile ("drumalgo/empty.mid")), test::freshFolder ("drumalgo/e"),
                       { test::paramsOf ({ { "count", 1 } }), 1 });
    EXPECT_EQ (inputs.size(), 1u + 64u);
}

TEST (DrumKitRnnAlgorithm, FailureScope)
{
    const auto mark = test::logLineCount();

    // Nothing but "no hit": every variant fails alone, no file.
    DrumKitRnnAlgorithm silent ({}, drumKitOpener (silentLogits));
    const auto quiet = test::freshFolder ("drumalgo/quiet");
    auto results = silent.process (beatSource(), quiet, {});
    ASSERT_EQ (results.size(), 3u);
    for (int v = 1; v <= 3; ++v)
        EXPECT_EQ (results[(size_t) v - 1].error, "drum_kit_rnn variant " + juce::String (v) + ": generated no notes");
    // A variant without notes is turned down before anything is written, so no empty file may be
    // left behind.
    EXPECT_EQ (quiet.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    // Counted at this point because the later runs in this test may log lines with the same
    // prefix.
    EXPECT_EQ (test::logMessagesSince (mark, "DrumKitRnnAlgorithm: drum_kit_rnn variant ").size(), 3);

    // An output folder that cannot be written: each variant tried and failed alone.
    DrumKitRnnAlgorithm algorithm ({}, drumKitOpener (hitLogits));
    const auto gone = test::fixtureFile ("drumalgo/gone/deeper");
    results = algorithm.process (beatSource(), gone, { test::paramsOf ({ { "count", 2 } }), 1 });
    ASSERT_EQ (results.size(), 2u);
    for (int v = 1; v <= 2; ++v)
    {
        EXPECT_EQ (results[(size_t) v - 1].variantLabel, "var" + juce::String (v));
        // Only the start is compared, since the file name follows the folder in the message.
        EXPECT_TRUE (results[(size_t) v - 1].error.startsWith ("drum_kit_rnn variant " + juce::String (v) + " failed: Failed to write MIDI file: "
                                                               + gone.getFullPathName()))
            << results[(size_t) v - 1].error;
    }

    // A missing source ends the run with one "var1".
    const auto missing = test::fixtureFile ("drumalgo/none.mid");
    results = algorithm.process (missing, test::freshFolder ("drumalgo/m"), {});
    // The source is needed by all variants, so failing to read it gives one result and one log
    // line instead of three.
    ASSERT_EQ (results.size(), 1u);
    EXPECT_EQ (results[0].variantLabel, "var1");
    EXPECT_EQ (results[0].error, "drum_kit_rnn failed: Failed to read MIDI file: " + missing.getFullPathName());
    EXPECT_EQ (test::logMessagesSince (mark, "DrumKitRnnAlgorithm: drum_kit_rnn failed: ").size(), 1);
}

TEST (DrumKitRnnAlgorithm, ARuntimeFailureInOneVariantLeavesTheOthers)
{
    // Runs per variant: one per primer step plus 64.
    const auto perVariant = (int) DrumsEncoder::midiToDrumEvents (beatSource().getFullPathName().toStdString()).size() + 64;
    // Runs are counted on across variants, so perVariant + 5 falls a few steps into the second
    // one. The first has finished by then, and the third must start afresh and succeed.
    DrumKitRnnAlgorithm algorithm ({}, test::fakeOpener (test::drumKitInputs(), test::drumKitOutputs(), hitLogits, perVariant + 5));
    const auto results = algorithm.process (beatSource(), test::freshFolder ("drumalgo/mid"), {});
    ASSERT_EQ (results.size(), 3u);
    EXPECT_TRUE (results[0].success);
    EXPECT_EQ (results[1].error, "drum_kit_rnn variant 2 failed: fake runtime failure at run " + juce::String (perVariant + 5));
    EXPECT_TRUE (results[2].success);
}

TEST (DrumKitRnnAlgorithm, PeakedModelThroughTheRegistry)
{
    QUILLO_NEEDS_NEURAL_RUNTIME();
    AlgorithmManager manager;
    // The manager takes ownership of the algorithm, so it is reachable from here on only by its
    // registered name.
    manager.registerExternalAlgorithm ("drums_ai", std::make_unique<DrumKitRnnAlgorithm> (test::neuralModel ("drum_kit_rnn:peaked")));
    const auto all = manager.generateAllVariations (beatSource().getFullPathName(), "drums_ai", 0, test::freshFolder ("drumalgo/real"),
                                                    test::paramsOf ({ { "count", 1 } }));
    ASSERT_TRUE (all.success) << all.error;
    ASSERT_EQ (all.results.size(), 1u);
    ASSERT_TRUE (all.results[0].success) << all.results[0].error;
    // The primer's last step is the snare (hit set 2): the model counts on from 3.
    const auto hits = hitsIn (all.results[0].outputPath);
    ASSERT_FALSE (hits.empty());
    // Hit set 3 is 1 + 2, the kick and the snare together. Both fall on tick 0, the first
    // generated step, and hitsIn sorts key 36 before 38.
    EXPECT_EQ (hits[0], (std::pair<int, int> { 0, 36 }));
    EXPECT_EQ (hits[1], (std::pair<int, int> { 0, 38 }));
}
