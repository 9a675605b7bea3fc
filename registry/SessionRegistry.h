#pragma once

#include "registry/CellSnapshot.h"
#include "registry/MasterSlots.h"
#include "registry/ReceiverAuditionCommand.h"
#include "registry/ReceiverInfo.h"
#include "registry/ReceiverSlotClaim.h"
#include "registry/RegistryFile.h"
#include "registry/RegistryFileLayout.h"
#include "registry/RegistryLock.h"
#include "registry/RegistryText.h"
#include "registry/SnapshotProducerCursor.h"
#include "registry/StreamTarget.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <utility>

// The handle on registry.dat, the one place where Masters, Receivers and the tool
// program meet. Each user owns one; it opens, checks, recreates when needed and
// maps the file in the constructor, and once mapped stays so for its whole life.
// Unmapped, every operation does nothing and returns its empty result (false, 0, -1
// or none), until reopenIfUnmapped succeeds.
//
// Threads: every member takes the registry lock and runs on message, heartbeat or
// request threads, never on an audio thread. Audio threads reach the mapping only
// through layout() with the steps in registry/audio/.
class SessionRegistry
{
public:
    using ReceiverSlot = quillo::registry::ReceiverSlot;
    using MasterSlot = quillo::registry::MasterSlot;
    using SnapshotProducerCursor = quillo::registry::SnapshotProducerCursor;
    using StreamTarget = quillo::registry::StreamTarget;
    using FileLayout = quillo::registry::RegistryFileLayout;
    using MasterAliveFlags = quillo::registry::MasterSlots::AliveFlags;
    using MasterRegistration = quillo::registry::MasterSlots::Registration;
    using ReceiverClaim = quillo::registry::ReceiverSlotClaim::Result;
    using ReceiverInfo = quillo::registry::ReceiverInfo;
    using ReceiverAuditionCommand = quillo::registry::ReceiverAuditionCommand;

    // The registry lock on a handle: the handle's process mutex, then the named
    // inter-process lock (waited for up to the handle's time-out). Work only when
    // isEntered().
    class ScopedRegistryLock
    {
    public:
        explicit ScopedRegistryLock (const SessionRegistry& registry) : guard (registry.lock) {}

        bool isEntered() const noexcept { return guard.isEntered(); }

        // Logs a run of time-outs once, and the recovery after it once.
        static void logOutcome (bool entered) { quillo::registry::RegistryLock::logOutcome (entered); }

    private:
        quillo::registry::RegistryLock::Guard guard;
    };

    // The standard file of this user's data folder, with the standard lock.
    SessionRegistry();
    // Another file (tests); an empty lock name gives the standard name for that file.
    SessionRegistry (juce::File registryFile, juce::String lockName,
                     int lockTimeoutMs = quillo::registry::RegistryLock::standardTimeoutMs);
    ~SessionRegistry();

    SessionRegistry (const SessionRegistry&) = delete;
    SessionRegistry& operator= (const SessionRegistry&) = delete;

    // "registry.dat" in the data folder.
    static juce::File standardFile();

    bool isMapped() const noexcept { return file.layout() != nullptr; }
    // Tries the opening again on a handle that could not map the file (the disk was
    // full); a mapped handle stays as it is. True when mapped afterwards.
    bool reopenIfUnmapped();
    // The mapping, null when not mapped. For the lock-free steps of registry/audio/
    // and for callers that hold ScopedRegistryLock.
    FileLayout* layout() const noexcept { return file.layout(); }
    const juce::File& getFile() const noexcept { return file.getFile(); }

    // A text field up to its first NUL, trimmed.
    template <size_t N>
    static juce::String readStr (const char (&field)[N])
    {
        return quillo::registry::readText (field);
    }

