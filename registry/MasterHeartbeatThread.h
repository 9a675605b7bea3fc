#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

class SessionRegistry;

// Stamps a Doruvu's slot every 1000 ms, "QuilloMasterHB". Its owner starts it,
// keeps the registry alive longer than the thread and stops it before it
// unregisters; a stamp finding the slot taken by someone else writes nothing.
class MasterHeartbeatThread : public juce::Thread
{
public:
    static constexpr int stampIntervalMs = 1000;

    MasterHeartbeatThread (SessionRegistry& registry, int slot, juce::String sessionId, juce::String ownerToken,
                           std::shared_ptr<std::atomic<bool>> stopFlag);
    ~MasterHeartbeatThread() override;

    int getSlot() const noexcept { return slot; }

    void run() override;

private:
    bool shouldStop() const;

    SessionRegistry& registry;
    const int slot;
    const juce::String sessionId;
    const juce::String ownerToken;
    const std::shared_ptr<std::atomic<bool>> stopFlag;
};
