/*
 * Tests AttentionRnnAlgorithm from its source file to the MIDI files it writes. Most tests replace
 * the neural session with a fake that returns fixed logits, so the notes depend only on the seed
 * and temperature and can be computed separately with the same Sampler. Written files are read
 * back through AttentionEncoder and compared step by step. The last three tests use model files
 * instead, to cover the registry, retries on silent output, and models that cannot be loaded.
 */
#include "core/algorithms/AttentionRnnAlgorithm.h"

#include "core/algorithms/AlgorithmManager.h"
#include "core/algorithms/AttentionEncoder.h"
#include "core/neural/Sampler.h"
#include "tests/core/LogLines.h"
#include "tests/core/MidiFixtures.h"
#include "tests/support/FakeNeuralSession.h"
#include "tests/support/NeuralTestModels.h"

#include <gtest/gtest.h>

using namespace quillo;

namespace
{
// Pitches only, unevenly weighted, whatever the input: every draw is up to the engine.
void pitchLogits (const float*, float* logits)
{
    // Labels 0 to 35 are pitches, with weights repeating 0, 0.7, 1.4, 2.1, 2.8. Labels 36 to 39
    // stand for silence, note-off and the two lookbacks; at -1000 they are never drawn, so each
    // step holds a note.
    for (int i = 0; i < 40; ++i)
        logits[i] = i < 36 ? (float) (i % 5) * 0.7f : -1000.0f;
}

// What a variant draws with this engine seed and temperature from pitchLogits.
std::vector<int> expectedDraws (uint32_t seed, double temperature)
{
    std::array<float, 40> logits {};
    pitchLogits (nullptr, logits.data());
    // One engine serves all 64 steps. The logits never change, so its advancing state alone makes
    // one step differ from the next.
    std::mt19937 engine (seed);
    std::vector<int> events;
    // Label 0 is pitch 48, hence the added 48: label 35 gives 83.
    for (int i = 0; i < 64; ++i)
        events.push_back (Sampler::sample (logits.data(), 40, temperature, 0, 0.0, &engine) + 48);
    return events;
}

// The last note, 67, is where the peaked model's walk starts. The space in the file name shows
// that output names drop it.
juce::File melodySource()
{
    test::MidiFileBuilder builder;
    builder.notes (0, { { 60, 0, 240 }, { 62, 240, 240 }, { 64, 480, 240 }, { 67, 720, 240 } });
    return builder.writeTo (test::fixtureFile ("attention/Melody Source.mid"));
}

juce::var params (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    // The returned var takes ownership of the object.
    auto* object = new juce::DynamicObject();
    for (const auto& [name, value] : properties)
        object->setProperty (name, value);
    return juce::var (object);
}

// Reads a file back as steps. Repeated pitches are struck again when written, so two equal draws
// in a row come back as two events.
std::vector<int> eventsIn (const juce::String& path)
{
    return AttentionEncoder::midiToMelodyEvents (path.toStdString());
}
} // namespace

TEST (AttentionRnnAlgorithm, Identity)
{
    // Nothing asked here needs a model, so an empty path will do.
    AttentionRnnAlgorithm algorithm ({});
    EXPECT_EQ (algorithm.getName(), "melody_ai_attention");
    EXPECT_EQ (algorithm.getDisplayName(), "AI: Melody (attention)");
    EXPECT_EQ (algorithm.getFileTag(), "AIAttentionMelody");
    EXPECT_EQ (algorithm.getExpectedVariantCount(), 3);
    EXPECT_FALSE (algorithm.requiresParameters());
}

TEST (AttentionRnnAlgorithm, VariantsDrawFromTheSeedPlusTheirIndex)
{
    AttentionRnnAlgorithm algorithm ({}, test::fakeAttentionOpener (pitchLogits));
    // The encoder refuses to write over an existing file and the output names repeat from run to
    // run, so each run needs an emptied folder.
    const auto folder = quillo::test::freshFixtureFolder ("attention/seeds");
    const auto results = algorithm.process (melodySource(), folder, { params ({ { "count", 2 } }), 1000 });
    ASSERT_EQ (results.size(), 2u);
    for (int v = 0; v < 2; ++v)
    {
        ASSERT_TRUE (results[(size_t) v].success) << results[(size_t) v].error;
        EXPECT_EQ (results[(size_t) v].variantLabel, "var" + juce::String (v + 1));
        EXPECT_EQ (juce::File (results[(size_t) v].outputPath).getFileName(), "MelodySource_AIAttentionMelody_var" + juce::String (v + 1) + ".mid");
        // Variant 0 draws with seed 1000 and variant 1 with 1001, at the default temperature 0.8.
        // The file holds the 64 generated steps only, without the primer.
        EXPECT_EQ (eventsIn (results[(size_t) v].outputPath), expectedDraws (1000u + (uint32_t) v, 0.8)) << v;
    }

    // Only the low 32 bits of the seed count.
    const auto wrapped = algorithm.process (melodySource(), quillo::test::freshFixtureFolder ("attention/wrapped"), { params ({ { "count", 1 } }), (1ull << 32) + 5 });
    ASSERT_EQ (wrapped.size(), 1u);
    // 2^32 + 5 leaves 5 in the low 32 bits.
    EXPECT_EQ (eventsIn (wrapped[0].outputPath), expectedDraws (5, 0.8));
}

