/*
 * Decides whether a slot is held, alive or owned by a given instance, and resets it when it is
 * detached, reaped or adopted. The resets share their parts: an idle command, an empty ring, and a
 * buffer hand-over that drops any pending snapshot. None of them touches the active flag or
 * publishes the change; both are left to the caller.
 */
#include "registry/ReceiverSlots.h"

#include "registry/RegistryAtomics.h"
#include "registry/RegistryText.h"
#include "registry/SnapshotTripleBuffer.h"

#include "app/platform/ProcessInfo.h"

#include <cstddef>
#include <cstring>

namespace quillo::registry
{
bool ReceiverSlots::isActive (const ReceiverSlot& slot) noexcept
{
    return (atomicLoad (slot.active) & 1) != 0;
}

bool ReceiverSlots::isAlive (const ReceiverSlot& slot, int64_t nowMs) noexcept
{
    const auto pid = atomicLoad (slot.pid);
    // Pid 0 or a negative one would address a process group in a signal test, not a single
    // process.
    if (pid < 1)
        return false;
    const auto heartbeat = atomicLoad (slot.heartbeat);
    // Subtraction in unsigned arithmetic: a damaged heartbeat must not overflow.
    if (heartbeat > 0 && (int64_t) ((uint64_t) nowMs - (uint64_t) heartbeat) > maxHeartbeatAgeMs)
        return false;
    return platform::isProcessAlive (pid);
}

bool ReceiverSlots::holds (const ReceiverSlot& slot, const juce::String& uuid, const juce::String& ownerToken)
{
    return isActive (slot) && textEquals (slot.uuid, uuid) && textEquals (slot.ownerToken, ownerToken);
}

void ReceiverSlots::writeIdleCommand (ReceiverSlot& slot) noexcept
{
    auto& command = slot.command;
    atomicStore (command.publishedGeneration, (uint64_t) 0);
    atomicStore (command.loadedGeneration, (uint64_t) 0);
    atomicStore (command.activatedGeneration, (uint64_t) 0);
    command.commandKind = 0;
    command.launchMode = 3;
    std::memset (command.path, 0, sizeof (command.path));
    command.databaseId = -1;
    command.speed = 1.0;
    command.loop = 1;
    command.region = 0;
    command.regionStart = 0.0;
    command.regionEnd = 1.0;
    command.resumeInPlace = 0;
    command.songAligned = 0;
}

void ReceiverSlots::emptyRing (ReceiverSlot& slot) noexcept
{
    // Only the read side moves: with write at 300 and read at 290, read becomes 300 and ten
    // entries are skipped.
    atomicStore (slot.ringReadSequence, atomicLoad (slot.ringWriteSequence));
    atomicStore (slot.overflowFlag, (int32_t) 0);
    atomicStore (slot.blockCounter, (int32_t) 0);
}

void ReceiverSlots::detach (ReceiverSlot& slot) noexcept
{
    // Uuid, name, token, pid and heartbeat stay, so the Receiver still holds the slot.
    clearText (slot.masterSessionId);
    atomicExchange (slot.rowId, (int32_t) -1);
    writeIdleCommand (slot);
    SnapshotTripleBuffer::handOver (slot, SnapshotTripleBuffer::Pending::drop);
    emptyRing (slot);
}

void ReceiverSlots::clearReaped (ReceiverSlot& slot) noexcept
{
    // These three fields lie behind the active flag, where the memset below does not reach.
    atomicExchange (slot.heartbeat, (int64_t) 0);
    atomicExchange (slot.rowId, (int32_t) -1);
    atomicExchange (slot.pid, (int32_t) 0);
    // Clears the first 152 bytes, the four texts, and stops just before the active flag.
    std::memset (&slot, 0, offsetof (ReceiverSlot, active));
    writeIdleCommand (slot);
    atomicStore (slot.overflowFlag, (int32_t) 0);
    atomicStore (slot.blockCounter, (int32_t) 0);
    // The ring sequences keep their values: nobody reads this ring until the next claim.
    SnapshotTripleBuffer::handOver (slot, SnapshotTripleBuffer::Pending::drop);
}

void ReceiverSlots::adopt (ReceiverSlot& slot, const juce::String& sessionId, int row) noexcept
{
    // The command block is not reset here, unlike in detach.
    writeText (slot.masterSessionId, sessionId);
    atomicExchange (slot.rowId, (int32_t) row);
    // The new owner's producer starts at buffer 0, so the buffers start over with it.
    SnapshotTripleBuffer::handOver (slot, SnapshotTripleBuffer::Pending::drop);
    emptyRing (slot);
}
} // namespace quillo::registry
