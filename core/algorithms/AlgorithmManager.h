#pragma once

#include "core/algorithms/BaseAlgorithm.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// The registry of variation algorithms by id and the one entry through which
// the system generates variations. Registration happens on the creating thread
// before the registry is shared; afterwards it is only read, so any number of
// worker threads may generate through one registry at once. Generation reads
// and writes files: never call it on the message or audio thread.
class AlgorithmManager
{
public:
    struct AlgorithmInfo
    {
        juce::String name;
        juce::String displayName;
        int expectedVariantCount = 0;
        bool requiresParameters = false;
    };

    struct GenerationResult
    {
        juce::String outputPath;
        juce::String algorithmId;
        juce::String variantLabel;
        bool success = false;
    };

    struct SingleVariantResult
    {
        juce::String outputPath;
        juce::String variantLabel;
        juce::String algorithmId;
        bool success = false;
        juce::String error;
        bool isNoop = false;
    };

    struct AllVariantsResult
    {
        juce::String algorithmId;
        uint64_t seedUsed = 0;
        std::vector<BaseAlgorithm::Result> results;
        bool success = false;
        juce::String error;
    };

    AlgorithmManager();
    ~AlgorithmManager();

    // Replaces (and destroys) an algorithm already stored under the id.
    void registerExternalAlgorithm (const juce::String& id, std::unique_ptr<BaseAlgorithm> algorithm);

    bool hasAlgorithm (const juce::String& id) const;
    // In id order (case-sensitive character order), not registration order.
    std::vector<AlgorithmInfo> getAvailableAlgorithms() const;
    juce::String getAlgorithmFileTag (const juce::String& id) const;

    // "quillo_variations" in the temporary-files folder, created when missing.
    static juce::File getTempFolder();

    // Runs with a derived seed into the temporary folder; exceptions from the
    // algorithm reach the caller.
    std::vector<GenerationResult> generateVariations (const juce::String& sourcePath, const juce::String& id, const juce::var& parameters);

    // Runs with the algorithm's defaults into the temporary folder and keeps one
    // variant. Never throws a standard exception.
    SingleVariantResult generateSingleVariation (const juce::String& sourcePath, const juce::String& id, int variantIndex, uint64_t seed);

    // An empty outputFolder means the temporary folder; parameters that are not
    // an object mean the algorithm's defaults. Never throws a standard exception.
    AllVariantsResult generateAllVariations (const juce::String& sourcePath, const juce::String& id, uint64_t seed,
                                             const juce::File& outputFolder = {}, const juce::var& parameters = {});

private:
    struct PreparedRun
    {
        BaseAlgorithm* algorithm = nullptr;
        juce::File source;
        juce::String error; // empty when the run can start
    };

    void registerAlgorithms();
    PreparedRun prepareRun (const juce::String& id, const juce::String& sourcePath) const;
    BaseAlgorithm* find (const juce::String& id) const;
    uint64_t derivedSeed (const juce::String& sourcePath, const BaseAlgorithm& algorithm) const;

    std::map<juce::String, std::unique_ptr<BaseAlgorithm>> algorithms;

    JUCE_DECLARE_NON_COPYABLE (AlgorithmManager)
};
