/*
 * Gives the neural benchmarks a scratch folder, model files written by a Python script in a child
 * process, and a check that marks them as skipped without the runtime.
 */
#include "bench/core/NeuralBenchModels.h"

#include "bench/BenchRuns.h"
#include "tests/support/NeuralRuntimeCheck.h"

namespace quillo::bench
{
juce::File neuralBenchFolder (const juce::String& name)
{
    return scratchFolder (name);
}

juce::File writeBenchModel (const juce::String& kind, const juce::File& file)
{
    const auto script = juce::File (QUILLO_BENCH_SOURCE_DIR).getSiblingFile ("tests/support/attention_models.py");
    juce::ChildProcess child;
    // The writer has 120 seconds; a failed start, a timeout or a non-zero exit code gives an empty
    // File.
    if (! child.start (juce::StringArray { test::modelWriterPython, script.getFullPathName(), kind, file.getFullPathName() })
        || ! child.waitForProcessToFinish (120000) || child.getExitCode() != 0)
        return {};
    return file;
}

bool skipWithoutNeuralRuntime (benchmark::State& state)
{
    std::string reason;
    if (test::neuralRuntimeReady (reason))
        return false;
    state.SkipWithError ((neuralSkipMark + reason).c_str());
    return true;
}
} // namespace quillo::bench
