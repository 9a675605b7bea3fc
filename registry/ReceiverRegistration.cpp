/*
 * Ties one Receiver's identity to the slot it holds in the registry. A repair claims a slot
 * through SessionRegistry and then stores stream generation and slot index in atomics, which the
 * getters read without a lock; a release or a failed repair sets both back to none. Methods that
 * change this state take the recursive state lock, so one can call another while holding it.
 */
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
    // The handle stays with the caller even when its file is not mapped, so the next repair can
    // use it again.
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
    // The claim may have made a fresh uuid. It has to be taken over before the calls below, which
    // name the holder by uuid and token.
    receiverUuid = claim.uuid;

    const auto generation = registry->resetMidiStreamConsumer (claim.slot, receiverUuid, ownerToken);
    // The generation is stored before the index, so a thread that loads the new index first then
    // reads this generation or a later one.
    expectedStreamGeneration = generation != 0 ? generation : claim.streamGeneration;
    slotIndex = claim.slot;

    // An automatic name depends on the slot number, known only after the claim: slot 2 becomes
    // "Receiver 3".
    if (nameIsDefault)
        displayName = defaultName (claim.slot);
    registry->setNameByOwner (claim.slot, receiverUuid, ownerToken, displayName);

    if (previousSlot >= 0)
        QuilloLog::write ("QuilloReceiverHB lost slot -> recovered slot=" + juce::String (claim.slot)
                          + " uuid=" + receiverUuid);
}

int ReceiverRegistration::setDisplayName (SessionRegistry* registry, const juce::String& name, bool isDefault)
{
    const juce::ScopedLock state (stateLock);
    nameIsDefault = isDefault;
    const int slot = slotIndex;
    // Without a slot an automatic name cannot be numbered yet; `name` stands in until a repair
    // succeeds.
    displayName = isDefault && slot >= 0 ? defaultName (slot) : name;
    if (registry != nullptr && slot >= 0)
        registry->setNameByOwner (slot, receiverUuid, ownerToken, displayName);
    return slot;
}

void ReceiverRegistration::restoreReceiverUuid (SessionRegistry* registry, const juce::String& uuid)
{
    const juce::ScopedLock state (stateLock);
    if (uuid == receiverUuid)
        return;
    // Must come before the assignment: the release names the slot's holder by the old uuid.
    releaseSlot (registry);
    receiverUuid = uuid;
}

void ReceiverRegistration::releaseSlot (SessionRegistry* registry)
{
    const juce::ScopedLock state (stateLock);
    const int slot = slotIndex;
    if (registry != nullptr && slot >= 0)
        registry->releaseReceiverSlot (slot, receiverUuid, ownerToken);
    // Runs without a registry too; the slot in the file is then left as it is.
    forgetSlot();
}

void ReceiverRegistration::resetStreamConsumer (SessionRegistry& registry)
{
    const juce::ScopedLock state (stateLock);
    // 0 cannot be told from a refusal: the known generation stays then.
    if (const auto generation = registry.resetMidiStreamConsumer (slotIndex, receiverUuid, ownerToken); generation != 0)
        expectedStreamGeneration = generation;
}

juce::String ReceiverRegistration::defaultName (int slot)
{
    return slot >= 0 ? "Receiver " + juce::String (slot + 1) : juce::String ("Receiver");
}

bool ReceiverRegistration::isNameDefault() const
{
    const juce::ScopedLock state (stateLock);
    return nameIsDefault;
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
    // Needs no lock, as the token is const from construction on.
    return ownerToken;
}

juce::String ReceiverRegistration::getDisplayName() const
{
    const juce::ScopedLock state (stateLock);
    return displayName;
}
