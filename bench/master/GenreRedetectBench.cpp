// A full genre re-detection pass over the 100,000-file synthetic library: rows per
// second, the longest write transaction (how long a batch held the write lock), and the
// longest batch (its read, matching, write transaction and checkpoint together).
#include "bench/BenchRuns.h"
#include "app/paths/PathProvider.h"
#include "bench/library/SyntheticLibrary.h"
#include "library/db/QuilloDatabase.h"
#include "master/libraryops/GenreRedetectJob.h"

#include <benchmark/benchmark.h>

namespace
{
using quillo::bench::SyntheticLibrary;

void BM_GenreRedetect_FullPass (benchmark::State& state)
{
    QuilloDatabase db;
    if (! SyntheticLibrary::openConnection (db))
    {
        state.SkipWithError ("no synthetic library");
        return;
    }
    GenreDefinition house, ambient;
    house.name = "House";
    house.keywords = { "kick", "bass" };
    ambient.name = "Ambient";
    ambient.keywords = { "pad" };
    const auto snapshot = GenreManager::buildMatchSnapshot ({ house, ambient });
    const GenreRedetectJournalFile journal (PathProvider::forUser().dataFolder);

    // Other benchmarks share the library: the genres rewritten here are put back after.
    db.execute ("CREATE TEMP TABLE saved_redetect (id INTEGER PRIMARY KEY, genre TEXT, genre_source TEXT)");
    db.execute ("INSERT INTO saved_redetect SELECT id, genre, genre_source FROM midi_files");
    std::int64_t rows = 0;
    int passRows = 0;
    double longestBatchMs = 0.0, batchStart = 0.0, longestWriteMs = 0.0;
    GenreRedetectJob::Hooks hooks;
    // A batch is timed from the pass's start: the connection's open before it is not a batch.
    hooks.loadGenreSnapshot = [&snapshot, &batchStart]
    {
        batchStart = juce::Time::getMillisecondCounterHiRes();
        return snapshot;
    };
    hooks.onBatchWritten = [&longestWriteMs] (double transactionMs) { longestWriteMs = juce::jmax (longestWriteMs, transactionMs); };
    hooks.onProgress = [&] (int processed, int) {
        const double at = juce::Time::getMillisecondCounterHiRes();
        longestBatchMs = juce::jmax (longestBatchMs, at - batchStart);
        batchStart = at;
        passRows = processed;
    };
    for (auto _ : state)
    {
        state.PauseTiming();
        db.execute ("UPDATE midi_files SET genre = NULL, genre_source = 'auto'");
        journal.write ({});
        passRows = 0;
        state.ResumeTiming();
        if (GenreRedetectJob::run (SyntheticLibrary::get().file, journal, hooks) != GenreRedetectJob::done)
            state.SkipWithError ("the pass did not finish");
        rows += passRows;
    }
    db.execute ("UPDATE midi_files SET genre = (SELECT genre FROM saved_redetect s WHERE s.id = midi_files.id),"
                " genre_source = (SELECT genre_source FROM saved_redetect s WHERE s.id = midi_files.id)");
    state.counters["rows_per_s"] = benchmark::Counter ((double) rows, benchmark::Counter::kIsRate);
    state.counters["longest_write_ms"] = longestWriteMs;
    state.counters["longest_batch_ms"] = longestBatchMs;
}
// Rows per second of wall time: the pass waits on its commits and checkpoints too.
BENCHMARK (BM_GenreRedetect_FullPass)->Iterations (quillo::bench::smokeRuns (3))->UseRealTime()->Unit (benchmark::kMillisecond);
} // namespace
