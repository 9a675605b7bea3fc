/*
 * Each poll compares the slot's published generation with the last one handled, reads the command
 * behind it and either hands a loaded clip to the player or stops the player. Only then is the
 * generation acknowledged and remembered, so a command that could not be carried out stays open
 * for later polls. A play command whose file failed is held back by the stored generation, size
 * and modification time until one of them differs.
 */
#include "receiver/LocalAuditionLoader.h"

#include "core/audition/LocalAuditionFile.h"
#include "receiver/ReceiverLocalAudition.h"
#include "registry/ReceiverAuditionCommands.h"
#include "registry/SessionRegistry.h"

#include "app/log/QuilloLog.h"

LocalAuditionLoader::LocalAuditionLoader (SessionRegistry& r, ReceiverLocalAudition& p) : registry (r), player (p) {}

void LocalAuditionLoader::forgetHandled() noexcept
{
    // Zero is what poll() takes for an empty slot, so no published command equals it.
    handled = 0;
    failedGeneration = 0;
}

bool LocalAuditionLoader::failedBefore (uint64_t generation, const juce::File& file) const
{
    return generation == failedGeneration && file.getSize() == failedSize
           && file.getLastModificationTime() == failedModified;
}

void LocalAuditionLoader::poll (int slot, const juce::String& uuid, const juce::String& ownerToken)
{
    const auto published = registry.publishedAuditionGeneration (slot);
    if (published == 0 || published == handled)
        return;

    quillo::registry::ReceiverAuditionCommand command;
    // The returned generation belongs to the command just read and is the one used from here on;
    // `published` came from a separate, earlier call.
    const auto generation = registry.readReceiverAuditionCommand (slot, uuid, ownerToken, handled, command);
    if (generation == 0)
        return;

    using Commands = quillo::registry::ReceiverAuditionCommands;
    if (command.commandKind == quillo::registry::ReceiverAuditionCommand::kindPlay)
    {
        // juce::File expects an absolute path, so a relative one is replaced by an empty File.
        const juce::File file (juce::File::isAbsolutePath (command.path) ? command.path : juce::String());
        if (failedBefore (generation, file))
            return;
        auto clip = readLocalAuditionFile (file);
        if (clip == nullptr)
        {
            // Compared before the store below, so a file that changes and fails again under the
            // same command adds no second line.
            if (generation != failedGeneration)
                QuilloLog::write ("[REC-DIAG][LOCAL-RX] loadFailed commandGen=" + juce::String (generation)
                                  + " file=" + command.path.fromLastOccurrenceOf ("/", false, false));
            failedGeneration = generation;
            failedSize = file.getSize();
            failedModified = file.getLastModificationTime();
            return;
        }
        // A mode this build does not know waits for the transport start.
        const bool knownMode = command.launchMode >= 0 && command.launchMode <= 3;
        clip->launchMode = (AuditionEngine::LaunchMode) (knownMode ? command.launchMode : 3);
        clip->resumeInPlace = command.resumeInPlace;
        clip->alignToSongPosition = command.songAligned;
        const double speed = Commands::limitedSpeed (command.speed);
        // The clip is moved away here, so its launch fields must be set before this call.
        player.load (std::move (clip), generation, speed, command.loop, command.region, command.regionStart,
                     command.regionEnd);
        QuilloLog::write ("[REC-DIAG][LOCAL-RX] loaded commandGen=" + juce::String (generation) + " dbId="
                          + juce::String (command.databaseId) + " speed=" + juce::String (speed, 3)
                          + " loop=" + (command.loop ? "1" : "0") + " region=" + (command.region ? "1" : "0"));
    }
    else if (command.commandKind == quillo::registry::ReceiverAuditionCommand::kindStop)
        player.stop (generation);
    else
        return;

    // A failed load and an unknown command kind return before this point, so neither is
    // acknowledged.
    registry.acknowledgeReceiverAuditionCommand (slot, uuid, ownerToken, generation);
    handled = generation;
}
