/*
 * Turns registry operations into short critical sections on the mapped file. Control usually runs
 * from an index check through underLock, which tests the mapping and enters the lock, into a
 * lambda on the shared layout, where helpers such as MasterSlots and ReceiverSlots apply the
 * rules. A slot index alone proves nothing, because another process may have taken the slot since,
 * so ids are compared inside the same lock hold that covers the write. Counters and a few slot
 * fields are instead read atomically without the lock, and such values may be out of date at once.
 */
#include "registry/SessionRegistry.h"

#include "registry/DeadSlotCleanup.h"
#include "registry/MidiStreamTargets.h"
#include "registry/ReceiverAuditionCommands.h"
#include "registry/ReceiverSlots.h"
#include "registry/RegistryAtomics.h"
#include "registry/RegistryChanges.h"
#include "registry/SnapshotTripleBuffer.h"

#include "app/paths/PathProvider.h"
#include "app/platform/ProcessInfo.h"
#include "app/platform/WallClock.h"

using namespace quillo::registry;
using quillo::platform::wallClockMillis;

SessionRegistry::SessionRegistry() : SessionRegistry (standardFile(), {}) {}

// registryFile is copied into file and not moved, because the lock, built next, may still derive
// its name from it.
SessionRegistry::SessionRegistry (juce::File registryFile, juce::String lockName, int lockTimeoutMs)
    : file (registryFile),
      lock (lockName.isNotEmpty() ? lockName : RegistryLock::standardName (registryFile), lockTimeoutMs),
      publishScratch (std::make_unique<CellSnapshot>())
{
    emptyCellSnapshot(); // built here, never first on an audio thread
    // If the lock times out, construction still succeeds and the handle stays unmapped until
    // reopenIfUnmapped gets through.
    ScopedRegistryLock guard (*this);
    if (guard.isEntered())
        file.initializeSharedMemory();
}

SessionRegistry::~SessionRegistry() = default;

bool SessionRegistry::reopenIfUnmapped()
{
    // A shortcut taken without the lock. Two threads may both get past it; the second to enter
    // finds the file mapped, and the opening then does nothing.
    if (isMapped())
        return true;
    ScopedRegistryLock guard (*this);
    if (guard.isEntered())
        file.initializeSharedMemory();
    // Asks the mapping and not the guard: another thread may have mapped the file even though this
    // one's wait timed out.
    return isMapped();
}

juce::File SessionRegistry::standardFile()
{
    return PathProvider::defaultDataFolder().getChildFile ("registry.dat");
}

//==============================================================================
void SessionRegistry::touchMaster (int slot, const juce::String& sessionId, const juce::String& ownerToken)
{
    // The clock is read inside the lambda, after the wait for the lock. Read before it, a wait of
    // 1500 ms would make the heartbeat 1500 ms too old.
    if (MasterSlots::isValidIndex (slot))
        underLock ([&] (FileLayout& f) { MasterSlots::touch (f.masters[slot], sessionId, ownerToken, wallClockMillis()); });
}

void SessionRegistry::unregisterMaster (int slot, const juce::String& ownerToken)
{
    if (MasterSlots::isValidIndex (slot))
        underLock ([&] (FileLayout& f) { MasterSlots::unregister (f, slot, ownerToken); });
}

bool SessionRegistry::isMasterPidAlive (const MasterSlot& slot) const
{
    return MasterSlots::isMasterPidAlive (slot);
}

bool SessionRegistry::liveMasterHoldsToken (const juce::String& ownerToken) const
{
    // Bypasses underLock and so tests the mapping itself. This lets claimMidiInput call it from
    // inside its own guard.
    return isMapped() && MasterSlots::liveMasterHoldsToken (*layout(), ownerToken);
}

bool SessionRegistry::liveMasterHoldsToken (const juce::String& ownerToken, const MasterAliveFlags& alive) const
{
    return isMapped() && MasterSlots::liveMasterHoldsToken (*layout(), ownerToken, alive);
}

