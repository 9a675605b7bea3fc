/*
 * Aims the browser audition at one receiver slot and drives a clip that the Receiver plays by
 * itself. Staging writes the clip to a file and publishes a play command under a fresh generation,
 * and followTick activates that command once the slot reports it as loaded. Stopping publishes a
 * default command under a newer generation and may leave a pending stop, which a later followTick
 * settles. The slot and its stream generation travel to the audio thread as one atomic word, while
 * the record of the staged command belongs to the message thread.
 */
#include "master/routing/AuditionReceiverLink.h"

#include "app/log/QuilloLog.h"
#include "app/platform/FileSystem.h"
#include "core/audition/LocalAuditionFile.h"
#include "registry/SessionRegistry.h"
#include "registry/audio/MidiStreamProducer.h"

#include <algorithm>

namespace quillo::master
{
using quillo::registry::MidiStreamProducer;

// The generation in the name gives each command its own file, so writing a new clip leaves the
// file of the previous command intact. Generation 255 gives "audition-follow-ff.qlac".
juce::File localAuditionFileFor (const juce::File& runtimeFolder, uint64_t generation)
{
    return runtimeFolder.getChildFile ("audition-follow-" + juce::String::toHexString ((juce::int64) generation) + ".qlac");
}

AuditionReceiverLink::AuditionReceiverLink (Owner o) : owner (std::move (o)) {}

bool AuditionReceiverLink::stageReceiverLocalAudition (const AuditionClip& clip, bool keepEngaged,
                                                       const StagingSettings& settings, const juce::File& runtimeFolder)
{
    if (owner.registry == nullptr || ! owner.registry->isMapped())
        return false;
    SlotTarget target;
    juce::String uuid;
    juce::String session;
    {
        // Target, uuid and session are copied under one lock so that they describe the same
        // binding. The lock is released before the disk write, so nobody waits on the file for it.
        const juce::ScopedLock held (owner.lock);
        target = auditionStreamTargetNow();
        uuid = auditionReceiverUuid;
        session = owner.sessionId();
    }
    // Nothing has been written or changed yet, so an audition staged earlier carries on untouched.
    if (target.slot < 0 || uuid.isEmpty() || session.isEmpty())
        return false;

    const auto generation = nextCommandGeneration();
    const auto file = localAuditionFileFor (runtimeFolder, generation);
    const auto bytes = localAuditionFileBytes (clip);
    // The file has to be complete before the command is published, because the command carries
    // only its path. A failure here has used up a generation, which is harmless since only their
    // rising order counts.
    if (! quillo::platform::createFolderTree (runtimeFolder)
        || ! quillo::platform::replaceWithBytes (file, bytes.getData(), bytes.getSize()))
    {
        QuilloLog::write ("[REC-DIAG][LOCAL-TX] writeFailed file=" + file.getFileName());
        return false;
    }

    quillo::registry::ReceiverAuditionCommand command;
    command.commandKind = quillo::registry::ReceiverAuditionCommand::kindPlay;
    command.launchMode = (int32_t) clip.launchMode;
    command.path = file.getFullPathName();
    command.databaseId = clip.dbId;
    command.speed = settings.speed;
    command.loop = settings.loop;
    command.region = settings.region;
    command.regionStart = settings.regionStart;
    command.regionEnd = settings.regionEnd;
    command.resumeInPlace = clip.resumeInPlace;
    command.songAligned = clip.alignToSongPosition;

    // The target, uuid and session copied above go along so that the command is tied to the
    // Receiver it was meant for, even if the slot changed hands during the write. A result of zero
    // counts as not published.
    const bool published = owner.registry->publishReceiverAuditionCommandIfMatches (target.slot, target.streamGeneration,
                                                                                    uuid, session, generation, command)
                           != 0;
    if (! published)
    {
        file.deleteFile();
        QuilloLog::write ("[REC-DIAG][LOCAL-TX] publishFailed commandGen=" + juce::String ((juce::uint64) generation)
                          + " slot=" + juce::String (target.slot));
        return false;
    }

    // Both values are read before recordStagedAudition overwrites the file and resets the
    // activated flag to false.
    const auto previous = localAuditionCommandFile;
    const bool wasActivated = localAuditionActivated;
    recordStagedAudition (generation, target, uuid, session, file, (int) clip.launchMode);
    // A hand-over to the next clip keeps the Receiver engaged as it was.
    localAuditionActivated = keepEngaged && wasActivated;
    // The old file goes only after the new command is out. The comparison keeps the new file from
    // being deleted when both paths are the same apart from letter case.
    if (previous != juce::File() && ! previous.getFullPathName().equalsIgnoreCase (file.getFullPathName()))
        previous.deleteFile();
    // With a stop still pending, followTick would return from its stop branch without activating
    // this command, and settling that stop would clear localAuditionActive under the new clip.
    clearPendingStop();
    QuilloLog::write ("[REC-DIAG][LOCAL-TX] staged commandGen=" + juce::String ((juce::uint64) generation) + " slot="
                      + juce::String (target.slot) + " epoch=" + juce::String (target.streamGeneration)
                      + " dbId=" + juce::String (clip.dbId) + " keepEngaged=" + (keepEngaged ? "1" : "0")
                      + " events=" + juce::String ((int) clip.events.size()));
    return true;
}

void AuditionReceiverLink::setAuditionStreamTarget (const SlotTarget& target) noexcept
{
    // Slot and generation go out in a single store, so the audio thread cannot pair the slot of
    // one target with the generation of another.
    owner.auditionStreamTarget.store (MidiStreamProducer::makeTargetWord (target.slot, target.streamGeneration));
}

void AuditionReceiverLink::clearAuditionStreamTarget() noexcept
{
    owner.auditionStreamTarget.store (MidiStreamProducer::noTarget);
}

SlotTarget AuditionReceiverLink::auditionStreamTargetNow() const noexcept
{
    const auto word = owner.auditionStreamTarget.load();
    if (word == MidiStreamProducer::noTarget)
        return {};
    // The low 32 bits hold the slot and the high 32 bits the stream generation: 0x0000000500000003
    // reads as slot 3, generation 5. The "none" word has to be sorted out first, or it would be
    // split into a false target.
    return { (int) (uint32_t) (word & 0xffffffffu), (uint32_t) (word >> 32) };
}

void AuditionReceiverLink::resolveAuditionReceiverLocked (const juce::String& uuid)
{
    // The uuid is kept even when no live slot is found, so that the adoption poll can try it again
    // later. Clearing the target first means that each early return below leaves no stale slot
    // behind.
    auditionReceiverUuid = uuid;
    clearAuditionStreamTarget();
    if (uuid.isEmpty())
    {
        auditionReceiverName = {};
        return;
    }
    if (owner.registry == nullptr || ! owner.registry->isMapped())
        return;

    SessionRegistry::StreamTarget found;
    if (owner.registry->resolveMidiStreamTarget (owner.sessionId(), uuid, found))
    {
        auditionReceiverName = found.displayName.trim();
        auditionReceiverMissing = false;
        setAuditionStreamTarget ({ found.slotIndex, found.streamGeneration });
    }
    else
    {
        // The name stays as it was, because the poll uses it to find the same Receiver under a new
        // uuid.
        auditionReceiverMissing = true;
    }
}

namespace
{
// A null or unmapped registry simply counts as "not live". Callers use `found` only after a true
// result.
bool findLiveReceiver (const SessionRegistry* registry, const juce::String& sessionId, const juce::String& uuid,
                       SessionRegistry::StreamTarget& found)
{
    return registry != nullptr && registry->isMapped() && registry->resolveMidiStreamTarget (sessionId, uuid, found);
}
} // namespace

bool AuditionReceiverLink::isLiveReceiverLocked (const juce::String& uuid) const
{
    SessionRegistry::StreamTarget found;
    return findLiveReceiver (owner.registry.get(), owner.sessionId(), uuid, found);
}

bool AuditionReceiverLink::bindLiveAuditionReceiverLocked (const juce::String& uuid)
{
    SessionRegistry::StreamTarget found;
    // The lookup comes before any assignment, unlike in resolveAuditionReceiverLocked, so a failed
    // bind leaves the earlier Receiver and its target in force.
    if (! findLiveReceiver (owner.registry.get(), owner.sessionId(), uuid, found))
        return false;
    auditionReceiverUuid = uuid;
    auditionReceiverName = found.displayName.trim();
    auditionReceiverMissing = false;
    setAuditionStreamTarget ({ found.slotIndex, found.streamGeneration });
    return true;
}

uint64_t AuditionReceiverLink::nextCommandGeneration()
{
    const auto ticks = (uint64_t) (owner.highResolutionTicks != nullptr ? owner.highResolutionTicks()
                                                                        : juce::Time::getHighResolutionTicks());
    // With a last generation of 1000, a tick count of 900 gives 1001 and one of 5000 gives 5000.
    // The result is never 0, which the fields here use for "no command".
    lastIssuedGeneration = std::max ({ lastIssuedGeneration + 1, ticks, (uint64_t) 1 });
    return lastIssuedGeneration;
}

void AuditionReceiverLink::recordStagedAudition (uint64_t commandGeneration, SlotTarget target, const juce::String& receiverUuid,
                                                 const juce::String& sessionId, const juce::File& commandFile, int launchMode)
{
    localAuditionCommandGen = commandGeneration;
    localAuditionTarget = target;
    localAuditionReceiverUuid = receiverUuid;
    localAuditionSessionId = sessionId;
    localAuditionCommandFile = commandFile;
    localAuditionLaunchMode = launchMode;
    // A published command is active at once but not yet activated; that second flag is set by
    // followTick when the registry accepts the activation.
    localAuditionActivated = false;
    localAuditionActive = true;
}

void AuditionReceiverLink::clearPendingStop()
{
    pendingStopCommandGen = 0;
    pendingStopTarget = {};
}

void AuditionReceiverLink::stopReceiverLocalAudition()
{
    localAuditionActivated = false;
    // Nothing is staged, so no second stop is published. If an earlier stop is still unanswered,
    // the active flag stays set until followTick settles it.
    if (localAuditionCommandGen == 0)
    {
        if (pendingStopCommandGen == 0)
            localAuditionActive = false;
        return;
    }

    // From the one counter the staging uses too: a stop never repeats a play's generation.
    const auto generation = nextCommandGeneration();
    // Launch mode 3 with the host transport at rest needs no wait for an acknowledgement. A
    // missing hostPlaying callback counts as not playing.
    const bool silentArm = localAuditionLaunchMode == 3 && ! (owner.hostPlaying != nullptr && owner.hostPlaying());

    bool published = false;
    if (owner.registry != nullptr)
        published = owner.registry->publishReceiverAuditionCommandIfMatches (localAuditionTarget.slot,
                                                                             localAuditionTarget.streamGeneration,
                                                                             localAuditionReceiverUuid, localAuditionSessionId,
                                                                             generation, SessionRegistry::ReceiverAuditionCommand {})
                    != 0;
    QuilloLog::write ("[REC-DIAG][LOCAL-TX] stop commandGen=" + juce::String ((juce::uint64) generation)
                      + " published=" + (published ? "1" : "0") + " silentArm=" + (silentArm ? "1" : "0"));

    if (localAuditionCommandFile != juce::File())
        localAuditionCommandFile.deleteFile();
    // The target is saved before the reset below, since the pending stop still has to know which
    // slot should answer.
    const auto oldTarget = localAuditionTarget;
    localAuditionCommandFile = juce::File();
    localAuditionCommandGen = 0;
    localAuditionTarget = {};
    localAuditionReceiverUuid = {};
    localAuditionSessionId = {};
    localAuditionLaunchMode = 3;

    // localAuditionActive stays true here until the Receiver has taken the stop. An unpublished
    // stop can never be acknowledged, so that case falls through and clears the flag at once.
    if (published && ! silentArm)
    {
        pendingStopCommandGen = generation;
        pendingStopTarget = oldTarget;
        return;
    }
    localAuditionActive = false;
    clearPendingStop();
}

void AuditionReceiverLink::followTick (bool activationAllowed)
{
    auto* registry = owner.registry.get();
    if (registry == nullptr)
        return;
    // A tick settles an outstanding stop or activates a staged command, never both:
    // staging a command drops any outstanding stop, so the two never wait together.
    if (pendingStopCommandGen != 0)
    {
        // The Receiver has answered once its slot reports exactly the generation of the stop as
        // loaded. If the stream target changes instead, for example from slot 3 generation 5 to
        // slot 3 generation 6, the wait ends without an answer.
        const bool acknowledged = registry->loadedAuditionGeneration (pendingStopTarget.slot) == pendingStopCommandGen;
        const bool targetGone = ! (auditionStreamTargetNow() == pendingStopTarget);
        if (acknowledged || targetGone)
        {
            QuilloLog::write ("[REC-DIAG][LOCAL-TX] engaged-cleared stopGen=" + juce::String ((juce::int64) pendingStopCommandGen)
                              + " acked=" + (acknowledged ? "1" : "0") + " targetGone=" + (targetGone ? "1" : "0"));
            clearPendingStop();
            localAuditionActive = false;
        }
        return;
    }

    const auto staged = localAuditionCommandGen;
    if (staged == 0 || ! activationAllowed)
        return;
    const int slot = localAuditionTarget.slot;
    // An already activated command needs nothing more, and one that is not loaded yet is looked at
    // again on the next tick.
    if (registry->activatedAuditionGeneration (slot) == staged || registry->loadedAuditionGeneration (slot) != staged)
        return;
    // A refusal changes no state here, so the command stays staged and a later tick tries again.
    if (registry->activateReceiverAuditionCommandIfMatches (slot, localAuditionTarget.streamGeneration,
                                                            localAuditionReceiverUuid, localAuditionSessionId, staged))
    {
        localAuditionActivated = true;
        QuilloLog::write ("[REC-DIAG][LOCAL-TX] activated commandGen=" + juce::String ((juce::int64) staged) + " slot="
                          + juce::String (slot) + " playing=" + (owner.hostPlaying != nullptr && owner.hostPlaying() ? "1" : "0"));
    }
    else
    {
        QuilloLog::write ("[REC-DIAG][LOCAL-TX] activateFailed commandGen=" + juce::String ((juce::int64) staged));
    }
}
} // namespace quillo::master
