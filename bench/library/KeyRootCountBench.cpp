// The tool program's reads of the 100,000-file synthetic library, each over a read-only
// connection of its own: drum-excluded key root and mode counts, and library_folders by
// name. Median and 99th percentile of single runs.
#include "bench/BenchRuns.h"
#include "bench/library/SyntheticLibrary.h"

#include "library/browse/LibraryCounts.h"
#include "library/db/QuilloDatabase.h"
#include "mcp/cores/LibraryFoldersTool.h"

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
        benchmark::DoNotOptimize (LibraryCounts::getKeyRootModeCounts (db, true, &ok));
    if (! ok)
        state.SkipWithError ("drum exclusion failed");
}
BENCHMARK (BM_KeyRootCountsExcludingDrums)
    ->Iterations (1)
    ->Repetitions (quillo::bench::smokeRuns (100))
    ->ReportAggregatesOnly (true)
    ->ComputeStatistics ("p99", percentile99)
    ->Unit (benchmark::kMillisecond);

// "42" is one folder's exact name; "7" is part of 19 folder names, so no exact stop.
void BM_LibraryFoldersByName (benchmark::State& state, const char* name)
{
    const auto& library = SyntheticLibrary::get();
    if (! library.ready)
        return state.SkipWithError ("could not build the library");
    auto* arguments = new juce::DynamicObject();
    arguments->setProperty ("name", name);
    const juce::var call (arguments);
    bool ok = true;
    for (auto _ : state)
    {
        const auto result = quillo::mcp::toolLibraryFolders (library.file, call);
        ok = ok && result["status"].toString() == "found";
        benchmark::DoNotOptimize (result);
    }
    if (! ok)
        state.SkipWithError ("library_folders found nothing");
}
BENCHMARK_CAPTURE (BM_LibraryFoldersByName, exact, "42")
    ->Iterations (1)
    ->Repetitions (quillo::bench::smokeRuns (100))
    ->ReportAggregatesOnly (true)
    ->ComputeStatistics ("p99", percentile99)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_LibraryFoldersByName, partial, "7")
    ->Iterations (1)
    ->Repetitions (quillo::bench::smokeRuns (100))
    ->ReportAggregatesOnly (true)
    ->ComputeStatistics ("p99", percentile99)
    ->Unit (benchmark::kMillisecond);
} // namespace
