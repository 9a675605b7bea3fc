#pragma once

#include "registry/RegistryFileLayout.h"

#include <juce_core/juce_core.h>

#include <array>

namespace quillo::registry
{
// The Doruvu slots and the two shared tokens of the tail. Message and heartbeat
// threads; everything but isMasterPidAlive runs with the registry lock held.
struct MasterSlots
{
    using AliveFlags = std::array<bool, RegistryFileLayout::numMasterSlots>;

    static bool isValidIndex (int slot) noexcept { return slot >= 0 && slot < RegistryFileLayout::numMasterSlots; }
    static bool isActive (const MasterSlot& slot) noexcept;

    // The pid answers signal 0 and, when both start times are known, the process
    // behind it is still the one that registered (pids are reused).
    static bool isMasterPidAlive (const MasterSlot& slot) noexcept;
    static AliveFlags liveMasters (const RegistryFileLayout& file) noexcept;

    static bool liveMasterHoldsToken (const RegistryFileLayout& file, const juce::String& ownerToken);
    static bool liveMasterHoldsToken (const RegistryFileLayout& file, const juce::String& ownerToken, const AliveFlags& alive);

    // Active and still holding both ids.
    static bool holds (const MasterSlot& slot, const juce::String& sessionId, const juce::String& ownerToken);

    static void touch (MasterSlot& slot, const juce::String& sessionId, const juce::String& ownerToken, int64_t nowMs);
    static void unregister (RegistryFileLayout& file, int slot, const juce::String& ownerToken);
    static int countOtherLive (const RegistryFileLayout& file, const juce::String& ownerToken);

    struct Registration
    {
        int slot = -1;          // -1: every slot is in use
        juce::String sessionId; // the session id the slot carries
    };

    // Reuses the slot that still carries the owner token, or claims a free one; a
    // session id that a live Doruvu already uses is replaced by a fresh one.
    static Registration registerMaster (RegistryFileLayout& file, const juce::String& sessionId,
                                        const juce::String& ownerToken, int pid, int64_t nowMs);

    static bool tryClaimMaintenance (RegistryFileLayout& file, const juce::String& ownerToken);
    static void releaseMaintenance (RegistryFileLayout& file, const juce::String& ownerToken);

    // Frees a slot (its active flag is cleared already) and zeroes its ids.
    static void clearReleased (MasterSlot& slot) noexcept;
};
} // namespace quillo::registry
