// Doruvu slots, heartbeat, liveness and the maintenance token, with real processes.
#include "tests/registry/RegistryTestSupport.h"
#include "tests/support/ChildTestProcess.h"

#include "registry/MasterHeartbeatThread.h"
#include "registry/MasterRegistration.h"
#include "registry/MasterSlots.h"
#include "registry/RegistryAtomics.h"
#include "registry/SessionRegistry.h"

#include "app/platform/ProcessInfo.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quillo::test;
using quillo::registry::atomicLoad;
using quillo::registry::atomicStore;

namespace
{
// A Doruvu in a process of its own, registered with the given session id.
struct ChildMaster
{
    ChildTestProcess process;
    // Stays -1 until a valid reply has been parsed.
    int slot = -1;
    juce::String sessionId;

    // Returns false if the process can't be started, if no reply comes within 20 seconds, or if
    // the reply is not a registration. A true result means the child already holds its slot.
    bool start (const juce::String& session, const juce::String& owner, bool takeMaintenance = false)
    {
        if (! process.start (registryChildTest, "master",
                             { "QUILLO_TEST_SESSION=" + session.toStdString(), "QUILLO_TEST_OWNER=" + owner.toStdString(),
                               std::string ("QUILLO_TEST_MAINTENANCE=") + (takeMaintenance ? "1" : "0") }))
            return false;
        const auto reply = juce::String (process.nextReply (20s).value_or (""));
        if (! reply.startsWith ("registered "))
            return false;
        // For "registered 3 saved-session" the first space leads to slot 3 and the last one to the
        // id. This relies on session ids without spaces. The id is the one the child reports,
        // which may differ from the one requested.
        slot = reply.fromFirstOccurrenceOf (" ", false, false).getIntValue();
        sessionId = reply.fromLastOccurrenceOf (" ", false, false);
        return slot >= 0;
    }
};

quillo::registry::MasterSlot slotWith (int pid, int64_t startTime)
{
    // All other fields stay zero, including the heartbeat, so the liveness cases depend on pid and
    // start time alone.
    quillo::registry::MasterSlot slot {};
    slot.active = 1;
    slot.pid = pid;
    slot.processStartTime = startTime;
    return slot;
}
} // namespace

