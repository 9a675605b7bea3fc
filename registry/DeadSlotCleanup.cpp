/*
 * Sweeps the mapped registry in a fixed order: dead receivers, dead masters, the two tail tokens,
 * then receivers whose session no live master carries. Master liveness is sampled once, after the
 * receiver pass, and those flags drive the later steps, so they agree with each other even if a
 * process exits meanwhile. Each step reports whether it altered the file, and a run publishes at
 * most one change for all of them.
 */
#include "registry/DeadSlotCleanup.h"

#include "registry/MasterSlots.h"
#include "registry/ReceiverSlots.h"
#include "registry/RegistryAtomics.h"
#include "registry/RegistryChanges.h"
#include "registry/RegistryText.h"

#include "app/log/QuilloLog.h"

namespace quillo::registry
{
namespace
{
    bool reapDeadReceivers (RegistryFileLayout& file, int64_t nowMs)
    {
        bool changed = false;
        for (int index = 0; index < RegistryFileLayout::numReceiverSlots; ++index)
        {
            auto& slot = file.receivers[index];
            if (! ReceiverSlots::isActive (slot) || ReceiverSlots::isAlive (slot, nowMs))
                continue;
            // Another process may have changed the slot first; it is then theirs.
            if (! atomicCompareExchange (slot.active, (uint8_t) 1, (uint8_t) 0))
                continue;
            // The uuid is read for the log before clearReaped works on the slot.
            QuilloLog::write ("SessionRegistry cleanupDead reaped receiver slot=" + juce::String (index)
                              + " uuid=" + readText (slot.uuid));
            ReceiverSlots::clearReaped (slot);
            changed = true;
        }
        return changed;
    }

    void detachReceiversOf (RegistryFileLayout& file, const juce::String& sessionId)
    {
        for (auto& slot : file.receivers)
            if (ReceiverSlots::isActive (slot) && textEquals (slot.masterSessionId, sessionId))
                ReceiverSlots::detach (slot);
    }

    bool reapDeadMasters (RegistryFileLayout& file, const MasterSlots::AliveFlags& alive)
    {
        bool changed = false;
        for (int index = 0; index < RegistryFileLayout::numMasterSlots; ++index)
        {
            auto& slot = file.masters[index];
            if (! MasterSlots::isActive (slot) || alive[(size_t) index])
                continue;
            // Copied out before the release: clearReleased wipes the id that detachReceiversOf
            // needs below.
            const auto sessionId = readText (slot.sessionId);
            if (! atomicCompareExchange (slot.active, (uint8_t) 1, (uint8_t) 0))
                continue;
            MasterSlots::clearReleased (slot);
            changed = true;
            if (sessionId.isNotEmpty())
                detachReceiversOf (file, sessionId);
        }
        return changed;
    }

    template <size_t N>
    bool releaseOrphanedToken (RegistryFileLayout& file, char (&token)[N], const MasterSlots::AliveFlags& alive)
    {
        const auto holder = readText (token);
        // A master reaped a moment ago has a false flag, so a token it held counts as orphaned
        // here.
        if (holder.isEmpty() || MasterSlots::liveMasterHoldsToken (file, holder, alive))
            return false;
        clearText (token);
        return true;
    }

    bool detachReceiversOfGoneMasters (RegistryFileLayout& file, const MasterSlots::AliveFlags& alive)
    {
        // MasterSlots::unregister frees a slot without touching the receivers, so a receiver can
        // still name a session that left in an orderly way. This pass finds those by comparing
        // with the sessions that are live now.
        juce::StringArray liveSessions;
        for (int index = 0; index < RegistryFileLayout::numMasterSlots; ++index)
            if (alive[(size_t) index])
                liveSessions.add (readText (file.masters[index].sessionId));

        bool changed = false;
        for (auto& slot : file.receivers)
        {
            if (! ReceiverSlots::isActive (slot))
                continue;
            const auto sessionId = readText (slot.masterSessionId);
            // A receiver with no session is already detached. Counting it as a change would make
            // every run publish.
            if (sessionId.isEmpty() || liveSessions.contains (sessionId))
                continue;
            ReceiverSlots::detach (slot);
            changed = true;
        }
        return changed;
    }
} // namespace

bool DeadSlotCleanup::run (RegistryFileLayout& file, int64_t nowMs)
{
    bool changed = reapDeadReceivers (file, nowMs);

    const auto alive = MasterSlots::liveMasters (file);
    // The call stands to the left of || so that it runs even when changed is already true; with
    // the operands swapped, an earlier change would skip the step.
    changed = reapDeadMasters (file, alive) || changed;
    changed = releaseOrphanedToken (file, file.tail.midiInputOwnerToken, alive) || changed;
    changed = releaseOrphanedToken (file, file.tail.maintenanceHolderToken, alive) || changed;
    changed = detachReceiversOfGoneMasters (file, alive) || changed;

    if (changed)
        publishChange (file);
    return changed;
}
} // namespace quillo::registry
