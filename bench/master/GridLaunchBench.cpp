// A grid cell launch as the window's click makes it: the time the calling (message)
// thread spends in playStackCell for a filled cell whose file is a 32-bar part of
// 1,536 notes. Each iteration waits (untimed) until the row plays, then stops it.
#include "bench/BenchRuns.h"
#include "bench/master/BenchDoruvuFiles.h"
#include "core/stack/MidiStackModel.h"
#include "master/processor/MasterProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr int partNotes = 1536;
constexpr double noteSpacingTicks = 40.0; // 32 bars at 480 ticks per quarter

constexpr int launchRow = 1;

// Runs the message loop until the launched row plays (or no longer does); false after a generous bound.
bool pumpUntilRowPlays (QuilloMasterProcessor& processor, bool playing)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    while (processor.getGridPlaybackInfo()[(size_t) launchRow].playing != playing)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        quillo::bench::pump (1);
    }
    return true;
}

void GridCellLaunchMessageThread (benchmark::State& state)
{
    const auto home = quillo::bench::makeBenchDataHome();
    {
        QuilloMasterProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        MidiStack::Cell cell;
        cell.state = MidiStack::Cell::Filled;
        cell.filePath = quillo::bench::writeNoteRun (home.getChildFile ("launch-part.mid"), partNotes, noteSpacingTicks, 7)
                            .getFullPathName();
        cell.snappedTicks = partNotes * noteSpacingTicks;
        cell.snappedBars = (int) (cell.snappedTicks / 1920.0);
        processor.getStackModel().setCell (launchRow, 0, cell);
        for (auto _ : state)
        {
            const auto started = std::chrono::steady_clock::now();
            processor.playStackCell (launchRow, 0);
            const auto spent = std::chrono::steady_clock::now() - started;
            state.SetIterationTime (std::chrono::duration<double> (spent).count());
            if (! pumpUntilRowPlays (processor, true))
            {
                state.SkipWithError ("the launched row never played");
                break;
            }
            processor.stopStack();
            pumpUntilRowPlays (processor, false);
        }
    }
    home.deleteRecursively();
}
} // namespace

BENCHMARK (GridCellLaunchMessageThread)
    ->Unit (benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations (quillo::bench::smokeRuns (200));
