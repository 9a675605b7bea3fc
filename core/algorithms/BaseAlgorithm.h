#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// A variation algorithm: one source MIDI file in, zero or more variant files
// written into a folder, one result per attempted variant. Implementations hold
// no mutable state, so one object may run process() on several threads at once;
// the registry (AlgorithmManager) owns them and is the only caller of process().
class BaseAlgorithm
{
public:
    struct Parameters
    {
        juce::var params;  // algorithm-specific properties ("count", ...); void for defaults
        uint64_t seed = 0; // 0 asks the algorithm to make one up
    };

    struct Result
    {
        juce::String outputPath;   // full path of the written file; empty on failure
        juce::String variantLabel;
        bool success = false;
        juce::String error;        // empty on success
        bool isNoop = false;       // the variant is the source unchanged
    };

    virtual ~BaseAlgorithm() = default;

    virtual juce::String getName() const = 0;
    virtual juce::String getDisplayName() const = 0;
    virtual juce::String getFileTag() const { return getName(); }
    virtual juce::String getInfoText() const { return {}; }
    virtual int getExpectedVariantCount() const = 0;
    virtual bool requiresParameters() const { return false; }
    virtual std::vector<Result> process (const juce::File& source, const juce::File& outputFolder, const Parameters& parameters) = 0;

    // The one naming rule of generated files: a cleaned stem of the source name,
    // the tag, the label and an optional suffix, with "_2".."_99" against names
    // already taken. Creates nothing; two runs at once may be given one name.
    juce::File createOutputFile (const juce::File& outputFolder, const juce::String& sourceFileName, const juce::String& tag,
                                 const juce::String& part, const juce::String& secondPart) const;
};