TEST (AttentionRnnAlgorithm, CountAndTemperatureAreClamped)
{
    AttentionRnnAlgorithm algorithm ({}, test::fakeAttentionOpener (pitchLogits));
    struct Case
    {
        juce::var params;
        size_t variants;
        double temperature;
    };
    // The count is held to 1 to 8 and the temperature to 0.5 to 1.5; without a usable value they
    // are 3 and 0.8. 4294967297 is 2^32 + 1: cut to 32 bits it would ask for 1 variant, but the
    // default 3 applies.
    const std::vector<Case> cases {
        { params ({ { "count", 0 } }), 1, 0.8 },
        { params ({ { "count", -3 } }), 1, 0.8 },
        { params ({ { "count", 12 } }), 8, 0.8 },
        { params ({ { "count", 1.0e300 } }), 3, 0.8 }, // no int holds it: the default
        { params ({ { "count", (juce::int64) 4294967297 } }), 3, 0.8 },
        { params ({ { "count", 1 }, { "temperature", 2.0 } }), 1, 1.5 },
        { params ({ { "count", 1 }, { "temperature", 0.1 } }), 1, 0.5 },
        { juce::var (juce::Array<juce::var> { 1 }), 3, 0.8 }, // not an object: the defaults
        { juce::var(), 3, 0.8 },
    };
    int n = 0;
    for (const auto& c : cases)
    {
        const auto results = algorithm.process (melodySource(), quillo::test::freshFixtureFolder ("attention/clamp" + juce::String (++n)), { c.params, 77 });
        ASSERT_EQ (results.size(), c.variants) << n;
        // The first variant is enough to show the temperature: its seed is 77 itself, whatever the
        // count.
        EXPECT_EQ (eventsIn (results[0].outputPath), expectedDraws (77, c.temperature)) << n;
    }
}

TEST (AttentionRnnAlgorithm, ANotelessSourcePrimesWithOneStep)
{
    int runs = 0;
    AttentionRnnAlgorithm algorithm ({}, test::fakeAttentionOpener (pitchLogits, 0, &runs));
    test::MidiFileBuilder builder;
    builder.notes (0, {});
    const auto source = builder.writeTo (test::fixtureFile ("attention/empty.mid"));

    const auto results = algorithm.process (source, quillo::test::freshFixtureFolder ("attention/noteless"), { params ({ { "count", 1 } }), 3 });
    ASSERT_EQ (results.size(), 1u);
    EXPECT_TRUE (results[0].success);
    // A source without notes still encodes to a single no-event step, so the model runs 1 + 64 =
    // 65 times.
    EXPECT_EQ (runs, 1 + 64);
}

TEST (AttentionRnnAlgorithm, EveryFailureIsOneVar1Result)
{
    const auto mark = test::logLineCount();

    // A runtime failure in the third variant: the first two files stay.
    // Runs per variant: one per primer step, then 64.
    const auto primerSteps = (int) eventsIn (melodySource().getFullPathName()).size();
    // Places the failure inside the third variant. With a primer of 8 steps, for example, two full
    // variants take 2 * (8 + 64) = 144 runs, and the fake fails at 154.
    AttentionRnnAlgorithm failing ({}, test::fakeAttentionOpener (pitchLogits, 2 * (primerSteps + 64) + 10));
    const auto folder = quillo::test::freshFixtureFolder ("attention/midrun");
    auto results = failing.process (melodySource(), folder, { params ({ { "count", 3 } }), 9 });
    // The two finished variants are not reported: one failed result replaces the whole list,
    // although their files remain on disk.
    ASSERT_EQ (results.size(), 1u);
    EXPECT_EQ (results[0].variantLabel, "var1");
    EXPECT_FALSE (results[0].success);
    EXPECT_TRUE (results[0].outputPath.isEmpty());
    EXPECT_TRUE (results[0].error.startsWith ("attention_rnn failed: fake runtime failure at run")) << results[0].error;
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 2);

    // A missing source and an output folder that is not there.
    AttentionRnnAlgorithm algorithm ({}, test::fakeAttentionOpener (pitchLogits));
    results = algorithm.process (test::fixtureFile ("attention/none.mid"), folder, {});
    ASSERT_EQ (results.size(), 1u);
    // The encoder's exception text is passed on behind the algorithm's own prefix.
    EXPECT_EQ (results[0].error, "attention_rnn failed: Failed to read MIDI file: " + test::fixtureFile ("attention/none.mid").getFullPathName());
    // Never created, as the algorithm expects its output folder to exist. AlgorithmManager creates
    // a missing one before a run; here nothing does.
    const auto gone = folder.getChildFile ("gone");
    results = algorithm.process (melodySource(), gone, {});
    ASSERT_EQ (results.size(), 1u);
    EXPECT_TRUE (results[0].error.startsWith ("attention_rnn failed: Failed to write MIDI file: " + gone.getFullPathName())) << results[0].error;

    // One log line for each of the three failed runs above.
    EXPECT_EQ (test::logMessagesSince (mark, "AttentionRnnAlgorithm: attention_rnn failed: ").size(), 3);
}