int SessionRegistry::countOtherLiveMasters (const juce::String& ownerToken) const
{
    // The two fallbacks differ: 0 without a mapping, -1 when the lock was not entered. A caller
    // that acts on being the last Master must rule out -1 first.
    return underLock (0, -1, [&] (FileLayout& f) { return MasterSlots::countOtherLive (f, ownerToken); });
}

bool SessionRegistry::tryClaimMaintenance (const juce::String& ownerToken)
{
    // The empty token is refused before the lock is tried, so it costs no wait.
    return ownerToken.isNotEmpty()
           && underLock (false, [&] (FileLayout& f) { return MasterSlots::tryClaimMaintenance (f, ownerToken); });
}

void SessionRegistry::releaseMaintenance (const juce::String& ownerToken)
{
    if (ownerToken.isNotEmpty())
        underLock ([&] (FileLayout& f) { MasterSlots::releaseMaintenance (f, ownerToken); });
}

bool SessionRegistry::ownsMidiInput (const juce::String& ownerToken) const
{
    // A cleared field reads back as empty text, so an empty token would match it and seem to own a
    // controller that nobody holds.
    if (! isMapped() || ownerToken.isEmpty())
        return false;
    ScopedRegistryLock guard (*this);
    // The guard is opened directly here because underLock does not log its outcome. Success is
    // reported as well, since that is what ends a run of time-outs.
    ScopedRegistryLock::logOutcome (guard.isEntered());
    return guard.isEntered() && readStr (layout()->tail.midiInputOwnerToken) == ownerToken;
}

void SessionRegistry::releaseMidiInput (const juce::String& ownerToken)
{
    if (! isMapped() || ownerToken.isEmpty())
        return;
    ScopedRegistryLock guard (*this);
    ScopedRegistryLock::logOutcome (guard.isEntered());
    // Compared in the same lock hold that clears the field: if another Master has taken the
    // controller since, its token stays and no change is published.
    if (! guard.isEntered() || readStr (layout()->tail.midiInputOwnerToken) != ownerToken)
        return;
    quillo::registry::clearText (layout()->tail.midiInputOwnerToken);
    // Follows the write, so a process that reacts to the change finds the field already cleared.
    quillo::registry::publishChange (*layout());
}

bool SessionRegistry::claimMidiInput (const juce::String& ownerToken)
{
    if (! isMapped() || ownerToken.isEmpty())
        return false;
    ScopedRegistryLock guard (*this);
    ScopedRegistryLock::logOutcome (guard.isEntered());
    if (! guard.isEntered())
        return false;
    auto& field = layout()->tail.midiInputOwnerToken;
    const auto current = readStr (field);
    // A repeated claim succeeds without a write or a published change, so it does not look like
    // news to other processes.
    if (current == ownerToken)
        return true;
    // An empty field is free, and a token that no live Master holds is simply overwritten. If the
    // field holds A and B claims it, B is refused only while a live Master holds A.
    if (current.isNotEmpty() && liveMasterHoldsToken (current))
        return false;
    quillo::registry::writeText (field, ownerToken);
    quillo::registry::publishChange (*layout());
    return true;
}

SessionRegistry::SlotCheck SessionRegistry::checkMasterSlot (int slot, const juce::String& sessionId,
                                                             const juce::String& ownerToken) const
{
    if (! MasterSlots::isValidIndex (slot))
        return SlotCheck::notOurs;
    // A missing mapping counts as notOurs, but a busy lock has its own answer, so a caller need
    // not take a time-out for the loss of its slot.
    return underLock (SlotCheck::notOurs, SlotCheck::lockTimedOut, [&] (FileLayout& f) {
        return MasterSlots::holds (f.masters[slot], sessionId, ownerToken) ? SlotCheck::ours : SlotCheck::notOurs;
    });
}

