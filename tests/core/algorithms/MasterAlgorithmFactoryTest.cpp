/*
 * Checks which neural algorithms the factory registers, given the model files in a user folder and
 * a system-wide one. Tests place files, build a manager, then compare its algorithm list and the
 * log lines written meanwhile. Empty files are enough, since registration only needs them to exist
 * and their content matters first when a variation is generated. The search path variable and the
 * user folder outlive a single test, so each test relies on the fixture to reset them.
 */
#include "core/algorithms/MasterAlgorithmFactory.h"

#include "app/paths/PathProvider.h"
#include "core/algorithms/TrioVae.h"
#include "tests/core/LogLines.h"
#include "tests/core/algorithms/NeuralFixtures.h"
#include "tests/support/NeuralTestModels.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quillo;

namespace
{
// A user and a system-wide models folder of this test alone.
class MasterAlgorithmFactory : public ::testing::Test
{
protected:
    // The fresh share folder stands ahead of /usr/share in the search path, and the user's models
    // are deleted so that files of an earlier test can't register. This must happen before the
    // factory is called.
    void SetUp() override
    {
        const auto share = test::freshFolder ("factory/share");
        ::setenv ("XDG_DATA_DIRS", (share.getFullPathName() + ":/usr/share").toRawUTF8(), 1);
        systemModels = share.getChildFile ("Quillo").getChildFile ("models");
        userModels = PathProvider::defaultDataFolder().getChildFile ("models");
        userModels.deleteRecursively();
    }

    // The variable belongs to the whole process; left set, it would send later tests to this share
    // folder.
    void TearDown() override { ::unsetenv ("XDG_DATA_DIRS"); }

    static void place (const juce::File& folder, const juce::String& name)
    {
        folder.createDirectory();
        folder.getChildFile (name).replaceWithText ("");
    }

    // Places the last names of the list, so 7 of the 8 leave out just the first,
    // encoder_trio.onnx. The count must not exceed the number of names, or the index wraps below
    // zero.
    static void placeTrio (const juce::File& folder, int count)
    {
        const auto names = TrioVae::modelFileNames();
        for (int i = 0; i < count; ++i)
            place (folder, names[(size_t) (names.size() - 1 - (size_t) i)]); // the first names go missing first
    }

    static juce::StringArray idsOf (const AlgorithmManager& manager)
    {
        juce::StringArray ids;
        for (const auto& info : manager.getAvailableAlgorithms())
            ids.add (info.name);
        return ids;
    }

    juce::File userModels, systemModels;
};

const juce::StringArray neuralIds { "drums_ai", "melody_ai_attention", "melody_ai_chords", "trio_ai" };
} // namespace

TEST_F (MasterAlgorithmFactory, NoModelsOffersTheBuiltInsAndLogsFourSkips)
{
    // A plain manager supplies the expected list, so the test stays valid when built-ins are
    // added.
    const auto builtIns = idsOf (AlgorithmManager());
    const auto mark = test::logLineCount();
    const auto manager = createAlgorithmManagerWithMasterAlgorithms();
    EXPECT_EQ (idsOf (*manager), builtIns);
    for (const auto& id : neuralIds)
        EXPECT_FALSE (manager->hasAlgorithm (id)) << id;

    // One skip line for each of the four models. The path named is the one in the user folder,
    // even though the system-wide folder is a valid place too.
    EXPECT_EQ (test::logMessagesSince (mark, " skipped: ").size(), 4);
    EXPECT_EQ (test::logMessagesSince (mark, "AI attention_rnn skipped: model not found at " + userModels.getChildFile ("attention_rnn.onnx").getFullPathName()).size(), 1);
    EXPECT_EQ (test::logMessagesSince (mark, "AI chord_pitches_improv skipped: model not found at " + userModels.getChildFile ("chord_improv.onnx").getFullPathName()).size(), 1);
    EXPECT_EQ (test::logMessagesSince (mark, "AI drum_kit_rnn skipped: model not found at " + userModels.getChildFile ("drum_kit_rnn.onnx").getFullPathName()).size(), 1);
    EXPECT_EQ (test::logMessagesSince (mark, "AI trio_4bar skipped: model file not found: " + userModels.getChildFile ("encoder_trio.onnx").getFullPathName()).size(), 1);
    EXPECT_TRUE (userModels.isDirectory()); // the data folders were made
}