TEST (AttentionRnnAlgorithm, PeakedModelThroughTheRegistry)
{
    QUILLO_NEEDS_NEURAL_RUNTIME();
    AlgorithmManager manager;
    manager.registerExternalAlgorithm ("melody_ai_attention", std::make_unique<AttentionRnnAlgorithm> (test::attentionModel ("peaked")));
    // The tag now comes from the registered algorithm; without it this id gets "UnknownAlgorithm".
    EXPECT_EQ (manager.getAlgorithmFileTag ("melody_ai_attention"), "AIAttentionMelody");

    const auto folder = quillo::test::freshFixtureFolder ("attention/peaked");
    // Seed 0 makes the manager derive a seed, so the expected notes cannot rest on it. The model's
    // single strong choice per step has to hold even at the highest temperature.
    const auto all = manager.generateAllVariations (melodySource().getFullPathName(), "melody_ai_attention", 0, folder,
                                                    params ({ { "count", 2 }, { "temperature", 1.5 } }));
    ASSERT_TRUE (all.success) << all.error;
    ASSERT_EQ (all.results.size(), 2u);
    // The model walks up a semitone from the primer's last note, 67, at any temperature.
    std::vector<int> walk;
    // The first step is 48 + 20 = 68. The walk reaches 83 at i = 15, and the remainder by 36
    // brings it back to 48 at i = 16.
    for (int i = 0; i < 64; ++i)
        walk.push_back (48 + (67 - 48 + 1 + i) % 36);
    // Both variants must give the same walk although their seeds differ.
    for (const auto& result : all.results)
    {
        ASSERT_TRUE (result.success) << result.error;
        EXPECT_EQ (eventsIn (result.outputPath), walk);
    }
}

TEST (AttentionRnnAlgorithm, ASilentModelGivesInsufficientContentAfterFiveLoggedAttempts)
{
    QUILLO_NEEDS_NEURAL_RUNTIME();
    AttentionRnnAlgorithm algorithm (test::attentionModel ("silent"));
    const auto folder = quillo::test::freshFixtureFolder ("attention/silent");
    const auto mark = test::logLineCount();
    const auto results = algorithm.process (melodySource(), folder, { params ({ { "count", 1 } }), 4 });
    ASSERT_EQ (results.size(), 1u);
    EXPECT_FALSE (results[0].success);
    // Too little content is reported for the variant by its number, without the "failed:" prefix
    // that exceptions get.
    EXPECT_EQ (results[0].error, "attention_rnn variant 1: insufficient content after 5 attempts");
    EXPECT_EQ (test::logMessagesSince (mark, "AttentionRnnAlgorithm: attempt ").size(), 5);
    // The attempt number in the log counts from 1, so the fifth line is the last before giving up.
    EXPECT_EQ (test::logMessagesSince (mark, "AttentionRnnAlgorithm: attempt 5 failed for var1 notes=0 uniquePitches=0").size(), 1);
    EXPECT_EQ (test::logMessagesSince (mark, "AttentionRnnAlgorithm: attention_rnn variant 1: insufficient").size(), 1);
    // Rejected attempts leave nothing on disk.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST (AttentionRnnAlgorithm, AMissingOrDamagedModelGivesOneVar1)
{
    QUILLO_NEEDS_NEURAL_RUNTIME();
    const auto damaged = test::fixtureFile ("attention/damaged.onnx");
    damaged.replaceWithText ("garbage");
    // One path has no file and the other holds text that is not a model; both must end in the same
    // kind of result.
    for (const auto& model : { test::fixtureFile ("attention/missing.onnx"), damaged })
    {
        AttentionRnnAlgorithm algorithm (model);
        // The failure arrives as a result of process, not as an exception from it or from the
        // constructor.
        const auto results = algorithm.process (melodySource(), quillo::test::freshFixtureFolder ("attention/nomodel"), {});
        ASSERT_EQ (results.size(), 1u);
        EXPECT_EQ (results[0].variantLabel, "var1");
        EXPECT_FALSE (results[0].success);
        EXPECT_TRUE (results[0].error.startsWith ("attention_rnn failed: ")) << results[0].error;
        // Some cause must follow the prefix, but its wording is left open because it differs
        // between the two cases.
        EXPECT_GT (results[0].error.length(), juce::String ("attention_rnn failed: ").length());
    }
}
