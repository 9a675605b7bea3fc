/*
 * Runs AlgorithmManager with scripted algorithms and checks its registry, its file tags and its
 * three ways to generate: one variant, all variants in a result object, or plain rows. A scripted
 * run stores what it received in a Seen, so a test can compare the seed, parameters and folder
 * that came out of the manager with those that went in. Log checks take a mark first, because the
 * log is shared and holds earlier lines too. The three calls report failure differently, and the
 * tests pin down each form.
 */
#include "core/algorithms/AlgorithmManager.h"

#include "tests/core/algorithms/ScriptedAlgorithm.h"
#include "tests/core/LogLines.h"
#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

using quillo::test::ScriptedAlgorithm;

namespace
{
// What the last scripted run was handed; each run overwrites all three fields, so check them
// before starting another.
struct Seen
{
    uint64_t seed = 0;
    juce::var params;
    juce::File folder;
};

// Three variants, each written as an empty file; remembers what it was given.
std::unique_ptr<ScriptedAlgorithm> threeVariants (const juce::String& id, Seen& seen)
{
    // The lambda keeps a reference to the caller's Seen, which must therefore still exist whenever
    // the manager runs the algorithm.
    return std::make_unique<ScriptedAlgorithm> (id, [&seen] (const juce::File&, const juce::File& folder, const BaseAlgorithm::Parameters& p)
    {
        seen = { p.seed, p.params, folder };
        std::vector<BaseAlgorithm::Result> results;
        for (int i = 0; i < 3; ++i)
        {
            BaseAlgorithm::Result r;
            r.variantLabel = "var" + juce::String (i + 1);
            // The three indices cover three outcomes: 0 succeeds with a file, 1 fails with a text
            // and no file, 2 succeeds but is marked as a no-op.
            if (i == 1)
            {
                r.error = "second failed";
            }
            else
            {
                const auto file = folder.getChildFile ("scripted_" + r.variantLabel + ".mid");
                file.create();
                r.outputPath = file.getFullPathName();
                r.success = true;
                r.isNoop = i == 2;
            }
            results.push_back (r);
        }
        return results;
    }, 3);
}

juce::String sourceFile()
{
    quillo::test::MidiFileBuilder builder;
    builder.notes (0, { { 60, 0, 480 } });
    // Each call writes the same path again, so tests may call this repeatedly and get the same
    // one-note source.
    return builder.writeTo (quillo::test::fixtureFile ("manager/source.mid")).getFullPathName();
}
} // namespace

