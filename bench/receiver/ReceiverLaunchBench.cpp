// Grid launches through a Receiver: a Doruvu and a Receiver in one process over the
// registry file, their blocks in lock-step (one 480-sample block each at 48 kHz).
// Each iteration launches a four-note cell on the Doruvu's internal clock (its host
// stopped), plays the bar and stops it. Reported: notes lost and notes doubled
// through the Receiver (both must stay 0), and the blocks from the launch to the
// Receiver's first note.
#include "bench/BenchRuns.h"
#include "master/processor/MasterProcessor.h"

#include "bench/master/BenchDoruvuFiles.h"
#include "core/stack/MidiStackModel.h"
#include "master/playback/GridPlayback.h"
#include "receiver/ReceiverProcessor.h"

#include <benchmark/benchmark.h>

#include <array>

namespace
{
constexpr int launchBlock = 480;
constexpr double launchRate = 48000.0;
constexpr int cellNotes = 4; // pitches 60-63 on beats 0-3
constexpr int firstPitch = 60;
constexpr int barBlocks = (int) (4 * launchRate / 2.0 / launchBlock); // 120 bpm

void ReceiverLaunchesInARow (benchmark::State& state)
{
    const auto home = quillo::bench::makeBenchDataHome();

    {
        QuilloMasterProcessor doruvu;
        doruvu.prepareToPlay (launchRate, launchBlock);
        QuilloReceiverProcessor receiver;
        receiver.prepareToPlay (launchRate, launchBlock);

        MidiStack::Cell cell;
        cell.state = MidiStack::Cell::Filled;
        cell.filePath = quillo::bench::writeNoteRun (home.getChildFile ("launch-cell.mid"), cellNotes, 480.0, 1, firstPitch - 36)
                            .getFullPathName();
        cell.snappedTicks = 1920.0;
        cell.snappedBars = 1;
        doruvu.getStackModel().setCell (0, 0, cell);
        doruvu.getStackModel().setActiveVariation (0, 0);
        doruvu.pollOnce();
        doruvu.setRowTarget (0, receiver.getReceiverUuid());

        juce::AudioBuffer<float> audio (2, launchBlock);
        juce::MidiBuffer doruvuMidi, receiverMidi;
        doruvuMidi.ensureSize (65536);
        receiverMidi.ensureSize (65536);
        std::array<int, cellNotes> ons {};
        int firstNoteBlock = -1;
        const auto lockStep = [&] (int block) {
            doruvuMidi.clear();
            doruvu.processBlock (audio, doruvuMidi);
            receiverMidi.clear();
            receiver.processBlock (audio, receiverMidi);
            for (const auto meta : receiverMidi)
            {
                const auto m = meta.getMessage();
                if (! m.isNoteOn() || m.getNoteNumber() < firstPitch || m.getNoteNumber() >= firstPitch + cellNotes)
                    continue;
                ++ons[(size_t) (m.getNoteNumber() - firstPitch)];
                if (firstNoteBlock < 0)
                    firstNoteBlock = block;
            }
        };
        for (int block = 0; block < 4; ++block)
            lockStep (block);

        int64_t launches = 0, lost = 0, doubled = 0, latencyBlocks = 0;
        for (auto _ : state)
        {
            ons = {};
            firstNoteBlock = -1;
            doruvu.playStackCell (0, 0);
            // The launch follows once the grid's worker has read the cell's file.
            while (doruvu.getGridPlayback().cellLaunchesReading() > 0)
                quillo::bench::pump (1);
            for (int block = 0; block < barBlocks - 10; ++block)
                lockStep (block);
            doruvu.stopStack();
            for (int block = 0; block < 2; ++block)
                lockStep (barBlocks);
            for (const int count : ons)
            {
                lost += count < 1 ? 1 : 0;
                doubled += count > 1 ? count - 1 : 0;
            }
            latencyBlocks += firstNoteBlock < 0 ? barBlocks : firstNoteBlock;
            ++launches;
        }
        state.counters["launches"] = (double) launches;
        state.counters["lostNotes"] = (double) lost;
        state.counters["doubledNotes"] = (double) doubled;
        state.counters["firstNoteBlocks"] = launches > 0 ? (double) latencyBlocks / (double) launches : 0.0;
    }
    home.deleteRecursively();
}
} // namespace

BENCHMARK (ReceiverLaunchesInARow)->Unit (benchmark::kMillisecond)->Iterations (quillo::bench::smokeRuns (50));
