#pragma once

#include "registry/MasterHeartbeatThread.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

class SessionRegistry;

// A Doruvu's registration: the master slot it holds and the heartbeat thread that
// stamps it. The processor owns one with its owner token and keeps its session id
// itself (under its own lock), passing a copy in. Message thread only.
class MasterRegistration
{
public:
    explicit MasterRegistration (juce::String ownerToken);
    // Stops the heartbeat thread; the slot is freed only by unregister().
    ~MasterRegistration();

    MasterRegistration (const MasterRegistration&) = delete;
    MasterRegistration& operator= (const MasterRegistration&) = delete;

    // Makes sure this Doruvu holds a master slot and that its heartbeat thread runs,
    // creating the registry handle when there is none.
    // Returns the session id to keep: the slot's, which is a fresh one when the copy
    // was empty or another live Doruvu uses it; the copy when nothing was registered.
    // A running heartbeat thread is never restarted: it keeps its slot and ids.
    juce::String ensureRegistered (std::unique_ptr<SessionRegistry>& registry, const juce::String& sessionId);

    // Sets the heartbeat stop flag (the processor's destructor, once).
    void signalStop();
    // Stops and destroys the heartbeat thread (waiting up to 2000 ms).
    void stopHeartbeat();
    // Stops the heartbeat, frees the slot when it still holds the owner token, slot -1.
    void unregister (SessionRegistry* registry);

    int getSlotIndex() const noexcept { return slotIndex; }
    bool hasHeartbeat() const noexcept { return heartbeat != nullptr; }
    const juce::String& getOwnerToken() const noexcept { return ownerToken; }

private:
    void startHeartbeat (SessionRegistry& registry, const juce::String& sessionId);

    const juce::String ownerToken;
    int slotIndex = -1;
    std::shared_ptr<std::atomic<bool>> stopFlag = std::make_shared<std::atomic<bool>> (false);
    std::unique_ptr<MasterHeartbeatThread> heartbeat;
};
