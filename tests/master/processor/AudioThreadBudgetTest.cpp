// After prepareToPlay the Doruvu's audio thread allocates nothing, takes no lock and
// makes no system call: 10,000 scripted blocks with four busy rows while another
// thread edits the rows and Receivers come and go.
#include "master/processor/MasterProcessor.h"

#include "core/audition/AuditionEngine.h"
#include "master/playback/AuditionStream.h"
#include "master/playback/BlockClock.h"
#include "master/playback/GridCellScheduler.h"
#include "master/playback/GridRows.h"
#include "master/playback/RowSnapshots.h"
#include "master/synth/SystemSynthEngine.h"
#include "registry/RegistryAtomics.h"
#include "registry/SessionRegistry.h"
#include "registry/SnapshotTripleBuffer.h"
#include "tests/registry/RegistryTestSupport.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/LockHook.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScriptedPlayHead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
// The size given to prepareToPlay, and the upper limit for the scripted blocks below.
constexpr int maxBlock = 512;

// A dense looping cell launched at `launchPpq` on the given clock.
std::unique_ptr<CellSnapshot> busyCell (uint64_t id, int row, int column, double launchPpq, bool onHost)
{
    auto s = std::make_unique<CellSnapshot> (emptyCellSnapshot());
    s->snapshotId = id;
    s->cellKey = CellSnapshot::keyOf (row, column);
    s->hasNotes = 1;
    s->channel = row + 1;
    s->program = 10 + column;
    // One to four beats for columns 0 to 3. The 256 starts are spread evenly over that length, so
    // in column 0 they are 1/256 of a beat apart.
    s->loopLengthBeats = 1.0 + column;
    s->launchPpq = launchPpq;
    s->launchOnHost = onHost ? 1 : 0;
    s->noteCount = 256;
    for (int i = 0; i < s->noteCount; ++i)
    {
        s->notes[i].start = i * s->loopLengthBeats / 256.0;
        // Lengths of 0.05, 0.10 and 0.15 beats are all longer than the gap between two starts, so
        // many notes are held at once. In column 0 even the shortest spans about 12 later starts.
        s->notes[i].length = (i % 3 + 1) * 0.05;
        // 7 and 60 share no factor, so the pitches run through all 60 values from 36 to 95 before
        // one comes again.
        s->notes[i].note = 36 + (i * 7) % 60;
        s->notes[i].velocity = 90;
        s->notes[i].channel = row + 1;
    }
    return s;
}

TEST (AudioThreadBudgetTest, ScopedLockHookCountsLocksAndSystemCallsOfThisThreadOnly)
{
    std::mutex mutex;
    // Checks the counter itself, since the long test below relies on its zeros: one lock here, one
    // system call through yield, and one lock on another thread that must not be counted.
    quillo::test::ScopedLockHook hook;
    {
        const std::lock_guard<std::mutex> held (mutex);
    }
    std::this_thread::yield();
    std::thread ([&] { const std::lock_guard<std::mutex> held (mutex); }).join();
    EXPECT_EQ (hook.locks(), 1);
    // Only a lower limit, because starting and joining the thread may make system calls of their
    // own.
    EXPECT_GE (hook.systemCalls(), 1);
}

TEST (AudioThreadBudgetTest, FlushOfAFullHeldNoteTableStaysInsideTheRowReserve)
{
    // A clock flip flushes every held note at once: 16,384 note-offs into one row buffer.
    auto rows = std::make_unique<quillo::master::RowSnapshots>();
    auto grid = std::make_unique<quillo::master::GridRows>();
    grid->prepare (256);
    auto cell = busyCell (1, 0, 0, 0.0, true);
    // A single note of 1000 beats, so it is still held when the clock changes.
    cell->noteCount = 1;
    cell->notes[0].length = 1000.0;
    rows->inboxes[0].write (*cell);

    juce::MidiBuffer midi;
    // Reserved before the guard exists. `clear` keeps this storage, so the guarded render has room
    // for all the note-offs.
    midi.ensureSize (1 << 20);
    juce::AudioPlayHead::PositionInfo playing;
    playing.setIsPlaying (true);
    playing.setPpqPosition (0.0);
    playing.setBpm (120.0);
    quillo::master::GridRows::Block block;
    block.numSamples = 256;
    block.sampleRate = sampleRate;
    block.hostPosition = &playing;
    block.internalClock = false;
    // This first render is on the host clock. It takes the cell from the inbox and gives the row a
    // clock from which it can flip.
    grid->render (block, *rows, midi);

    // Playing until the table is full would take very long, so the state is filled by hand through
    // the const accessor. The count has to be set along with the entries, so that both describe a
    // full table.
    auto& state = const_cast<GridCellScheduler::State&> (grid->schedulerState (0));
    for (auto& held : state.heldNotes)
        held = { 1000.0, 60, 1, true };
    state.heldCount = GridCellScheduler::maxHeldNotes;

    block.internalClock = true;
    midi.clear();
    // Created after all the setup, so only the render with the flip is measured.
    quillo::test::ScopedAllocationGuard guard;
    grid->render (block, *rows, midi);
    EXPECT_EQ (guard.allocations(), 0);
    // Every held note has to be accounted for. No allocations would mean little if the flush had
    // stopped early.
    EXPECT_EQ (grid->gridClockFlushedNotes.load(), GridCellScheduler::maxHeldNotes);
}

