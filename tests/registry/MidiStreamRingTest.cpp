// Stream targets and the raw MIDI ring of a receiver slot.
#include "tests/registry/RegistryTestSupport.h"

#include "registry/ReceiverSlots.h"
#include "registry/RegistryAtomics.h"
#include "registry/SessionRegistry.h"
#include "registry/audio/MidiStreamConsumer.h"
#include "registry/audio/MidiStreamProducer.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using quillo::registry::atomicLoad;
using quillo::registry::atomicStore;
using quillo::registry::MidiStreamBatch;
using quillo::registry::MidiStreamConsumer;
using quillo::registry::MidiStreamProducer;

namespace
{
// Members are initialised in declaration order, and each uses the ones above it: the receiver
// needs the registry, and the slot and target need the receiver. Reordering them would read
// members before they are constructed.
struct StreamFixture
{
    SessionRegistry registry;
    AdoptedReceiver receiver = claimAndAdopt (registry, "session", 0);
    SessionRegistry::ReceiverSlot& slot = registry.layout()->receivers[receiver.slot];
    // Combines slot index and stream generation as they are now. The word is not refreshed, so it
    // goes stale once the slot's generation changes, which one of the tests relies on.
    uint64_t target = MidiStreamProducer::makeTargetWord (receiver.slot, registry.streamGeneration (receiver.slot));
    MidiStreamConsumer consumer;
    std::unique_ptr<MidiStreamBatch> batch = std::make_unique<MidiStreamBatch>();

    // Tells the consumer the current generation up front, so the first drain doesn't report a
    // change that never happened.
    StreamFixture() { consumer.setKnownGeneration (registry.streamGeneration (receiver.slot)); }

    int appendNotes (int count)
    {
        // Resolved once per call. A stale target gives null, the loop is skipped and the result is
        // 0.
        auto* targetSlot = MidiStreamProducer::targetSlot (registry.layout(), target);
        int written = 0;
        for (int i = 0; i < count && targetSlot != nullptr; ++i)
        {
            // The note number wraps at 128 while the sample offset keeps counting, so message 130
            // has note 2 but offset 130 and remains identifiable.
            const uint8_t noteOn[3] = { 0x90, (uint8_t) (i % 128), 100 };
            // Counts only accepted messages, so the result can be lower than the number requested.
            written += MidiStreamProducer::append (*targetSlot, i, noteOn, 3) ? 1 : 0;
        }
        return written;
    }

    // The same batch is reused for each drain, so tests check its contents before draining again.
    void drain() { consumer.drain (registry.layout(), receiver.slot, *batch); }
};
} // namespace

TEST (MidiStreamRing, FullRingDropsAndRaisesTheOverflowFlag)
{
    StreamFixture f;
    // The ring holds 256 messages, so the last 44 of 300 are refused. The entries checked below
    // start at offset 0, so what was already queued is not overwritten.
    EXPECT_EQ (f.appendNotes (300), 256);
    EXPECT_EQ (atomicLoad (f.slot.overflowFlag), 1);

    f.drain();
    EXPECT_EQ (f.batch->count, 256);
    EXPECT_TRUE (f.batch->overflow);
    EXPECT_FALSE (f.batch->generationChanged);
    for (int i = 0; i < 256; ++i)
    {
        ASSERT_EQ (f.batch->entries[i].sampleOffset, i);
        ASSERT_EQ (f.batch->entries[i].length, 3);
        ASSERT_EQ (f.batch->entries[i].data[1], i % 128);
    }
    // Draining hands the overflow over in the batch and clears the shared flag, so the next drain
    // doesn't report the same loss twice.
    EXPECT_EQ (atomicLoad (f.slot.overflowFlag), 0);

    f.drain();
    EXPECT_EQ (f.batch->count, 0);
    EXPECT_FALSE (f.batch->overflow);
}

TEST (MidiStreamRing, UnreadCountAcrossTheWrap)
{
    StreamFixture f;
    // Both sequences start 6 below 2^32, so the ring is empty and about to wrap. Eleven appends
    // take the write sequence through 0 to 5, and the unsigned difference 5 - 4294967290 is still
    // 11.
    atomicStore (f.slot.ringReadSequence, 4294967290u);
    atomicStore (f.slot.ringWriteSequence, 4294967290u);
    EXPECT_EQ (f.appendNotes (11), 11);
    EXPECT_EQ (atomicLoad (f.slot.ringWriteSequence), 5u);

    f.drain();
    EXPECT_EQ (f.batch->count, 11);
    EXPECT_FALSE (f.batch->overflow);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ (f.batch->entries[i].sampleOffset, i);
    EXPECT_EQ (atomicLoad (f.slot.ringReadSequence), 5u);
}

