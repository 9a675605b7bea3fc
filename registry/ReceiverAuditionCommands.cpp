/*
 * Passes an audition command between two processes through a block in the receiver slot, with
 * three generation numbers as the handshake. publishIfMatches fills the block and sets the
 * published number, the Receiver copies it with readIfHeld and confirms with acknowledgeIfHeld,
 * and activateIfMatches then sets the activated number. The publishing side identifies the slot by
 * uuid, session and stream generation, the receiving side by uuid and owner token. Generation 0
 * stands for no command.
 */
#include "registry/ReceiverAuditionCommands.h"

#include "registry/ReceiverSlots.h"
#include "registry/RegistryAtomics.h"
#include "registry/RegistryText.h"

#include <algorithm>
#include <cmath>

namespace quillo::registry
{
namespace
{
    bool matches (const ReceiverSlot& slot, uint32_t streamGeneration, const juce::String& receiverUuid,
                  const juce::String& sessionId)
    {
        return ReceiverSlots::isActive (slot) && atomicLoad (slot.streamGeneration) == streamGeneration
               && textEquals (slot.uuid, receiverUuid) && textEquals (slot.masterSessionId, sessionId);
    }

    // NaN counts as the low end: a region or speed that is no number plays from the start, slowest.
    double limited (double value, double low, double high) noexcept
    {
        // NaN needs its own test because comparisons with it are false and std::clamp would return
        // it unchanged. For a speed, 7 becomes 4, 0.1 becomes 0.25 and NaN becomes 0.25.
        return std::isnan (value) ? low : std::clamp (value, low, high);
    }
} // namespace

uint64_t ReceiverAuditionCommands::publishIfMatches (ReceiverSlot& slot, uint32_t streamGeneration,
                                                     const juce::String& receiverUuid, const juce::String& sessionId,
                                                     uint64_t commandGeneration, const ReceiverAuditionCommand& command)
{
    if (commandGeneration == 0 || ! matches (slot, streamGeneration, receiverUuid, sessionId))
        return 0;

    auto& block = slot.command;
    block.commandKind = command.commandKind;
    block.launchMode = command.launchMode;
    writeText (block.path, command.path);
    block.databaseId = command.databaseId;
    block.speed = limitedSpeed (command.speed);
    block.loop = command.loop ? 1 : 0;
    block.region = command.region ? 1 : 0;
    block.regionStart = limited (command.regionStart, 0.0, 1.0);
    block.regionEnd = limited (command.regionEnd, 0.0, 1.0);
    block.resumeInPlace = command.resumeInPlace ? 1 : 0;
    block.songAligned = command.songAligned ? 1 : 0;

    // A Receiver that sees the new published generation finds the whole command.
    atomicStore (block.loadedGeneration, (uint64_t) 0);
    // If command 7 was loaded and activated, both marks drop to 0 before 8 is published, so 8 does
    // not appear beside marks left by 7.
    atomicStore (block.activatedGeneration, (uint64_t) 0);
    atomicStore (block.publishedGeneration, commandGeneration);
    return commandGeneration;
}

bool ReceiverAuditionCommands::activateIfMatches (ReceiverSlot& slot, uint32_t streamGeneration,
                                                  const juce::String& receiverUuid, const juce::String& sessionId,
                                                  uint64_t commandGeneration)
{
    auto& block = slot.command;
    // Published and loaded must both equal this generation. With 8 published and loaded still 0,
    // the call returns false and can be repeated once the Receiver has acknowledged.
    if (commandGeneration == 0 || ! matches (slot, streamGeneration, receiverUuid, sessionId)
        || atomicLoad (block.publishedGeneration) != commandGeneration
        || atomicLoad (block.loadedGeneration) != commandGeneration)
        return false;
    atomicStore (block.activatedGeneration, commandGeneration);
    return true;
}

double ReceiverAuditionCommands::limitedSpeed (double speed) noexcept
{
    return limited (speed, minSpeed, maxSpeed);
}

uint64_t ReceiverAuditionCommands::readIfHeld (const ReceiverSlot& slot, const juce::String& receiverUuid,
                                               const juce::String& ownerToken, uint64_t handled,
                                               ReceiverAuditionCommand& command)
{
    const auto& block = slot.command;
    const auto generation = atomicLoad (block.publishedGeneration);
    // The test is for a different generation, not a higher one, so a number lower than handled is
    // also taken as a new command.
    if (generation == 0 || generation == handled || ! ReceiverSlots::holds (slot, receiverUuid, ownerToken))
        return 0;

    command.commandKind = block.commandKind;
    command.launchMode = block.launchMode;
    command.path = readText (block.path);
    command.databaseId = block.databaseId;
    // Handed over as stored; applying limitedSpeed is left to the caller.
    command.speed = block.speed;
    command.loop = block.loop != 0;
    command.region = block.region == 1;
    command.regionStart = block.regionStart;
    command.regionEnd = block.regionEnd;
    command.resumeInPlace = block.resumeInPlace != 0;
    command.songAligned = block.songAligned != 0;
    return generation;
}

bool ReceiverAuditionCommands::acknowledgeIfHeld (ReceiverSlot& slot, const juce::String& receiverUuid,
                                                  const juce::String& ownerToken, uint64_t commandGeneration)
{
    auto& block = slot.command;
    // An acknowledgement of 7 that arrives after 8 was published is refused. Loaded then stays 0,
    // and 8 cannot be activated before the Receiver has loaded it.
    if (! ReceiverSlots::holds (slot, receiverUuid, ownerToken)
        || atomicLoad (block.publishedGeneration) != commandGeneration)
        return false;
    atomicStore (block.loadedGeneration, commandGeneration);
    return true;
}
} // namespace quillo::registry
