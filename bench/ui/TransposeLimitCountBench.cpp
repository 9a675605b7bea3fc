// The at-limit count that the bulk transpose question runs on the message thread, for
// 10,000 selected files of the 100,000-file synthetic library (goal: under 20 ms).
#include "bench/BenchRuns.h"
#include "bench/library/SyntheticLibrary.h"

#include "library/db/QuilloDatabase.h"
#include "library/db/TransposeLimitCount.h"

#include <benchmark/benchmark.h>

namespace
{
using quillo::bench::percentile99;
using quillo::bench::SyntheticLibrary;

void BM_TransposeLimitCount10k (benchmark::State& state)
{
    const auto& library = SyntheticLibrary::get();
    QuilloDatabase db;
    if (! library.ready || ! db.openReadOnly (library.file))
        return state.SkipWithError ("could not open the library");
    std::vector<std::int64_t> ids;
    for (std::int64_t id = 1; id <= SyntheticLibrary::files && ids.size() < 10000; id += 7)
        ids.push_back (id);
    int count = 0;
    for (auto _ : state)
        count += TransposeLimitCount::count (db, ids, true, false);
    benchmark::DoNotOptimize (count);
}
BENCHMARK (BM_TransposeLimitCount10k)
    ->Iterations (quillo::bench::smokeRuns (5))
    ->Repetitions (quillo::bench::smokeRuns (10))
    ->ReportAggregatesOnly (true)
    ->ComputeStatistics ("p99", percentile99)
    ->Unit (benchmark::kMillisecond);
} // namespace