TEST (AlgorithmManager, RegistryInIdOrderAndReplacement)
{
    AlgorithmManager manager;
    Seen seen;
    EXPECT_TRUE (manager.hasAlgorithm ("bassfromchord"));
    // Ids are case-sensitive.
    EXPECT_FALSE (manager.hasAlgorithm ("BassFromChord"));

    const auto mark = quillo::test::logLineCount();
    manager.registerExternalAlgorithm ("zeta", threeVariants ("zeta", seen));
    manager.registerExternalAlgorithm ("alpha", threeVariants ("alpha", seen));
    // The second "alpha" takes the place of the first. Its algorithm calls itself "alpha2", which
    // tells the two apart in the list below.
    manager.registerExternalAlgorithm ("alpha", threeVariants ("alpha2", seen));
    // A replacement is logged like a first registration, hence 3 lines for 2 new ids.
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "registered external algorithm").size(), 3);

    juce::StringArray names;
    for (const auto& info : manager.getAvailableAlgorithms())
        names.add (info.name);
    // The ten built-in algorithms plus the two external ones. The name shown is the algorithm's
    // own, so the entry registered as "alpha" appears as "alpha2".
    EXPECT_EQ (names, juce::StringArray ({ "alpha2", "bassfromchord", "chordgen", "chordmelodyshuffle", "drum_mutation",
                                           "melodyvariationmarkov", "melodyvariationy", "mirror", "motifextractor",
                                           "rhythm_transform", "shrinkexpand", "zeta" }));

    const auto infos = manager.getAvailableAlgorithms();
    // Index 1, because "alpha" sorts before "bassfromchord".
    EXPECT_EQ (infos[1].displayName, "Bass from Chord");
    EXPECT_EQ (infos[1].expectedVariantCount, 8);
    EXPECT_FALSE (infos[1].requiresParameters);

    // The id must be in the list: the search result is dereferenced without comparing it to the
    // end.
    const auto infoOf = [&infos] (const juce::String& id)
    { return *std::find_if (infos.begin(), infos.end(), [&id] (const auto& info) { return info.name == id; }); };
    EXPECT_EQ (infoOf ("chordgen").displayName, "Chord Generator");
    EXPECT_EQ (infoOf ("chordgen").expectedVariantCount, 8);
    EXPECT_FALSE (infoOf ("chordgen").requiresParameters);
    EXPECT_EQ (infoOf ("mirror").displayName, "Mirror");
    EXPECT_TRUE (infoOf ("mirror").requiresParameters);
    EXPECT_EQ (infoOf ("rhythm_transform").displayName, "Rhythm Transform");
    EXPECT_EQ (infoOf ("rhythm_transform").expectedVariantCount, 1);
    EXPECT_TRUE (infoOf ("rhythm_transform").requiresParameters);
}

TEST (AlgorithmManager, FileTags)
{
    AlgorithmManager manager;
    EXPECT_EQ (manager.getAlgorithmFileTag ("bassfromchord"), "BassFromChord");
    EXPECT_EQ (manager.getAlgorithmFileTag ("drum_mutation"), "DrumMut");
    EXPECT_EQ (manager.getAlgorithmFileTag ("chordmelodyshuffle"), "ChordMelodyShuffle");
    EXPECT_EQ (manager.getAlgorithmFileTag ("chordgen"), "ChordGen");
    EXPECT_EQ (manager.getAlgorithmFileTag ("mirror"), "Mirror");
    // This tag is simply the id, unlike the other built-in tags here.
    EXPECT_EQ (manager.getAlgorithmFileTag ("rhythm_transform"), "rhythm_transform");
    EXPECT_EQ (manager.getAlgorithmFileTag ("motifextractor"), "MotifExtract");
    // The next three ids have tags although a new manager does not list them as available.
    // "melody_ai_attention" has none until an algorithm is registered under it, so it gets the
    // fallback.
    EXPECT_EQ (manager.getAlgorithmFileTag ("melody_ai_chords"), "AIChordsImprov");
    EXPECT_EQ (manager.getAlgorithmFileTag ("drums_ai"), "AIDrums");
    EXPECT_EQ (manager.getAlgorithmFileTag ("trio_ai"), "AITrio");
    EXPECT_EQ (manager.getAlgorithmFileTag ("melody_ai_attention"), "UnknownAlgorithm");
}

