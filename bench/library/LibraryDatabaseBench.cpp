// Batch writes and the open of a 100,000-file synthetic library.
#include "bench/BenchRuns.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/RowWrites.h"
#include "library/db/WatchedFolderRows.h"
#include "library/galaxy/GalaxyRows.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <numeric>

namespace
{
const int libraryFiles = quillo::bench::smokeSized (100000, 2000);

// A private folder for the library and the log, so a run never touches a user's files.
struct BenchLibrary
{
    // Builds the library that the benchmarks then open for themselves. A failed open leaves ready
    // false, which each benchmark checks before its timed loop. The data folder variable is set
    // first, so it is in effect by the time the database is opened.
    BenchLibrary()
    {
        folder = quillo::bench::scratchFolder ("quillo-bench-library");
        ::setenv ("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);
        file = folder.getChildFile ("db").getChildFile ("Quillo_Library.db");

        QuilloDatabase db;
        if (! db.open (file))
            return;
        const auto folderId = WatchedFolderRows::upsertWatchedFolder (db, "/bench/Library", "Library", false);
        db.execute ("BEGIN IMMEDIATE");
        // ?1 fills both file_name and relative_path. Each row gets the genre 'House;Pop', and
        // BM_RewriteGenreTag needs House there to have something to rename.
        LibraryStatement insert (db.connection(),
                                          "INSERT INTO midi_files (file_name, file_path, watched_folder_id, relative_path, key, tempo,"
                                          " note_count, date_added, genre, instruments_data, midi_classification)"
                                          " VALUES (?1, ?2, ?3, ?1, 'A minor', 120, 64, 1, 'House;Pop', 'Piano; Bass', 'chord')");
        for (int i = 0; i < libraryFiles; ++i)
        {
            const auto name = "file_" + juce::String (i) + ".mid";
            // SQLite refuses new bindings on a statement that has been stepped until it is reset.
            insert.resetAndClear();
            insert.bind (1, name);
            // Spreads the rows over 100 folder names: i = 205 gives /bench/Library/5/file_205.mid.
            // These are only strings; the loop creates nothing on disk there.
            insert.bind (2, "/bench/Library/" + juce::String (i % 100) + "/" + name);
            insert.bind (3, folderId);
            insert.step();
        }
        insert.reset();
        db.execute ("COMMIT");
        ready = true;
    }

    ~BenchLibrary() { folder.deleteRecursively(); }

    // Built on the first call and shared by the benchmarks of the process, so renamed paths and
    // rewritten genres are still there for the next one.
    static BenchLibrary& get()
    {
        static BenchLibrary library;
        return library;
    }

    juce::File folder;
    juce::File file;
    bool ready = false;
};

// Counts on the rows having ids 1 to libraryFiles without gaps, as the first inserts into an empty
// table get.
std::vector<std::int64_t> allIds()
{
    std::vector<std::int64_t> ids (libraryFiles);
    std::iota (ids.begin(), ids.end(), 1);
    return ids;
}

// Takes the member function to call, so both kinds of open run the same loop. The library is
// fetched before the loop, which keeps building it out of the measured time, and the close is
// paused out so that it does not count as part of the open.
void timeOpens (benchmark::State& state, bool (QuilloDatabase::*open) (const juce::File&))
{
    auto& library = BenchLibrary::get();
    if (! library.ready)
        return state.SkipWithError ("could not build the library");
    for (auto _ : state)
    {
        QuilloDatabase db;
        benchmark::DoNotOptimize ((db.*open) (library.file));
        state.PauseTiming();
        db.close();
        state.ResumeTiming();
    }
}

void BM_OpenLibrary (benchmark::State& state)
{
    timeOpens (state, &QuilloDatabase::open);
}
BENCHMARK (BM_OpenLibrary)->Unit (benchmark::kMillisecond);

// The connection a browse query pass opens.
void BM_OpenLibraryReadOnly (benchmark::State& state)
{
    timeOpens (state, &QuilloDatabase::openReadOnly);
}
BENCHMARK (BM_OpenLibraryReadOnly)->Unit (benchmark::kMillisecond);

// The chunked id writer the offset edits use: 1000 ids per write transaction.
void BM_UpdateIdsChunked (benchmark::State& state)
{
    auto& library = BenchLibrary::get();
    QuilloDatabase db;
    if (! library.ready || ! db.open (library.file))
        return state.SkipWithError ("could not open the library");
    const auto ids = allIds();
    // Cycles through 0 to 3, so consecutive passes of a run write a different offset rather than
    // the one just stored.
    int value = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize (RowWrites::updateIdsChunked (db, "UPDATE midi_files SET octave_offset = ?1 WHERE id = ?2", ids, value++ % 4));
    state.SetItemsProcessed ((std::int64_t) state.iterations() * libraryFiles);
}
BENCHMARK (BM_UpdateIdsChunked)->Unit (benchmark::kMillisecond);

// The rename batch: every row moves twice (parked, then renamed), full-text index included.
void BM_UpdateFilePathsBatch (benchmark::State& state)
{
    auto& library = BenchLibrary::get();
    QuilloDatabase db;
    if (! library.ready || ! db.open (library.file))
        return state.SkipWithError ("could not open the library");
    const int rows = (int) state.range (0);
    int round = 0;
    for (auto _ : state)
    {
        // The list is built off the clock. The round number in each name gives the rows new paths
        // on each pass of a run, so the batch has real moves to make.
        state.PauseTiming();
        std::vector<LibraryBrowse::PathUpdate> updates;
        for (int i = 0; i < rows; ++i)
        {
            const auto name = "renamed_" + juce::String (round) + "_" + juce::String (i) + ".mid";
            updates.push_back ({ i + 1, "/bench/Renamed/" + name, name });
        }
        ++round;
        state.ResumeTiming();
        benchmark::DoNotOptimize (RowWrites::updateFilePathsBatch (db, updates));
    }
    state.SetItemsProcessed ((std::int64_t) state.iterations() * rows);
}
BENCHMARK (BM_UpdateFilePathsBatch)->Arg (10000)->Unit (benchmark::kMillisecond);

void BM_StoreGalaxyLayoutBatch (benchmark::State& state)
{
    auto& library = BenchLibrary::get();
    QuilloDatabase db;
    if (! library.ready || ! db.open (library.file))
        return state.SkipWithError ("could not open the library");
    std::vector<LibraryBrowse::GalaxyLayoutPoint> points (libraryFiles);
    for (int i = 0; i < libraryFiles; ++i)
    {
        // File ids start at 1 while i starts at 0. The two moduli spread the points out: i = 1000
        // becomes x 49, y 156, and a pair first repeats after 317 * 211 = 66887 points.
        points[(size_t) i].fileId = i + 1;
        points[(size_t) i].x = (float) (i % 317);
        points[(size_t) i].y = (float) (i % 211);
    }
    for (auto _ : state)
    {
        // Reserving the version and stamping it on the points are part of the measured time; the
        // clear after the store is not.
        const auto version = GalaxyRows::reserveGalaxyLayoutVersion (db);
        for (auto& point : points)
            point.layoutVersion = version;
        benchmark::DoNotOptimize (GalaxyRows::storeGalaxyLayoutBatch (db, points));
        state.PauseTiming();
        GalaxyRows::clearGalaxyLayout (db, version);
        state.ResumeTiming();
    }
    state.SetItemsProcessed ((std::int64_t) state.iterations() * libraryFiles);
}
BENCHMARK (BM_StoreGalaxyLayoutBatch)->Unit (benchmark::kMillisecond);

// The direction flag outlives the call because the library does: the function can run several
// times, and after an odd number of passes the rows hold Techno, so the next call has to start
// from there. It flips only after a rewrite that succeeded.
void BM_RewriteGenreTag (benchmark::State& state)
{
    auto& library = BenchLibrary::get();
    QuilloDatabase db;
    if (! library.ready || ! db.open (library.file))
        return state.SkipWithError ("could not open the library");
    // Every run renames the genre of every file, back and forth across runs.
    static bool forward = true;
    for (auto _ : state)
    {
        if (! (forward ? RowWrites::rewriteGenreTag (db, "House", "Techno", {}) : RowWrites::rewriteGenreTag (db, "Techno", "House", {})))
            return state.SkipWithError ("the rewrite failed");
        forward = ! forward;
    }
    state.SetItemsProcessed ((std::int64_t) state.iterations() * libraryFiles);
}
BENCHMARK (BM_RewriteGenreTag)->Unit (benchmark::kMillisecond);
} // namespace
