#pragma once

#include "tests/support/NeuralRuntimeCheck.h"

#include <juce_core/juce_core.h>

#include <map>
#include <string>

namespace quillo::test
{
// A small model of the attention contract, or one broken on purpose, written at
// test time by tests/support/attention_models.py: "peaked", "silent", "state",
// "extra_input", "renamed", "dynamic", "int64", "short_logits".
juce::File attentionModel (const juce::String& kind);

// A model of another family, "chord_improv:KIND" or "drum_kit_rnn:KIND" ("peaked",
// "silent", "state", "extra_input", "attention40"), or one trio file,
// "trio:ROLE/VARIANT" (tests/support/attention_models.py).
juce::File neuralModel (const juce::String& kind);

// A folder holding the eight trio files of the contract models, fresh for each
// call; `variants` maps a file's role (its name without ".onnx") to a variant
// ("silent", "short_logits", "dynamic", "two_outputs") or to "missing".
juce::File trioModelFolder (const juce::String& name, const std::map<juce::String, juce::String>& variants = {});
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
