/*
 * Follows ChordImprovAlgorithm from a source file to its written variants. A variant is primed
 * from the source, draws 64 events and is saved as a MIDI file, which the tests read back to
 * compare. In the middle tests a fake session with fixed logits stands in for the model, so the
 * seed and temperature alone decide the events and they can be worked out in advance. Variants
 * short of content fail one by one, while an unreadable source or a failed write ends the run with
 * a single result. The last test runs a real model through AlgorithmManager.
 */
#include "core/algorithms/ChordImprovAlgorithm.h"

#include "core/algorithms/AlgorithmManager.h"
#include "core/algorithms/ChordImprovEncoder.h"
#include "core/neural/Sampler.h"
#include "tests/core/LogLines.h"
#include "tests/core/algorithms/NeuralFixtures.h"
#include "tests/support/FakeNeuralSession.h"
#include "tests/support/NeuralTestModels.h"

#include <gtest/gtest.h>

using namespace quillo;

namespace
{
// Note-ons only, unevenly weighted, whatever the input: every draw is up to the engine.
void noteLogits (const float*, float* logits)
{
    // Next to logits between 0 and 2.8, -1000 leaves events 0 and 1 practically no chance. The
    // other 36 of the 38 events are the note-ons.
    for (int i = 0; i < 38; ++i)
        logits[i] = i >= 2 ? (float) (i % 5) * 0.7f : -1000.0f;
}

// Only "no event" and "note-off".
void restLogits (const float*, float* logits)
{
    for (int i = 0; i < 38; ++i)
        logits[i] = i < 2 ? 1.0f : -1000.0f;
}

neural::SessionOpener improvOpener (test::LogitsFunction logits, int* runs = nullptr)
{
    return test::fakeOpener (test::chordImprovInputs(), test::chordImprovOutputs(), std::move (logits), 0, runs);
}

// Repeats the draws a variant should make: one engine, seeded once, runs through all 64. Since
// noteLogits ignores its input, no primer or model state has to be imitated.
std::vector<int> expectedDraws (uint32_t seed, double temperature)
{
    std::array<float, 38> logits {};
    noteLogits (nullptr, logits.data());
    std::mt19937 engine (seed);
    std::vector<int> events;
    for (int i = 0; i < 64; ++i)
        events.push_back (Sampler::sample (logits.data(), 38, temperature, 0, 0.0, &engine));
    return events;
}

juce::File leadSource()
{
    test::MidiFileBuilder builder;
    builder.notes (0, { { 60, 0, 240 }, { 62, 240, 240 }, { 64, 480, 240 } });
    // The name matters: output files start with the source's stem, as in
    // Lead_AIChordsMelody_var1.mid.
    return builder.writeTo (test::fixtureFile ("chordimprov/Lead.mid"));
}

std::vector<int> eventsIn (const juce::String& path)
{
    return ChordImprovEncoder::midiToMelodyEvents (path.toStdString());
}

// What a written variant reads back as, from its 64 drawn note-ons.
std::vector<int> readBack (const std::vector<int>& drawn)
{
    // Drawn events are not compared directly. They take the same write and read as a variant, so
    // whatever the round trip changes, it changes on both sides.
    const auto folder = test::freshFolder ("chordimprov/expected");
    const auto file = folder.getChildFile ("x.mid");
    ChordImprovEncoder::melodyEventsToMidi (drawn, file.getFullPathName().toStdString(), 480);
    return eventsIn (file.getFullPathName());
}
} // namespace

TEST (ChordImprovAlgorithm, Identity)
{
    ChordImprovAlgorithm algorithm ({});
    EXPECT_EQ (algorithm.getName(), "melody_ai_chords");
    EXPECT_EQ (algorithm.getDisplayName(), "AI: Melody (Chords)");
    EXPECT_EQ (algorithm.getFileTag(), "AIChordsMelody");
    EXPECT_EQ (algorithm.getExpectedVariantCount(), 3);
    EXPECT_FALSE (algorithm.requiresParameters());
    EXPECT_TRUE (algorithm.getInfoText().isEmpty());
}

