// Freeing what dead processes left in the registry.
#include "tests/registry/RegistryTestSupport.h"
#include "tests/support/ChildTestProcess.h"

#include "registry/DeadSlotCleanup.h"
#include "registry/MasterSlots.h"
#include "registry/ReceiverSlots.h"
#include "registry/RegistryAtomics.h"
#include "registry/SessionRegistry.h"
#include "registry/SnapshotIndexWord.h"

#include "app/platform/ProcessInfo.h"
#include "app/platform/WallClock.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using quillo::registry::atomicLoad;
using quillo::registry::atomicStore;
using quillo::registry::MasterSlots;
using quillo::registry::ReceiverSlots;

namespace
{
::testing::AssertionResult isDetached (const SessionRegistry& registry, int index, uint32_t generationBefore)
{
    // Checks the detached state, in which the slot stays claimed by its receiver while everything
    // tying it to a session is gone. Each check returns its own message, so a failing expectation
    // names the slot and the condition that broke.
    const auto& slot = registry.layout()->receivers[index];
    if (! ReceiverSlots::isActive (slot))
        return ::testing::AssertionFailure() << "slot " << index << " is no longer active";
    if (SessionRegistry::readStr (slot.masterSessionId).isNotEmpty() || atomicLoad (slot.rowId) != -1)
        return ::testing::AssertionFailure() << "slot " << index << " still bound";
    // An empty ring means equal sequences, not zero ones. The index word is compared as a whole
    // and built from the slot's present generation, so a word still carrying the previous
    // generation fails here.
    if (atomicLoad (slot.ringReadSequence) != atomicLoad (slot.ringWriteSequence)
        || atomicLoad (slot.snapshotIndexWord)
               != quillo::registry::SnapshotIndexWord::make (2, false, registry.streamGeneration (index)))
        return ::testing::AssertionFailure() << "slot " << index << " stream not reset";
    // All buffers are compared, not just one, so old session content can't linger in a buffer that
    // isn't currently selected.
    for (const auto& buffer : slot.snapshots)
        if (! (buffer == emptyCellSnapshot()))
            return ::testing::AssertionFailure() << "slot " << index << " keeps a snapshot";
    // The generation has to grow strictly. The caller must therefore read generationBefore before
    // the cleanup; reading it afterwards would make this check fail.
    if (registry.streamGeneration (index) <= generationBefore)
        return ::testing::AssertionFailure() << "slot " << index << " generation did not move on";
    return ::testing::AssertionSuccess();
}
} // namespace