TEST_F (MasterAlgorithmFactory, LookupTable)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File& user, const juce::File& system)> install;
        juce::StringArray registered;
        juce::String skippedLine; // names the user's first missing file
    };
    // The trio needs all eight files in one folder: 7 for the user with 8 system-wide is enough, 7
    // and 7 is not.
    const std::vector<Case> cases {
        { "attention only system-wide", [] (auto&, auto& system) { place (system, "attention_rnn.onnx"); }, { "melody_ai_attention" }, {} },
        { "chords and drums for the user", [] (auto& user, auto&) { place (user, "chord_improv.onnx"); place (user, "drum_kit_rnn.onnx"); },
          { "drums_ai", "melody_ai_chords" }, {} },
        { "trio 7 user, 8 system", [] (auto& user, auto& system) { placeTrio (user, 7); placeTrio (system, 8); }, { "trio_ai" }, {} },
        { "trio 7 and 7", [] (auto& user, auto& system) { placeTrio (user, 7); placeTrio (system, 7); }, {}, "encoder_trio.onnx" },
        { "trio 8 user only", [] (auto& user, auto&) { placeTrio (user, 8); }, { "trio_ai" }, {} },
    };
    for (const auto& c : cases)
    {
        // Both folders are emptied so that one case's files can't satisfy the next.
        userModels.deleteRecursively();
        systemModels.deleteRecursively();
        c.install (userModels, systemModels);
        const auto mark = test::logLineCount();
        const auto manager = createAlgorithmManagerWithMasterAlgorithms();
        // Goes over all four ids, so an algorithm that registers without being listed fails the
        // case too.
        for (const auto& id : neuralIds)
            EXPECT_EQ (manager->hasAlgorithm (id), c.registered.contains (id)) << c.what << ": " << id;
        const auto trioSkips = test::logMessagesSince (mark, "AI trio_4bar skipped: model file not found: ");
        // Cases without trio files log a trio skip as well; the line is compared only where the
        // table names a file.
        if (c.skippedLine.isNotEmpty())
        {
            EXPECT_EQ (trioSkips, juce::StringArray ("AI trio_4bar skipped: model file not found: "
                                                     + userModels.getChildFile (c.skippedLine).getFullPathName()))
                << c.what;
        }
        for (const auto& id : c.registered)
            EXPECT_EQ (test::logMessagesSince (mark, "AlgorithmManager: registered external algorithm " + id).size(), 1) << c.what;
    }
}

TEST_F (MasterAlgorithmFactory, RegisteredModelsRunFromTheFolderTheyWereFoundIn)
{
    // An empty file registers and fails when run; the system-wide path is the one used.
    place (systemModels, "attention_rnn.onnx");
    // The user's set is one file short, so the trio has to come from the system-wide folder, like
    // the attention model.
    placeTrio (userModels, 7);
    placeTrio (systemModels, 8);
    const auto source = test::fixtureFile ("factory/source.mid");
    test::MidiFileBuilder().notes (0, { { 60, 0, 480 } }).writeTo (source);

    const auto manager = createAlgorithmManagerWithMasterAlgorithms();
    for (const auto& [id, tag] : { std::pair<const char*, const char*> { "melody_ai_attention", "attention_rnn" }, { "trio_ai", "trio_4bar" } })
    {
        const auto all = manager->generateAllVariations (source.getFullPathName(), id, 1, test::freshFolder ("factory/out"));
        // The run as a whole succeeds; the model's failure is reported in its single result.
        ASSERT_TRUE (all.success) << all.error;
        ASSERT_EQ (all.results.size(), 1u) << id;
        // The error begins with the model's tag, not the algorithm id: "trio_4bar failed: " for
        // trio_ai.
        EXPECT_TRUE (all.results[0].error.startsWith (juce::String (tag) + " failed: ")) << all.results[0].error;
        // Without a working runtime the failure need not come from the model file, so the path is
        // looked for only when the runtime is ready.
        if (std::string reason; test::neuralRuntimeReady (reason))
        {
            EXPECT_TRUE (all.results[0].error.contains (systemModels.getFullPathName())) << all.results[0].error;
        }
    }
}
