/*
 * Checks that the neural runtime is looked up beside the running program and that its absence ends
 * in an error text or a failed result. The absence needs a process of its own, so one test links
 * this program into a folder without the runtime and starts the link, and the child test does the
 * algorithm run there. An environment variable tells the child from a normal run, and both sides
 * share the folder noruntime, which the parent rebuilds before the start.
 */
#include "app/platform/SharedLibrary.h"
#include "core/algorithms/AttentionRnnAlgorithm.h"
#include "core/neural/OrtRuntime.h"
#include "tests/core/MidiFixtures.h"
#include "tests/support/NeuralTestModels.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST (NeuralRuntime, LoadsBesideTheBinaryAndPassesItsSelfCheck)
{
    EXPECT_EQ (quillo::platform::folderOfThisModule(), juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory());
    QUILLO_NEEDS_NEURAL_RUNTIME();
    std::string error;
    EXPECT_NE (quillo::neural::runtimeTable (error), nullptr);
    EXPECT_EQ (error, "");
}

TEST (NeuralRuntime, AMissingLibraryIsAnErrorText)
{
    juce::String error;
    EXPECT_EQ (quillo::platform::openLibraryForProcess (quillo::test::fixtureFile ("nothing/libnone.so.1"), error), nullptr);
    EXPECT_TRUE (error.contains ("libnone.so.1")) << error;
}

// This test program started through a link in a folder without the runtime: the
// code looks beside the program it runs in, finds nothing, and the algorithm
// answers its one failed result.
TEST (NeuralRuntime, WithoutTheLibraryTheAlgorithmFailsItsRunOnly)
{
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    auto folder = quillo::test::fixtureFile ("noruntime");
    // Starts from an empty folder, so nothing left by an earlier run can change what the child
    // finds.
    folder.deleteRecursively();
    folder.createDirectory();
    const auto link = folder.getChildFile (program.getFileName());
    ASSERT_TRUE (program.createSymbolicLink (link, true));

    juce::ChildProcess child;
    // env sets the variable for the child alone; without it the child test would skip itself.
    ASSERT_TRUE (child.start (juce::StringArray { "/usr/bin/env", "QUILLO_NEURAL_RUNTIME_CHILD=1", link.getFullPathName(),
                                                  "--gtest_filter=NeuralRuntimeMissingChild.Run" }));
    // The output is read to its end first, which waits for the child, so the exit code asked for
    // next is final.
    const auto output = child.readAllProcessOutput();
    EXPECT_EQ (child.getExitCode(), 0u) << output;
    // Exit code 0 is not enough: a skipped test or a filter that matches nothing gives it too, but
    // with 0 tests passed.
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
}

TEST (NeuralRuntimeMissingChild, Run)
{
    if (std::getenv ("QUILLO_NEURAL_RUNTIME_CHILD") == nullptr)
        GTEST_SKIP() << "runs only as the child of WithoutTheLibraryTheAlgorithmFailsItsRunOnly";

    quillo::test::MidiFileBuilder builder;
    builder.notes (0, { { 60, 0, 480 } });
    const auto source = builder.writeTo (quillo::test::fixtureFile ("noruntime/source.mid"));
    AttentionRnnAlgorithm algorithm (quillo::test::fixtureFile ("noruntime/attention_rnn.onnx"));
    const auto results = algorithm.process (source, source.getParentDirectory(), {});
    // The failed run still gives one result, and the failure travels in its error text.
    ASSERT_EQ (results.size(), 1u);
    EXPECT_EQ (results[0].variantLabel, "var1");
    EXPECT_TRUE (results[0].error.startsWith ("attention_rnn failed: neural runtime not available: ")) << results[0].error;
}