// One cleanup has to handle a dead Doruvu, its two bound receivers, two receivers that are dead
// themselves and a maintenance token, while leaving the live Doruvu and its receiver alone.
TEST (DeadSlotCleanup, KilledDoruvuIsClearedAndItsReceiversDetachedInOnePublication)
{
    SessionRegistry registry;
    ChildTestProcess doruvu;
    // The Doruvu runs in a real process, so its pid can really die. It also takes the maintenance
    // token, which gives the cleanup a dead holder to clear.
    ASSERT_TRUE (doruvu.start (registryChildTest, "master",
                               { "QUILLO_TEST_SESSION=dead-session", "QUILLO_TEST_OWNER=dead-owner", "QUILLO_TEST_MAINTENANCE=1" }));
    // A timeout turns into an empty string and fails the prefix check. Waiting for the reply also
    // ensures the child has registered before its slot is used.
    const auto reply = juce::String (doruvu.nextReply (20s).value_or (""));
    ASSERT_TRUE (reply.startsWith ("registered "));
    // Takes the text after the first space and reads its leading digits, so "registered 0
    // dead-session" gives slot 0.
    const int masterSlot = reply.fromFirstOccurrenceOf (" ", false, false).getIntValue();

    // A live Doruvu in this process, holding the MIDI-input token.
    ASSERT_GE (registry.registerMaster ("live-session", "live-owner").slot, 0);
    {
        // The token is written straight into the shared layout, so the test takes the registry
        // lock itself. The inner block releases it before the registry calls that follow.
        SessionRegistry::ScopedRegistryLock lock (registry);
        quillo::registry::writeText (registry.layout()->tail.midiInputOwnerToken, juce::String ("live-owner"));
    }

    // Rows 0 and 1 belong to the session about to die and row 2 to the live one. The last two
    // receivers are made dead below, one bound and one without a session.
    const auto orphanA = claimAndAdopt (registry, "dead-session", 0);
    const auto orphanB = claimAndAdopt (registry, "dead-session", 1);
    const auto kept = claimAndAdopt (registry, "live-session", 2);
    const auto deadReceiver = claimAndAdopt (registry, "live-session", 3);
    const auto deadReceiver2 = claimAndAdopt (registry, "", -1);
    // The two receivers die in different ways: one loses its pid while its heartbeat is fresh, the
    // other keeps a live pid but has a heartbeat 60 seconds old.
    atomicStore (registry.layout()->receivers[deadReceiver.slot].pid, 0);
    atomicStore (registry.layout()->receivers[deadReceiver2.slot].heartbeat, quillo::platform::wallClockMillis() - 60000);

    auto& ring = registry.layout()->receivers[orphanA.slot];
    // Pretends that three messages are unread. Without this the sequences would already be equal,
    // and the later check for an emptied ring would prove nothing.
    atomicStore (ring.ringWriteSequence, atomicLoad (ring.ringWriteSequence) + 3);
    SessionRegistry::SnapshotProducerCursor cursor;
    // Gives orphanA real snapshot content to lose. orphanB gets none, so both a used and an unused
    // stream go through the detach.
    ASSERT_TRUE (registry.publishSnapshotIfMatches (orphanA.slot, orphanA.uuid, "dead-session", 0, cursor, *makeTaggedSnapshot (4)));
    // Read after adoption and publication, so any later increase comes from the cleanup.
    const auto generationA = registry.streamGeneration (orphanA.slot);
    const auto generationB = registry.streamGeneration (orphanB.slot);

    doruvu.kill();
    // The mark is set just before the cleanup, so the log counts below cover only what happens
    // from here on.
    LogMark log;
    const auto counter = registry.changeCounter();
    registry.cleanupDead();

    // One cleared Doruvu, two detached receivers, two reaped receivers and a cleared token add up
    // to a single step of the counter.
    EXPECT_EQ (registry.changeCounter(), counter + 1);
    EXPECT_FALSE (MasterSlots::isActive (registry.layout()->masters[masterSlot]));
    EXPECT_EQ (SessionRegistry::readStr (registry.layout()->masters[masterSlot].sessionId), "");
    EXPECT_EQ (atomicLoad (registry.layout()->masters[masterSlot].pid), 0);
    EXPECT_TRUE (isDetached (registry, orphanA.slot, generationA));
    EXPECT_TRUE (isDetached (registry, orphanB.slot, generationB));
    // The kept receiver's session still has a live Doruvu, so both its session id and its row must
    // survive.
    EXPECT_EQ (SessionRegistry::readStr (registry.layout()->receivers[kept.slot].masterSessionId), "live-session");
    EXPECT_EQ (atomicLoad (registry.layout()->receivers[kept.slot].rowId), 2);

    // A receiver that is itself dead loses the whole slot, unlike the orphans, which lose only
    // their binding.
    for (const auto& dead : { deadReceiver, deadReceiver2 })
    {
        const auto& slot = registry.layout()->receivers[dead.slot];
        EXPECT_FALSE (ReceiverSlots::isActive (slot));
        EXPECT_EQ (SessionRegistry::readStr (slot.uuid), "");
        EXPECT_EQ (atomicLoad (slot.heartbeat), 0);
        // The uuid comes from the earlier claim because the slot's copy is already erased. The
        // closing newline makes the match reach the end of the log line.
        EXPECT_EQ (log.count ("SessionRegistry cleanupDead reaped receiver slot=" + juce::String (dead.slot) + " uuid=" + dead.uuid + "\n"), 1);
    }
    // Five receivers were claimed and two were reaped. The detached orphans still count as active,
    // which leaves three.
    EXPECT_EQ (registry.layout()->header.activeReceiverCount, 3);

    // The two tokens are judged by their holders: the maintenance holder died with the child,
    // while the MIDI-input owner is still registered and alive.
    EXPECT_EQ (SessionRegistry::readStr (registry.layout()->tail.maintenanceHolderToken), "");
    EXPECT_EQ (SessionRegistry::readStr (registry.layout()->tail.midiInputOwnerToken), "live-owner");

    // A cleanup that finds nothing writes nothing, not even the change counter.
    registry.cleanupDead();
    // The two orphans are still active but have no session now. If an unbound receiver counted as
    // orphaned, this second run would detach them again and move the counter.
    EXPECT_EQ (registry.changeCounter(), counter + 1);
}

