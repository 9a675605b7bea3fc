#pragma once

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

// The contract-sized models of the tests (tests/support/attention_models.py,
// run with Debian's python3-onnx), for the neural benches.
namespace quillo::bench
{
// A folder of its own in the temporary files, created.
juce::File neuralBenchFolder (const juce::String& name);

// Writes the model of this kind into the folder; an empty File when the writer fails.
juce::File writeBenchModel (const juce::String& kind, const juce::File& file);

// The start of the error of a benchmark skipped for want of the neural runtime or the
// model writer: the smoke run counts it as skipped, as the tests skip theirs, unless the
// run requires the runtime (scripts/lib/bench_smoke.py).
inline constexpr const char* neuralSkipMark = "skipped without the neural runtime: ";

// True when the runtime or the model writer is missing: the benchmark then ends with
// neuralSkipMark and the reason.
bool skipWithoutNeuralRuntime (benchmark::State& state);
} // namespace quillo::bench
