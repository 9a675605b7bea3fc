// The snapshot record, its sanitising rule and the triple buffer in a receiver slot.
#include "tests/registry/RegistryTestSupport.h"
#include "tests/support/ChildTestProcess.h"

#include "registry/ReceiverSlots.h"
#include "registry/RegistryAtomics.h"
#include "registry/SessionRegistry.h"
#include "registry/SnapshotIndexWord.h"
#include "registry/SnapshotProducerCursors.h"
#include "registry/audio/CellSnapshotSanitiser.h"
#include "registry/audio/SnapshotConsumer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

using namespace quillo::test;
using quillo::registry::atomicLoad;
using quillo::registry::SnapshotConsumer;

namespace
{
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The producer's, the middle and the consumer's buffer are three different ones.
::testing::AssertionResult isPermutation (uint32_t producer, const SessionRegistry::ReceiverSlot& slot, uint32_t consumer)
{
    const auto middle = (uint32_t) (atomicLoad (slot.snapshotIndexWord) & 3);
    if (producer > 2 || middle > 2 || consumer > 2 || producer == middle || producer == consumer || middle == consumer)
        return ::testing::AssertionFailure() << "producer " << producer << " middle " << middle << " consumer " << consumer;
    return ::testing::AssertionSuccess();
}
} // namespace

TEST (CellSnapshot, EmptySnapshot)
{
    const auto& empty = emptyCellSnapshot();
    EXPECT_EQ (empty.snapshotId, 0u);
    EXPECT_EQ (empty.program, -1);
    EXPECT_EQ (empty.channel, 1);
    EXPECT_EQ (empty.noteCount, 0);
    EXPECT_EQ (empty.loopLengthBeats, 0.0);
    for (const auto& note : empty.notes)
        ASSERT_TRUE (note.note == 60 && note.velocity == 100 && note.channel == 1 && note.start == 0.0 && note.length == 0.0);
}

