/*
 * Finds a Receiver its slot: first a scan of the active slots for its uuid, then, when none there
 * can be used, a claim of the first free one. Every successful path ends in writeClaim, which
 * stamps the new holder, hands over the snapshot buffers, empties the ring and publishes the
 * change.
 */
#include "registry/ReceiverSlotClaim.h"

#include "registry/ReceiverSlots.h"
#include "registry/RegistryAtomics.h"
#include "registry/RegistryChanges.h"
#include "registry/RegistryText.h"
#include "registry/SnapshotTripleBuffer.h"

namespace quillo::registry
{
namespace
{
    enum class Reset
    {
        full,        // not adopted any more: empty session, row -1, empty buffers, idle command
        keepAdoption // the same instance again: session, row and a pending snapshot stay
    };

    // The uuid must already stand in the slot: reused slots carry it, and the free-slot path
    // writes it first. Returns the stream generation after the hand-over.
    uint32_t writeClaim (RegistryFileLayout& file, ReceiverSlot& slot, Reset reset, const juce::String& ownerToken,
                         const juce::String& displayName, int pid, int64_t nowMs)
    {
        if (reset == Reset::full)
        {
            clearText (slot.masterSessionId);
            atomicExchange (slot.rowId, (int32_t) -1);
        }
        writeText (slot.displayName, displayName);
        writeText (slot.ownerToken, ownerToken);
        // Pid and heartbeat together make the new holder count as alive; with stale ones, another
        // claim of this uuid could take the slot as a dead one.
        atomicExchange (slot.pid, (int32_t) pid);
        atomicExchange (slot.heartbeat, (int64_t) nowMs);
        if (reset == Reset::full)
            ReceiverSlots::writeIdleCommand (slot);

        const auto generation = SnapshotTripleBuffer::handOver (
            slot, reset == Reset::full ? SnapshotTripleBuffer::Pending::drop : SnapshotTripleBuffer::Pending::keep);
        // The ring is emptied in both modes: a pending snapshot can survive a claim, queued MIDI
        // cannot.
        ReceiverSlots::emptyRing (slot);
        publishChange (file);
        return generation;
    }
} // namespace

ReceiverSlotClaim::Result ReceiverSlotClaim::claim (RegistryFileLayout& file, const juce::String& wantedUuid,
                                                    const juce::String& ownerToken, const juce::String& displayName,
                                                    int pid, int64_t nowMs)
{
    auto uuid = wantedUuid.isNotEmpty() ? wantedUuid : freshIdentifier();

    for (int index = 0; index < RegistryFileLayout::numReceiverSlots; ++index)
    {
        auto& slot = file.receivers[index];
        // An inactive slot is passed over even if its uuid text matches.
        if (! ReceiverSlots::isActive (slot) || ! textEquals (slot.uuid, uuid))
            continue;

        if (textEquals (slot.ownerToken, ownerToken))
        {
            // Without a session there is no adoption to keep, so even the same instance gets a
            // full reset.
            const auto reset = readText (slot.masterSessionId).isNotEmpty() ? Reset::keepAdoption : Reset::full;
            return { index, writeClaim (file, slot, reset, ownerToken, displayName, pid, nowMs), uuid };
        }
        if (! ReceiverSlots::isAlive (slot, nowMs))
            return { index, writeClaim (file, slot, Reset::full, ownerToken, displayName, pid, nowMs), uuid };

        // Another live instance carries this uuid (a duplicated track with the same saved state).
        uuid = freshIdentifier();
        // The fresh uuid belongs to no slot, so scanning on would be pointless.
        break;
    }

    const int claimed = claimFirstFreeSlot (file.receivers);
    if (claimed < 0)
        return {};
    auto& slot = file.receivers[claimed];
    // Claiming a free slot has set only its active flag.
    writeText (slot.uuid, uuid);
    return { claimed, writeClaim (file, slot, Reset::full, ownerToken, displayName, pid, nowMs), uuid };
}
} // namespace quillo::registry
