// After prepareToPlay the Receiver's audio thread allocates nothing, takes no lock
// and makes no system call, while another thread publishes snapshots and streams
// MIDI into its slot and the heartbeat thread loads and the test activates a
// local clip.
#include "receiver/ReceiverProcessor.h"

#include "registry/ReceiverRegistration.h"
#include "registry/RegistryAtomics.h"
#include "registry/SessionRegistry.h"
#include "registry/audio/MidiStreamProducer.h"
#include "tests/receiver/LocalAuditionTestFile.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/LockHook.h"
#include "tests/support/ScriptedPlayHead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
constexpr double rate = 48000.0;
constexpr int audioThreadBlock = 512;

// 512 notes spread over a two-beat loop start 2/512 = 0.0039 beats apart and last 0.03, so up to
// eight sound at once and the Receiver has note-ons and note-offs to handle all the time.
std::unique_ptr<CellSnapshot> busyCell (uint64_t id)
{
    auto s = std::make_unique<CellSnapshot> (emptyCellSnapshot());
    s->snapshotId = id;
    // The key cycles through 1, 2 and 3, so a snapshot has a different key from the one before it.
    s->cellKey = 1 + id % 3;
    s->hasNotes = 1;
    s->channel = 2;
    s->loopLengthBeats = 2.0;
    s->launchOnHost = 1;
    s->noteCount = 512;
    for (int i = 0; i < s->noteCount; ++i)
    {
        s->notes[i].start = i * 2.0 / 512.0;
        s->notes[i].length = 0.03;
        // 7 and 60 share no factor, so 60 notes in a row have 60 different pitches from 36 to 95:
        // i = 8 gives 92, i = 9 gives 39.
        s->notes[i].note = 36 + (i * 7) % 60;
        s->notes[i].velocity = 90;
        s->notes[i].channel = 2;
    }
    return s;
}
} // namespace

TEST (ReceiverAudioThread, ProcessBlockAllocatesLocksAndCallsNothingWhileTheSlotIsBusy)
{
    SessionRegistry registry;
    quillo::test::ScriptedPlayHead head;
    head.sampleRate = rate;
    head.playing = true;
    QuilloReceiverProcessor receiver;
    receiver.setPlayHead (&head);
    receiver.prepareToPlay (rate, audioThreadBlock);
    // The rest of the test addresses slot 0 by number.
    ASSERT_EQ (receiver.getSlotIndex(), 0);
    const auto uuid = receiver.getReceiverUuid();
    const auto token = receiver.getRegistration().getOwnerToken();
    ASSERT_TRUE (registry.adoptReceiver (0, uuid, token, "session-rt", 0));

    // A local clip loaded by the heartbeat thread, then activated.
    const auto generation = registry.streamGeneration (0);
    ASSERT_TRUE (quillo::test::publishClipAndAwaitLoad (registry, 0, uuid, "session-rt", 9, "rt.qlac"));
    ASSERT_TRUE (registry.activateReceiverAuditionCommandIfMatches (0, generation, uuid, "session-rt", 9));

    std::atomic<bool> done { false };
    std::thread doruvu ([&] {
        SessionRegistry::SnapshotProducerCursor cursor;
        uint64_t id = 1;
        uint32_t n = 0;
        while (! done.load())
        {
            registry.publishSnapshotIfMatches (0, uuid, "session-rt", 0, cursor, *busyCell (id++));
            auto& slot = registry.layout()->receivers[0];
            for (int i = 0; i < 8; ++i, ++n)
            {
                // The status is a note-on throughout. An odd n has velocity 0, which MIDI reads as
                // a note-off.
                const uint8_t bytes[] = { (uint8_t) (0x90 | (n % 16)), (uint8_t) (n % 128), (uint8_t) (n % 2 ? 0 : 100) };
                // The offsets run from -40 to 559, so some lie before the block and some past its
                // 512 samples.
                quillo::registry::MidiStreamProducer::append (slot, (int) (n % 600) - 40, bytes, 3);
            }
            // n grows by 8 a turn, so the overflow flag goes up every 64th turn and asks the
            // Receiver for a panic.
            if (n % 512 == 0)
                quillo::registry::atomicStore (slot.overflowFlag, (int32_t) 1);
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    juce::AudioBuffer<float> audio (2, audioThreadBlock);
    juce::MidiBuffer midi;
    // Reserved before the loop because processBlock adds events to this buffer; clear() keeps the
    // storage from round to round.
    midi.ensureSize (1 << 20);
    int64_t allocations = 0, frees = 0, locks = 0, calls = 0, events = 0;
    for (int round = 0; round < 3000; ++round)
    {
        midi.clear();
        {
            // The scope holds processBlock alone, so the clearing, advancing and sleeping around
            // it are not counted. The counts are read before guard and hook go away.
            const quillo::test::ScopedAllocationGuard guard;
            const quillo::test::ScopedLockHook hook;
            receiver.processBlock (audio, midi);
            allocations += guard.allocations();
            frees += guard.frees();
            locks += hook.locks();
            calls += hook.systemCalls();
        }
        events += midi.getNumEvents();
        head.advance (audioThreadBlock, rate);
        // A jump into a pre-roll now and then, so the re-arms run too.
        if (round % 700 == 699)
            head.ppqPosition = -2.0;
        // Gives the producer time to publish between blocks.
        if (round % 97 == 0)
            std::this_thread::sleep_for (std::chrono::microseconds (300));
    }
    // The thread uses registry, uuid and done by reference, so it must be joined before they go.
    // No ASSERT stands between its start and here: returning early would destroy a running thread
    // and end the program.
    done = true;
    doruvu.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (frees, 0);
    EXPECT_EQ (locks, 0);
    EXPECT_EQ (calls, 0);
    // More than one event a block on average, and at least one panic: the zeros above were not
    // counted on an idle Receiver.
    EXPECT_GT (events, 3000);
    EXPECT_GT (receiver.getStatus().panicCount.load(), 0);
}
