/*
 * Supplies ONNX models to tests, running a Python script for those not yet on disk. neuralModel
 * maps a kind to a file name and reuses an existing file; trioModelFolder gathers copies of such
 * files under the names TrioVae expects.
 */
#include "tests/support/NeuralTestModels.h"

#include "core/algorithms/TrioVae.h"
#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

namespace quillo::test
{
juce::File neuralModel (const juce::String& kind)
{
    // "peaked" becomes attention_peaked, while "drum_kit_rnn:peaked" becomes drum_kit_rnn_peaked,
    // as each separator turns into one underscore.
    const auto stem = kind.containsChar (':') ? kind.replaceCharacters (":/", "__") : "attention_" + kind;
    const auto file = fixtureFile ("models/" + stem + ".onnx");
    if (file.existsAsFile())
        return file;
    const auto script = juce::File (QUILLO_TEST_SOURCE_DIR).getChildFile ("tests/support/attention_models.py");
    juce::ChildProcess child;
    if (! child.start (juce::StringArray { modelWriterPython, script.getFullPathName(), kind, file.getFullPathName() }))
        return {};
    // Reading to the end before asking for the exit code keeps the child from blocking on a full
    // pipe.
    const auto output = child.readAllProcessOutput();
    if (child.getExitCode() != 0 || ! file.existsAsFile())
        ADD_FAILURE_AT (__FILE__, __LINE__) << "writing the " << kind << " model failed: " << output;
    return file;
}

juce::File attentionModel (const juce::String& kind)
{
    return neuralModel (kind);
}

juce::File trioModelFolder (const juce::String& name, const std::map<juce::String, juce::String>& variants)
{
    auto folder = fixtureFile ("trio_models/" + name);
    // Without this, a file from an earlier call could stand in for one now marked "missing".
    folder.deleteRecursively();
    folder.createDirectory();
    for (const auto& fileName : TrioVae::modelFileNames())
    {
        const auto role = juce::String (fileName).upToLastOccurrenceOf (".onnx", false, false);
        const auto found = variants.find (role);
        const auto variant = found != variants.end() ? found->second : juce::String();
        if (variant == "missing")
            continue;
        neuralModel ("trio:" + role + "/" + variant).copyFileTo (folder.getChildFile (fileName));
    }
    return folder;
}
} // namespace quillo::test
