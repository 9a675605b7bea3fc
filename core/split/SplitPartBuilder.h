#pragma once

#include "core/split/ChannelInfo.h"
#include "core/split/SplitPartOptions.h"

#include <vector>

// The parts of one split with the names users see: the channel parts, the drum
// lanes of one part, or its voices. Static, no state; the caller's thread (it
// reads the drum-mapping file there when the options name one).
struct SplitPartBuilder
{
    // Empty for a sourcePart out of range (ByDrum, ByVoice) or an unknown mode.
    // options.drumMap is a file name inside drumMappingFolder; a name with a path
    // in it is treated as a missing file.
    static std::vector<ChannelInfo> build (const std::vector<ChannelInfo>& channelParts, const juce::MidiMessageSequence& globalEvents,
                                           int ticksPerQuarter, const SplitPartOptions& options, const juce::File& drumMappingFolder);
};