TEST (ChordImprovAlgorithm, SeedsCountsAndTemperatures)
{
    ChordImprovAlgorithm algorithm ({}, improvOpener (noteLogits));
    struct Case
    {
        juce::var params;
        size_t variants;
        double temperature;
    };
    // Without parameters there are three variants at temperature 1.0. The count is held to 1-8 and
    // the temperature to 0.5-1.5, so a count of 20 gives eight variants and a temperature of 0.1
    // samples at 0.5.
    const std::vector<Case> cases {
        { juce::var(), 3, 1.0 },
        { test::paramsOf ({ { "count", 0 } }), 1, 1.0 },
        { test::paramsOf ({ { "count", 20 } }), 8, 1.0 },
        { test::paramsOf ({ { "count", 1 }, { "temperature", 0.1 } }), 1, 0.5 },
        { test::paramsOf ({ { "count", 1 }, { "temperature", 3.0 } }), 1, 1.5 },
    };
    int n = 0;
    for (const auto& c : cases)
    {
        const auto results = algorithm.process (leadSource(), test::freshFolder ("chordimprov/c" + juce::String (++n)), { c.params, 500 });
        ASSERT_EQ (results.size(), c.variants) << n;
        for (size_t v = 0; v < results.size(); ++v)
        {
            ASSERT_TRUE (results[v].success) << results[v].error;
            EXPECT_EQ (results[v].variantLabel, "var" + juce::String ((int) v + 1));
        }
        EXPECT_EQ (juce::File (results[0].outputPath).getFileName(), "Lead_AIChordsMelody_var1.mid");
        // Equal events show that the first variant uses seed 500 itself, that the clamped
        // temperature reaches the sampler and that the first attempt is kept.
        EXPECT_EQ (eventsIn (results[0].outputPath), readBack (expectedDraws (500, c.temperature))) << n;
    }

    // The second variant of seed S draws what the first of seed S + 1 draws.
    const auto two = algorithm.process (leadSource(), test::freshFolder ("chordimprov/s"), { test::paramsOf ({ { "count", 2 } }), 41 });
    const auto one = algorithm.process (leadSource(), test::freshFolder ("chordimprov/s1"), { test::paramsOf ({ { "count", 1 } }), 42 });
    EXPECT_EQ (eventsIn (two[1].outputPath), eventsIn (one[0].outputPath));
}

TEST (ChordImprovAlgorithm, ANotelessOrDrumSourceStillPrimes)
{
    // Declared before the algorithm, because the opener is given its address and must not outlive
    // it.
    int runs = 0;
    ChordImprovAlgorithm algorithm ({}, improvOpener (noteLogits, &runs));
    test::MidiFileBuilder empty;
    empty.notes (0, {});
    auto results = algorithm.process (empty.writeTo (test::fixtureFile ("chordimprov/empty.mid")), test::freshFolder ("chordimprov/e"),
                                      { test::paramsOf ({ { "count", 1 } }), 1 });
    ASSERT_EQ (results.size(), 1u);
    EXPECT_TRUE (results[0].success);
    // One step for the primer and 64 for the variant. A second attempt would raise the count, so
    // the first one was enough.
    EXPECT_EQ (runs, 1 + 64);

    test::MidiFileBuilder drums;
    drums.notes (9, { { 36, 0, 120 }, { 38, 240, 120 } });
    // Otherwise the count would go on from the 65 runs above.
    runs = 0;
    results = algorithm.process (drums.writeTo (test::fixtureFile ("chordimprov/drums.mid")), test::freshFolder ("chordimprov/d"),
                                 { test::paramsOf ({ { "count", 1 } }), 1 });
    EXPECT_TRUE (results[0].success);
    // Drum notes do count here: they give three primer steps, where the file without notes gave
    // one.
    EXPECT_EQ (runs, 3 + 64); // the drum primer's three steps
}