SessionRegistry::MasterRegistration SessionRegistry::registerMaster (const juce::String& sessionId,
                                                                     const juce::String& ownerToken)
{
    // Choosing and filling a slot happen in one lock hold, so two processes that register at once
    // cannot take the same free slot. A missing mapping and a time-out both give the default
    // registration.
    return underLock (MasterRegistration {}, [&] (FileLayout& f) {
        return MasterSlots::registerMaster (f, sessionId, ownerToken, quillo::platform::currentProcessId(), wallClockMillis());
    });
}

//==============================================================================
bool SessionRegistry::publishSnapshot (int slot, SnapshotProducerCursor& cursor, const CellSnapshot& snapshot)
{
    // The caller's lock also guards publishScratch: two publications at once on this handle would
    // overwrite each other's copy there.
    if (! isMapped() || ! ReceiverSlots::isValidIndex (slot))
        return false;
    return SnapshotTripleBuffer::publish (layout()->receivers[slot], cursor, snapshot, *publishScratch);
}

bool SessionRegistry::publishSnapshotIfMatches (int slot, const juce::String& receiverUuid, const juce::String& sessionId,
                                                int row, SnapshotProducerCursor& cursor, const CellSnapshot& snapshot)
{
    if (! ReceiverSlots::isValidIndex (slot))
        return false;
    return underLock (false, [&] (FileLayout& f) {
        auto& target = f.receivers[slot];
        // All four must still match. If the Receiver has moved from row 3 to row 4, a snapshot
        // made for row 3 is refused and does not show up in the wrong row.
        if (! ReceiverSlots::isActive (target) || ! textEquals (target.uuid, receiverUuid)
            || ! textEquals (target.masterSessionId, sessionId) || atomicLoad (target.rowId) != row)
            return false;
        // Checked here, under the lock: the slot may have changed hands since the caller looked.
        cursor.align (atomicLoad (target.streamGeneration));
        return SnapshotTripleBuffer::publish (target, cursor, snapshot, *publishScratch);
    });
}

uint32_t SessionRegistry::streamGeneration (int slot) const noexcept
{
    if (! isMapped() || ! ReceiverSlots::isValidIndex (slot))
        return 0;
    // May change right after the load, so treat it as a value to hand back: the audition calls
    // take it and have it compared again under the lock.
    return atomicLoad (layout()->receivers[slot].streamGeneration);
}

//==============================================================================
bool SessionRegistry::resolveMidiStreamTarget (const juce::String& sessionId, const juce::String& receiverUuid,
                                               StreamTarget& target) const
{
    // Reset first, so an empty id, a missing mapping or a time-out leaves an empty target and not
    // the one from the caller's last call.
    target = {};
    // An unbound Receiver's session field reads as empty, so an empty session id must not get as
    // far as a comparison.
    if (sessionId.isEmpty() || receiverUuid.isEmpty())
        return false;
    return underLock (false, [&] (FileLayout& f) {
        return MidiStreamTargets::resolve (f, sessionId, receiverUuid, wallClockMillis(), target);
    });
}

//==============================================================================
uint64_t SessionRegistry::publishReceiverAuditionCommandIfMatches (int slot, uint32_t streamGeneration,
                                                                   const juce::String& receiverUuid,
                                                                   const juce::String& sessionId, uint64_t commandGeneration,
                                                                   const ReceiverAuditionCommand& command)
{
    // 0 is the answer for a refusal, so it cannot also be the generation of a command.
    if (commandGeneration == 0 || ! ReceiverSlots::isValidIndex (slot))
        return 0;
    return underLock ((uint64_t) 0, [&] (FileLayout& f) {
        return ReceiverAuditionCommands::publishIfMatches (f.receivers[slot], streamGeneration, receiverUuid, sessionId,
                                                           commandGeneration, command);
    });
}

