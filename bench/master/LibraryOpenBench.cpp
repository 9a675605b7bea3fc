// The library open on the 100,000-file synthetic library: the message thread's share
// (connection, caches, scanner, the two workers launched), and the backfill's stages
// in rows per second: the genre stage over rows that lack a genre, the rhythm stage
// over uncompressed onset rows, the time-signature stage over real files on disk.
#include "bench/BenchRuns.h"
#include "bench/library/SyntheticLibrary.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/RowWrites.h"
#include "library/db/WatchedFolderRows.h"
#include "master/libraryops/DatabaseOpenBackfill.h"
#include "master/libraryops/LibraryOperations.h"
#include "registry/SessionRegistry.h"

#include <benchmark/benchmark.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <memory>

namespace
{
using quillo::bench::SyntheticLibrary;
using quillo::master::LibraryOperations;
using quillo::master::LibraryWorkers;

// The stage once per iteration after an untimed reset of its rows; rows per second.
void runStage (benchmark::State& state, QuilloDatabase& db, const char* resetSql, const std::function<int()>& stage)
{
    std::int64_t rows = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        db.execute (resetSql);
        state.ResumeTiming();
        rows += stage();
    }
    state.counters["rows_per_s"] = benchmark::Counter ((double) rows, benchmark::Counter::kIsRate);
}

void BM_LibraryOpen_MessageThread (benchmark::State& state)
{
    // The library opens from the data folder, which earlier benchmarks may have moved.
    const auto& synthetic = SyntheticLibrary::get();
    synthetic.useAsDataFolder();
    if (! synthetic.ready)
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
BENCHMARK (BM_LibraryOpen_MessageThread)->UseManualTime()->Iterations (quillo::bench::smokeRuns (10))->Unit (benchmark::kMillisecond);

void BM_Backfill_GenreStage (benchmark::State& state)
{
    QuilloDatabase db;
    if (! SyntheticLibrary::openConnection (db))
    {
        state.SkipWithError ("no synthetic library");
        return;
    }
    GenreDefinition house;
    house.name = "House";
    house.keywords = { "house", "deep" };
    const auto snapshot = GenreManager::buildMatchSnapshot ({ house });
    // Other benchmarks share the library: the quarter rewritten here is put back after.
    db.execute ("CREATE TEMP TABLE saved_genres AS SELECT id, genre, genre_source FROM midi_files WHERE id % 4 = 0");
    runStage (state, db, "UPDATE midi_files SET genre = NULL, genre_source = NULL WHERE id % 4 = 0",
              [&] { return quillo::master::DatabaseOpenBackfill::backfillGenres (db, snapshot, {}); });
    db.execute ("UPDATE midi_files SET genre = (SELECT genre FROM saved_genres s WHERE s.id = midi_files.id), "
                "genre_source = (SELECT genre_source FROM saved_genres s WHERE s.id = midi_files.id) WHERE id % 4 = 0");
}
BENCHMARK (BM_Backfill_GenreStage)->Iterations (quillo::bench::smokeRuns (3))->Unit (benchmark::kMillisecond);

void BM_Backfill_RhythmStage (benchmark::State& state)
{
    QuilloDatabase db;
    if (! SyntheticLibrary::openConnection (db))
    {
        state.SkipWithError ("no synthetic library");
        return;
    }
    // 32 onsets per file, stored the old way; the rows go again after the run.
    db.execute ("INSERT OR REPLACE INTO midi_fingerprints (file_id, rhythm_onsets, rhythm_codec) SELECT id, randomblob(128), 0 FROM midi_files");
    runStage (state, db, "UPDATE midi_fingerprints SET rhythm_onsets = randomblob(128), rhythm_codec = 0",
              [&] { return RowWrites::backfillRhythmCodec (db, {}, {}); });
    db.execute ("DELETE FROM midi_fingerprints");
}
BENCHMARK (BM_Backfill_RhythmStage)->Iterations (quillo::bench::smokeRuns (3))->Unit (benchmark::kMillisecond);

void BM_Backfill_TimeSignatureStage (benchmark::State& state)
{
    const int fileCount = quillo::bench::smokeSized (2000, 200);
    if (! SyntheticLibrary::get().ready)
    {
        state.SkipWithError ("synthetic library not built");
        return;
    }
    // A library of its own: the stage parses every file, so its rows need real ones.
    const auto folder = SyntheticLibrary::get().folder.getChildFile ("time-signature-files");
    QuilloDatabase db;
    if (! folder.createDirectory() || ! db.open (SyntheticLibrary::get().folder.getChildFile ("time-signature.db")))
    {
        state.SkipWithError ("no library");
        return;
    }
    const auto folderId = WatchedFolderRows::upsertWatchedFolder (db, folder.getFullPathName(), "Files", false);
    db.execute ("BEGIN");
    for (int i = 0; i < fileCount; ++i)
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (i % 3 == 0 ? 3 : 4, 4));
        for (int note = 0; note < 64; ++note)
        {
            track.addEvent (juce::MidiMessage::noteOn (1, 48 + note % 24, (juce::uint8) 100), note * 120.0);
            track.addEvent (juce::MidiMessage::noteOff (1, 48 + note % 24), note * 120.0 + 100.0);
        }
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        midi.addTrack (track);
        const auto file = folder.getChildFile ("f" + juce::String (i) + ".mid");
        juce::FileOutputStream out (file);
        if (! out.openedOk() || ! midi.writeTo (out))
        {
            state.SkipWithError ("a file was not written");
            return;
        }
        LibraryStatement insert (db.connection(), "INSERT INTO midi_files (file_name, file_path, watched_folder_id, relative_path,"
                                                           " date_added) VALUES (?1, ?2, ?3, ?1, 1)");
        insert.bind (1, file.getFileName());
        insert.bind (2, file.getFullPathName());
        insert.bind (3, folderId);
        insert.stepDone();
    }
    db.execute ("COMMIT");
    runStage (state, db, "UPDATE midi_files SET time_signature = NULL", [&] { return RowWrites::backfillTimeSignatures (db, {}, {}); });
}
BENCHMARK (BM_Backfill_TimeSignatureStage)->Iterations (quillo::bench::smokeRuns (3))->Unit (benchmark::kMillisecond);
} // namespace
