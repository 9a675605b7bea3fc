#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

class SessionRegistry;

// A Receiver's identity in the registry and the slot it holds: its uuid (kept in
// its plug-in state), owner token (per instance), display name, and the slot index
// and stream generation its audio thread reads. The Receiver processor owns one.
// repairRegistration and the setters run on the preparing, heartbeat and state
// threads, serialised by the state lock; the audio thread reads only
// getSlotIndex() and getExpectedStreamGeneration().
class ReceiverRegistration
{
public:
    ReceiverRegistration (juce::String receiverUuid, juce::String ownerToken);

    // Claims a slot when the Receiver holds none or lost its own: keeps its slot,
    // takes over a dead holder's slot with its uuid, or claims a free one (with a
    // fresh uuid when another live instance uses this one). Creates the registry
    // handle when there is none.
    void repairRegistration (std::unique_ptr<SessionRegistry>& registry);

    // A user-given name, or an automatic "Receiver " + (slot + 1) when `isDefault`
    // and a slot is held (`name` otherwise); written into the slot when one is held.
    // The slot it was written to, -1 for none.
    int setDisplayName (SessionRegistry* registry, const juce::String& name, bool isDefault);
    // A restored uuid (plug-in state); used by the next repair.
    void setReceiverUuid (const juce::String& uuid);
    // A restored uuid that differs from the one in the held slot frees that slot
    // first (when it is still this instance's), so the old identity does not linger
    // in the registry until a Doruvu reaps it; the next repair claims one anew.
    void restoreReceiverUuid (SessionRegistry* registry, const juce::String& uuid);
    // Skips what the ring of the slot still held holds and takes the slot's stream
    // generation as the expected one (kept when refused).
    void resetStreamConsumer (SessionRegistry& registry);
    // Frees the held slot when it is still this instance's, and forgets it.
    void releaseSlot (SessionRegistry* registry);

    // "Receiver " + (slot + 1), or "Receiver" for no slot.
    static juce::String defaultName (int slot);
    bool isNameDefault() const;

    juce::String getReceiverUuid() const;
    juce::String getOwnerToken() const;
    juce::String getDisplayName() const;

    int getSlotIndex() const noexcept { return slotIndex.load(); }
    uint32_t getExpectedStreamGeneration() const noexcept { return expectedStreamGeneration.load(); }

    // Recursive; lock order: this first, then the registry lock.
    juce::CriticalSection& getStateLock() noexcept { return stateLock; }

private:
    void forgetSlot() noexcept;

    mutable juce::CriticalSection stateLock;
    juce::String receiverUuid;
    const juce::String ownerToken;
    juce::String displayName;
    bool nameIsDefault = true;
    std::atomic<int> slotIndex { -1 };
    std::atomic<uint32_t> expectedStreamGeneration { 0 };
};
