// The library open on the 100,000-file synthetic library: the message thread's share
// (connection, caches, scanner, the two workers launched), and the backfill's genre
// stage in rows per second over rows that lack a genre.
#include "bench/library/SyntheticLibrary.h"
#include "library/db/QuilloDatabase.h"
#include "master/libraryops/DatabaseOpenBackfill.h"
#include "master/libraryops/LibraryOperations.h"
#include "registry/SessionRegistry.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using quillo::bench::SyntheticLibrary;
using quillo::master::LibraryOperations;
using quillo::master::LibraryWorkers;

void BM_LibraryOpen_MessageThread (benchmark::State& state)
{
    if (! SyntheticLibrary::get().ready)
    {
        state.SkipWithError ("synthetic library not built");
        return;
    }
    for (auto _ : state)
    {
        std::unique_ptr<SessionRegistry> noRegistry;
        LibraryOperations library ({ noRegistry, {}, {} });
        library.libraryOpen().owner.genreSnapshot = [] { return GenreManager::MatchSnapshot {}; };
        const double started = juce::Time::getMillisecondCounterHiRes();
        library.openDatabaseOnMessageThread();
        const double elapsed = juce::Time::getMillisecondCounterHiRes() - started;
        state.SetIterationTime (elapsed / 1000.0);
        if (library.getConnection() == nullptr)
            state.SkipWithError ("the library did not open");
        library.shutdown();
        LibraryWorkers::waitForAll (120000);
    }
}
BENCHMARK (BM_LibraryOpen_MessageThread)->UseManualTime()->Iterations (10)->Unit (benchmark::kMillisecond);

void BM_Backfill_GenreStage (benchmark::State& state)
{
    if (! SyntheticLibrary::get().ready)
    {
        state.SkipWithError ("synthetic library not built");
        return;
    }
    QuilloDatabase db;
    if (! db.open (SyntheticLibrary::get().file))
    {
        state.SkipWithError ("no connection");
        return;
    }
    GenreDefinition house;
    house.name = "House";
    house.keywords = { "house", "deep" };
    const auto snapshot = GenreManager::buildMatchSnapshot ({ house });
    // Other benchmarks share the library: the quarter rewritten here is put back after.
    db.execute ("CREATE TEMP TABLE saved_genres AS SELECT id, genre, genre_source FROM midi_files WHERE id % 4 = 0");
    std::int64_t rows = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        db.execute ("UPDATE midi_files SET genre = NULL, genre_source = NULL WHERE id % 4 = 0");
        state.ResumeTiming();
        rows += quillo::master::DatabaseOpenBackfill::backfillGenres (db, snapshot, {});
    }
    db.execute ("UPDATE midi_files SET genre = (SELECT genre FROM saved_genres s WHERE s.id = midi_files.id), "
                "genre_source = (SELECT genre_source FROM saved_genres s WHERE s.id = midi_files.id) WHERE id % 4 = 0");
    state.counters["rows_per_s"] = benchmark::Counter ((double) rows, benchmark::Counter::kIsRate);
}
BENCHMARK (BM_Backfill_GenreStage)->Iterations (3)->Unit (benchmark::kMillisecond);
} // namespace