TEST (AlgorithmManager, SingleVariation)
{
    AlgorithmManager manager;
    Seen seen;
    manager.registerExternalAlgorithm ("three", threeVariants ("three", seen));
    const auto source = sourceFile();

    // The index counts from 0 and the labels from 1. A seed other than 0 reaches the algorithm
    // unchanged, and without parameters or a folder it gets a void var and the temporary folder.
    const auto first = manager.generateSingleVariation (source, "three", 0, 7);
    EXPECT_TRUE (first.success);
    EXPECT_EQ (first.algorithmId, "three");
    EXPECT_EQ (first.variantLabel, "var1");
    EXPECT_EQ (seen.seed, 7u);
    EXPECT_TRUE (seen.params.isVoid());
    EXPECT_EQ (seen.folder, AlgorithmManager::getTempFolder());

    const auto failed = manager.generateSingleVariation (source, "three", 1, 7);
    EXPECT_FALSE (failed.success);
    EXPECT_EQ (failed.error, "second failed");

    // Seed 0 asks the manager to derive one, which stays below 2^24 = 16777216.
    const auto noop = manager.generateSingleVariation (source, "three", 2, 0);
    EXPECT_TRUE (noop.isNoop);
    EXPECT_LT (seen.seed, 1u << 24); // derived from the clock, path and tag

    // Taken after the runs above, so that only the four failing calls below are counted.
    const auto mark = quillo::test::logLineCount();
    // The range is checked against the results the run returned: three results allow indices 0 to
    // 2.
    EXPECT_EQ (manager.generateSingleVariation (source, "three", 3, 1).error, "Variant index 3 out of range (got 3 results)");
    EXPECT_EQ (manager.generateSingleVariation (source, "nope", 0, 1).error, "Unknown algorithm: nope");
    EXPECT_EQ (manager.generateSingleVariation ({}, "three", 0, 1).error, "Source file not found: ");
    // A relative path is refused like a missing one, and the text repeats the path as given.
    EXPECT_EQ (manager.generateSingleVariation ("relative.mid", "three", 0, 1).error, "Source file not found: relative.mid");
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "AlgorithmManager::generateSingleVariation: ").size(), 4);
}

TEST (AlgorithmManager, AllVariations)
{
    AlgorithmManager manager;
    Seen seen;
    manager.registerExternalAlgorithm ("three", threeVariants ("three", seen));
    const auto source = sourceFile();

    auto* object = new juce::DynamicObject();
    object->setProperty ("count", 2);
    // The var shares ownership of the object, so the raw pointer stays valid for the comparison
    // below.
    const juce::var params (object);
    const auto folder = quillo::test::fixtureFile ("manager/out/nested");
    // Removed first, so that finding it afterwards proves the manager created the whole path.
    folder.deleteRecursively();

    const auto all = manager.generateAllVariations (source, "three", 7, folder, params);
    EXPECT_TRUE (all.success); // whatever the variants say
    EXPECT_EQ (all.seedUsed, 7u);
    EXPECT_EQ (all.results.size(), 3u);
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (seen.folder, folder);
    // A copy of the caller's object, not the object itself.
    EXPECT_EQ ((int) seen.params["count"], 2);
    EXPECT_NE (seen.params.getDynamicObject(), object);

    // Only an object counts as parameters: a text, an array or a number reaches the algorithm as a
    // void var. The empty folder argument selects the temporary folder.
    for (const auto& notAnObject : { juce::var ("text"), juce::var (juce::Array<juce::var> { 1, 2 }), juce::var (3) })
    {
        manager.generateAllVariations (source, "three", 7, {}, notAnObject);
        EXPECT_TRUE (seen.params.isVoid());
        EXPECT_EQ (seen.folder, AlgorithmManager::getTempFolder());
    }

    const auto derived = manager.generateAllVariations (source, "three", 0);
    EXPECT_NE (derived.seedUsed, 0u);
    // The seed reported back is the one the algorithm used, so a run with a derived seed can be
    // repeated.
    EXPECT_EQ (derived.seedUsed, seen.seed);

    EXPECT_EQ (manager.generateAllVariations (source, "nope", 1).error, "Unknown algorithm: nope");
    EXPECT_EQ (manager.generateAllVariations ({}, "three", 1).error, "Source file not found: ");
}

