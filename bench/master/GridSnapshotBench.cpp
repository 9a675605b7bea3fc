// The grid snapshot that every grid refresh and controller poll builds, on a full
// grid that plays (sixteen loaded cells, a column launch waiting on every row):
// time and heap allocations per call.
#include "master/processor/MasterProcessor.h"

#include "core/stack/MidiStackModel.h"
#include "master/playback/BlockClock.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
 #define QUILLO_BENCH_COUNTS_ALLOCATIONS 1
namespace
{
// Only the benchmark's own thread counts; the processor's timers and heartbeat run beside it.
thread_local bool countAllocations = false;
thread_local int64_t allocationCount = 0;
} // namespace

void* operator new (std::size_t size)
{
    if (countAllocations)
        ++allocationCount;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
// The replaced operator new takes its memory from malloc, so free is its match; gcc
// sees only the operator's name.
#if defined(__GNUC__) && ! defined(__clang__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
#if defined(__GNUC__) && ! defined(__clang__)
 #pragma GCC diagnostic pop
#endif
#else
 #define QUILLO_BENCH_COUNTS_ALLOCATIONS 0
#endif

namespace
{
void BM_GridSnapshotOfAFullPlayingGrid (benchmark::State& state)
{
    QuilloMasterProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    {
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
            {
                MidiStack::Cell cell;
                cell.state = MidiStack::Cell::Filled;
                cell.filePath = "/music/grid/row" + juce::String (row) + "-col" + juce::String (column) + ".mid";
                cell.key = "A minor";
                cell.type = "melody";
                cell.dbId = 100 + row * 4 + column;
                processor.getStackModel().setCell (row, column, cell);
            }
    }
    // Every row playing column 0, a launch of column 1 waiting far ahead.
    for (int row = 0; row < 4; ++row)
    {
        auto snapshot = std::make_unique<CellSnapshot> (emptyCellSnapshot());
        snapshot->snapshotId = 1000 + (uint64_t) row;
        snapshot->cellKey = (uint64_t) (row * 4 + 1);
        snapshot->hasNotes = 1;
        snapshot->noteCount = 16;
        snapshot->launchPpq = 0.5;
        processor.publishLocallyAndBroadcast (row, *snapshot, nullptr);
    }
    processor.armPendingLaunch (QuilloMasterProcessor::PendingLaunchKind::Column, -1, 1, 1.0e9, { true, true, true, true });
    processor.getBlockClock().transportRestarted = false;

#if QUILLO_BENCH_COUNTS_ALLOCATIONS
    allocationCount = 0;
    countAllocations = true;
#endif
    for (auto _ : state)
    {
        auto grid = processor.getMidiStackGridSnapshot();
        benchmark::DoNotOptimize (grid);
    }
#if QUILLO_BENCH_COUNTS_ALLOCATIONS
    countAllocations = false;
    state.counters["allocs/call"] = benchmark::Counter ((double) allocationCount / (double) state.iterations());
#endif
    state.counters["pendingRows"] = processor.getPendingLaunch (3).armed ? 4 : 0;
}
BENCHMARK (BM_GridSnapshotOfAFullPlayingGrid)->Unit (benchmark::kMicrosecond);
} // namespace