TEST (CellSnapshot, SanitisingRule)
{
    using Edit = void (*) (CellSnapshot&);
    struct Case
    {
        const char* name;
        Edit input;    // applied to the empty snapshot
        Edit expected; // applied to a copy of the input: what the rule must make of it
    };
    const Case cases[] = {
        { "channel 0", [] (CellSnapshot& s) { s.channel = 0; }, [] (CellSnapshot& s) { s.channel = 1; } },
        { "channel 40", [] (CellSnapshot& s) { s.channel = 40; }, [] (CellSnapshot& s) { s.channel = 16; } },
        { "program -2 kept", [] (CellSnapshot& s) { s.program = -2; }, [] (CellSnapshot&) {} },
        { "program -5", [] (CellSnapshot& s) { s.program = -5; }, [] (CellSnapshot& s) { s.program = -1; } },
        { "program 200", [] (CellSnapshot& s) { s.program = 200; }, [] (CellSnapshot& s) { s.program = 127; } },
        { "note count 5000, source 10", [] (CellSnapshot& s) { s.noteCount = 5000, s.sourceNoteCount = 10; },
          [] (CellSnapshot& s) { s.noteCount = 4096, s.sourceNoteCount = 4096; } },
        { "negative note count", [] (CellSnapshot& s) { s.noteCount = -3, s.sourceNoteCount = -7; },
          [] (CellSnapshot& s) { s.noteCount = 0, s.sourceNoteCount = 0; } },
        { "NaN loop, infinite tempo, NaN launch",
          [] (CellSnapshot& s) { s.loopLengthBeats = notANumber, s.tempoBpm = infinity, s.launchPpq = notANumber; },
          [] (CellSnapshot& s) { s.loopLengthBeats = 0.0, s.tempoBpm = 0.0, s.launchPpq = -1.0; } },
        { "negative loop, infinite launch", [] (CellSnapshot& s) { s.loopLengthBeats = -4.0, s.launchPpq = -infinity; },
          [] (CellSnapshot& s) { s.loopLengthBeats = 0.0, s.launchPpq = -1.0; } },
        { "finite values kept", [] (CellSnapshot& s) { s.loopLengthBeats = 8.0, s.launchPpq = -0.5, s.tempoBpm = 97.5; },
          [] (CellSnapshot&) {} },
        { "NaN anchor clears realign", [] (CellSnapshot& s) { s.realign = 1, s.anchorPosition = notANumber; },
          [] (CellSnapshot& s) { s.realign = 0; } },
        { "finite anchor keeps realign", [] (CellSnapshot& s) { s.realign = 1, s.anchorPosition = 16.0; },
          [] (CellSnapshot&) {} },
        { "notes within the count clamped, the rest left alone",
          [] (CellSnapshot& s) {
              s.noteCount = 2;
              s.notes[0] = { notANumber, -1.0, -4, 0, 0, {} };
              s.notes[1] = { infinity, 2.0, 300, 400, 17, {} };
              s.notes[2] = { notANumber, notANumber, 999, 999, 99, {} };
          },
          [] (CellSnapshot& s) {
              s.sourceNoteCount = 2;
              s.notes[0] = { 0.0, 0.0, 0, 1, 1, {} };
              s.notes[1] = { 0.0, 2.0, 127, 127, 16, {} };
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto snapshot = std::make_unique<CellSnapshot> (emptyCellSnapshot());
        c.input (*snapshot);
        auto expected = std::make_unique<CellSnapshot> (*snapshot);
        c.expected (*expected);
        sanitiseCellSnapshot (*snapshot);
        EXPECT_TRUE (*snapshot == *expected);
    }
}

TEST (CellSnapshot, PublishedSanitisedAndOnlyTheNewestIsTaken)
{
    SessionRegistry registry;
    const auto receiver = claimAndAdopt (registry, "session", 0);
    ASSERT_GE (receiver.slot, 0);
    auto& slot = registry.layout()->receivers[receiver.slot];

    SnapshotConsumer consumer;
    EXPECT_FALSE (consumer.takeNewest (registry.layout(), receiver.slot));
    EXPECT_EQ (consumer.current(), emptyCellSnapshot());

    quillo::registry::SnapshotProducerCursors cursors;
    auto& cursor = cursors.cursorFor (&registry, receiver.slot);
    EXPECT_EQ (cursor.index, 0u);

    auto first = makeTaggedSnapshot (1);
    auto second = makeTaggedSnapshot (2);
    second->noteCount = 5000;
    second->sourceNoteCount = 10;
    ASSERT_TRUE (registry.publishSnapshotIfMatches (receiver.slot, receiver.uuid, "session", 0, cursor, *first));
    const auto firstBuffer = (uint32_t) (atomicLoad (slot.snapshotIndexWord) & 3);
    ASSERT_TRUE (registry.publishSnapshotIfMatches (receiver.slot, receiver.uuid, "session", 0, cursor, *second));
    // The first one was never taken; its buffer went back to the producer.
    EXPECT_EQ (cursor.index, firstBuffer);
    EXPECT_EQ (slot.snapshots[atomicLoad (slot.snapshotIndexWord) & 3].noteCount, 4096);

    ASSERT_TRUE (consumer.takeNewest (registry.layout(), receiver.slot));
    EXPECT_EQ (consumer.current().snapshotId, 2u);
    EXPECT_EQ (consumer.current().noteCount, 4096);
    EXPECT_EQ (consumer.current().sourceNoteCount, 4096);
    EXPECT_TRUE (isPermutation (cursor.index, slot, consumer.frontIndex()));
    EXPECT_FALSE (consumer.takeNewest (registry.layout(), receiver.slot));
    EXPECT_EQ (consumer.current().snapshotId, 2u);
}

TEST (CellSnapshot, RefusedPublications)
{
    SessionRegistry registry;
    const auto receiver = claimAndAdopt (registry, "session", 1);
    auto& slot = registry.layout()->receivers[receiver.slot];
    const auto snapshot = makeTaggedSnapshot (5);
    const auto before = std::make_unique<SessionRegistry::ReceiverSlot> (slot);

    struct Case
    {
        const char* name;
        int slot;
        juce::String uuid, session;
        int row;
        uint32_t cursorIndex;
    };
    const Case cases[] = {
        { "other uuid", receiver.slot, "someone", "session", 1, 0 },
        { "other session", receiver.slot, receiver.uuid, "elsewhere", 1, 0 },
        { "other row", receiver.slot, receiver.uuid, "session", 2, 0 },
        { "inactive slot", receiver.slot + 1, receiver.uuid, "session", 1, 0 },
        { "slot out of range", 128, receiver.uuid, "session", 1, 0 },
        { "corrupt cursor", receiver.slot, receiver.uuid, "session", 1, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SessionRegistry::SnapshotProducerCursor cursor { c.cursorIndex, registry.streamGeneration (receiver.slot) };
        EXPECT_FALSE (registry.publishSnapshotIfMatches (c.slot, c.uuid, c.session, c.row, cursor, *snapshot));
        EXPECT_EQ (std::memcmp (before.get(), &slot, sizeof (slot)), 0);
    }
    SessionRegistry::SnapshotProducerCursor corrupt { 7, 0 };
    EXPECT_FALSE (registry.publishSnapshot (receiver.slot, corrupt, *snapshot));
    EXPECT_EQ (std::memcmp (before.get(), &slot, sizeof (slot)), 0);
}

// The fault this guards against: after a change of owner the new producer starts
// at buffer 0 while the consumer still owns whichever buffer it took last, so the
// producer could write into the buffer the consumer copies.
TEST (CellSnapshot, ChangeOfOwnerRestoresAValidPermutationOnBothSides)
{
    SessionRegistry registry;
    const auto receiver = claimAndAdopt (registry, "first", 0);
    auto& slot = registry.layout()->receivers[receiver.slot];
    SnapshotConsumer consumer;
    quillo::registry::SnapshotProducerCursors firstDoruvu, secondDoruvu;

    uint64_t id = 0;
    const auto publishAndTake = [&] (quillo::registry::SnapshotProducerCursors& cursors, const juce::String& session) {
        auto& cursor = cursors.cursorFor (&registry, receiver.slot);
        const auto snapshot = makeTaggedSnapshot (++id);
        ASSERT_TRUE (registry.publishSnapshotIfMatches (receiver.slot, receiver.uuid, session, 0, cursor, *snapshot));
        EXPECT_TRUE (isPermutation (cursor.index, slot, consumer.frontIndex()));
        ASSERT_TRUE (consumer.takeNewest (registry.layout(), receiver.slot));
        EXPECT_EQ (consumer.current().snapshotId, id);
        EXPECT_TRUE (isPermutation (cursor.index, slot, consumer.frontIndex()));
    };

    // Move the consumer off its start buffer.
    for (int i = 0; i < 4; ++i)
        publishAndTake (firstDoruvu, "first");
    ASSERT_NE (consumer.frontIndex(), 1u);

    // The first Doruvu goes; another one adopts the Receiver.
    quillo::registry::ReceiverSlots::detach (slot);
    ASSERT_TRUE (registry.adoptReceiver (receiver.slot, receiver.uuid, receiver.ownerToken, "second", 0));
    EXPECT_EQ (atomicLoad (slot.snapshotIndexWord),
              quillo::registry::SnapshotIndexWord::make (2, false, registry.streamGeneration (receiver.slot)));
    EXPECT_EQ (secondDoruvu.cursorFor (&registry, receiver.slot).index, 0u);
    EXPECT_FALSE (consumer.takeNewest (registry.layout(), receiver.slot));
    EXPECT_EQ (consumer.frontIndex(), 1u);

    for (int i = 0; i < 5; ++i)
        publishAndTake (secondDoruvu, "second");
}

TEST (CellSnapshot, TripleBufferAcrossTwoProcesses)
{
    SessionRegistry registry;
    ChildTestProcess receiverProcess;
    ASSERT_TRUE (receiverProcess.start (registryChildTest, "receiver", { "QUILLO_TEST_UUID=child-receiver" }));
    const auto claimed = juce::StringArray::fromTokens (juce::String (receiverProcess.nextReply (20s).value_or ("")), " ", "");
    ASSERT_EQ (claimed.size(), 4);
    const int slot = claimed[1].getIntValue();
    const auto uuid = claimed[2];
    const auto token = claimed[3];

    const auto take = [&] { return receiverProcess.send ("take") ? receiverProcess.nextReply (20s).value_or ("") : ""; };
    EXPECT_EQ (take(), "kept 0 whole");

    quillo::registry::SnapshotProducerCursors cursors;
    ASSERT_TRUE (registry.adoptReceiver (slot, uuid, token, "session", 3));
    for (uint64_t id : { 11, 12 })
        ASSERT_TRUE (registry.publishSnapshotIfMatches (slot, uuid, "session", 3, cursors.cursorFor (&registry, slot),
                                                        *makeTaggedSnapshot (id)));
    EXPECT_EQ (take(), "took 12 whole");
    EXPECT_EQ (take(), "kept 12 whole");

    // Handed to another Doruvu: the Receiver realigns and takes what the new one publishes.
    quillo::registry::ReceiverSlots::detach (registry.layout()->receivers[slot]);
    ASSERT_TRUE (registry.adoptReceiver (slot, uuid, token, "other", 3));
    quillo::registry::SnapshotProducerCursors otherCursors;
    for (uint64_t id : { 21, 22, 23 })
    {
        ASSERT_TRUE (registry.publishSnapshotIfMatches (slot, uuid, "other", 3, otherCursors.cursorFor (&registry, slot),
                                                        *makeTaggedSnapshot (id)));
        EXPECT_EQ (take(), "took " + std::to_string (id) + " whole");
    }
    receiverProcess.send ("");
    EXPECT_EQ (receiverProcess.waitForExit (20s), 0);
}

// Publications, detaches and adoptions interleaved with a consumer: every snapshot
// the consumer takes is whole.
TEST (CellSnapshot, StressEveryTakenSnapshotIsWhole)
{
    SessionRegistry registry;
    const auto receiver = claimAndAdopt (registry, "session-0", 0);
    auto& slot = registry.layout()->receivers[receiver.slot];

    int taken = 0, torn = 0;
    // Stopped and joined however the test leaves, a failed assertion included.
    std::jthread consumerThread ([&] (std::stop_token stop) {
        SnapshotConsumer consumer;
        while (! stop.stop_requested())
        {
            if (consumer.takeNewest (registry.layout(), receiver.slot))
            {
                ++taken;
                torn += isWholeTaggedSnapshot (consumer.current()) ? 0 : 1;
            }
        }
    });

    std::vector<std::unique_ptr<CellSnapshot>> snapshots;
    for (uint64_t id = 1; id <= 64; ++id)
        snapshots.push_back (makeTaggedSnapshot (id));

    uint64_t next = 0;
    for (int owner = 0; owner < 1000; ++owner)
    {
        const auto session = "session-" + juce::String (owner);
        quillo::registry::SnapshotProducerCursors cursors;
        for (int i = 0; i < 8; ++i)
        {
            ASSERT_TRUE (registry.publishSnapshotIfMatches (receiver.slot, receiver.uuid, session, 0,
                                                            cursors.cursorFor (&registry, receiver.slot),
                                                            *snapshots[next++ % snapshots.size()]));
        }
        {
            SessionRegistry::ScopedRegistryLock lock (registry);
            quillo::registry::ReceiverSlots::detach (slot);
        }
        // A slow build takes longer than the liveness limit; the Receiver's own
        // heartbeat thread would keep stamping, so the test does.
        registry.touchReceiver (receiver.slot, receiver.uuid, receiver.ownerToken);
        ASSERT_TRUE (registry.adoptReceiver (receiver.slot, receiver.uuid, receiver.ownerToken,
                                             "session-" + juce::String (owner + 1), 0));
    }
    consumerThread.request_stop();
    consumerThread.join();

    EXPECT_GT (taken, 0);
    EXPECT_EQ (torn, 0);
}

namespace
{
// The Receiver's audio thread for the hand-over tests: runs takeNewest on its own
// thread when asked and, on request, holds itself between reading the index word
// and swapping it until released. Every call below is a handshake with it.
class HoldableConsumerThread
{
public:
    HoldableConsumerThread (SessionRegistry& r, int s) : registry (r), slot (s)
    {
        consumer.setSwapWindowHook (&HoldableConsumerThread::holdInWindow, this);
        thread = std::thread ([this] { run(); });
    }

    ~HoldableConsumerThread()
    {
        {
            const std::lock_guard lock (mutex);
            quitting = true;
            released = true;
        }
        changed.notify_all();
        thread.join();
    }

    // Starts a take; with hold, returns true once the consumer is held in the swap
    // window, false when the take ended without reaching it.
    bool startTake (bool hold)
    {
        std::unique_lock lock (mutex);
        holdNext = hold;
        done = false;
        requested = true;
        changed.notify_all();
        if (! hold)
            return false;
        changed.wait (lock, [this] { return held || done; });
        return held;
    }

    void release()
    {
        {
            const std::lock_guard lock (mutex);
            released = true;
        }
        changed.notify_all();
    }

    // What takeNewest returned.
    bool finishTake()
    {
        std::unique_lock lock (mutex);
        changed.wait (lock, [this] { return done; });
        return took;
    }

    bool take()
    {
        startTake (false);
        return finishTake();
    }

    // Read between takes only.
    const SnapshotConsumer& state() const { return consumer; }

private:
    void run()
    {
        std::unique_lock lock (mutex);
        for (;;)
        {
            changed.wait (lock, [this] { return requested || quitting; });
            if (quitting)
                return;
            requested = false;
            lock.unlock();
            const bool result = consumer.takeNewest (registry.layout(), slot);
            lock.lock();
            took = result;
            done = true;
            changed.notify_all();
        }
    }

    static void holdInWindow (void* context) noexcept
    {
        auto& self = *static_cast<HoldableConsumerThread*> (context);
        std::unique_lock lock (self.mutex);
        if (! self.holdNext)
            return;
        self.holdNext = false;
        self.held = true;
        self.changed.notify_all();
        self.changed.wait (lock, [&self] { return self.released; });
        self.released = self.quitting;
        self.held = false;
    }

    SessionRegistry& registry;
    const int slot;
    SnapshotConsumer consumer;
    std::mutex mutex;
    std::condition_variable changed;
    bool requested = false, holdNext = false, held = false, released = false, done = false, took = false;
    bool quitting = false;
    std::thread thread;
};

#if defined(__SANITIZE_THREAD__)
constexpr int heldSwapRounds = 2000; // every access is checked: the memory order, not the count, is what it tests
#else
constexpr int heldSwapRounds = 100000;
#endif
} // namespace

// A consumer held between reading the index word and swapping it while the slot
// changes hands, in both kinds of owner change. Its swap must fail: otherwise the
// three buffers stop being a permutation for the new owner's whole period, and the
// producer writes into the buffer the consumer reads (a torn copy nobody notices).
TEST (CellSnapshot, SwapHeldAcrossOwnerChangeFails)
{
    SessionRegistry registry;
    const auto receiver = claimAndAdopt (registry, "session-0", 0);
    const auto& slot = registry.layout()->receivers[receiver.slot];
    HoldableConsumerThread consumer (registry, receiver.slot);
    quillo::registry::SnapshotProducerCursors cursors;

    std::vector<std::unique_ptr<CellSnapshot>> snapshots;
    for (uint64_t id = 1; id <= 8; ++id)
        snapshots.push_back (makeTaggedSnapshot (id));
    int owner = 0;
    uint64_t next = 0;
    const auto publish = [&]() -> uint64_t {
        const auto& snapshot = *snapshots[next++ % snapshots.size()];
        const bool published = registry.publishSnapshotIfMatches (receiver.slot, receiver.uuid,
                                                                  "session-" + juce::String (owner), 0,
                                                                  cursors.cursorFor (&registry, receiver.slot), snapshot);
        return published ? snapshot.snapshotId : 0;
    };
    const auto lowBits = [&slot] { return atomicLoad (slot.snapshotIndexWord) & 7; };

    int staleWordsMatched = 0, torn = 0;
    for (int round = 0; round < heldSwapRounds; ++round)
    {
        // The new owner's publications name buffers 0 and 2 in turn, so the held
        // word names one of those for the new owner to repeat.
        for (int i = 0; i < 2 && (i == 0 || (lowBits() & 3) == 1); ++i)
            ASSERT_NE (publish(), 0u);
        const auto heldWord = lowBits();
        ASSERT_TRUE (consumer.startTake (true));

        if (round % 2 == 0)
        {
            // Another Doruvu adopts the Receiver.
            {
                SessionRegistry::ScopedRegistryLock lock (registry);
                quillo::registry::ReceiverSlots::detach (registry.layout()->receivers[receiver.slot]);
            }
            registry.touchReceiver (receiver.slot, receiver.uuid, receiver.ownerToken);
            ASSERT_TRUE (registry.adoptReceiver (receiver.slot, receiver.uuid, receiver.ownerToken,
                                                 "session-" + juce::String (++owner), 0));
        }
        else
        {
            // The same Receiver claims its slot again and keeps its adoption.
            ASSERT_EQ (registry.claimReceiverSlot (receiver.uuid, receiver.ownerToken, "Receiver").slot, receiver.slot);
        }

        // The new owner publishes until the word looks as the held consumer read it.
        uint64_t newest = 0;
        for (int i = 0; i < 3 && (newest == 0 || lowBits() != heldWord); ++i)
            ASSERT_NE (newest = publish(), 0u);
        staleWordsMatched += lowBits() == heldWord ? 1 : 0;

        consumer.release();
        EXPECT_FALSE (consumer.finishTake());

        // The next block takes the new owner's snapshot, and the producer's next
        // publication leaves the buffer the consumer then owns alone.
        bool whole = consumer.take() && consumer.state().current().snapshotId == newest
                     && isPermutation (cursors.cursorFor (&registry, receiver.slot).index, slot, consumer.state().frontIndex());
        const auto id = whole ? publish() : 0;
        whole = whole && id != 0 && slot.snapshots[consumer.state().frontIndex()].snapshotId == newest;
        whole = whole && consumer.take() && consumer.state().current().snapshotId == id
                && (round % 64 != 0 || isWholeTaggedSnapshot (consumer.state().current()));
        torn += whole ? 0 : 1;
    }

    EXPECT_GT (staleWordsMatched, heldSwapRounds / 2);
    EXPECT_EQ (torn, 0);
}
