// The Doruvu's message-thread registry work: one adoption poll over a busy registry
// (128 active Receivers, 8 Doruvus, 4 routed rows), and building a row snapshot
// from a grid cell of 4,096 notes.
#include "master/processor/MasterProcessor.h"

#include "core/stack/MidiStackModel.h"
#include "master/playback/CellSnapshotBuilder.h"
#include "registry/SessionRegistry.h"
#include "bench/master/BenchDoruvuFiles.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
MidiStack::Cell cellOf (const juce::File& file)
{
    MidiStack::Cell cell;
    cell.state = MidiStack::Cell::Filled;
    cell.filePath = file.getFullPathName();
    // The length is 4096 * 15 = 61,440 ticks for both callers, including the one that asks
    // writeNoteRun for 64 notes.
    cell.snappedTicks = 4096 * 15.0;
    cell.assignedChannel = 1;
    return cell;
}

void RegistryPollBusyRegistry (benchmark::State& state)
{
    const auto home = quillo::bench::makeBenchDataHome();
    {
        // The inner scope destroys the processor before its data folder is deleted below.
        QuilloMasterProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        auto& registry = *processor.getSessionRegistry();
        const auto session = processor.getSessionId();

        // Seven more Doruvus (this process, so alive) and their Receivers.
        juce::StringArray sessions;
        for (int i = 0; i < 7; ++i)
        {
            sessions.add (juce::Uuid().toString());
            registry.registerMaster (sessions[i], juce::Uuid().toString());
        }
        // The processor's own session goes in last, at index 7 of 8. The routing condition below
        // relies on that position.
        sessions.add (session);

        const auto cell = cellOf (quillo::bench::writeNoteRun (home.getChildFile ("dense.mid"), 64, 15.0, 7));
        for (int row = 0; row < 4; ++row)
        {
            processor.getStackModel().setCell (row, 0, cell);
            processor.getStackModel().setActiveVariation (row, 0);
        }

        int active = 0;
        for (int i = 0; i < 128; ++i)
        {
            const auto owner = juce::Uuid().toString();
            const auto claim = registry.claimReceiverSlot ({}, owner, "Bench " + juce::String (i));
            // A refused claim is skipped, and active_receivers then reports the lower number
            // instead of an assumed 128.
            if (claim.slot < 0)
                continue;
            ++active;
            // The Receivers are dealt out in turn, so with all claims granted each of the 8
            // sessions gets 16.
            registry.adoptReceiver (claim.slot, claim.uuid, owner, sessions[i % sessions.size()], -1);
            // This picks i = 7, 15, 23 and 31, which become the targets of rows 0 to 3. The
            // remainder 7 means that they were adopted by the processor's own session.
            if (i % sessions.size() == sessions.size() - 1 && i / sessions.size() < 4)
                processor.setRowTarget (i / sessions.size(), claim.uuid);
        }
        processor.pollOnce(); // the first poll logs the audition status; the rest are steady

        for (auto _ : state)
            processor.pollOnce();
        state.counters["active_receivers"] = active;
        state.counters["routed_rows"] = (double) processor.getRoutingSnapshot().size();
    }
    home.deleteRecursively();
}

void SnapshotFromDenseCell (benchmark::State& state)
{
    const auto home = quillo::bench::makeBenchDataHome();
    const auto cell = cellOf (quillo::bench::writeNoteRun (home.getChildFile ("dense.mid"), 4096, 15.0, 7));
    // One snapshot on the heap is refilled on every pass, so its allocation stays out of the
    // timing.
    auto snapshot = std::make_unique<CellSnapshot>();
    for (auto _ : state)
    {
        quillo::master::buildSnapshotFromCell (*snapshot, cell, 1, {}, 0.0, 1, 1, {});
        benchmark::DoNotOptimize (snapshot->noteCount);
    }
    // The count comes from the last build, and shows whether the snapshot really held the notes of
    // the file.
    state.counters["notes"] = snapshot->noteCount;
    home.deleteRecursively();
}
} // namespace

BENCHMARK (RegistryPollBusyRegistry)->Unit (benchmark::kMillisecond);
BENCHMARK (SnapshotFromDenseCell)->Unit (benchmark::kMillisecond);
