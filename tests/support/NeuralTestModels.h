#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace quillo::test
{
// Whether the real neural runtime and the model writer (Debian's python3-onnx)
// are here; the reason when not.
bool neuralRuntimeReady (std::string& reason);

// Whether this run must have them (scripts/test.sh, CI): then a missing runtime
// fails the test instead of skipping it.
bool neuralRuntimeRequired();

// A small model of the attention contract, or one broken on purpose, written at
// test time by tests/support/attention_models.py: "peaked", "silent", "state",
// "extra_input", "renamed", "dynamic", "int64", "short_logits".
juce::File attentionModel (const juce::String& kind);
} // namespace quillo::test

// Skips (or, where the run requires the runtime, fails) a test without it.
#define QUILLO_NEEDS_NEURAL_RUNTIME()                                      \
    do                                                                      \
    {                                                                       \
        std::string neuralReason;                                           \
        if (! quillo::test::neuralRuntimeReady (neuralReason))              \
        {                                                                   \
            if (quillo::test::neuralRuntimeRequired())                      \
                FAIL() << neuralReason;                                     \
            GTEST_SKIP() << neuralReason;                                   \
        }                                                                   \
    } while (false)
