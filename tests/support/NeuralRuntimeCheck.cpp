/*
 * Decides whether tests that need the neural runtime can run, by asking for the runtime's table
 * first and then trying the onnx import in a child Python.
 */
#include "tests/support/NeuralRuntimeCheck.h"

#include "core/neural/OrtRuntime.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace quillo::test
{
namespace
{
bool pythonHasOnnx()
{
    juce::ChildProcess child;
    // A start failure, a run over 60 seconds and a nonzero exit all count as no onnx.
    return child.start (juce::StringArray { modelWriterPython, "-c", "import onnx" }) && child.waitForProcessToFinish (60000)
           && child.getExitCode() == 0;
}
} // namespace

bool neuralRuntimeReady (std::string& reason)
{
    if (neural::runtimeTable (reason) == nullptr)
        return false;
    if (! pythonHasOnnx())
    {
        reason = std::string ("no onnx module for ") + modelWriterPython + " (Debian's python3-onnx)";
        return false;
    }
    return true;
}

bool neuralRuntimeRequired()
{
    const auto* value = std::getenv ("QUILLO_REQUIRE_NEURAL_RUNTIME");
    return value != nullptr && std::string (value) == "1";
}
} // namespace quillo::test
