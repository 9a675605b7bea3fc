#pragma once

#include "mcp/cores/StackGenerateCore.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

// The variation_export tool's work: distinct variations of a seed file, each
// named by its own content hash, published into the caller's folder. Request
// thread.
namespace quillo::mcp
{
struct VariationExportArgs
{
    juce::String seedPath;
    juce::String algorithmId;
    juce::var algorithmParameters;
    juce::String outputFolder; // the caller's out_dir text
    std::vector<juce::File> watchedRoots; // see prepareOutDir
    int32_t count = 1;          // 1..64
    uint32_t seed = 0;          // 0 picks one
    juce::File workRoot;
    int64_t deadlineMs = 0; // on deadlineClockMs; 0 none
};

struct ExportedFile
{
    juce::String path;
    juce::String algorithmId;
    juce::String contentHash;
    juce::String variantLabel;
    int32_t variantIndex = 0;
    uint32_t seed = 0;
    bool preexisting = false;
};

struct VariationExportOutcome
{
    enum Status : int32_t
    {
        Exported = 0,
        Partial = 1,
        Noop = 2,
        Error = 3
    };

    int32_t status = Error;
    juce::String error;
    juce::String stopReason; // "deadline", "max_attempts", "stagnation" or empty
    juce::String outputFolder;
    juce::String seedPath;
    juce::String algorithmId;
    juce::String algorithmVersion;
    int32_t requested = 0;
    int32_t created = 0;
    int32_t existing = 0;
    int32_t attempts = 0;
    uint32_t seedBase = 0;
    int64_t seedSize = 0;
    int64_t seedModificationTimeMs = 0;
    std::vector<ExportedFile> files; // in publishing order
};

// (seed snapshot path, algorithm id, seed, run folder)
using ExportGenerationCallback
    = std::function<ExportGenerationRun (const juce::String&, const juce::String&, uint64_t, const juce::File&)>;

// "<stem>__<algorithm>[_<label>]_h<hash>.mid", the label filtered and cut to 20.
juce::String exportBasename (const juce::String& seedStem, const juce::String& algorithmId, const juce::String& label,
                             const juce::String& contentHash);

// Runs generations with successive seeds until count distinct files lie in the
// folder or a budget ends. Without a callback only phase 1 algorithms run,
// locally through makeAlgorithms.
VariationExportOutcome runVariationExport (const VariationExportArgs& args, const juce::String& version,
                                           const ExportGenerationCallback& generate,
                                           const AlgorithmManagerFactory& makeAlgorithms = {});
} // namespace quillo::mcp
