// A Receiver's own slot: liveness, claim and repair, ownership, names.
#include "tests/registry/RegistryTestSupport.h"
#include "tests/support/ChildTestProcess.h"

#include "registry/ReceiverRegistration.h"
#include "registry/ReceiverSlots.h"
#include "registry/RegistryAtomics.h"
#include "registry/SessionRegistry.h"
#include "registry/SnapshotIndexWord.h"

#include "app/platform/ProcessInfo.h"

#include <gtest/gtest.h>

#include <set>

using namespace quillo::test;
using quillo::registry::atomicLoad;
using quillo::registry::atomicStore;
using quillo::registry::ReceiverSlots;

TEST (ReceiverSlots, LivenessRule)
{
    const int self = quillo::platform::currentProcessId();
    const int exited = deadProcessId();
    const int64_t now = 1'700'000'000'000;

    struct Case
    {
        const char* name;
        int pid;
        int64_t heartbeat;
        bool alive;
    };
    // Alive takes a positive pid, a process that exists and a heartbeat at most 10,000 ms old: an
    // age of 10,000 passes, 10,001 fails. Zero, negative and future heartbeats don't count as old.
    // Pid 1 exists even when this user may not signal it, so a lack of permission must not read as
    // death.
    const Case cases[] = {
        { "fresh heartbeat", self, now - 10, true },
        { "exactly 10,000 ms old", self, now - 10000, true },
        { "10,001 ms old", self, now - 10001, false },
        { "heartbeat 0", self, 0, true },
        { "negative heartbeat", self, -42, true },
        { "heartbeat in the future", self, now + 5000, true },
        { "pid 0", 0, now, false },
        { "negative pid", -1, now, false },
        { "exited process", exited, now, false },
        { "another user's process", 1, now, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A slot spans 396,352 bytes in the file, so it goes on the heap and not on the stack.
        auto slot = std::make_unique<quillo::registry::ReceiverSlot>();
        slot->pid = c.pid;
        slot->heartbeat = c.heartbeat;
        EXPECT_EQ (ReceiverSlots::isAlive (*slot, now), c.alive);
    }
}

TEST (ReceiverSlots, OwnershipRenameAndConsumerReset)
{
    SessionRegistry registry;
    const auto claim = registry.claimReceiverSlot ("uuid-1", "token-1", "Bass");
    ASSERT_EQ (claim.slot, 0);
    EXPECT_EQ (claim.uuid, "uuid-1");

    // 0 means owned and 1 means not owned. Slot, uuid and token must all match, the uuid is
    // case-sensitive, and an index outside 0 to 127 answers 1 like another mismatch.
    EXPECT_EQ (registry.ownsSlotTri (0, "uuid-1", "token-1"), 0);
    EXPECT_EQ (registry.ownsSlotTri (0, "uuid-1", "token-2"), 1);
    EXPECT_EQ (registry.ownsSlotTri (0, "UUID-1", "token-1"), 1);
    EXPECT_EQ (registry.ownsSlotTri (1, "uuid-1", "token-1"), 1);
    EXPECT_EQ (registry.ownsSlotTri (-1, "uuid-1", "token-1"), 1);
    EXPECT_EQ (registry.ownsSlotTri (128, "uuid-1", "token-1"), 1);

    auto& slot = registry.layout()->receivers[0];
    // Taken before both renames: the total rise of 1 below shows that the refused one didn't count
    // as a change.
    const auto counter = registry.changeCounter();
    registry.setNameByOwner (0, "uuid-1", "token-2", "Stolen");
    EXPECT_EQ (SessionRegistry::readStr (slot.displayName), "Bass");
    registry.setNameByOwner (0, "uuid-1", "token-1", juce::String::repeatedString ("x", 40));
    EXPECT_EQ (SessionRegistry::readStr (slot.displayName), juce::String::repeatedString ("x", 31));
    EXPECT_EQ (registry.changeCounter(), counter + 1);

    atomicStore (slot.ringWriteSequence, 17u);
    atomicStore (slot.overflowFlag, 1);
    EXPECT_EQ (registry.resetMidiStreamConsumer (0, "uuid-1", "token-2"), 0u);
    EXPECT_EQ (atomicLoad (slot.ringReadSequence), 0u);
    // The right owner gets the stream generation back, where a refusal gives 0. The read position
    // jumps to the write position, 17, so unread entries are skipped, and the overflow flag is
    // cleared.
    EXPECT_EQ (registry.resetMidiStreamConsumer (0, "uuid-1", "token-1"), claim.streamGeneration);
    EXPECT_EQ (atomicLoad (slot.ringReadSequence), 17u);
    EXPECT_EQ (atomicLoad (slot.overflowFlag), 0);
}

TEST (ReceiverSlots, RegistrationNamesAndRepairs)
{
    std::unique_ptr<SessionRegistry> registry;
    // Each registration is destroyed at the end of its pass, yet its slot stays taken. Slots 0 to
    // 3 are therefore occupied, and the next Receiver lands in slot 4 with a default name built
    // from slot + 1, Receiver 5.
    for (int i = 0; i < 4; ++i)
    {
        ReceiverRegistration other ({}, "other-" + juce::String (i));
        other.repairRegistration (registry);
    }
    ASSERT_NE (registry, nullptr);

    LogMark log;
    ReceiverRegistration receiver ("saved-uuid", "instance-token");
    receiver.repairRegistration (registry);
    ASSERT_EQ (receiver.getSlotIndex(), 4);
    EXPECT_EQ (receiver.getDisplayName(), "Receiver 5");
    EXPECT_EQ (receiver.getReceiverUuid(), "saved-uuid");
    EXPECT_EQ (receiver.getExpectedStreamGeneration(), registry->streamGeneration (4));
    auto& slot = registry->layout()->receivers[4];
    EXPECT_EQ (SessionRegistry::readStr (slot.displayName), "Receiver 5");
    EXPECT_EQ (SessionRegistry::readStr (slot.masterSessionId), "");
    EXPECT_EQ (atomicLoad (slot.rowId), -1);
    EXPECT_EQ (log.count ("QuilloReceiverHB lost slot"), 0);

    receiver.setDisplayName (registry.get(), "Lead Synth", false);
    EXPECT_EQ (SessionRegistry::readStr (slot.displayName), "Lead Synth");

    // Repairing while adopted keeps the adoption and a snapshot not yet taken.
    ASSERT_TRUE (registry->adoptReceiver (4, "saved-uuid", "instance-token", "session", 2));
    SessionRegistry::SnapshotProducerCursor cursor;
    ASSERT_TRUE (registry->publishSnapshotIfMatches (4, "saved-uuid", "session", 2, cursor, *makeTaggedSnapshot (9)));
    // Leaves entries unread, so the later match of read and write positions proves that the repair
    // skipped them.
    atomicStore (slot.ringWriteSequence, atomicLoad (slot.ringWriteSequence) + 5);
    const auto adoptedGeneration = registry->streamGeneration (4);

    receiver.repairRegistration (registry);
    EXPECT_EQ (receiver.getSlotIndex(), 4);
    EXPECT_EQ (SessionRegistry::readStr (slot.masterSessionId), "session");
    EXPECT_EQ (atomicLoad (slot.rowId), 2);
    EXPECT_GT (registry->streamGeneration (4), adoptedGeneration);
    EXPECT_EQ (atomicLoad (slot.ringReadSequence), atomicLoad (slot.ringWriteSequence));
    // The pending snapshot is still fresh, in the middle buffer a new producer expects.
    EXPECT_EQ (atomicLoad (slot.snapshotIndexWord),
              quillo::registry::SnapshotIndexWord::make (2, true, registry->streamGeneration (4)));
    // The first publication goes into buffer 0, so finding id 9 in buffer 2 shows that the repair
    // carried the content over and didn't just rewrite the index word.
    EXPECT_EQ (slot.snapshots[2].snapshotId, 9u);
    EXPECT_EQ (log.count ("QuilloReceiverHB lost slot -> recovered slot=4 uuid=saved-uuid"), 1);
}

TEST (ReceiverSlots, UuidOfALiveInstanceIsNotTakenAndADeadHoldersSlotIs)
{
    SessionRegistry registry;
    const auto first = registry.claimReceiverSlot ("shared-uuid", "first-token", "First");
    ASSERT_GE (first.slot, 0);
    ASSERT_TRUE (registry.adoptReceiver (first.slot, "shared-uuid", "first-token", "session", 1));

    // A duplicated track restored from the same state, while the first one lives.
    const auto duplicate = registry.claimReceiverSlot ("shared-uuid", "second-token", "Second");
    ASSERT_GE (duplicate.slot, 0);
    EXPECT_NE (duplicate.slot, first.slot);
    EXPECT_NE (duplicate.uuid, "shared-uuid");
    auto& firstSlot = registry.layout()->receivers[first.slot];
    EXPECT_EQ (SessionRegistry::readStr (firstSlot.masterSessionId), "session");
    EXPECT_EQ (atomicLoad (firstSlot.rowId), 1);

    // The first one's process died: its slot goes to the next instance with that uuid.
    atomicStore (firstSlot.pid, deadProcessId());
    // Just the pid was changed, and that alone makes the holder dead, however fresh its heartbeat
    // is. The generation is read before the claim so that the takeover can be seen to raise it.
    const auto generation = registry.streamGeneration (first.slot);
    const auto takeover = registry.claimReceiverSlot ("shared-uuid", "third-token", "Third");
    EXPECT_EQ (takeover.slot, first.slot);
    EXPECT_EQ (takeover.uuid, "shared-uuid");
    EXPECT_EQ (SessionRegistry::readStr (firstSlot.masterSessionId), "");
    EXPECT_EQ (SessionRegistry::readStr (firstSlot.ownerToken), "third-token");
    EXPECT_EQ (atomicLoad (firstSlot.rowId), -1);
    EXPECT_EQ (atomicLoad (firstSlot.pid), quillo::platform::currentProcessId());
    EXPECT_GT (takeover.streamGeneration, generation);
    // Unlike a repair by the owner, a takeover starts over: buffer 2 in the middle and not fresh,
    // so the new holder can't take a snapshot meant for the one before.
    EXPECT_EQ (atomicLoad (firstSlot.snapshotIndexWord),
              quillo::registry::SnapshotIndexWord::make (2, false, takeover.streamGeneration));
}

TEST (ReceiverSlots, ClaimsRacingFromTwoProcessesGetDistinctSlots)
{
    SessionRegistry registry;
    ChildTestProcess first, second;
    ASSERT_TRUE (startRacingPair (first, second, "claim-many"));

    std::set<int> slots;
    // Each child makes 20 claims and then waits for a command, so its process lives on and its
    // slots can't read as dead to the other. A reply that takes over 20 seconds counts as empty
    // and leaves the set too small.
    for (auto* child : { &first, &second })
    {
        const auto reply = juce::String (child->nextReply (20s).value_or (""));
        for (const auto& token : juce::StringArray::fromTokens (reply, " ", ""))
            slots.insert (token.getIntValue());
    }
    // A slot given to both children would appear once in the set and bring it below 40.
    EXPECT_EQ (slots.size(), 40u);
    EXPECT_EQ (*slots.begin(), 0);
    EXPECT_EQ (*slots.rbegin(), 39);
    // A lost update between the two processes would leave this shared count under 40.
    EXPECT_EQ (registry.layout()->header.activeReceiverCount, 40);
    first.kill();
    second.kill();
}
