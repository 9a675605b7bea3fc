// From starting a file-list query to its first page on the message thread, for a
// 100,000-file library: with an empty id-list cache and with the list cached.
#include "bench/library/SyntheticLibrary.h"
#include "library/browse/BrowseQueryEngine.h"
#include "library/browse/BrowseQueryService.h"
#include "library/browse/QuilloDatabaseBrowseReader.h"

#include "library/records/ColumnFilterState.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>

namespace
{
using quillo::bench::percentile99;
using quillo::bench::SyntheticLibrary;

// Starts the query and runs the message loop until page 0 (or the early first page of a
// row-window pass) has arrived.
bool firstPage (BrowseQueryService& service, const LibraryBrowse::BrowseQuery& query)
{
    BrowseQueryHost host;
    host.getDatabaseFile = [] { return SyntheticLibrary::get().file; };
    BrowseQueryEngine engine (&service, host, std::make_shared<QuilloDatabaseBrowseReader>(), nullptr, nullptr);
    bool done = false, failed = false, answered = false;
    engine.onFirstPage = [&] (int, std::int64_t, BrowseQueryEngine::Rows) { done = true; };
    engine.onQueryResult = [&] (int, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t, double,
                                BrowseQueryEngine::Rows rows)
    {
        answered = true;
        if (! rows.empty() || engine.getCachedIds() == nullptr)
            done = true;
        else
            engine.requestPage (0);
    };
    engine.onPageLoaded = [&] (int, BrowseQueryEngine::Rows) { done = true; };
    engine.onPageFailed = [&] (int) { failed = true; };
    // A pass that ends without a result (open failure, busy database) gives no page.
    engine.onIdle = [&] { failed = failed || ! answered; };
    engine.startQuery (query, {}, false);
    while (! done && ! failed)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    return done;
}

LibraryBrowse::BrowseQuery genreQuery()
{
    LibraryBrowse::BrowseQuery query;
    query.genre = "House";
    return query;
}

const ColumnFilterState& keyFilter()
{
    static const ColumnFilterState filters = [] {
        ColumnFilterState state;
        state.key.roots = { 0 };
        return state;
    }();
    return filters;
}

// 0: sidebar genre, 1: unfiltered, 2: key column filter, 3: a common full-text term.
LibraryBrowse::BrowseQuery coldQuery (std::int64_t kind)
{
    LibraryBrowse::BrowseQuery query;
    if (kind == 0)
        return genreQuery();
    if (kind == 2)
        query.columnFilters = &keyFilter();
    else if (kind == 3)
        query.text = "bass";
    return query;
}

// A fresh service each run: the first page after opening the library.
void BM_BrowseFirstPageCold (benchmark::State& state)
{
    if (! SyntheticLibrary::get().ready)
        return state.SkipWithError ("library not built");
    const auto query = coldQuery (state.range (0));
    for (auto _ : state)
    {
        BrowseQueryService service;
        if (! firstPage (service, query))
            return state.SkipWithError ("no first page");
    }
}
BENCHMARK (BM_BrowseFirstPageCold)
    ->DenseRange (0, 3)
    ->Iterations (1)
    ->Repetitions (50)
    ->ReportAggregatesOnly (true)
    ->ComputeStatistics ("p99", percentile99)
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();

void BM_BrowseFirstPageCached (benchmark::State& state)
{
    if (! SyntheticLibrary::get().ready)
        return state.SkipWithError ("library not built");
    BrowseQueryService service;
    if (! firstPage (service, genreQuery()))
        return state.SkipWithError ("no first page");
    for (auto _ : state)
        if (! firstPage (service, genreQuery()))
            return state.SkipWithError ("no first page");
}
BENCHMARK (BM_BrowseFirstPageCached)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace
