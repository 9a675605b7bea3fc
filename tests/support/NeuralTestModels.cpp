#include "tests/support/NeuralTestModels.h"

#include "core/algorithms/TrioVae.h"
#include "core/neural/OrtRuntime.h"
#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quillo::test
{
namespace
{
// The PATH python3 may be another one without onnx: always Debian's.
const char* const python = "/usr/bin/python3";

bool pythonHasOnnx()
{
    juce::ChildProcess child;
    return child.start (juce::StringArray { python, "-c", "import onnx" }) && child.waitForProcessToFinish (60000)
           && child.getExitCode() == 0;
}
} // namespace

bool neuralRuntimeReady (std::string& reason)
{
    if (neural::runtimeTable (reason) == nullptr)
        return false;
    if (! pythonHasOnnx())
    {
        reason = std::string ("no onnx module for ") + python + " (Debian's python3-onnx)";
        return false;
    }
    return true;
}

bool neuralRuntimeRequired()
{
    const auto* value = std::getenv ("QUILLO_REQUIRE_NEURAL_RUNTIME");
    return value != nullptr && std::string (value) == "1";
}

juce::File neuralModel (const juce::String& kind)
{
    const auto stem = kind.containsChar (':') ? kind.replaceCharacters (":/", "__") : "attention_" + kind;
    const auto file = fixtureFile ("models/" + stem + ".onnx");
    if (file.existsAsFile())
        return file;
    const auto script = juce::File (QUILLO_TEST_SOURCE_DIR).getChildFile ("tests/support/attention_models.py");
    juce::ChildProcess child;
    if (! child.start (juce::StringArray { python, script.getFullPathName(), kind, file.getFullPathName() }))
        return {};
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