// The last step of a handshake: one side publishes, the Receiver reads and acknowledges, then this
// call lets it play. The generation ties the steps together: 7 is activated only while both
// published and loaded are 7, so once 8 has been published, a late call for 7 returns false.
bool SessionRegistry::activateReceiverAuditionCommandIfMatches (int slot, uint32_t streamGeneration,
                                                                const juce::String& receiverUuid,
                                                                const juce::String& sessionId, uint64_t commandGeneration)
{
    if (! ReceiverSlots::isValidIndex (slot))
        return false;
    return underLock (false, [&] (FileLayout& f) {
        return ReceiverAuditionCommands::activateIfMatches (f.receivers[slot], streamGeneration, receiverUuid, sessionId,
                                                            commandGeneration);
    });
}

// For polling after a publication. 0 also stands for a missing mapping or a bad index, so compare
// the result with the non-zero generation that was published.
uint64_t SessionRegistry::loadedAuditionGeneration (int slot) const noexcept
{
    if (! isMapped() || ! ReceiverSlots::isValidIndex (slot))
        return 0;
    return atomicLoad (layout()->receivers[slot].command.loadedGeneration);
}

uint64_t SessionRegistry::activatedAuditionGeneration (int slot) const noexcept
{
    if (! isMapped() || ! ReceiverSlots::isValidIndex (slot))
        return 0;
    return atomicLoad (layout()->receivers[slot].command.activatedGeneration);
}

// This and the two getters above are separate loads, so their results together may straddle a new
// command. Activation repeats the comparison under the lock.
uint64_t SessionRegistry::publishedAuditionGeneration (int slot) const noexcept
{
    if (! isMapped() || ! ReceiverSlots::isValidIndex (slot))
        return 0;
    return atomicLoad (layout()->receivers[slot].command.publishedGeneration);
}

uint64_t SessionRegistry::readReceiverAuditionCommand (int slot, const juce::String& uuid, const juce::String& ownerToken,
                                                       uint64_t handled, ReceiverAuditionCommand& command) const
{
    if (! ReceiverSlots::isValidIndex (slot))
        return 0;
    // 0 does not tell "nothing new" from a time-out. Keep `handled` unchanged after it and ask
    // again; a command still published is then found by a later call.
    return underLock ((uint64_t) 0, [&] (FileLayout& f) {
        return ReceiverAuditionCommands::readIfHeld (f.receivers[slot], uuid, ownerToken, handled, command);
    });
}

bool SessionRegistry::acknowledgeReceiverAuditionCommand (int slot, const juce::String& uuid,
                                                          const juce::String& ownerToken, uint64_t commandGeneration)
{
    if (! ReceiverSlots::isValidIndex (slot))
        return false;
    return underLock (false, [&] (FileLayout& f) {
        return ReceiverAuditionCommands::acknowledgeIfHeld (f.receivers[slot], uuid, ownerToken, commandGeneration);
    });
}

//==============================================================================
bool SessionRegistry::isActiveSlot (const ReceiverSlot& slot) noexcept
{
    return ReceiverSlots::isActive (slot);
}

bool SessionRegistry::isReceiverAlive (const ReceiverSlot& slot)
{
    return ReceiverSlots::isAlive (slot, wallClockMillis());
}

// Copies the texts into strings of their own, so an entry stays usable after the lock is released.
// The values are matched to ReceiverInfo by position: two texts in the wrong order would still
// compile. The index must already be in range.
SessionRegistry::ReceiverInfo SessionRegistry::describe (const FileLayout& f, int index)
{
    const auto& slot = f.receivers[index];
    return { index,
             readStr (slot.uuid),
             readStr (slot.displayName),
             readStr (slot.masterSessionId),
             readStr (slot.ownerToken),
             (int) atomicLoad (slot.rowId),
             (int) atomicLoad (slot.pid) };
}

juce::Array<SessionRegistry::ReceiverInfo> SessionRegistry::getReceiversForSession (const juce::String& sessionId,
                                                                                    bool* ok) const
{
    // readStr trims the stored side, so the wanted id is trimmed too; with a stray space it would
    // never match. An empty id is not refused here and lists the active Receivers bound to no
    // session.
    const auto wanted = sessionId.trim();
    return collect ([&] (const ReceiverSlot&, const ReceiverInfo& entry) { return entry.sessionId == wanted; }, ok);
}

