#pragma once

#include <juce_core/juce_core.h>

namespace quillo::registry
{
// One active receiver slot as listed from the registry file, its texts trimmed.
// A plain value; any thread.
struct ReceiverInfo
{
    int slot = -1;
    juce::String uuid;
    juce::String name;
    juce::String sessionId; // the Doruvu session id; empty = not adopted
    juce::String ownerToken;
    int rowId = -1;
    int pid = 0;
};
} // namespace quillo::registry
