// First pages and counts of the browse read side on the 100,000-file synthetic library:
// median and 99th percentile over repeated single runs. The query plan of every case is
// printed once before the figures. Each run opens its own connection; the "Kept" cases
// run on one connection kept across runs, as a query worker keeps it, and the
// "AfterWrite" cases on a kept connection after another connection's write (a rating).
// The kept connection runs the bare full-text term before the term with a key filter,
// as a user adds a filter to a search.
#include "bench/BenchRuns.h"
#include "bench/library/SyntheticLibrary.h"

#include "library/browse/BrowseReads.h"
#include "library/browse/BrowseRunContext.h"
#include "library/browse/BrowseSearchParser.h"
#include "library/records/ColumnFilterState.h"
#include "library/db/QuilloDatabase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace
{
using quillo::bench::percentile99;
using quillo::bench::SyntheticLibrary;
using BrowseQuery = LibraryBrowse::BrowseQuery;

constexpr int runs = 200;

enum Case
{
    byName,
    commonTerm,
    tempoDescending,
    keyAndTempoFilters,
    genreFilter,
    sidebarGenre,
    keyAndGenreFilters,
    termAndKeyFilter,
    termInFolder,
    caseCount
};

const char* const caseNames[caseCount] = { "by name", "common full-text term", "tempo descending", "key and tempo filters",
                                           "genre filter", "sidebar genre", "key and genre filters",
                                           "full-text term and key filter", "full-text term in the library's folder" };

// Each query kind, timed as many single runs: the median and the 99th percentile.
void singleRuns (benchmark::internal::Benchmark* benchmark)
{
    benchmark->DenseRange (0, caseCount - 1)
        ->Iterations (1)
        ->Repetitions (quillo::bench::smokeRuns (runs))
        ->ReportAggregatesOnly (true)
        ->ComputeStatistics ("p99", percentile99)
        ->Unit (benchmark::kMillisecond);
}

const ColumnFilterState& filtersFor (int kind)
{
    static const ColumnFilterState keyAndTempo = [] {
        ColumnFilterState state;
        state.key.roots = { 0 };
        state.tempo.min = 100;
        state.tempo.max = 130;
        return state;
    }();
    static const ColumnFilterState genre = [] {
        ColumnFilterState state;
        state.genre.genres = { "Techno" };
        return state;
    }();
    static const ColumnFilterState keyAndGenre = [] {
        ColumnFilterState state;
        state.key.roots = { 0 };
        state.genre.genres = { "House" };
        return state;
    }();
    static const ColumnFilterState key = [] {
        ColumnFilterState state;
        state.key.roots = { 0 };
        return state;
    }();
    return kind == keyAndTempoFilters ? keyAndTempo : kind == genreFilter ? genre : kind == termAndKeyFilter ? key : keyAndGenre;
}

BrowseQuery queryFor (int kind)
{
    BrowseQuery query;
    query.limit = 500;
    switch (kind)
    {
        case commonTerm:         query.text = "bass"; break;
        case tempoDescending:    query.sortColumn = 2; query.sortAscending = false; break;
        case keyAndTempoFilters:
        case genreFilter:
        case keyAndGenreFilters: query.columnFilters = &filtersFor (kind); break;
        case termAndKeyFilter:   query.text = "bass"; query.columnFilters = &filtersFor (kind); break;
        // A condition every file meets: the search's other conditions at their densest.
        case termInFolder:       query.text = "bass"; query.folderIds = { SyntheticLibrary::get().watchedFolderId }; break;
        case sidebarGenre:       query.genre = "Techno"; break;
        default:                 break;
    }
    return query;
}

void printPlan (const QuilloDatabase& db, const char* title, const BrowseQuery& query, const juce::String& selectList, bool paged)
{
    const auto lists = BrowseRun::filterListsFor (db, query);
    const auto parts = BrowseRun::build (query, selectList, paged, SearchMode::fullText, lists, false, paged);
    LibraryStatement plan (db.connection(), ("EXPLAIN QUERY PLAN " + parts.sql).toRawUTF8());
    std::printf ("-- %s\n", title);
    if (! plan)
    {
        std::printf ("   (does not prepare: %s)\n", db.lastError().toRawUTF8());
        return;
    }
    const int next = bindBrowseSql (plan.get(), query, parts);
    if (paged)
    {
        plan.bind (next, query.limit);
        plan.bind (next + 1, 0);
    }
    while (plan.stepRow())
        std::printf ("   %s\n", plan.columnText (3).toRawUTF8());
}

void printPlansOnce (const QuilloDatabase& db)
{
    static bool printed = false;
    if (std::exchange (printed, true))
        return;
    std::printf ("Query plans on %d files\n", SyntheticLibrary::files);
    for (int kind = 0; kind < caseCount; ++kind)
    {
        const auto query = queryFor (kind);
        printPlan (db, (juce::String ("page: ") + caseNames[kind]).toRawUTF8(), query, BrowseRun::browseRowSelectList(), true);
        printPlan (db, (juce::String ("count: ") + caseNames[kind]).toRawUTF8(), query, "COUNT(*)", false);
        // The id list: what a query pass in id-list mode reads, and a ranked search's kept list.
        printPlan (db, (juce::String ("ids: ") + caseNames[kind]).toRawUTF8(), query, "m.id", false);
    }
    std::fflush (stdout);
}

void runOn (benchmark::State& state, const std::function<std::int64_t (const QuilloDatabase&, const BrowseQuery&)>& read)
{
    const auto& library = SyntheticLibrary::get();
    QuilloDatabase db;
    if (! library.ready || ! db.open (library.file))
        return state.SkipWithError ("could not build the library");
    printPlansOnce (db);
    const auto query = queryFor ((int) state.range (0));
    state.SetLabel (caseNames[state.range (0)]);
    std::int64_t answered = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize (answered = read (db, query));
    state.counters["rows"] = (double) answered;
}

// The one connection the kept cases share, as a query worker keeps its own.
QuilloDatabase* keptConnection()
{
    static QuilloDatabase db;
    static const bool opened = SyntheticLibrary::get().ready && db.open (SyntheticLibrary::get().file);
    return opened ? &db : nullptr;
}

void runKept (benchmark::State& state, bool afterWrite,
              const std::function<std::int64_t (const QuilloDatabase&, const BrowseQuery&)>& read)
{
    auto* db = keptConnection();
    if (db == nullptr)
        return state.SkipWithError ("could not build the library");
    printPlansOnce (*db);
    static QuilloDatabase writer;
    if (afterWrite && ! writer.isOpen() && ! writer.open (SyntheticLibrary::get().file))
        return state.SkipWithError ("could not open the writer");
    const auto query = queryFor ((int) state.range (0));
    state.SetLabel (caseNames[state.range (0)]);
    std::int64_t answered = 0;
    for (auto _ : state)
    {
        if (afterWrite)
        {
            state.PauseTiming();
            writer.execute ("UPDATE midi_files SET rating = (rating + 1) % 6 WHERE id = 1");
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize (answered = read (*db, query));
    }
    state.counters["rows"] = (double) answered;
}

std::int64_t firstPageOf (const QuilloDatabase& db, const BrowseQuery& query)
{
    return (std::int64_t) BrowseReads::browseMidiFiles (db, query).size();
}

std::int64_t countOf (const QuilloDatabase& db, const BrowseQuery& query)
{
    return BrowseReads::getBrowseCount (db, query);
}

void BM_BrowseFirstPageKept (benchmark::State& state)
{
    runKept (state, false, firstPageOf);
}
BENCHMARK (BM_BrowseFirstPageKept)->Apply (singleRuns);

void BM_BrowseCountKept (benchmark::State& state)
{
    runKept (state, false, countOf);
}
BENCHMARK (BM_BrowseCountKept)->Apply (singleRuns);

// The page and then the count, as a query pass reads them, after another connection's write.
void BM_BrowsePageAndCountAfterWrite (benchmark::State& state)
{
    runKept (state, true, [] (const QuilloDatabase& db, const BrowseQuery& query) { return firstPageOf (db, query) + countOf (db, query); });
}
BENCHMARK (BM_BrowsePageAndCountAfterWrite)->Apply (singleRuns);

// A search typed on after another: a kept connection ranks a match it has no list of,
// with the common term's hits (the second word matches nothing). A connection of its own,
// run after the other kept cases, whose lists its open and its matches would push out.
void BM_BrowseNewTermKept (benchmark::State& state)
{
    static QuilloDatabase typing;
    if (! SyntheticLibrary::get().ready || (! typing.isOpen() && ! typing.open (SyntheticLibrary::get().file)))
        return state.SkipWithError ("could not build the library");
    auto* db = &typing;
    static int typed = 0;
    std::int64_t answered = 0;
    for (auto _ : state)
    {
        BrowseQuery query;
        query.text = "bass OR nothing" + juce::String (++typed);
        query.logic = 1;
        benchmark::DoNotOptimize (answered = firstPageOf (*db, query));
    }
    state.counters["rows"] = (double) answered;
}
BENCHMARK (BM_BrowseNewTermKept)->Iterations (1)->Repetitions (quillo::bench::smokeRuns (runs))->ReportAggregatesOnly (true)->ComputeStatistics ("p99", percentile99)->Unit (benchmark::kMillisecond);

// The search parser on a megabyte: short words (0) and one word (1). It takes any text,
// so its time must grow with the length alone.
void BM_BrowseSearchParseMegabyte (benchmark::State& state)
{
    const auto text = state.range (0) == 0 ? juce::String::repeatedString ("a ", 500000) : juce::String::repeatedString ("x", 1000000);
    size_t words = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize (words = parseBrowseSearch (text).allTextWords.size());
    state.counters["words"] = (double) words;
}
BENCHMARK (BM_BrowseSearchParseMegabyte)->DenseRange (0, 1)->Iterations (1)->Repetitions (quillo::bench::smokeRuns (10))->ReportAggregatesOnly (true)->ComputeStatistics ("p99", percentile99)->Unit (benchmark::kMillisecond);

// One page of 500 rows for each case.
void BM_BrowseFirstPage (benchmark::State& state)
{
    runOn (state, [] (const QuilloDatabase& db, const BrowseQuery& query) { return (std::int64_t) BrowseReads::browseMidiFiles (db, query).size(); });
}
BENCHMARK (BM_BrowseFirstPage)->Apply (singleRuns);

void BM_BrowseCount (benchmark::State& state)
{
    runOn (state, [] (const QuilloDatabase& db, const BrowseQuery& query) { return BrowseReads::getBrowseCount (db, query); });
}
BENCHMARK (BM_BrowseCount)->Apply (singleRuns);
} // namespace