bool SessionRegistry::setRowIdForSlot (int slot, const juce::String& uuid, const juce::String& sessionId, int row)
{
    if (! ReceiverSlots::isValidIndex (slot))
        return false;
    return underLock (false, [&] (FileLayout& f) {
        auto& target = f.receivers[slot];
        // The slot may have been freed or bound to another session since the caller listed it; the
        // row must not land on its new holder.
        if (! ReceiverSlots::isActive (target) || ! textEquals (target.uuid, uuid.trim())
            || ! textEquals (target.masterSessionId, sessionId.trim()))
            return false;
        // receiverRowId reads this field without the lock, so it is replaced atomically and not by
        // a plain assignment.
        atomicExchange (target.rowId, (int32_t) row);
        publishChange (f);
        return true;
    });
}

bool SessionRegistry::isSessionMasterAlive (const juce::String& sessionId) const
{
    const auto wanted = sessionId.trim();
    // A blank session field would equal an empty id, so that case ends here.
    if (wanted.isEmpty())
        return false;
    return underLock (false, [&] (FileLayout& f) {
        // The process test comes last and runs only for slots that match. A match whose process is
        // gone does not end the search, as another slot may hold the same session.
        for (const auto& master : f.masters)
            if (MasterSlots::isActive (master) && textEquals (master.sessionId, wanted)
                && MasterSlots::isMasterPidAlive (master))
                return true;
        return false;
    });
}

int SessionRegistry::receiverRowId (int slot) const noexcept
{
    if (! isMapped() || ! ReceiverSlots::isValidIndex (slot))
        return -1;
    // -1 is also a row that adoptReceiver can store, so it does not by itself point to a bad index
    // or a missing mapping.
    return (int) atomicLoad (layout()->receivers[slot].rowId);
}

//==============================================================================
int SessionRegistry::ownsSlotTri (int slot, const juce::String& uuid, const juce::String& ownerToken) const
{
    if (! ReceiverSlots::isValidIndex (slot))
        return 1;
    // Success is 0 here, so the result must not be used as a truth value. The separate 2 lets an
    // owner keep its slot in mind through a busy lock.
    return underLock (1, 2, [&] (FileLayout& f) { return ReceiverSlots::holds (f.receivers[slot], uuid, ownerToken) ? 0 : 1; });
}

uint32_t SessionRegistry::resetMidiStreamConsumer (int slot, const juce::String& uuid, const juce::String& ownerToken)
{
    if (! ReceiverSlots::isValidIndex (slot))
        return 0;
    return underLock ((uint32_t) 0, [&] (FileLayout& f) -> uint32_t {
        auto& own = f.receivers[slot];
        if (! ReceiverSlots::holds (own, uuid, ownerToken))
            return 0;
        // Skips whatever is waiting by moving only the reading side: with 55 written and 40 read,
        // the read sequence becomes 55 and the write sequence stays as it is.
        atomicStore (own.ringReadSequence, atomicLoad (own.ringWriteSequence));
        atomicStore (own.overflowFlag, (int32_t) 0);
        // Read in the same lock hold as the reset, so it names the very stream that was just
        // emptied.
        return atomicLoad (own.streamGeneration);
    });
}

void SessionRegistry::setNameByOwner (int slot, const juce::String& uuid, const juce::String& ownerToken,
                                      const juce::String& name)
{
    if (! ReceiverSlots::isValidIndex (slot))
        return;
    underLock ([&] (FileLayout& f) {
        auto& own = f.receivers[slot];
        if (! ReceiverSlots::holds (own, uuid, ownerToken))
            return;
        // A name too long for the field is cut between characters, so the stored name can be
        // shorter than the one given.
        writeText (own.displayName, name);
        publishChange (f);
    });
}

