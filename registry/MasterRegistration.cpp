/*
 * Ties a master slot to the thread that keeps it stamped. ensureRegistered can be called
 * repeatedly: it confirms the slot it has or registers again, and starts a heartbeat if there is
 * none. unregister stops the thread before it frees the slot, so the order of those two steps
 * matters.
 */
#include "registry/MasterRegistration.h"

#include "registry/SessionRegistry.h"

MasterRegistration::MasterRegistration (juce::String token) : ownerToken (std::move (token)) {}

MasterRegistration::~MasterRegistration()
{
    stopHeartbeat();
}

juce::String MasterRegistration::ensureRegistered (std::unique_ptr<SessionRegistry>& registry, const juce::String& sessionId)
{
    if (registry == nullptr)
        registry = std::make_unique<SessionRegistry>();
    if (! registry->isMapped())
    {
        slotIndex = -1;
        return sessionId;
    }

    if (slotIndex >= 0
        && registry->checkMasterSlot (slotIndex, sessionId, ownerToken) == SessionRegistry::SlotCheck::ours)
    {
        if (heartbeat == nullptr)
            startHeartbeat (*registry, sessionId);
        return sessionId;
    }

    const auto registration = registry->registerMaster (sessionId, ownerToken);
    slotIndex = registration.slot;
    // MasterSlots::registerMaster returns an empty session id when no slot is free, so the caller
    // gets its own copy back.
    if (slotIndex < 0)
        return sessionId;

    if (heartbeat == nullptr)
        startHeartbeat (*registry, registration.sessionId);
    return registration.sessionId;
}

void MasterRegistration::signalStop()
{
    // Nothing in this class sets the flag back to false, so a heartbeat started after this returns
    // before its first stamp.
    stopFlag->exchange (true);
}

void MasterRegistration::stopHeartbeat()
{
    if (heartbeat != nullptr)
        heartbeat->stopThread (2000);
    heartbeat.reset();
}

void MasterRegistration::unregister (SessionRegistry* registry)
{
    stopHeartbeat();
    if (registry != nullptr && slotIndex >= 0)
        registry->unregisterMaster (slotIndex, ownerToken);
    slotIndex = -1;
}

void MasterRegistration::startHeartbeat (SessionRegistry& registry, const juce::String& sessionId)
{
    heartbeat.reset();
    heartbeat = std::make_unique<MasterHeartbeatThread> (registry, slotIndex, sessionId, ownerToken, stopFlag);
    heartbeat->startThread();
}
