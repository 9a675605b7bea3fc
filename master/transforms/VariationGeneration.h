#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace quillo::master
{
struct GeneratedVariation
{
    juce::File file;
    juce::String algorithmId;
    juce::String label;
};

// Runs variation algorithms on a source file and moves every good variant from the
// algorithms' temporary output into "transforms" under a name of its own: the
// source's stem, the algorithm, the cleaned label and a run id per call, with
// "_2", "_3", ... when that name is taken (never replacing a file). A set abort
// test is asked before each algorithm: the files made so far are kept and returned.
// Any thread: it reads and changes no processor state.
struct VariationGeneration
{
    static std::vector<GeneratedVariation> generateVariationsToTransforms (
        const juce::String& sourcePath, const juce::StringArray& algorithmIds, int count, const juce::String& expansionFactor,
        const juce::String& arrangement, double temperature, const juce::var& mirrorParameters,
        const juce::var& chordgenParameters, const std::function<bool()>& aborted = {});

    // Moves staging onto base + ".mid", or base + "_2.mid", ... for the first free
    // name; the file placed, or none when the move failed.
    static juce::File placeVariant (const juce::File& staging, const juce::File& folder, const juce::String& base);

    // The parameters one algorithm runs with.
    static juce::var parametersFor (const juce::String& id, int count, const juce::String& expansionFactor,
                                    const juce::String& arrangement, double temperature, const juce::var& mirrorParameters,
                                    const juce::var& chordgenParameters);
};
} // namespace quillo::master
