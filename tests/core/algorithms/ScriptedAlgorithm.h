#pragma once

#include "core/algorithms/BaseAlgorithm.h"

#include <functional>

namespace quillo::test
{
// An algorithm whose run is a test's own function, for driving the registry and
// its callers without the real generators.
class ScriptedAlgorithm : public BaseAlgorithm
{
public:
    using Script = std::function<std::vector<Result> (const juce::File& source, const juce::File& folder, const Parameters& parameters)>;

    ScriptedAlgorithm (juce::String id, Script script, int expectedVariants = 1)
        : name (std::move (id)), run (std::move (script)), expected (expectedVariants)
    {
    }

    juce::String getName() const override { return name; }
    juce::String getDisplayName() const override { return "Scripted " + name; }
    int getExpectedVariantCount() const override { return expected; }
    std::vector<Result> process (const juce::File& source, const juce::File& folder, const Parameters& parameters) override
    {
        return run (source, folder, parameters);
    }

private:
    juce::String name;
    Script run;
    int expected;
};
} // namespace quillo::test
