// First pages and counts of the browse read side on the 100,000-file synthetic library:
// median and 99th percentile over repeated single runs.
#include "bench/library/SyntheticLibrary.h"

#include "library/records/ColumnFilterState.h"
#include "library/db/QuilloDatabase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

namespace
{
using quillo::bench::SyntheticLibrary;
using BrowseQuery = QuilloDatabase::BrowseQuery;

constexpr int runs = 200;

double percentile99 (const std::vector<double>& samples)
{
    auto sorted = samples;
    std::sort (sorted.begin(), sorted.end());
    return sorted[std::min (sorted.size() - 1, (size_t) ((double) sorted.size() * 0.99))];
}

// Each query kind, timed as many single runs: the median and the 99th percentile.
void singleRuns (benchmark::internal::Benchmark* benchmark)
{
    benchmark->DenseRange (0, 2)
        ->Iterations (1)
        ->Repetitions (runs)
        ->ReportAggregatesOnly (true)
        ->ComputeStatistics ("p99", percentile99)
        ->Unit (benchmark::kMillisecond);
}

const ColumnFilterState& twoFilters()
{
    static const ColumnFilterState filters = [] {
        ColumnFilterState state;
        state.key.roots = { 0 };
        state.genre.genres = { "House" };
        return state;
    }();
    return filters;
}

BrowseQuery queryFor (int kind)
{
    BrowseQuery query;
    query.limit = 500;
    if (kind == 1)
        query.text = "kick";
    else if (kind == 2)
        query.columnFilters = &twoFilters();
    return query;
}

void runOn (benchmark::State& state, const std::function<std::int64_t (const QuilloDatabase&, const BrowseQuery&)>& read)
{
    const auto& library = SyntheticLibrary::get();
    QuilloDatabase db;
    if (! library.ready || ! db.open (library.file))
        return state.SkipWithError ("could not build the library");
    const auto query = queryFor ((int) state.range (0));
    std::int64_t answered = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize (answered = read (db, query));
    state.counters["rows"] = (double) answered;
}

// 0: unfiltered, by name; 1: a full-text search; 2: a key and a genre column filter.
void BM_BrowseFirstPage (benchmark::State& state)
{
    runOn (state, [] (const QuilloDatabase& db, const BrowseQuery& query) { return (std::int64_t) db.browseMidiFiles (query).size(); });
}
BENCHMARK (BM_BrowseFirstPage)->Apply (singleRuns);

void BM_BrowseCount (benchmark::State& state)
{
    runOn (state, [] (const QuilloDatabase& db, const BrowseQuery& query) { return db.getBrowseCount (query); });
}
BENCHMARK (BM_BrowseCount)->Apply (singleRuns);
} // namespace
