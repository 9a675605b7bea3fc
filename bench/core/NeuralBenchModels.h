#pragma once

#include <juce_core/juce_core.h>

#include <string>

// The contract-sized models of the tests (tests/support/attention_models.py,
// run with Debian's python3-onnx), for the neural benches.
namespace quillo::bench
{
// A folder of its own in the temporary files, created.
juce::File neuralBenchFolder (const juce::String& name);

// Writes the model of this kind into the folder; an empty File when the writer fails.
juce::File writeBenchModel (const juce::String& kind, const juce::File& file);

// Null when the runtime and the model writer are both here, else the reason.
const char* neuralBenchMissing (std::string& reason);
} // namespace quillo::bench