TEST (AudioThreadBudgetTest, TenThousandBlocksAllocateNothingAndNeverLock)
{
    QuilloMasterProcessor processor;
    processor.prepareToPlay (sampleRate, maxBlock);
    auto& registry = *processor.getSessionRegistry();
    ASSERT_TRUE (registry.isMapped());
    const auto sessionId = processor.getSessionId();

    // The built-in synthesiser renders: row 1 and some auditions play on it.
    processor.applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::systemSynth, false);
    // The synthesiser gets ready through the message loop, so it is awaited before any block is
    // measured.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return processor.getSystemSynth().isReady(); }, quillo::test::failureDeadline));

    auto& grid = processor.getGridRows();
    grid.rowGmMirror[1] = true;      // row 1 on the synthesiser
    grid.rowReceiverMirror[3] = true; // row 3 streams to Receivers on the internal clock

    // `done` tells the editing thread to finish. `hostClock` is written by the render thread for
    // each block, so new cells are launched on the clock in use.
    std::atomic<bool> done { false };
    std::atomic<bool> hostClock { false };

    // The message side: launches on every row, Receivers that come and go.
    std::thread editor ([&] {
        // Raised for each published cell, so no two snapshots share an id.
        uint64_t id = 1000;
        int round = 0;
        std::vector<quillo::test::AdoptedReceiver> receivers;
        while (! done.load())
        {
            const bool onHost = hostClock.load();
            // A quarter beat ahead of the clock, so the launch still lies in the future when the
            // row is published.
            const double at = processor.getBlockClock().clockPpq.load() + 0.25;
            for (int row = 0; row < 4; ++row)
                processor.publishLocallyAndBroadcast (row, *busyCell (++id, row, round % 4, at, onHost), nullptr);

            if (round % 3 == 0 && receivers.size() < 4)
            {
                // Dropped Receivers keep their slots: once all 128 are taken, no more come.
                if (auto receiver = quillo::test::claimAndAdopt (registry, sessionId, 3); receiver.slot >= 0)
                    receivers.push_back (receiver);
            }
            else if (round % 3 == 1 && ! receivers.empty())
            {
                // This lock is taken by the editing thread. The render thread's count must stay at
                // zero even while it is held.
                SessionRegistry::ScopedRegistryLock held (registry);
                if (held.isEntered())
                    quillo::registry::SnapshotTripleBuffer::handOver (registry.layout()->receivers[receivers.back().slot],
                                                                      quillo::registry::SnapshotTripleBuffer::Pending::drop);
                receivers.pop_back();
            }
            // Now and then an audition, streamed to a Receiver or played to the host.
            if (round % 40 == 0)
            {
                // 64 notes, a sixteenth of a beat apart, fill the four beats. Each ends after 0.05
                // beats, just before the next begins at 0.0625.
                auto clip = std::make_unique<AuditionClip>();
                clip->lengthBeats = 4.0;
                clip->dbId = round;
                for (int i = 0; i < 64; ++i)
                {
                    clip->events.push_back ({ i / 16.0, juce::MidiMessage::noteOn (1, 40 + i % 24, (juce::uint8) 100) });
                    clip->events.push_back ({ i / 16.0 + 0.05, juce::MidiMessage::noteOff (1, 40 + i % 24) });
                }
                processor.getAuditionEngine().playClip (std::move (clip));
                const bool toReceiver = ! receivers.empty() && round % 80 == 0;
                // The first choice that fits wins. Every 80th round goes to a Receiver if one is
                // there, rounds such as 40 and 280 go to the synthesiser, and the rest go straight
                // to the host.
                processor.applyUnifiedOutputMode (toReceiver          ? QuilloMasterProcessor::UnifiedOutputMode::receiver
                                                  : round % 120 == 40 ? QuilloMasterProcessor::UnifiedOutputMode::systemSynth
                                                                      : QuilloMasterProcessor::UnifiedOutputMode::direct,
                                                  false);
                // After the mode: switching to a Receiver resolves (and here clears) the target.
                processor.getAuditionStream().auditionStreamTarget = toReceiver
                    ? quillo::registry::MidiStreamProducer::makeTargetWord (receivers.front().slot,
                                                                          registry.streamGeneration (receivers.front().slot))
                    : quillo::master::AuditionStream::noTarget;
                if (round % 40 == 0)
                    processor.playPreviewNote (36 + round % 12);
            }
            // Stops the audition halfway to the next one, so the audio thread also meets auditions
            // that are cut off.
            if (round % 40 == 20)
                processor.getAuditionEngine().stop();

            // Receivers read what they were sent.
            for (const auto& r : receivers)
            {
                // Moving the read position up to the write position empties the ring, as a real
                // reader would, so the stream keeps finding space.
                auto& slot = registry.layout()->receivers[r.slot];
                quillo::registry::atomicStore (slot.ringReadSequence, quillo::registry::atomicLoad (slot.ringWriteSequence));
            }
            ++round;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    // The counters live on the render thread and end with it, so their results are copied out here
    // and read after the join.
    int64_t allocations = 0, locks = 0, calls = 0;
    int64_t notes = 0;
    float loudest = 0.0f;
    std::thread render ([&] {
        quillo::test::ScriptedPlayHead head;
        head.sampleRate = sampleRate;
        juce::AudioBuffer<float> audio (2, maxBlock);
        juce::MidiBuffer midi;
        // Both buffers get their full size before the guards below start counting.
        midi.ensureSize (1 << 20);

        quillo::test::ScopedAllocationGuard allocationGuard;
        quillo::test::ScopedLockHook lockHook;
        for (int block = 0; block < 10000; ++block)
        {
            // Scripted transport: internal clock, host play, loop jumps, stops, no play head.
            const int phase = (block / 500) % 4;
            const bool hostPlays = phase == 1 || phase == 2;
            processor.setPlayHead (phase == 3 ? nullptr : &head);
            head.playing = hostPlays;
            hostClock = hostPlays;
            // Jumps back 3.5 beats every so often, as a looping host does, and stops at 0 so the
            // position never turns negative.
            if (phase == 2 && block % 97 == 0)
                head.ppqPosition = std::max (0.0, head.ppqPosition - 3.5);
            if (block % 1000 == 999)
                grid.hostPanicRequested = true;

            // Every 50th block is empty. The others run from 32 to 512 samples, as the remainder
            // is at most 480, so none is larger than what was prepared.
            const int n = block % 50 == 0 ? 0 : 32 + (block * 37) % (maxBlock - 31);
            // The last argument keeps the storage already there. As no block exceeds maxBlock,
            // changing the size allocates nothing and does not show up in the guard's count.
            audio.setSize (2, n, false, false, true);
            processor.processBlock (audio, midi);
            if (n > 0)
                loudest = std::max (loudest, audio.getMagnitude (0, n));
            // Counts note-ons by the upper half of the status byte, whatever the channel.
            for (const auto meta : midi)
                notes += (meta.data[0] & 0xf0) == 0x90 ? 1 : 0;
            head.advance (n, sampleRate);
        }
        allocations = allocationGuard.allocations();
        locks = lockHook.locks();
        calls = lockHook.systemCalls();
        // The play head is local to this thread's function and the processor outlives it, so the
        // pointer has to be taken away before it dangles.
        processor.setPlayHead (nullptr);
    });
    // The render thread is joined first, so the edits go on until its last block. Setting `done`
    // earlier would leave part of the run without any competition.
    render.join();
    done = true;
    editor.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
    EXPECT_EQ (calls, 0);
    // The zeros above count only if there was work to do. These three checks rule out a run in
    // which the rows or the synthesiser stayed silent.
    EXPECT_GT (notes, 1000); // the rows really played
    EXPECT_GT (grid.gridEvents.load(), 0);
    EXPECT_GT (loudest, 0.0f); // the synthesiser rendered
}
} // namespace
