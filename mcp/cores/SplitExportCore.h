#pragma once

#include "core/split/ChannelInfo.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// The split_export tool's per-file work: one MIDI file split into parts (by
// channel, drum note or voice), each part published into the caller's folder,
// or only listed in a dry run. Request thread.
namespace quillo::mcp
{
struct SplitRequest
{
    int32_t mode = 0;        // SplitMode: 0 channel, 1 drum, 2 voice
    int32_t sourcePart = -1; // the part to cut by drum or voice; -1 automatic
    int32_t voices = 2;      // 2..5
    int32_t voiceOrder = 0;  // 0 bottom up, 1 top down, 2 pitch range
    juce::String drumMapFileName;
    bool dryRun = false;
};

struct SplitPartOutcome
{
    ChannelInfo part;
    juce::String outputPath;
    juce::String status; // "created", "existing" or "error"; empty in a dry run
    juce::String error;
};

struct SplitSourceOutcome
{
    juce::String status; // "split", "no_parts" or "error"
    juce::String error;
    int32_t sourcePart = -1;   // -1 in channel mode
    int32_t sourceChannel = 0; // 0 in channel mode
    std::vector<ChannelInfo> channelParts;
    std::vector<SplitPartOutcome> parts;
};

// "<source stem>_<NN>_<part name>.mid" for part index (from 0); the stem keeps its spaces.
juce::String splitPartFileName (const juce::File& source, int index, const juce::String& partName);

// outputFolder comes from prepareOutDir and workFolder is the call's "split_"
// folder; both are empty in a dry run, which creates nothing.
SplitSourceOutcome splitOneFile (const juce::File& source, const SplitRequest& request, const juce::File& outputFolder,
                                 const juce::File& workFolder, const juce::File& drumMappingFolder);
} // namespace quillo::mcp
