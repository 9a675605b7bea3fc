// generate_variations on the Doruvu: ids it does not have (neural ones without
// their model files too) are unavailable, a missing seed is the registry's
// error, every variant carries the seed the run used, the given count and
// temperature reach the algorithm, and the processor's server answers with the
// models it finds for that request.
#include "master/loopback/RemoteVariationGeneration.h"

#include "app/paths/PathProvider.h"
#include "core/algorithms/AlgorithmManager.h"
#include "core/algorithms/MasterAlgorithmFactory.h"
#include "tests/app/AppTestSupport.h"
#include "tests/master/loopback/RemoteDoruvuFixture.h"
#include "tests/mcp/cores/CoreTestSupport.h"
#include "tests/support/JsonMembers.h"
#include "tests/support/NeuralTestModels.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using Server = LoopbackCommandServer;
using quillo::loopback::generateRemoteVariations;

// Records the parameters it was given and writes nothing.
class ParameterProbe : public BaseAlgorithm
{
public:
    // Keeps a reference to the test's own variable. The registry owns the probe and hands nothing
    // back, so this is how the parameters get out. The variable must outlive every registry built
    // with the probe.
    explicit ParameterProbe (juce::var& seen_) : seen (seen_) {}
    juce::String getName() const override { return "probe"; }
    juce::String getDisplayName() const override { return "Probe"; }
    // Zero agrees with process, which returns no results.
    int getExpectedVariantCount() const override { return 0; }
    std::vector<Result> process (const juce::File&, const juce::File&, const Parameters& parameters) override
    {
        // The assignment replaces the whole value, so members of an earlier run cannot linger, and
        // a run without parameters leaves a void var.
        seen = parameters.params;
        return {};
    }

private:
    juce::var& seen;
};

// Sets only the three fields every run here needs. Seed, count and temperature keep their
// defaults, so a test that cares about one sets it itself.
Server::GenerateRequest requestFor (const juce::File& seed, const juce::String& id, const juce::File& outDir)
{
    Server::GenerateRequest request;
    request.seedFile = seed;
    request.algorithmId = id;
    request.outDir = outDir;
    return request;
}

juce::File drumSeed()
{
    return quillo::test::writeDrumGroove (quillo::test::freshFolder ("gen-seed").getChildFile ("Beat.mid"));
}

// Hands over a factory, not a registry, so the registry is built when generateRemoteVariations
// asks for it and not when the test sets up its request.
quillo::loopback::AlgorithmRegistryFactory masterRegistry()
{
    return [] { return createAlgorithmManagerWithMasterAlgorithms(); };
}
} // namespace

TEST (RemoteVariationGeneration, UnknownIdsAndMissingSeedsAreReportedWithoutVariants)
{
    const auto seed = drumSeed();
    const auto outDir = quillo::test::freshFolder ("gen-out");
    // Names a file next to the real seed that is never written: the folder exists, the file does
    // not.
    const auto missing = seed.getSiblingFile ("Gone.mid");
    // One row per refusal. "Drum_Mutation" differs from the registered "drum_mutation" only in
    // case, so the lookup must be case-sensitive. The last row uses the registered id, so its
    // error comes from the missing file and not from the lookup. The error is a juce::String
    // because that row builds its text from a path at run time.
    struct Case
    {
        juce::File seed;
        const char* id;
        const char* status;
        juce::String error;
    };
    // The test home has no models folder: the neural generators are not registered.
    const Case cases[] = {
        { seed, "nope", "model_unavailable", "algorithm not available: nope" },
        { seed, "drums_ai", "model_unavailable", "algorithm not available: drums_ai" },
        { seed, "Drum_Mutation", "model_unavailable", "algorithm not available: Drum_Mutation" },
        { missing, "drum_mutation", "error", "Source file not found: " + missing.getFullPathName() },
    };
    for (const auto& c : cases)
    {
        const auto result = generateRemoteVariations (requestFor (c.seed, c.id, outDir), masterRegistry());
        EXPECT_EQ (result.status, c.status) << c.id;
        EXPECT_EQ (result.error, c.error) << c.id;
        // The version is reported for refused and failed runs as well as for generated ones.
        EXPECT_EQ (result.algorithmVersion, "v2.3.1");
        EXPECT_TRUE (result.variants.empty()) << c.id;
    }
}

TEST (RemoteVariationGeneration, EveryVariantCarriesTheSeedTheRunUsed)
{
    const auto seed = drumSeed();
    // 1234 must come back unchanged. 0 asks the run to choose a seed, and the chosen one must be
    // reported in place of the 0.
    for (const juce::int64 given : { (juce::int64) 1234, (juce::int64) 0 })
    {
        const auto outDir = quillo::test::freshFolder ("gen-seeds-" + juce::String (given));
        auto request = requestFor (seed, "drum_mutation", outDir);
        request.rngSeed = given;
        const auto result = generateRemoteVariations (request, masterRegistry());
        ASSERT_EQ (result.status, "generated") << result.error;
        // No count was requested, so eight is the algorithm's own number. The assertion stops the
        // test here if the size is wrong.
        ASSERT_EQ (result.variants.size(), 8u);
        // A set folds equal seeds together: eight variants with the same seed leave one entry, and
        // a single deviating variant would make it two.
        std::set<juce::int64> seeds;
        for (size_t i = 0; i < result.variants.size(); ++i)
        {
            const auto& variant = result.variants[i];
            EXPECT_EQ (variant.variantIndex, (int) i);
            EXPECT_TRUE (variant.success) << variant.error;
            // The variant must lie directly in the requested folder, not in a subfolder of it.
            EXPECT_EQ (juce::File (variant.path).getParentDirectory(), outDir);
            EXPECT_TRUE (juce::File (variant.path).existsAsFile());
            seeds.insert (variant.rngSeed);
        }
        // Must be an assertion that ends the test, because the lines below dereference begin(),
        // which an empty set does not allow.
        ASSERT_EQ (seeds.size(), 1u);
        if (given != 0)
            EXPECT_EQ (*seeds.begin(), given);
        else
            EXPECT_NE (*seeds.begin(), 0); // derived from the clock, the seed path and the file tag
    }
}