TEST (MidiStreamRing, DamagedSequencesEmptyTheRingAsAnOverflow)
{
    StreamFixture f;
    // The difference is 1000 unread messages, which a ring of 256 can't hold, so the sequences
    // can't be right.
    atomicStore (f.slot.ringReadSequence, 10u);
    atomicStore (f.slot.ringWriteSequence, 1010u);
    f.drain();
    EXPECT_EQ (f.batch->count, 0);
    EXPECT_TRUE (f.batch->overflow);
    // The read sequence jumps to the write sequence, so the ring is empty afterwards. Nothing is
    // copied out, and the overflow flag tells the reader that messages were lost.
    EXPECT_EQ (atomicLoad (f.slot.ringReadSequence), 1010u);
}

TEST (MidiStreamRing, MessagesOutsideOneToThreeBytesAreNotStreamed)
{
    StreamFixture f;
    const uint8_t sysex[4] = { 0xf0, 1, 2, 0xf7 };
    const uint8_t clock[1] = { 0xf8 };
    EXPECT_FALSE (MidiStreamProducer::append (f.slot, 0, sysex, 4));
    // The same array with length 0 tests the lower limit, just as length 4 tests the upper one.
    EXPECT_FALSE (MidiStreamProducer::append (f.slot, 0, sysex, 0));
    EXPECT_TRUE (MidiStreamProducer::append (f.slot, 7, clock, 1));
    f.drain();
    // A count of one shows that the two refused messages left no entry behind.
    ASSERT_EQ (f.batch->count, 1);
    EXPECT_EQ (f.batch->entries[0].length, 1);
    EXPECT_EQ (f.batch->entries[0].data[0], 0xf8);
    // Bytes beyond the message length read as zero, so a short message doesn't carry leftovers.
    EXPECT_EQ (f.batch->entries[0].data[1], 0);
}

TEST (MidiStreamRing, StaleTargetWritesNothingAndCountsNoBlock)
{
    StreamFixture f;
    MidiStreamProducer::countBlock (f.registry.layout(), f.target);
    EXPECT_EQ (atomicLoad (f.slot.blockCounter), 1);

    // Re-adopted: the old target's generation no longer matches.
    quillo::registry::ReceiverSlots::detach (f.slot);
    // The receiver returns to the same slot, session and row, so the generation is the only thing
    // that sets the old target apart.
    ASSERT_TRUE (f.registry.adoptReceiver (f.receiver.slot, f.receiver.uuid, f.receiver.ownerToken, "session", 0));
    EXPECT_EQ (MidiStreamProducer::targetSlot (f.registry.layout(), f.target), nullptr);
    EXPECT_EQ (f.appendNotes (5), 0);
    MidiStreamProducer::countBlock (f.registry.layout(), f.target);
    // The counter went back from 1 to 0 with the new binding. A block counted through the stale
    // target would show as 1 here.
    EXPECT_EQ (atomicLoad (f.slot.blockCounter), 0);

    f.drain();
    // The consumer still has the generation from the fixture's constructor, so this drain notices
    // the new binding.
    EXPECT_TRUE (f.batch->generationChanged);
    EXPECT_EQ (f.batch->count, 0);

    // Producers can pass on an unset target or a missing layout without checking first: both
    // resolve to null, and a negative slot index yields the unset target.
    EXPECT_EQ (MidiStreamProducer::targetSlot (f.registry.layout(), MidiStreamProducer::noTarget), nullptr);
    EXPECT_EQ (MidiStreamProducer::targetSlot (nullptr, f.target), nullptr);
    EXPECT_EQ (MidiStreamProducer::makeTargetWord (-1, 5), MidiStreamProducer::noTarget);
}