TEST (MasterSlots, LivenessByPidAndStartTime)
{
    const int self = quillo::platform::currentProcessId();
    const auto started = quillo::platform::processStartTimeMicros (self);
    // Zero stands for an unknown start time. If this process had none, the matching-start case and
    // the unknown-start case would test the same thing.
    ASSERT_GT (started, 0);
    EXPECT_EQ (quillo::platform::processStartTimeMicros (self), started);
    EXPECT_EQ (quillo::platform::processStartTimeMicros (0), 0);

    // A pid that did belong to a process, which is a different case from the impossible values 0
    // and -5.
    const int exited = deadProcessId();
    ASSERT_GT (exited, 0);

    struct Case
    {
        const char* name;
        int pid;
        int64_t recordedStart;
        bool alive;
    };
    // A recorded start one second before the real one means the pid now belongs to a later
    // process. A recorded start of 0 skips that comparison. Pid 1 normally runs as another user,
    // so being denied access to a process must not read as its death.
    const Case cases[] = {
        { "this process, same start", self, started, true },
        { "start unknown: the pid decides", self, 0, true },
        { "pid reused by a later process", self, started - 1000000, false },
        { "exited process", exited, 0, false },
        { "pid 0", 0, 0, false },
        { "negative pid", -5, 0, false },
        { "another user's process answers too", 1, 0, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (quillo::registry::MasterSlots::isMasterPidAlive (slotWith (c.pid, c.recordedStart)), c.alive);
    }
}

// The child records its own start time and this process looks it up independently. If the two
// values differed, every Doruvu in another process would look like a reused pid and be taken for
// dead.
TEST (MasterSlots, StartTimeIsTheSameSeenFromEveryProcess)
{
    SessionRegistry registry;
    ChildMaster child;
    ASSERT_TRUE (child.start ("child-session", "child-owner"));
    const auto& slot = registry.layout()->masters[child.slot];
    EXPECT_EQ (atomicLoad (slot.pid), child.process.processId());
    EXPECT_EQ (atomicLoad (slot.processStartTime), quillo::platform::processStartTimeMicros (child.process.processId()));
    EXPECT_TRUE (registry.isMasterPidAlive (slot));
    // No cleanup runs between the two checks. The same slot goes from alive to dead because its
    // process is gone.
    child.process.kill();
    EXPECT_FALSE (registry.isMasterPidAlive (slot));
}

TEST (MasterSlots, SecondInstanceWithTheSameSavedSessionIdGetsAFreshOne)
{
    // ensureRegistered takes the owning pointer itself. The reference is a shorthand for the same
    // object and is valid only while the handle keeps it.
    auto handle = std::make_unique<SessionRegistry>();
    auto& registry = *handle;
    ChildMaster first;
    ASSERT_TRUE (first.start ("saved-session", "first-owner"));
    EXPECT_EQ (first.sessionId, "saved-session");

    MasterRegistration second ("second-owner");
    // The saved id is held by a live process, so the second instance gets a generated id of 32
    // lowercase hex digits. Callers must go on with the returned id, not the one they passed in.
    const auto sessionId = second.ensureRegistered (handle, "saved-session");
    EXPECT_NE (sessionId, "saved-session");
    EXPECT_EQ (sessionId.length(), 32);
    EXPECT_TRUE (sessionId.containsOnly ("0123456789abcdef"));
    EXPECT_NE (second.getSlotIndex(), first.slot);
    // The caller's own token is left out of the count, so of the two live Doruvus only the first
    // is counted.
    EXPECT_EQ (registry.countOtherLiveMasters ("second-owner"), 1);

    // Once the first one is gone, its saved id is free again.
    first.process.kill();
    MasterRegistration third ("third-owner");
    EXPECT_EQ (third.ensureRegistered (handle, "saved-session"), "saved-session");
    // Still one, but a different one: the killed first instance no longer counts and the third has
    // taken its place.
    EXPECT_EQ (registry.countOtherLiveMasters ("second-owner"), 1);
    // Both give up their slots while the registry handle still exists.
    second.unregister (handle.get());
    third.unregister (handle.get());
}

TEST (MasterSlots, LostSlotIsFoundAgainByOwnerTokenOrClaimedAnew)
{
    auto handle = std::make_unique<SessionRegistry>();
    auto& registry = *handle;
    MasterRegistration doruvu ("owner");
    ASSERT_EQ (doruvu.ensureRegistered (handle, "s1"), "s1");
    const int slot = doruvu.getSlotIndex();
    ASSERT_GE (slot, 0);
    EXPECT_TRUE (doruvu.hasHeartbeat());

    // A restored state with another session id: the slot carrying the owner token is reused.
    EXPECT_EQ (doruvu.ensureRegistered (handle, "s2"), "s2");
    // The same index shows that the slot was renamed in place. Claiming another one would have
    // left a stale "s1" entry under the same owner token.
    EXPECT_EQ (doruvu.getSlotIndex(), slot);
    EXPECT_EQ (SessionRegistry::readStr (registry.layout()->masters[slot].sessionId), "s2");

    // Reaped behind its back: claimed anew, the running heartbeat thread kept.
    registry.unregisterMaster (slot, {});
    // Read after the removal, so the one expected step is the new claim.
    const auto counter = registry.changeCounter();
    EXPECT_EQ (doruvu.ensureRegistered (handle, "s2"), "s2");
    EXPECT_EQ (doruvu.getSlotIndex(), slot);
    EXPECT_EQ (registry.changeCounter(), counter + 1);
    // The slot has to match in both session id and owner token to count as ours.
    EXPECT_TRUE (registry.checkMasterSlot (slot, "s2", "owner") == SessionRegistry::SlotCheck::ours);

    // The fast path writes nothing.
    EXPECT_EQ (doruvu.ensureRegistered (handle, "s2"), "s2");
    EXPECT_EQ (registry.changeCounter(), counter + 1);

    // A token that no longer matches leaves the slot alone.
    registry.unregisterMaster (slot, "someone-else");
    EXPECT_TRUE (quillo::registry::MasterSlots::isActive (registry.layout()->masters[slot]));
    doruvu.unregister (handle.get());
    EXPECT_FALSE (quillo::registry::MasterSlots::isActive (registry.layout()->masters[slot]));
    // Unregistering clears the pid as well as the active flag, so the free slot no longer points
    // at a process.
    EXPECT_EQ (atomicLoad (registry.layout()->masters[slot].pid), 0);
}

TEST (MasterSlots, HeartbeatThreadStampsItsSlotOnly)
{
    SessionRegistry registry;
    const auto registration = registry.registerMaster ("s", "o");
    ASSERT_GE (registration.slot, 0);
    auto& slot = registry.layout()->masters[registration.slot];
    // The value 1 works as a marker: any real wall-clock stamp is far larger, so a changed value
    // shows that the thread has written.
    atomicStore (slot.heartbeat, (int64_t) 1);

    // The stop flag is shared between the test and the thread, and the shared pointer keeps it
    // alive for whichever lets go last.
    auto stop = std::make_shared<std::atomic<bool>> (false);
    {
        MasterHeartbeatThread heartbeat (registry, registration.slot, "s", "o", stop);
        EXPECT_EQ (heartbeat.getThreadName(), "QuilloMasterHB");
        heartbeat.startThread();
        // Polls up to 2000 times with 1 ms sleeps and leaves as soon as a stamp appears, so a fast
        // thread doesn't cost the full wait.
        for (int i = 0; i < 2000 && atomicLoad (slot.heartbeat) == 1; ++i)
            std::this_thread::sleep_for (1ms);
        EXPECT_GT (atomicLoad (slot.heartbeat), 1);
        // The flag is raised before the join, and the thread has to end within two seconds. It
        // must be finished before the block destroys it, and before the marker is set again below.
        stop->store (true);
        EXPECT_TRUE (heartbeat.stopThread (2000));
    }

    // A slot taken by someone else is not stamped.
    atomicStore (slot.heartbeat, (int64_t) 1);
    // Each call gets just one of session id and owner token wrong, so both have to match before a
    // stamp is written.
    registry.touchMaster (registration.slot, "s", "another-owner");
    registry.touchMaster (registration.slot, "another-session", "o");
    EXPECT_EQ (atomicLoad (slot.heartbeat), 1);
}

TEST (MasterSlots, MaintenanceTakenFromADeadHolderRefusedAgainstALiveOne)
{
    SessionRegistry registry;
    ChildMaster holder;
    ASSERT_TRUE (holder.start ("holder-session", "holder-owner", true));
    EXPECT_EQ (SessionRegistry::readStr (registry.layout()->tail.maintenanceHolderToken), "holder-owner");

    // The holder's process is still running, so another token is refused, and so is an empty one.
    EXPECT_FALSE (registry.tryClaimMaintenance ("me"));
    EXPECT_FALSE (registry.tryClaimMaintenance (""));

    holder.process.kill();
    // The takeover needs no cleanup first: the claim itself notices that the holder is dead. The
    // claimant has no Doruvu slot of its own here.
    EXPECT_TRUE (registry.tryClaimMaintenance ("me"));
    EXPECT_EQ (SessionRegistry::readStr (registry.layout()->tail.maintenanceHolderToken), "me");

    // Already ours: true without a change publication.
    const auto counter = registry.changeCounter();
    EXPECT_TRUE (registry.tryClaimMaintenance ("me"));
    EXPECT_EQ (registry.changeCounter(), counter);

    registry.releaseMaintenance ("not-me");
    EXPECT_EQ (SessionRegistry::readStr (registry.layout()->tail.maintenanceHolderToken), "me");
    registry.releaseMaintenance ("me");
    EXPECT_EQ (SessionRegistry::readStr (registry.layout()->tail.maintenanceHolderToken), "");
    // A single step covers both release calls, so the one with the wrong token published nothing.
    EXPECT_EQ (registry.changeCounter(), counter + 1);
}

TEST (MasterSlots, AllSlotsInUseLeavesTheDoruvuUnregistered)
{
    auto handle = std::make_unique<SessionRegistry>();
    auto& registry = *handle;
    // Slots are handed out in order from 0 to 7. All eight carry the pid of this live process, so
    // none can be reclaimed as dead when the ninth asks.
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ (registry.registerMaster ("s" + juce::String (i), "o" + juce::String (i)).slot, i);
    MasterRegistration ninth ("o9");
    // The wanted session id comes back even though no slot was free. The return value therefore
    // doesn't show success; the slot index of -1 does, and no heartbeat runs.
    EXPECT_EQ (ninth.ensureRegistered (handle, "s9"), "s9");
    EXPECT_EQ (ninth.getSlotIndex(), -1);
    EXPECT_FALSE (ninth.hasHeartbeat());
    // Eight are registered and "o0" is the caller's own, which leaves seven.
    EXPECT_EQ (registry.countOtherLiveMasters ("o0"), 7);
}
