// Drum-excluded key root and mode counts on the 100,000-file synthetic library, read over
// a read-only connection as the tool program does: median and 99th percentile of single runs.
#include "bench/library/SyntheticLibrary.h"

#include "library/db/QuilloDatabase.h"

#include <benchmark/benchmark.h>

namespace
{
using quillo::bench::percentile99;
using quillo::bench::SyntheticLibrary;

void BM_KeyRootCountsExcludingDrums (benchmark::State& state)
{
    const auto& library = SyntheticLibrary::get();
    QuilloDatabase db;
    if (! library.ready || ! db.openReadOnly (library.file))
        return state.SkipWithError ("could not open the library");
    bool ok = false;
    for (auto _ : state)
        benchmark::DoNotOptimize (db.getKeyRootModeCounts (true, &ok));
    if (! ok)
        state.SkipWithError ("drum exclusion failed");
}
BENCHMARK (BM_KeyRootCountsExcludingDrums)
    ->Iterations (1)
    ->Repetitions (100)
    ->ReportAggregatesOnly (true)
    ->ComputeStatistics ("p99", percentile99)
    ->Unit (benchmark::kMillisecond);
} // namespace
