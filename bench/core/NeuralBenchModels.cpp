#include "bench/core/NeuralBenchModels.h"

#include "bench/BenchRuns.h"
#include "core/neural/OrtRuntime.h"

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
    if (! child.start (juce::StringArray { "/usr/bin/python3", script.getFullPathName(), kind, file.getFullPathName() })
        || ! child.waitForProcessToFinish (120000) || child.getExitCode() != 0)
        return {};
    return file;
}

const char* neuralBenchMissing (std::string& reason)
{
    if (neural::runtimeTable (reason) == nullptr)
        return reason.c_str();
    return nullptr;
}
} // namespace quillo::bench
