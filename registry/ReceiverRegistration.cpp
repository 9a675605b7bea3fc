#include "registry/ReceiverRegistration.h"

#include "registry/SessionRegistry.h"

#include "app/log/QuilloLog.h"

ReceiverRegistration::ReceiverRegistration (juce::String uuid, juce::String token)
    : receiverUuid (std::move (uuid)), ownerToken (std::move (token))
{
}

void ReceiverRegistration::forgetSlot() noexcept
{
    slotIndex = -1;
    expectedStreamGeneration = 0;
}

void ReceiverRegistration::repairRegistration (std::unique_ptr<SessionRegistry>& registry)
{
    const juce::ScopedLock state (stateLock);

    if (registry == nullptr)
        registry = std::make_unique<SessionRegistry>();
    if (! registry->isMapped())
    {
        forgetSlot();
        return;
    }

    const int previousSlot = slotIndex;
    const auto claim = registry->claimReceiverSlot (receiverUuid, ownerToken, displayName);
    if (claim.slot < 0)
    {
        forgetSlot();
        return;
    }
    receiverUuid = claim.uuid;

    const auto generation = registry->resetMidiStreamConsumer (claim.slot, receiverUuid, ownerToken);
    expectedStreamGeneration = generation != 0 ? generation : claim.streamGeneration;
    slotIndex = claim.slot;

    if (nameIsDefault)
        displayName = "Receiver " + juce::String (claim.slot + 1);
    registry->setNameByOwner (claim.slot, receiverUuid, ownerToken, displayName);

    if (previousSlot >= 0)
        QuilloLog::write ("QuilloReceiverHB lost slot -> recovered slot=" + juce::String (claim.slot)
                          + " uuid=" + receiverUuid);
}

void ReceiverRegistration::setDisplayName (SessionRegistry* registry, const juce::String& name, bool isDefault)
{
    const juce::ScopedLock state (stateLock);
    nameIsDefault = isDefault;
    const int slot = slotIndex;
    displayName = isDefault && slot >= 0 ? "Receiver " + juce::String (slot + 1) : name;
    if (registry != nullptr && slot >= 0)
        registry->setNameByOwner (slot, receiverUuid, ownerToken, displayName);
}

void ReceiverRegistration::setReceiverUuid (const juce::String& uuid)
{
    const juce::ScopedLock state (stateLock);
    receiverUuid = uuid;
}

juce::String ReceiverRegistration::getReceiverUuid() const
{
    const juce::ScopedLock state (stateLock);
    return receiverUuid;
}

juce::String ReceiverRegistration::getOwnerToken() const
{
    return ownerToken;
}

juce::String ReceiverRegistration::getDisplayName() const
{
    const juce::ScopedLock state (stateLock);
    return displayName;
}
