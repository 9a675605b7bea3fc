#pragma once

#include "core/rhythm/ReworkTransforms.h"
#include "core/rhythm/RhythmStyleFamily.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// The rhythm tools' work: the catalog of style families and reworks, and one
// source file run through a list of rhythm transforms, each result published
// into the caller's folder. Request thread.
namespace quillo::mcp
{
// One transform to run. The pointed-to objects are the built-in tables'.
struct RhythmTransformEntry
{
    int32_t index = 0; // position in the caller's list; companion entries share one
    const RhythmStyleFamily* family = nullptr;
    const RhythmPattern* pattern = nullptr;
    const RhythmCompanion* companion = nullptr;
    const ReworkTransforms::ReworkSpec* rework = nullptr;
    bool companionFlag = false;
    int32_t amount = 0;
};

struct RhythmJob
{
    juce::File sourceFile;
    juce::File outputFolder; // from prepareOutDir
    juce::File workFolder;   // "rhythm_" + UUID in the work root
    std::vector<RhythmTransformEntry> transforms;
    bool keepSource = true;
    bool keepGhosts = true;
    bool protectAccents = false;
    int32_t outputChannel = 0; // 1..16, 0 automatic
};

struct RhythmFileOutcome
{
    juce::String path;
    juce::String fileStatus; // "created" or "existing"
    juce::String familyId, patternId, part, companionId;
    int32_t stackRow = 0;
    juce::String reworkId;
    int32_t amount = 0;
    bool hasAmount = false;
    int32_t kept = 0, added = 0, removed = 0;
    juce::String statisticsUnit; // "notes" or "cells"
    bool hasStatistics = false;
};

struct RhythmSkip
{
    int32_t index = 0;
    juce::String reason;
};

struct RhythmRunOutcome
{
    juce::String status; // "exported", "partial", "noop" or "error"
    int32_t outputChannel = 10;
    std::vector<RhythmFileOutcome> files;
    std::vector<RhythmSkip> skipped;
};

// The whole answer of rhythm_catalog: {"families": [...], "reworks": [...]}
// of the built-in tables.
juce::var buildRhythmCatalog();
juce::var buildRhythmCatalog (const std::vector<RhythmStyleFamily>& families,
                              const std::vector<ReworkTransforms::ReworkSpec>& reworks);

// classification is the library's MIDI classification of the source, or empty;
// it only steers the automatic output channel.
RhythmRunOutcome runRhythmTransform (const RhythmJob& job, const juce::String& classification);

// Hashes and publishes one file (AltName); false when either fails.
bool publishOne (const juce::File& file, const juce::String& wantedName, const juce::File& outputFolder, juce::String& path,
                 juce::String& fileStatus);
} // namespace quillo::mcp
