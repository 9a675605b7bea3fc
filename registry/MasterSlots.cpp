/*
 * Decides who owns a master slot, which masters are live and who holds the maintenance token,
 * working directly on the mapped file. A slot is live when its active bit is set and the process
 * recorded in it still runs; the heartbeat time plays no part in that. Registering, unregistering
 * and changing the maintenance token publish a change when they alter the file, while touch and
 * clearReleased leave publishing out.
 */
#include "registry/MasterSlots.h"

#include "registry/RegistryAtomics.h"
#include "registry/RegistryChanges.h"
#include "registry/RegistryText.h"

#include "app/platform/ProcessInfo.h"

#include <cstring>

namespace quillo::registry
{
namespace
{
    void stampIdentity (MasterSlot& slot, int pid, int64_t nowMs) noexcept
    {
        atomicExchange (slot.pid, (int32_t) pid);
        // For a pid below 1 no process is looked up and 0 is stored, which isMasterPidAlive reads
        // as an unknown start time.
        atomicExchange (slot.processStartTime, pid >= 1 ? platform::processStartTimeMicros (pid) : (int64_t) 0);
        atomicExchange (slot.heartbeat, (int64_t) nowMs);
    }
} // namespace

bool MasterSlots::isActive (const MasterSlot& slot) noexcept
{
    // Only the lowest bit counts: 1 and 3 read as active, 0 and 2 as free.
    return (atomicLoad (slot.active) & 1) != 0;
}

bool MasterSlots::isMasterPidAlive (const MasterSlot& slot) noexcept
{
    const auto pid = atomicLoad (slot.pid);
    if (! platform::isProcessAlive (pid))
        return false;
    const auto recorded = atomicLoad (slot.processStartTime);
    if (recorded == 0)
        return true;
    const auto current = platform::processStartTimeMicros (pid);
    // Doubt is settled in favour of alive, so a running master does not lose its slot because its
    // start time could not be read. With 1000 recorded, a current value of 1000 or 0 means alive,
    // and 2000 means the pid now belongs to another process.
    return current == 0 || current == recorded;
}

MasterSlots::AliveFlags MasterSlots::liveMasters (const RegistryFileLayout& file) noexcept
{
    AliveFlags alive {};
    for (int i = 0; i < RegistryFileLayout::numMasterSlots; ++i)
        alive[(size_t) i] = isActive (file.masters[i]) && isMasterPidAlive (file.masters[i]);
    return alive;
}

bool MasterSlots::liveMasterHoldsToken (const RegistryFileLayout& file, const juce::String& ownerToken)
{
    return liveMasterHoldsToken (file, ownerToken, liveMasters (file));
}

bool MasterSlots::liveMasterHoldsToken (const RegistryFileLayout& file, const juce::String& ownerToken, const AliveFlags& alive)
{
    // Empty means that nobody holds the token, so it must not be compared with the slots.
    if (ownerToken.isEmpty())
        return false;
    for (int i = 0; i < RegistryFileLayout::numMasterSlots; ++i)
        if (alive[(size_t) i] && textEquals (file.masters[i].ownerToken, ownerToken))
            return true;
    return false;
}

bool MasterSlots::holds (const MasterSlot& slot, const juce::String& sessionId, const juce::String& ownerToken)
{
    return isActive (slot) && textEquals (slot.sessionId, sessionId) && textEquals (slot.ownerToken, ownerToken);
}

void MasterSlots::touch (MasterSlot& slot, const juce::String& sessionId, const juce::String& ownerToken, int64_t nowMs)
{
    if (holds (slot, sessionId, ownerToken))
        atomicExchange (slot.heartbeat, (int64_t) nowMs);
}

void MasterSlots::clearReleased (MasterSlot& slot) noexcept
{
    atomicExchange (slot.heartbeat, (int64_t) 0);
    atomicExchange (slot.pid, (int32_t) 0);
    atomicExchange (slot.processStartTime, (int64_t) 0);
    clearText (slot.sessionId);
    clearText (slot.ownerToken);
}

// The index is used unchecked, so it must already satisfy isValidIndex.
void MasterSlots::unregister (RegistryFileLayout& file, int index, const juce::String& ownerToken)
{
    auto& slot = file.masters[index];
    if (ownerToken.isNotEmpty() && ! textEquals (slot.ownerToken, ownerToken))
        return;
    // The exchange returns the old flag. If it was 0, someone else has freed the slot already, and
    // neither the clearing nor the publication is repeated.
    if (atomicExchange (slot.active, (uint8_t) 0) == 0)
        return;
    clearReleased (slot);
    publishChange (file);
}

int MasterSlots::countOtherLive (const RegistryFileLayout& file, const juce::String& ownerToken)
{
    const auto alive = liveMasters (file);
    int count = 0;
    // The conditional covers the whole expression: a live slot with a different owner token adds
    // 1, every other slot 0.
    for (int i = 0; i < RegistryFileLayout::numMasterSlots; ++i)
        count += alive[(size_t) i] && readText (file.masters[i].ownerToken) != ownerToken ? 1 : 0;
    return count;
}

MasterSlots::Registration MasterSlots::registerMaster (RegistryFileLayout& file, const juce::String& sessionIdCopy,
                                                       const juce::String& ownerToken, int pid, int64_t nowMs)
{
    auto sessionId = sessionIdCopy.isNotEmpty() ? sessionIdCopy : freshIdentifier();

    // A repeated call with the same owner token ends in this loop: the slot keeps its index and
    // gets a new session id and stamp, so the owner does not take up a second slot.
    for (int i = 0; i < RegistryFileLayout::numMasterSlots; ++i)
    {
        auto& slot = file.masters[i];
        if (! isActive (slot) || ! textEquals (slot.ownerToken, ownerToken))
            continue;
        writeText (slot.sessionId, sessionId);
        stampIdentity (slot, pid, nowMs);
        publishChange (file);
        return { i, sessionId };
    }

    // Only an id passed in can be in use already; a fresh one needs no check. Slots of dead
    // processes are ignored, so a session can be taken up again before the cleanup has removed its
    // old slot.
    if (sessionIdCopy.isNotEmpty())
    {
        for (const auto& slot : file.masters)
        {
            // Another live instance restored from the same saved state already uses it.
            if (isActive (slot) && isMasterPidAlive (slot) && textEquals (slot.sessionId, sessionId))
            {
                sessionId = freshIdentifier();
                break;
            }
        }
    }

    const int claimed = claimFirstFreeSlot (file.masters);
    if (claimed < 0)
        return {};
    // Ids and identity are filled in from here on, but not the active flag, which is left to the
    // claim above.
    auto& slot = file.masters[claimed];
    writeText (slot.sessionId, sessionId);
    writeText (slot.ownerToken, ownerToken);
    stampIdentity (slot, pid, nowMs);
    publishChange (file);
    return { claimed, sessionId };
}

bool MasterSlots::tryClaimMaintenance (RegistryFileLayout& file, const juce::String& ownerToken)
{
    auto& holder = file.tail.maintenanceHolderToken;
    const auto current = readText (holder);
    if (current == ownerToken)
        return true;
    // A token left by a dead master does not block: while A lives, B gets false; once A's process
    // is gone, B overwrites the token without waiting for a cleanup run.
    if (current.isNotEmpty() && liveMasterHoldsToken (file, current))
        return false;
    writeText (holder, ownerToken);
    publishChange (file);
    return true;
}

void MasterSlots::releaseMaintenance (RegistryFileLayout& file, const juce::String& ownerToken)
{
    auto& holder = file.tail.maintenanceHolderToken;
    // A late release by a former holder must not clear the token of the master that took over.
    if (readText (holder) != ownerToken)
        return;
    clearText (holder);
    publishChange (file);
}
} // namespace quillo::registry
