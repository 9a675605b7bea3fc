#pragma once

#include "registry/RegistryFileLayout.h"

#include <juce_core/juce_core.h>

namespace quillo::registry
{
// A Receiver's claim of a slot, first or again after it lost its slot: it finds
// the slot that carries its uuid, keeps it, takes it over from a dead holder, or
// claims a free one. Registry lock held; the Receiver's preparing or heartbeat thread.
struct ReceiverSlotClaim
{
    struct Result
    {
        int slot = -1;                 // -1: every slot in use
        uint32_t streamGeneration = 0; // the slot's generation after the claim
        juce::String uuid;             // the uuid written into the slot (a fresh one when the wanted one is taken)
    };

    // `uuid` may be empty (a fresh one is made). Names are cut to 31 bytes, ids to 39.
    static Result claim (RegistryFileLayout& file, const juce::String& uuid, const juce::String& ownerToken,
                         const juce::String& displayName, int pid, int64_t nowMs);
};
} // namespace quillo::registry
