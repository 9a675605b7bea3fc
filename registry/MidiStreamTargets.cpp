/*
 * Looks up one receiver by uuid and session and fills the target with its slot index, stream
 * generation and name as they stand at the call.
 */
#include "registry/MidiStreamTargets.h"

#include "registry/ReceiverSlots.h"
#include "registry/RegistryAtomics.h"
#include "registry/RegistryText.h"

namespace quillo::registry
{
bool MidiStreamTargets::resolve (const RegistryFileLayout& file, const juce::String& sessionId,
                                 const juce::String& receiverUuid, int64_t nowMs, StreamTarget& target)
{
    for (int index = 0; index < RegistryFileLayout::numReceiverSlots; ++index)
    {
        const auto& slot = file.receivers[index];
        if (! ReceiverSlots::isActive (slot) || ! textEquals (slot.uuid, receiverUuid)
            || ! textEquals (slot.masterSessionId, sessionId))
            continue;
        // A dead match ends the search, and the target stays untouched, as on the other false
        // return.
        if (! ReceiverSlots::isAlive (slot, nowMs))
            return false;
        target.slotIndex = index;
        // ReceiverAuditionCommands refuses a slot whose stream generation differs from the one it
        // is given, so this value shows whether the slot is still the same stream's.
        target.streamGeneration = atomicLoad (slot.streamGeneration);
        target.receiverUuid = receiverUuid;
        target.displayName = readText (slot.displayName);
        return true;
    }
    return false;
}
} // namespace quillo::registry
