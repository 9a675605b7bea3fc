#pragma once

#include "registry/RegistryFileLayout.h"
#include "registry/StreamTarget.h"

namespace quillo::registry
{
// Finding the live slot of a Receiver in a Doruvu's session. Message thread,
// registry lock held.
struct MidiStreamTargets
{
    // The first active slot with both ids decides: filled and true when it is alive.
    static bool resolve (const RegistryFileLayout& file, const juce::String& sessionId, const juce::String& receiverUuid,
                         int64_t nowMs, StreamTarget& target);
};
} // namespace quillo::registry
