#pragma once

#include "registry/ReceiverAuditionCommand.h"
#include "registry/ReceiverSlot.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace quillo::registry
{
// The Doruvu's side of a receiver slot's local-audition handshake: publish a
// command (loaded and activated drop to 0, the published generation is written
// last) and activate it once the Receiver has loaded it. Both refuse a slot that
// is no longer the Receiver's, the session's and the stream generation's they were
// aimed at. Message thread, registry lock held.
struct ReceiverAuditionCommands
{
    static constexpr double minSpeed = 0.25;
    static constexpr double maxSpeed = 4.0;

    // The generation written, or 0 when refused (also for generation 0).
    static uint64_t publishIfMatches (ReceiverSlot& slot, uint32_t streamGeneration, const juce::String& receiverUuid,
                                      const juce::String& sessionId, uint64_t commandGeneration,
                                      const ReceiverAuditionCommand& command);

    // True when the slot matches and has published and loaded this generation.
    static bool activateIfMatches (ReceiverSlot& slot, uint32_t streamGeneration, const juce::String& receiverUuid,
                                   const juce::String& sessionId, uint64_t commandGeneration);

    // The speed a clip plays at: 0.25-4, the low end for NaN. Both sides apply it,
    // since a Receiver cannot trust what another process left in the file.
    static double limitedSpeed (double speed) noexcept;

    // The Receiver's side: copies a published command other than `handled` from
    // the slot it holds (uuid and owner token). Its generation, or 0 for none.
    static uint64_t readIfHeld (const ReceiverSlot& slot, const juce::String& receiverUuid,
                                const juce::String& ownerToken, uint64_t handled, ReceiverAuditionCommand& command);
    // Writes the loaded generation when the slot is still held and still publishes it.
    static bool acknowledgeIfHeld (ReceiverSlot& slot, const juce::String& receiverUuid,
                                   const juce::String& ownerToken, uint64_t commandGeneration);
};
} // namespace quillo::registry