    //==== Doruvu slots and tokens =============================================
    void touchMaster (int slot, const juce::String& sessionId, const juce::String& ownerToken);
    // Frees the slot when it still holds the token (any holder for an empty token).
    void unregisterMaster (int slot, const juce::String& ownerToken);
    bool isMasterPidAlive (const MasterSlot& slot) const;
    // Without the lock: callers hold it.
    bool liveMasterHoldsToken (const juce::String& ownerToken) const;
    bool liveMasterHoldsToken (const juce::String& ownerToken, const MasterAliveFlags& alive) const;
    // -1 when the lock timed out; callers must not take that for a count.
    int countOtherLiveMasters (const juce::String& ownerToken) const;
    bool tryClaimMaintenance (const juce::String& ownerToken);
    void releaseMaintenance (const juce::String& ownerToken);
    // Whether the controller's owner token (trimmed) is exactly this one; false without a
    // mapping, with an empty token or when the lock times out.
    bool ownsMidiInput (const juce::String& ownerToken) const;
    // Clears the controller's owner token when it is this one (then publishes the change).
    void releaseMidiInput (const juce::String& ownerToken);
    // Takes the controller when its owner field is empty or left by a Doruvu that is
    // gone; true when this token holds it afterwards. False without a mapping, with
    // an empty token or when the lock times out.
    bool claimMidiInput (const juce::String& ownerToken);

    enum class SlotCheck
    {
        ours,
        notOurs,
        lockTimedOut
    };
    // Whether the Doruvu slot is active and still holds both ids.
    SlotCheck checkMasterSlot (int slot, const juce::String& sessionId, const juce::String& ownerToken) const;
    // The registry's part of a Doruvu's registration; slot -1 on a lock time-out
    // or when every slot is in use.
    MasterRegistration registerMaster (const juce::String& sessionId, const juce::String& ownerToken);

    //==== Cell snapshots =======================================================
    // The producer step alone: lock held and ownership checked by the caller.
    bool publishSnapshot (int slot, SnapshotProducerCursor& cursor, const CellSnapshot& snapshot);
    // Publishes when the slot is active and holds the Receiver, the session and the
    // row; a cursor from an earlier stream generation starts again at buffer 0.
    bool publishSnapshotIfMatches (int slot, const juce::String& receiverUuid, const juce::String& sessionId, int row,
                                   SnapshotProducerCursor& cursor, const CellSnapshot& snapshot);
    // 0 when not mapped or the index is out of range. Any thread.
    uint32_t streamGeneration (int slot) const noexcept;

    //==== MIDI stream ==========================================================
    bool resolveMidiStreamTarget (const juce::String& sessionId, const juce::String& receiverUuid, StreamTarget& target) const;

    //==== Local-audition commands =============================================
    // Writes the command when the slot still holds the Receiver, the session and the
    // stream generation: speed limited to 0.25-4, region to 0-1, path to 511 bytes;
    // loaded and activated drop to 0 and the published generation is written last.
    // The generation written, or 0 (also for generation 0 and a lock time-out).
    uint64_t publishReceiverAuditionCommandIfMatches (int slot, uint32_t streamGeneration, const juce::String& receiverUuid,
                                                      const juce::String& sessionId, uint64_t commandGeneration,
                                                      const ReceiverAuditionCommand& command);
    // Lets the Receiver play a command it has loaded (published and loaded equal it).
    bool activateReceiverAuditionCommandIfMatches (int slot, uint32_t streamGeneration, const juce::String& receiverUuid,
                                                   const juce::String& sessionId, uint64_t commandGeneration);
    // The Receiver's acknowledgement and the Doruvu's permission, read without the
    // lock; 0 when not mapped or the index is out of range. Any thread.
    uint64_t loadedAuditionGeneration (int slot) const noexcept;
    uint64_t activatedAuditionGeneration (int slot) const noexcept;
    uint64_t publishedAuditionGeneration (int slot) const noexcept;
    // The Receiver's side: a published command other than `handled` from the slot
    // the owner holds (its generation, 0 for none or a time-out), and the
    // acknowledgement once loaded.
    uint64_t readReceiverAuditionCommand (int slot, const juce::String& uuid, const juce::String& ownerToken,
                                          uint64_t handled, ReceiverAuditionCommand& command) const;
    bool acknowledgeReceiverAuditionCommand (int slot, const juce::String& uuid, const juce::String& ownerToken,
                                             uint64_t commandGeneration);