TEST (AlgorithmManager, ExceptionsBecomeErrorTexts)
{
    AlgorithmManager manager;
    // The return type must be spelled out: a body that only throws would otherwise be deduced as
    // returning void.
    manager.registerExternalAlgorithm ("throws", std::make_unique<ScriptedAlgorithm> ("throws", [] (const auto&, const auto&, const auto&)
        -> std::vector<BaseAlgorithm::Result> { throw std::runtime_error ("model broke"); }));
    const auto source = sourceFile();

    EXPECT_EQ (manager.generateSingleVariation (source, "throws", 0, 1).error, "Exception in algorithm: model broke");
    const auto all = manager.generateAllVariations (source, "throws", 1);
    EXPECT_FALSE (all.success);
    EXPECT_TRUE (all.results.empty());
    EXPECT_EQ (all.error, "Exception in algorithm: model broke");
    // Unlike the two calls above, this one lets the exception through, so its callers have to
    // catch it.
    EXPECT_THROW (manager.generateVariations (source, "throws", {}), std::runtime_error);
}

TEST (AlgorithmManager, GenerateVariationsRows)
{
    AlgorithmManager manager;
    Seen seen;
    manager.registerExternalAlgorithm ("three", threeVariants ("three", seen));

    const auto mark = quillo::test::logLineCount();
    auto* object = new juce::DynamicObject();
    object->setProperty ("count", 2);
    const juce::var params (object);
    const auto rows = manager.generateVariations (sourceFile(), "three", params);
    ASSERT_EQ (rows.size(), 3u);
    // The scripted results carry no id; the manager fills it in.
    EXPECT_EQ (rows[0].algorithmId, "three");
    EXPECT_EQ (rows[2].variantLabel, "var3");
    EXPECT_EQ (rows[0].outputPath, AlgorithmManager::getTempFolder().getChildFile ("scripted_var1.mid").getFullPathName());
    // The caller's object itself, a derived seed and the temporary folder.
    EXPECT_EQ (seen.params.getDynamicObject(), object);
    EXPECT_LT (seen.seed, 1u << 24);
    EXPECT_EQ (seen.folder, AlgorithmManager::getTempFolder());
    // A failed variant keeps its place among the rows, and its error text is also logged.
    EXPECT_FALSE (rows[1].success);
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "AlgorithmManager: second failed").size(), 1);

    // There is no result object to hold an error here, so an unknown id gives no rows and the
    // reason appears only in the log.
    EXPECT_TRUE (manager.generateVariations (sourceFile(), "nope", {}).empty());
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "AlgorithmManager: Unknown algorithm: nope").size(), 1);
}

TEST (AlgorithmManager, NoRunWritesThroughALinkInTheSharedTemporaryFolder)
{
    // The random name keeps this run apart from folders left by earlier ones.
    const auto temp = juce::File (sourceFile()).getSiblingFile ("tmp-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    const auto elsewhere = temp.getSiblingFile (temp.getFileName() + "-elsewhere");
    ASSERT_TRUE (temp.createDirectory() && elsewhere.createDirectory());
    // The link is created at the argument's path and points to the folder the call is made on:
    // quillo_variations inside temp leads to elsewhere.
    ASSERT_TRUE (elsewhere.createSymbolicLink (temp.getChildFile ("quillo_variations"), true));

    AlgorithmManager manager;
    Seen seen;
    manager.registerExternalAlgorithm ("three", threeVariants ("three", seen));
    ::setenv ("TMPDIR", temp.getFullPathName().toRawUTF8(), 1);
    // TMPDIR applies to the whole process, so the results are collected here and checked only
    // after it has been unset.
    const auto folder = AlgorithmManager::getTempFolder();
    const auto rows = manager.generateVariations (sourceFile(), "three", {});
    const auto single = manager.generateSingleVariation (sourceFile(), "three", 0, 7);
    ::unsetenv ("TMPDIR");

    // An empty File means that no temporary folder is available; both kinds of run then stop
    // without output.
    EXPECT_EQ (folder, juce::File());
    EXPECT_TRUE (rows.empty());
    EXPECT_FALSE (single.success);
    // A run that followed the link would have left scripted_var1.mid and scripted_var3.mid here.
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFiles), 0);
    // Deleting recursively does not follow links by default, so the link's target needs its own
    // call.
    temp.deleteRecursively();
    elsewhere.deleteRecursively();
}