// No process dies here. The receiver is orphaned simply because no registered Doruvu carries its
// session id any more.
TEST (DeadSlotCleanup, ReceiversOfAnUnregisteredDoruvuAreDetached)
{
    SessionRegistry registry;
    const auto master = registry.registerMaster ("gone", "owner");
    const auto receiver = claimAndAdopt (registry, "gone", 0);
    const auto generation = registry.streamGeneration (receiver.slot);
    registry.unregisterMaster (master.slot, "owner");

    // Read after the unregistration, so the single step expected below belongs to the cleanup
    // alone.
    const auto counter = registry.changeCounter();
    registry.cleanupDead();
    EXPECT_EQ (registry.changeCounter(), counter + 1);
    EXPECT_TRUE (isDetached (registry, receiver.slot, generation));
}

TEST (DeadSlotCleanup, HeartbeatAgeBoundaryAndReusedPids)
{
    SessionRegistry registry;
    // One timestamp serves both the stored heartbeats and the cleanup call, so the ages are exact
    // to the millisecond however long the setup takes.
    const int64_t now = quillo::platform::wallClockMillis();

    struct Case
    {
        const char* name;
        int64_t heartbeat;
        bool reaped;
    };
    // A heartbeat counts as too old only beyond 10,000 ms: an age of 10,000 passes, 10,001 does
    // not. Zero and negative values are not treated as very old stamps while the process lives.
    const Case receivers[] = {
        { "exactly 10,000 ms old", now - 10000, false },
        { "10,001 ms old", now - 10001, true },
        { "heartbeat 0, process alive", 0, false },
        { "negative heartbeat", -1, false },
    };
    std::vector<int> slots;
    for (const auto& c : receivers)
    {
        const auto claim = registry.claimReceiverSlot ({}, c.name, "r");
        atomicStore (registry.layout()->receivers[claim.slot].heartbeat, c.heartbeat);
        // Slots are stored in case order, so slots[i] belongs to receivers[i] in the loop below.
        slots.push_back (claim.slot);
    }

    // A Doruvu slot whose pid now belongs to another process (this one, started later).
    const auto reused = registry.registerMaster ("reused", "reused-owner");
    auto& reusedSlot = registry.layout()->masters[reused.slot];
    // Moves the recorded start five seconds back (the unit is microseconds). The pid is alive and
    // the slot freshly registered, so only the start time can give it away.
    atomicStore (reusedSlot.processStartTime, atomicLoad (reusedSlot.processStartTime) - 5000000);
    const auto live = registry.registerMaster ("live", "live-owner");

    {
        // Calls the cleanup directly to pass in the fixed time, with the test holding the registry
        // lock. The result is true because something was freed.
        SessionRegistry::ScopedRegistryLock lock (registry);
        EXPECT_TRUE (quillo::registry::DeadSlotCleanup::run (*registry.layout(), now));
    }
    for (size_t i = 0; i < slots.size(); ++i)
    {
        SCOPED_TRACE (receivers[i].name);
        EXPECT_EQ (ReceiverSlots::isActive (registry.layout()->receivers[slots[i]]), ! receivers[i].reaped);
    }
    EXPECT_FALSE (MasterSlots::isActive (reusedSlot));
    // This slot has the same pid as the reaped one but the correct start time, so sharing a pid is
    // not enough to be removed.
    EXPECT_TRUE (MasterSlots::isActive (registry.layout()->masters[live.slot]));
}
