#pragma once

#include "core/algorithms/BaseAlgorithm.h"

#include <functional>
#include <random>

// What the neural algorithms share around their models: reading "count" and
// "temperature", one engine per variant, and the result of a run that failed.
// Stateless; any thread.
namespace NeuralRun
{
// "count" clamped to 1..8, else 3; read only from an object that has it.
int variantCount (const juce::var& params);

// "temperature" clamped to 0.5..1.5, else `fallback`.
double temperature (const juce::var& params, double fallback);

// Seeded with the seed's low 32 bits plus variant - 1 (wrapping), so the same
// seed, source and parameters reproduce a run.
std::mt19937 variantEngine (uint64_t seed, int variant);

BaseAlgorithm::Result succeeded (const juce::String& label, const juce::File& output);
BaseAlgorithm::Result failed (const juce::String& label, const juce::String& error);

juce::String messageOf (const std::exception& e);

// Runs the generation; a standard exception drops whatever it gathered and
// answers the one result "var1" with "<tag> failed: " + message, which is also
// logged after "<logName>: ". Files already written stay.
std::vector<BaseAlgorithm::Result> guarded (const juce::String& logName, const juce::String& tag,
                                            const std::function<std::vector<BaseAlgorithm::Result>()>& generate);

// Runs one variant; a standard exception fails that variant alone with
// "<tag> variant v failed: " + message, also logged after "<logName>: ".
BaseAlgorithm::Result guardedVariant (const juce::String& logName, const juce::String& tag, int variant,
                                      const std::function<BaseAlgorithm::Result()>& generate);
} // namespace NeuralRun