    //==== Listing and routing ==================================================
    // Every active receiver slot that `accepts` takes, in slot order, read under the
    // lock. `ok` (may be null) becomes true once the lock was taken; an unmapped
    // file or a time-out gives an empty list. `accepts` sees the slot and the listed
    // entry and runs with the lock held.
    template <typename Predicate>
    juce::Array<ReceiverInfo> collect (Predicate&& accepts, bool* ok = nullptr) const
    {
        juce::Array<ReceiverInfo> found;
        if (ok != nullptr)
            *ok = false;
        underLock ([&] (FileLayout& f) {
            if (ok != nullptr)
                *ok = true;
            for (int index = 0; index < FileLayout::numReceiverSlots; ++index)
                if (isActiveSlot (f.receivers[index]))
                    if (auto entry = describe (f, index); accepts (f.receivers[index], entry))
                        found.add (std::move (entry));
        });
        return found;
    }
    // The active receiver slots bound to this Doruvu session (liveness not tested).
    juce::Array<ReceiverInfo> getReceiversForSession (const juce::String& sessionId, bool* ok = nullptr) const;
    // Writes the row (unclamped) when the slot still holds the uuid and the session.
    bool setRowIdForSlot (int slot, const juce::String& uuid, const juce::String& sessionId, int row);
    // Whether an active Doruvu slot of this session belongs to a live process; false
    // for an empty session and a lock time-out.
    bool isSessionMasterAlive (const juce::String& sessionId) const;
    // The slot's row id read without the lock; -1 when not mapped or out of range.
    int receiverRowId (int slot) const noexcept;
    // The liveness rule for receiver slots, against the wall clock; lock held by the caller.
    static bool isReceiverAlive (const ReceiverSlot& slot);

    //==== A Receiver's own slot ================================================
    // 0 owned, 1 not owned (also a bad index or no mapping), 2 lock timed out.
    int ownsSlotTri (int slot, const juce::String& uuid, const juce::String& ownerToken) const;
    // Empties the ring for the owner; the slot's stream generation, or 0 when refused.
    uint32_t resetMidiStreamConsumer (int slot, const juce::String& uuid, const juce::String& ownerToken);
    void setNameByOwner (int slot, const juce::String& uuid, const juce::String& ownerToken, const juce::String& name);
    // Frees the slot when it still holds the owner (uuid and token); false otherwise,
    // also on a lock time-out, when the slot is left for the Doruvus' reaping.
    bool releaseReceiverSlot (int slot, const juce::String& uuid, const juce::String& ownerToken);
    // Stamps the owner's heartbeat.
    void touchReceiver (int slot, const juce::String& uuid, const juce::String& ownerToken);
    // The registry's part of a Receiver's registration; slot -1 on a lock time-out
    // or when every slot is in use.
    ReceiverClaim claimReceiverSlot (const juce::String& uuid, const juce::String& ownerToken, const juce::String& displayName);

    //==== A Doruvu's poll ======================================================
    // Binds a live Receiver without a Doruvu to this session when the slot still
    // holds it (row -1..15); the slot's stream starts afresh for the new owner.
    bool adoptReceiver (int slot, const juce::String& uuid, const juce::String& ownerToken,
                        const juce::String& sessionId, int row);
    // Frees slots and tokens of dead processes and detaches the Receivers of gone Masters.
    void cleanupDead();

    //==== Counters (any thread, no lock) =======================================
    int32_t changeCounter() const noexcept;
    int32_t libraryChangeCounter() const noexcept;
    // After a library edit, by any process.
    void notifyLibraryChanged() noexcept;

private:
    static bool isActiveSlot (const ReceiverSlot& slot) noexcept;
    static ReceiverInfo describe (const FileLayout& f, int slot);

    // Runs `work` on the mapping under the registry lock; gives `unmapped` or
    // `timedOut` instead when there is no mapping or the lock was not entered.
    template <typename Result, typename Work>
    Result underLock (Result unmapped, Result timedOut, Work&& work) const
    {
        if (! isMapped())
            return unmapped;
        ScopedRegistryLock guard (*this);
        if (! guard.isEntered())
            return timedOut;
        return work (*layout());
    }

    template <typename Result, typename Work>
    Result underLock (Result refused, Work&& work) const
    {
        return underLock (refused, refused, std::forward<Work> (work));
    }

    template <typename Work>
    void underLock (Work&& work) const
    {
        underLock (false, [&] (FileLayout& mapped) {
            work (mapped);
            return true;
        });
    }

    quillo::registry::RegistryFile file;
    mutable quillo::registry::RegistryLock lock;
    // Where a publication is sanitised before it goes into the slot; used under the lock.
    std::unique_ptr<CellSnapshot> publishScratch;
};