TEST (MidiStreamRing, FlushSilencesEveryChannel)
{
    StreamFixture f;
    MidiStreamProducer::SoundingNotes sounding {};
    // Three controllers on each of 16 channels make 48 messages, even though no note is marked as
    // sounding.
    EXPECT_EQ (MidiStreamProducer::appendFlush (f.slot, sounding), 48);
    f.drain();
    ASSERT_EQ (f.batch->count, 48);
    for (int channel = 0; channel < 16; ++channel)
    {
        // Sustain pedal (64) with value 0, then all notes off (123), then all sound off (120).
        // They are checked at positions channel * 3 + i, so the order within a channel matters.
        const uint8_t controllers[] = { 64, 123, 120 };
        for (int i = 0; i < 3; ++i)
        {
            const auto& entry = f.batch->entries[channel * 3 + i];
            EXPECT_EQ (entry.sampleOffset, 0);
            EXPECT_EQ (entry.data[0], 0xb0 | channel);
            EXPECT_EQ (entry.data[1], controllers[i]);
            EXPECT_EQ (entry.data[2], 0);
        }
    }

    // The array is indexed by channel from 0, so index 9 is MIDI channel 10. Two sounding notes
    // raise the total from 48 to 50.
    sounding[9].set (36);
    sounding[9].set (42);
    EXPECT_EQ (MidiStreamProducer::appendFlush (f.slot, sounding), 50);
    f.drain();
    ASSERT_EQ (f.batch->count, 50);
    // Channel 10's three controllers, then its two note-offs, then channel 11.
    EXPECT_EQ (f.batch->entries[29].data[0], 0xb9);
    EXPECT_EQ (f.batch->entries[29].data[1], 120);
    EXPECT_EQ (f.batch->entries[30].data[0], 0x89);
    EXPECT_EQ (f.batch->entries[30].data[1], 36);
    EXPECT_EQ (f.batch->entries[31].data[1], 42);
    EXPECT_EQ (f.batch->entries[31].data[2], 0);
    EXPECT_EQ (f.batch->entries[32].data[0], 0xba);
}

TEST (MidiStreamRing, ResolvesOnlyALiveSlotInTheGivenSession)
{
    SessionRegistry registry;
    const auto mine = claimAndAdopt (registry, "mine", 1);
    // The same uuid in another session, claimed by the other instance's token.
    const auto theirsClaim = registry.claimReceiverSlot ({}, "their-token", "  Theirs  ");
    ASSERT_GE (theirsClaim.slot, 0);
    {
        // The claim came with a uuid of its own, which is overwritten under the lock to create the
        // duplicate. The adoption that follows must then use the copied uuid.
        SessionRegistry::ScopedRegistryLock lock (registry);
        quillo::registry::writeText (registry.layout()->receivers[theirsClaim.slot].uuid, mine.uuid);
    }
    ASSERT_TRUE (registry.adoptReceiver (theirsClaim.slot, mine.uuid, "their-token", "theirs", 2));
    registry.setNameByOwner (mine.slot, mine.uuid, mine.ownerToken, "  Keys  ");

    SessionRegistry::StreamTarget target;
    ASSERT_TRUE (registry.resolveMidiStreamTarget ("mine", mine.uuid, target));
    EXPECT_EQ (target.slotIndex, mine.slot);
    EXPECT_EQ (target.streamGeneration, registry.streamGeneration (mine.slot));
    EXPECT_EQ (target.receiverUuid, mine.uuid);
    EXPECT_EQ (target.displayName, "Keys");

    ASSERT_TRUE (registry.resolveMidiStreamTarget ("theirs", mine.uuid, target));
    EXPECT_EQ (target.slotIndex, theirsClaim.slot);

    EXPECT_FALSE (registry.resolveMidiStreamTarget ("nobody", mine.uuid, target));
    // The same target object still held the result from "theirs". A failed lookup resets its slot
    // index, so an earlier result can't be mistaken for a new one.
    EXPECT_EQ (target.slotIndex, -1);
    EXPECT_FALSE (registry.resolveMidiStreamTarget ("", mine.uuid, target));
    EXPECT_FALSE (registry.resolveMidiStreamTarget ("mine", "", target));

    // The first match decides: a dead one is not resolved, and nothing further is looked at.
    atomicStore (registry.layout()->receivers[mine.slot].heartbeat, (int64_t) 1);
    EXPECT_FALSE (registry.resolveMidiStreamTarget ("mine", mine.uuid, target));
}

TEST (MidiStreamRing, ConsumerResetEmptiesTheRingForItsOwnerOnly)
{
    StreamFixture f;
    // Leaves the ring full and the overflow flag raised, so a reset has something to clear.
    f.appendNotes (300);
    // A wrong owner token returns 0 and changes nothing, as the flag that is still raised shows.
    EXPECT_EQ (f.registry.resetMidiStreamConsumer (f.receiver.slot, f.receiver.uuid, "not-the-owner"), 0u);
    EXPECT_EQ (atomicLoad (f.slot.overflowFlag), 1);
    // On success the current generation is returned, which a consumer can take as its known one.
    EXPECT_EQ (f.registry.resetMidiStreamConsumer (f.receiver.slot, f.receiver.uuid, f.receiver.ownerToken),
               f.registry.streamGeneration (f.receiver.slot));
    EXPECT_EQ (atomicLoad (f.slot.overflowFlag), 0);
    f.drain();
    // The queued messages are gone as well as the flag: the drain finds nothing and reports no
    // overflow.
    EXPECT_EQ (f.batch->count, 0);
    EXPECT_FALSE (f.batch->overflow);
}
