#pragma once

#include "mcp/cores/FileExportUtil.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <vector>

// The library_export tool's per-file work: a library file copied untreated or
// transformed offline through the transform chain, published into the caller's
// folder under a name that encodes the transform, never over another file.
// Request thread.
namespace quillo::mcp
{
struct TransformSpec
{
    int32_t transpose = 0; // -60..60
    bool keyShiftEnabled = false;
    bool quantize = false; // algorithm quantize, else transpose
    int32_t targetRoot = 0;
    juce::String scaleType;
    bool foreignNotesConstrain = true; // else filter
    juce::String transposeScaleMode { "keep" };
    bool hasSourceRoot = false;
    int32_t sourceRoot = 0;
    bool grooveEnabled = false;
    int32_t swing = 0;
    int32_t grid = 1; // 0 eighth, 1 sixteenth, 2 eighth triplet, 3 thirty-second, 4 sixteenth triplet
    juce::String gridName;
    int32_t random = 0;
    int32_t quantizeAmount = 0;
    int64_t seed = 0;
    juce::String drumMapName;
    std::map<int, std::vector<int>> drumMap; // present when not empty
};

struct ExportOneArgs
{
    juce::String sourcePath; // as stored in the library
    juce::String libraryKey;
    juce::File outputFolder;
    juce::File workRoot;
};

struct ItemOutcome
{
    enum Status : int32_t
    {
        Created = 0,
        Existing = 1,
        Skipped = 2
    };

    int32_t status = Skipped;
    juce::String sourcePath;
    juce::String outputPath;
    juce::String fileName;
    juce::String reason; // the skip's code
    juce::String detail;
    bool transformed = false;
    bool nameTagDropped = false;
};

ItemOutcome exportOne (const ExportOneArgs& args, const TransformSpec& spec);

bool transformIsEffective (const TransformSpec& spec, int effectiveRoot);
// "__<tags>_h<hash>", or the drum-map tag alone, or empty (the plain stem).
juce::String transformSuffix (const TransformSpec& spec, int effectiveRoot, bool withDrumTag);
juce::String drumMapTag (const TransformSpec& spec);
int positiveModulo (int a, int b);

ItemOutcome skip (const ExportOneArgs& args, const juce::String& reason, const juce::String& detail);
ItemOutcome fromPublish (const ExportOneArgs& args, const PublishResult& result, const juce::String& fileName, bool transformed);
} // namespace quillo::mcp
