#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

class SessionRegistry;
class ReceiverLocalAudition;

// The Receiver's side of the local-audition handshake: finds a new command in its
// slot, loads the command file into the clip player (or stops it) and acknowledges
// the command so that the Doruvu can activate it. Heartbeat thread only.
class LocalAuditionLoader
{
public:
    LocalAuditionLoader (SessionRegistry& registry, ReceiverLocalAudition& player);

    // Once per heartbeat cycle holding `slot` with these identity copies.
    void poll (int slot, const juce::String& uuid, const juce::String& ownerToken);

    // A newly claimed or reset slot: every command in it is handled afresh.
    void forgetHandled() noexcept;

    uint64_t lastHandled() const noexcept { return handled; }

private:
    // A file that failed its checks is tried again, but only once it changed, and
    // logged once per command.
    bool failedBefore (uint64_t generation, const juce::File& file) const;

    SessionRegistry& registry;
    ReceiverLocalAudition& player;
    uint64_t handled = 0;
    uint64_t failedGeneration = 0;
    juce::int64 failedSize = -1;
    juce::Time failedModified;
};