bool SessionRegistry::releaseReceiverSlot (int slot, const juce::String& uuid, const juce::String& ownerToken)
{
    if (! ReceiverSlots::isValidIndex (slot))
        return false;
    return underLock (false, [&] (FileLayout& f) {
        auto& own = f.receivers[slot];
        // The ids keep a former owner from freeing a slot that has passed to someone else. The
        // exchange from 1 to 0 succeeds once, so a slot is not cleared and announced twice.
        if (! ReceiverSlots::holds (own, uuid, ownerToken)
            || ! atomicCompareExchange (own.active, (uint8_t) 1, (uint8_t) 0))
            return false;
        // Also moves the stream generation on, so the next holder's consumer starts afresh.
        ReceiverSlots::clearReaped (own);
        publishChange (f);
        return true;
    });
}

void SessionRegistry::touchReceiver (int slot, const juce::String& uuid, const juce::String& ownerToken)
{
    if (! ReceiverSlots::isValidIndex (slot))
        return;
    underLock ([&] (FileLayout& f) {
        // Without the ownership test, a former owner would keep refreshing the heartbeat of a slot
        // it has lost. Nothing is returned, so an owner learns of the loss through ownsSlotTri.
        if (ReceiverSlots::holds (f.receivers[slot], uuid, ownerToken))
            atomicExchange (f.receivers[slot].heartbeat, (int64_t) wallClockMillis());
    });
}

SessionRegistry::ReceiverClaim SessionRegistry::claimReceiverSlot (const juce::String& uuid, const juce::String& ownerToken,
                                                                   const juce::String& displayName)
{
    // As with registerMaster, the whole claim runs in one lock hold, and a time-out gives the same
    // default result as a missing mapping.
    return underLock (ReceiverClaim {}, [&] (FileLayout& f) {
        return ReceiverSlotClaim::claim (f, uuid, ownerToken, displayName, quillo::platform::currentProcessId(), wallClockMillis());
    });
}

//==============================================================================
bool SessionRegistry::adoptReceiver (int slot, const juce::String& uuid, const juce::String& ownerToken,
                                     const juce::String& sessionId, int row)
{
    // Binding to an empty session would report success and yet leave the Receiver unbound.
    if (! ReceiverSlots::isValidIndex (slot) || sessionId.isEmpty())
        return false;
    return underLock (false, [&] (FileLayout& f) {
        auto& candidate = f.receivers[slot];
        // Tests and binding share one lock hold. When two Masters go for the same Receiver, the
        // first fills masterSessionId and the second finds it taken and gets false.
        if (! ReceiverSlots::holds (candidate, uuid, ownerToken) || readStr (candidate.masterSessionId).isNotEmpty()
            || ! ReceiverSlots::isAlive (candidate, wallClockMillis()))
            return false;
        // The row is clamped here: 20 becomes 15 and -7 becomes -1. setRowIdForSlot, by contrast,
        // stores the row as given.
        ReceiverSlots::adopt (candidate, sessionId, juce::jlimit (-1, 15, row));
        publishChange (f);
        return true;
    });
}

void SessionRegistry::cleanupDead()
{
    // The clock is read once, so the whole pass judges slots against the same moment. On a
    // time-out nothing is cleaned, and a later call has to do it.
    underLock ([&] (FileLayout& f) { DeadSlotCleanup::run (f, wallClockMillis()); });
}

//==============================================================================
int32_t SessionRegistry::changeCounter() const noexcept
{
    // An unmapped handle reports 0, so a first change away from 0 may only mean that the file has
    // since been mapped.
    return isMapped() ? atomicLoad (layout()->header.changeCounter) : 0;
}

int32_t SessionRegistry::libraryChangeCounter() const noexcept
{
    return isMapped() ? atomicLoad (layout()->tail.libraryChangeCounter) : 0;
}

void SessionRegistry::notifyLibraryChanged() noexcept
{
    // Several processes may call this at once without a lock, so it has to be one atomic step: two
    // edits starting from 7 must give 9, where a separate load and store could give 8.
    if (isMapped())
        atomicIncrement (layout()->tail.libraryChangeCounter);
}
