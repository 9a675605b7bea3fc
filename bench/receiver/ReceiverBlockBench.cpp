// Audio-thread cost of a Receiver's block: one 512-sample block at 48 kHz that takes
// a fresh 4,096-note snapshot and drains a full ring, against the block's duration.
#include "bench/master/BenchDoruvuFiles.h"
#include "receiver/ReceiverProcessor.h"

#include "registry/ReceiverRegistration.h"
#include "registry/RegistryAtomics.h"
#include "registry/SessionRegistry.h"
#include "registry/audio/MidiStreamProducer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace
{
constexpr int receiverBlock = 512;
constexpr double receiverRate = 48000.0;

// Reports a host playing at 120 bpm in 4/4. The position stands still until the benchmark moves
// ppq on after each block.
class PlayingHead : public juce::AudioPlayHead
{
public:
    double ppq = 0.0;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setIsPlaying (true);
        info.setPpqPosition (ppq);
        return info;
    }
};

std::unique_ptr<CellSnapshot> fullCell (uint64_t id)
{
    auto s = std::make_unique<CellSnapshot> (emptyCellSnapshot());
    s->snapshotId = id;
    s->cellKey = 1;
    s->hasNotes = 1;
    s->channel = 1;
    s->loopLengthBeats = 16.0;
    s->launchOnHost = 1;
    s->noteCount = CellSnapshot::maxNotes;
    for (int i = 0; i < s->noteCount; ++i)
    {
        // Spreads the notes evenly over the 16 beats: with 4,096 of them, one every 0.0039 beats,
        // so about 13 sound at once.
        s->notes[i].start = i * 16.0 / CellSnapshot::maxNotes;
        s->notes[i].length = 0.05;
        // Pitch and channel both repeat every 16 notes, which is 0.0625 beats. At a length of 0.05
        // a note has ended before the next one on its pitch and channel starts.
        s->notes[i].note = 24 + (i * 5) % 80;
        s->notes[i].velocity = 100;
        s->notes[i].channel = 1 + i % 16;
    }
    return s;
}

void ReceiverBlockFreshSnapshotFullRing (benchmark::State& state)
{
    const auto home = quillo::bench::makeBenchDataHome();
    {
        // The inner scope destroys the receiver and the registry before their data folder is
        // deleted. The play head is declared before the receiver, which holds a pointer to it.
        SessionRegistry registry;
        PlayingHead head;
        QuilloReceiverProcessor receiver;
        receiver.setPlayHead (&head);
        receiver.prepareToPlay (receiverRate, receiverBlock);
        const int slotIndex = receiver.getSlotIndex();
        const auto uuid = receiver.getReceiverUuid();
        // Without a slot or an adoption the loop still runs, but on blocks with nothing published.
        // The receiver_adopted counter is then 0, and the timings do not show the full load.
        const bool adopted = slotIndex >= 0
                             && registry.adoptReceiver (slotIndex, uuid, receiver.getRegistration().getOwnerToken(),
                                                        "bench-session", 0);

        juce::AudioBuffer<float> audio (2, receiverBlock);
        juce::MidiBuffer midi;
        // Reserves 1 MiB up front, so that adding events does not grow the buffer inside the timed
        // block.
        midi.ensureSize (1 << 20);
        SessionRegistry::SnapshotProducerCursor cursor;
        auto cell = fullCell (1);
        uint64_t id = 1;

        double inBlock = 0.0;
        for (auto _ : state)
        {
            state.PauseTiming();
            midi.clear();
            if (adopted)
            {
                // A new id for every block marks the snapshot as fresh; the first one published is
                // 2.
                cell->snapshotId = ++id;
                registry.publishSnapshotIfMatches (slotIndex, uuid, "bench-session", 0, cursor, *cell);
                auto& slot = registry.layout()->receivers[slotIndex];
                // 128 entries: a full block's worth that is still played, not a backlog.
                for (int i = 0; i < 128; ++i)
                {
                    // Note-ons on all 16 channels in turn. Odd entries have velocity 0, which MIDI
                    // reads as a note-off.
                    const uint8_t bytes[] = { (uint8_t) (0x90 | (i % 16)), (uint8_t) (i % 128), (uint8_t) (i % 2 ? 0 : 100) };
                    // The second argument runs from 0 to 508, within the 512 samples of a block.
                    quillo::registry::MidiStreamProducer::append (slot, i * 4, bytes, 3);
                }
            }
            state.ResumeTiming();

            // Timed separately from the benchmark's own clock, so that pausing and resuming do not
            // enter the share reported below.
            const auto started = std::chrono::steady_clock::now();
            receiver.processBlock (audio, midi);
            inBlock += std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
            benchmark::DoNotOptimize (midi.data.getRawDataPointer());
            // At 120 bpm a second holds 2 beats, so a block moves the head by 512 / 48000 x 2 =
            // 0.0213 beats. The factor must match the tempo the head reports.
            head.ppq += receiverBlock / receiverRate * 2.0;
        }
        // Mean time per block over the block's 10.67 ms: a mean of 0.107 ms gives 0.01, one
        // percent of the time available.
        state.counters["share_of_block_duration"] = inBlock / (double) state.iterations() / (receiverBlock / receiverRate);
        state.counters["receiver_adopted"] = adopted ? 1.0 : 0.0;
    }
    home.deleteRecursively();
}
} // namespace

BENCHMARK (ReceiverBlockFreshSnapshotFullRing);
