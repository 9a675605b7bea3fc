// From starting a file-list query to its first page on the message thread, for a
// 100,000-file library: with an empty id-list cache and with the list cached, on a new
// service and on one kept across passes as a browse window keeps it, and the first search
// after the window opens.
#include "bench/BenchRuns.h"
#include "bench/library/SyntheticLibrary.h"
#include "library/browse/BrowseQueryEngine.h"
#include "library/browse/BrowseQueryService.h"
#include "library/browse/QuilloDatabaseBrowseReader.h"
#include "library/db/QuilloDatabase.h"
#include "library/search/RankedMatchCache.h"

#include "library/records/ColumnFilterState.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace juce
{
// The application's message loop waits in this for the next message; JUCE declares it in
// its own sources only.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using quillo::bench::percentile99;
using quillo::bench::SyntheticLibrary;

// One tab's engine waiting for page 0 (or the early first page of a row-window pass). A
// changeCounter of its own keeps the id-list cache from answering.
struct FirstPageWait
{
    BrowseQueryHost host;
    std::unique_ptr<BrowseQueryEngine> engine;
    bool done = false, failed = false, answered = false;

    FirstPageWait (BrowseQueryService& service, std::uint32_t changeCounter)
    {
        host.getDatabaseFile = [] { return SyntheticLibrary::get().file; };
        host.libraryChangeCounter = [changeCounter] { return changeCounter; };
        engine = std::make_unique<BrowseQueryEngine> (&service, host, std::make_shared<QuilloDatabaseBrowseReader>(), nullptr,
                                                      nullptr);
        engine->onFirstPage = [this] (int, std::int64_t, BrowseQueryEngine::Rows) { done = true; };
        engine->onQueryResult = [this] (int, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t, double,
                                        BrowseQueryEngine::Rows rows)
        {
            answered = true;
            if (! rows.empty() || engine->getCachedIds() == nullptr)
                done = true;
            else
                engine->requestPage (0);
        };
        engine->onPageLoaded = [this] (int, BrowseQueryEngine::Rows) { done = true; };
        engine->onPageFailed = [this] (int) { failed = true; };
        // A pass that ends without a result (open failure, busy database) gives no page.
        engine->onIdle = [this] { failed = failed || ! answered; };
    }

    bool finished() const { return done || failed; }
};

// Dispatches messages until the condition holds, waiting for each as the application's
// message loop does (runDispatchLoopUntil sleeps a millisecond whenever none waits). Every
// condition here is met by a message.
void runUntil (const std::function<bool()>& finished)
{
    while (! finished())
        juce::dispatchNextMessageOnSystemQueue (false);
}

// Starts the query and runs the message loop until its first page has arrived.
bool firstPage (BrowseQueryService& service, const LibraryBrowse::BrowseQuery& query, std::uint32_t changeCounter = 0)
{
    FirstPageWait wait (service, changeCounter);
    wait.engine->startQuery (query, {}, false);
    runUntil ([&] { return wait.finished(); });
    return wait.done;
}

// Two tabs' passes at once, so both query workers have run one.
bool warmBothWorkers (BrowseQueryService& service, const LibraryBrowse::BrowseQuery& query, std::uint32_t& changeCounter)
{
    FirstPageWait a (service, ++changeCounter), b (service, ++changeCounter);
    a.engine->startQuery (query, {}, false);
    b.engine->startQuery (query, {}, false);
    runUntil ([&] { return a.finished() && b.finished(); });
    return a.done && b.done;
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

// What this process's connections on the library share of it (ranked lists, whole-library
// reads) outlives a service while another benchmark's connection stays open: a run after
// opening starts without it, as the first one after opening the library does.
void forgetSharedReads()
{
    const auto identity = QuilloDatabase::getFileIdentity (SyntheticLibrary::get().file);
    if (identity.valid)
        RankedMatchCache ({ identity.device, identity.inode }).clear();
}

// Cases first to last, one pass per run, 50 runs.
void fiftyRunsOfCases (benchmark::internal::Benchmark* b, int last)
{
    b->DenseRange (0, last)
        ->Iterations (1)
        ->Repetitions (quillo::bench::smokeRuns (50))
        ->ReportAggregatesOnly (true)
        ->ComputeStatistics ("p99", percentile99)
        ->Unit (benchmark::kMillisecond)
        ->UseRealTime();
}

// Each of the four queries.
void fourQueriesFiftyRuns (benchmark::internal::Benchmark* b)
{
    fiftyRunsOfCases (b, 3);
}

// A fresh service each run: the first page after opening the library.
void BM_BrowseFirstPageCold (benchmark::State& state)
{
    if (! SyntheticLibrary::get().ready)
        return state.SkipWithError ("library not built");
    const auto query = coldQuery (state.range (0));
    for (auto _ : state)
    {
        state.PauseTiming();
        forgetSharedReads();
        state.ResumeTiming();
        auto service = std::make_unique<BrowseQueryService>();
        if (! firstPage (*service, query))
            return state.SkipWithError ("no first page");
        // Stopping the pools belongs to closing the window, not to its first page.
        state.PauseTiming();
        service.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_BrowseFirstPageCold)->Apply (fourQueriesFiftyRuns);

// A pass on a service whose workers have each run one before, with the id-list cache
// missed: the window's passes after its first ones.
void BM_BrowseFirstPageWarm (benchmark::State& state)
{
    if (! SyntheticLibrary::get().ready)
        return state.SkipWithError ("library not built");
    const auto query = coldQuery (state.range (0));
    BrowseQueryService service;
    std::uint32_t changeCounter = 0;
    for (int round = 0; round < 2; ++round)
        if (! warmBothWorkers (service, query, changeCounter))
            return state.SkipWithError ("no first page");
    for (auto _ : state)
        if (! firstPage (service, query, ++changeCounter))
            return state.SkipWithError ("no first page");
}
BENCHMARK (BM_BrowseFirstPageWarm)->Apply (fourQueriesFiftyRuns);

// The first search after the window opens: its service is made and warms up as the window
// does, the tab lists the library by name, and a common full-text term is typed at once
// (0: the cold case, no time to warm up) or 300 ms later (1).
void BM_BrowseFirstSearchAfterOpening (benchmark::State& state)
{
    if (! SyntheticLibrary::get().ready)
        return state.SkipWithError ("library not built");
    const bool typedLater = state.range (0) == 1;
    for (auto _ : state)
    {
        state.PauseTiming();
        forgetSharedReads();
        const auto opened = juce::Time::getMillisecondCounterHiRes();
        auto service = std::make_unique<BrowseQueryService>();
        service->warmUp (SyntheticLibrary::get().file);
        FirstPageWait listing (*service, 0);
        listing.engine->startQuery (coldQuery (1), {}, false);
        runUntil ([&] { return listing.finished(); });
        if (typedLater)
            while (juce::Time::getMillisecondCounterHiRes() - opened < 300.0)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        FirstPageWait search (*service, 1);
        state.ResumeTiming();
        search.engine->startQuery (coldQuery (3), {}, false);
        runUntil ([&] { return search.finished(); });
        state.PauseTiming();
        if (! listing.done || ! search.done)
            return state.SkipWithError ("no first page");
        service.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_BrowseFirstSearchAfterOpening)->Apply ([] (benchmark::internal::Benchmark* b) { fiftyRunsOfCases (b, 1); });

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
