// Audio-thread cost of the Doruvu's block: one 512-sample block at 48 kHz with four
// busy grid rows (dense looping cells, one of them streaming to a Receiver), against
// the block's real-time duration.
#include "bench/master/BenchDoruvuFiles.h"
#include "master/processor/MasterProcessor.h"

#include "master/playback/GridRows.h"
#include "registry/RegistryAtomics.h"
#include "registry/SessionRegistry.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace
{
constexpr int renderBlock = 512;
constexpr double renderRate = 48000.0;

// 256 notes over a loop of 1-4 beats, launched at once on the internal clock.
std::unique_ptr<CellSnapshot> denseCell (uint64_t id, int row)
{
    auto s = std::make_unique<CellSnapshot> (emptyCellSnapshot());
    s->snapshotId = id;
    s->cellKey = (uint64_t) (row * 4 + 1);
    s->hasNotes = 1;
    s->channel = row + 1;
    s->program = 0;
    s->loopLengthBeats = 1.0 + row;
    s->launchPpq = 0.001;
    s->noteCount = 256;
    for (int i = 0; i < s->noteCount; ++i)
    {
        s->notes[i].start = i * s->loopLengthBeats / 256.0;
        s->notes[i].length = 0.06;
        s->notes[i].note = 36 + (i * 5) % 60;
        s->notes[i].velocity = 100;
        s->notes[i].channel = row + 1;
    }
    return s;
}

void GridRenderFourBusyRows (benchmark::State& state)
{
    // A data folder of the benchmark's own, so no user's registry is touched.
    const auto home = quillo::bench::makeBenchDataHome();

    {
        QuilloMasterProcessor processor;
        processor.prepareToPlay (renderRate, renderBlock);
        auto& registry = *processor.getSessionRegistry();

        // A Receiver adopted on row 3, which the Doruvu streams to on its internal clock.
        int receiverSlot = -1;
        if (registry.isMapped())
        {
            const auto claim = registry.claimReceiverSlot ({}, "bench-owner", "Bench");
            if (claim.slot >= 0 && registry.adoptReceiver (claim.slot, claim.uuid, "bench-owner", processor.getSessionId(), 3))
                receiverSlot = claim.slot;
        }
        processor.getGridRows().rowReceiverMirror[3] = true;
        for (int row = 0; row < 4; ++row)
            processor.publishLocallyAndBroadcast (row, *denseCell ((uint64_t) row + 1, row), nullptr);

        juce::AudioBuffer<float> audio (2, renderBlock);
        juce::MidiBuffer midi;
        midi.ensureSize (1 << 20);

        int64_t events = 0;
        const auto started = std::chrono::steady_clock::now();
        for (auto _ : state)
        {
            processor.processBlock (audio, midi);
            events += midi.getNumEvents();
            benchmark::DoNotOptimize (midi.data.getRawDataPointer());
            if (receiverSlot >= 0)
            {
                auto& slot = registry.layout()->receivers[receiverSlot];
                quillo::registry::atomicStore (slot.ringReadSequence, quillo::registry::atomicLoad (slot.ringWriteSequence));
            }
        }
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
        const double perBlock = seconds / (double) state.iterations();
        state.counters["host_events_per_block"] = (double) events / (double) state.iterations();
        state.counters["share_of_block_duration"] = perBlock / (renderBlock / renderRate);
        state.counters["receiver_streaming"] = receiverSlot >= 0 ? 1.0 : 0.0;
    }
    home.deleteRecursively();
}
} // namespace

BENCHMARK (GridRenderFourBusyRows);