TEST (RemoteVariationGeneration, CountAndTemperatureReachTheAlgorithmOnlyWhenGiven)
{
    juce::var seen;
    // Each call builds a new manager with a new probe, and all of them write to the same variable.
    // It therefore shows the parameters of the latest run.
    const quillo::loopback::AlgorithmRegistryFactory probeRegistry = [&seen]
    {
        auto manager = std::make_unique<AlgorithmManager>();
        manager->registerExternalAlgorithm ("probe", std::make_unique<ParameterProbe> (seen));
        return manager;
    };
    const auto seed = drumSeed();
    const auto outDir = quillo::test::freshFolder ("gen-probe");

    auto request = requestFor (seed, "probe", outDir);
    request.count = 3;
    request.temperature = 0.9;
    const auto result = generateRemoteVariations (request, probeRegistry);
    EXPECT_EQ (result.status, "generated"); // no results is still a generated run
    EXPECT_TRUE (result.variants.empty());
    EXPECT_EQ (quillo::test::jsonLine (seen), quillo::test::jsonTextLine (R"({"count":3,"temperature":0.9})"));

    // Only the count is cleared. The temperature stays at 0.9, so the next run shows that each
    // member is left out on its own.
    request.count.reset();
    generateRemoteVariations (request, probeRegistry);
    EXPECT_EQ (quillo::test::jsonLine (seen), quillo::test::jsonTextLine (R"({"temperature":0.9})"));

    // The marker tells two cases apart: the probe ran and stored a void value, or it never ran and
    // the string is still there.
    seen = "untouched";
    generateRemoteVariations (requestFor (seed, "probe", outDir), probeRegistry);
    EXPECT_TRUE (seen.isVoid());
}

// Adds nothing to the fixture. It gives the tests below a suite name of their own.
class RemoteVariationGenerationServer : public quillo::test::RemoteDoruvuFixture
{
};

TEST_F (RemoteVariationGenerationServer, TheDoruvuFindsItsModelsForEachRequest)
{
    QUILLO_NEEDS_NEURAL_RUNTIME();
    const auto seed = drumSeed();
    const auto outDir = quillo::test::freshFolder ("gen-server");
    // JSON::toString quotes and escapes the paths, so a separator or quote in them cannot break
    // the request text. There is no leading comma, because request puts one before the members.
    const auto members = "\"seed_path\":" + juce::JSON::toString (seed.getFullPathName()) + ",\"algorithm_id\":\"drums_ai\","
                         + "\"out_dir\":" + juce::JSON::toString (outDir.getFullPathName()) + ",\"rng_seed\":77,\"count\":2";

    // The whole reply is compared, so a refusal must still carry an empty variants array and the
    // version beside its error. The reqId 7 is the one the fixture sends.
    EXPECT_EQ (quillo::test::jsonLine (request ("generate_variations", members)),
               quillo::test::jsonTextLine (R"({"reqId":7,"ok":false,"status":"model_unavailable","algorithm_version":"v2.3.1","variants":[],)"
                     R"("error":"algorithm not available: drums_ai"})"));

    // Installed while the Doruvu runs: the next request finds it.
    const auto models = PathProvider::forUser().dataFolder.getChildFile ("models");
    ASSERT_TRUE (models.createDirectory());
    ASSERT_TRUE (quillo::test::neuralModel ("drum_kit_rnn:peaked").copyFileTo (models.getChildFile ("drum_kit_rnn.onnx")));

    // The same member text is sent again to the same running server, so the copied model file is
    // the only difference between the refusal and this run.
    const auto reply = request ("generate_variations", members);
    // A generated reply has no error member, unlike the refusal above.
    EXPECT_EQ (quillo::test::memberNames (reply).joinIntoString (","), "reqId,ok,status,algorithm_version,variants");
    EXPECT_EQ (reply["status"].toString(), "generated");
    const auto* variants = reply["variants"].getArray();
    ASSERT_NE (variants, nullptr);
    // Two is the count from the request, so it got through the server to the generator.
    ASSERT_EQ (variants->size(), 2);
    for (int i = 0; i < 2; ++i)
    {
        const auto& variant = variants->getReference (i);
        // A variant that succeeded lists no error member either.
        EXPECT_EQ (quillo::test::memberNames (variant).joinIntoString (","),
                   "path,variant_label,variant_index,rng_seed,success,is_noop");
        EXPECT_EQ ((int) variant["variant_index"], i);
        EXPECT_EQ ((juce::int64) variant["rng_seed"], 77);
        EXPECT_TRUE ((bool) variant["success"]);
        EXPECT_TRUE (juce::File (variant["path"].toString()).existsAsFile());
    }
}
