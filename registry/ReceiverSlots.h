#pragma once

#include "registry/RegistryFileLayout.h"

#include <juce_core/juce_core.h>

namespace quillo::registry
{
// Rules and resets of receiver slots shared by every reader and writer of the
// file. Message and heartbeat threads; the registry lock is held for everything
// but the liveness test, which reads only atomically written fields.
struct ReceiverSlots
{
    // Heartbeats this old or younger (and not positive ones) count as alive.
    static constexpr int64_t maxHeartbeatAgeMs = 10000;

    static bool isValidIndex (int slot) noexcept { return slot >= 0 && slot < RegistryFileLayout::numReceiverSlots; }
    static bool isActive (const ReceiverSlot& slot) noexcept;

    // The one liveness rule for receiver slots: pid at least 1, heartbeat not
    // positive or at most 10,000 ms old, and the process answers signal 0.
    static bool isAlive (const ReceiverSlot& slot, int64_t nowMs) noexcept;

    // Active and holding this Receiver instance's uuid and owner token.
    static bool holds (const ReceiverSlot& slot, const juce::String& uuid, const juce::String& ownerToken);

    // The local-audition command block with no command in it.
    static void writeIdleCommand (ReceiverSlot& slot) noexcept;

    // The ring starts empty, with no overflow and no streamed blocks counted.
    static void emptyRing (ReceiverSlot& slot) noexcept;

    // Keeps the slot with its Receiver but cuts it loose from its Doruvu.
    static void detach (ReceiverSlot& slot) noexcept;

    // Frees a slot whose active flag this process has just cleared.
    static void clearReaped (ReceiverSlot& slot) noexcept;

    // Binds a Receiver without a Doruvu to this session with the given row.
    static void adopt (ReceiverSlot& slot, const juce::String& sessionId, int row) noexcept;
};
} // namespace quillo::registry
