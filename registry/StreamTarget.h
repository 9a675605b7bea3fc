#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace quillo::registry
{
// A Receiver resolved for streaming: valid while its slot's stream generation is
// still the one it was resolved with. A plain value; any thread.
struct StreamTarget
{
    int slotIndex = -1; // -1 = none
    uint32_t streamGeneration = 0;
    juce::String receiverUuid;
    juce::String displayName;
};
} // namespace quillo::registry
