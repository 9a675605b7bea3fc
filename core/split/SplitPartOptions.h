#pragma once

#include "core/split/SplitMode.h"
#include "core/split/VoiceDirection.h"

#include <juce_core/juce_core.h>

// What one split asks for. Every field takes part in the cache key of the
// written parts, whatever the mode. A plain value.
struct SplitPartOptions
{
    SplitMode mode = SplitMode::ByChannel;
    int sourcePart = 0;   // the channel part cut in ByDrum and ByVoice mode
    int voiceCount = 2;
    VoiceDirection direction = VoiceDirection::BottomUp;
    juce::String drumMap; // mapping file name inside the drum-mapping folder; names drum lanes
    juce::String remap;   // "part>channel;..." for ByChannel; applied by the caller, not the builder
};
