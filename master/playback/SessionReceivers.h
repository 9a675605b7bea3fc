#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class SessionRegistry;

namespace quillo::master
{
// A Receiver slot of the registry as a Doruvu sees it.
struct ReceiverInfo
{
    int slot = -1;
    juce::String uuid;
    juce::String name;
    juce::String sessionId;
    juce::String ownerToken;
    int row = -1;
    int pid = 0;
};

// The active Receiver slots bound to a session, in slot order, read under the
// registry lock. `locked` (may be null) tells whether the lock was obtained; an
// unmapped registry or a lock time-out gives an empty list. Message thread.
std::vector<ReceiverInfo> getReceiversForSession (const SessionRegistry& registry, const juce::String& sessionId,
                                                  bool* locked = nullptr);
} // namespace quillo::master