TEST (ChordImprovAlgorithm, RestsOnlyGiveInsufficientContentAfterFiveAttempts)
{
    ChordImprovAlgorithm algorithm ({}, improvOpener (restLogits));
    const auto folder = test::freshFolder ("chordimprov/rests");
    // Taken just before the run, so that attempts logged by earlier tests are left out of the
    // counts.
    const auto mark = test::logLineCount();
    const auto results = algorithm.process (leadSource(), folder, { test::paramsOf ({ { "count", 2 } }), 3 });
    ASSERT_EQ (results.size(), 2u);
    for (int v = 1; v <= 2; ++v)
    {
        EXPECT_FALSE (results[(size_t) v - 1].success);
        EXPECT_EQ (results[(size_t) v - 1].error, "chord_pitches_improv variant " + juce::String (v) + ": insufficient content after 5 attempts");
    }
    // Two variants with five attempts each: the failure of the first does not keep the second from
    // being tried.
    EXPECT_EQ (test::logMessagesSince (mark, "ChordImprovAlgorithm: attempt ").size(), 10);
    EXPECT_EQ (test::logMessagesSince (mark, "ChordImprovAlgorithm: attempt 5 failed for var2 notes=0 uniquePitches=0").size(), 1);
    // Rejected attempts must leave no file in the output folder.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST (ChordImprovAlgorithm, EveryFailureIsOneVar1Result)
{
    const auto mark = test::logLineCount();
    ChordImprovAlgorithm algorithm ({}, improvOpener (noteLogits));
    const auto missing = test::fixtureFile ("chordimprov/none.mid");
    // No count is given, which would normally mean three variants, but an unreadable source stops
    // the whole run and yields one result.
    auto results = algorithm.process (missing, test::freshFolder ("chordimprov/f"), {});
    ASSERT_EQ (results.size(), 1u);
    EXPECT_EQ (results[0].variantLabel, "var1");
    EXPECT_EQ (results[0].error, "chord_pitches_improv failed: Failed to read MIDI file: " + missing.getFullPathName());

    // Here the source is fine and the output folder is missing. The run gets as far as writing,
    // and the failure there is reported in the same single-result form.
    const auto gone = test::fixtureFile ("chordimprov/gone/deeper");
    results = algorithm.process (leadSource(), gone, {});
    ASSERT_EQ (results.size(), 1u);
    EXPECT_TRUE (results[0].error.startsWith ("chord_pitches_improv failed: Failed to write MIDI file: ")) << results[0].error;
    EXPECT_EQ (test::logMessagesSince (mark, "ChordImprovAlgorithm: chord_pitches_improv failed: ").size(), 2);
}

TEST (ChordImprovAlgorithm, PeakedModelThroughTheRegistry)
{
    QUILLO_NEEDS_NEURAL_RUNTIME();
    AlgorithmManager manager;
    // No opener is passed, so this one loads an actual model file. The id has to match the one
    // given to generateAllVariations below.
    manager.registerExternalAlgorithm ("melody_ai_chords", std::make_unique<ChordImprovAlgorithm> (test::neuralModel ("chord_improv:peaked")));
    const auto all = manager.generateAllVariations (leadSource().getFullPathName(), "melody_ai_chords", 0, test::freshFolder ("chordimprov/real"),
                                                    test::paramsOf ({ { "count", 2 } }));
    ASSERT_TRUE (all.success) << all.error;
    ASSERT_EQ (all.results.size(), 2u);
    // The primer ends in "no event": the model starts at event 2 and walks up.
    std::vector<int> walk;
    // Climbs from event 2 to 37 and starts again at 2: step 35 gives 37, step 36 gives 2 and the
    // last, step 63, gives 29.
    for (int i = 0; i < 64; ++i)
        walk.push_back (2 + i % 36);
    // Both variants expect the same walk although each has its own seed: the model is so sure of
    // its next event that sampling does not stray from it.
    for (const auto& result : all.results)
    {
        ASSERT_TRUE (result.success) << result.error;
        EXPECT_EQ (eventsIn (result.outputPath), readBack (walk));
    }

    const auto damaged = test::fixtureFile ("chordimprov/damaged.onnx");
    damaged.replaceWithText ("");
    // Construction does not report the unusable model; the failure appears once process needs it.
    // The test pins just the prefix and leaves the rest of the message open.
    ChordImprovAlgorithm broken (damaged);
    const auto failed = broken.process (leadSource(), test::freshFolder ("chordimprov/damaged"), {});
    ASSERT_EQ (failed.size(), 1u);
    EXPECT_TRUE (failed[0].error.startsWith ("chord_pitches_improv failed: ")) << failed[0].error;
}
