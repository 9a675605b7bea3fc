// The genre editor's scans over a 1,000,000-file library: the Test in files per second
// (the paging worker with its matching pool should count at least 100,000 files a
// second), and the wizard's folder scan (under 3 s).
#include "bench/BenchRuns.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/WatchedFolderRows.h"
#include "master/libraryops/GenreFolderScan.h"
#include "master/libraryops/GenreTestRun.h"

#include <benchmark/benchmark.h>

namespace
{
// Fills a library database with made-up rows in a scratch folder, then times two readers of it:
// the genre test's count and the wizard's folder scan. Each benchmark builds its own library
// through makeMillionFileLibrary, skips with an error if that fails, and deletes the folder at the
// end. The measured calls get the database file, not the connection that filled it. The fill, the
// files-per-second figure and the scan's completeness check share this one row count, so they stay
// in step when it changes.
const int libraryFiles = quillo::bench::smokeSized (1000000, 10000);

// A library of 1,000,000 files in 6 x 997 folders; an empty file name when it could not be built.
juce::File makeMillionFileLibrary (const juce::File& folder)
{
    const auto file = folder.getChildFile ("library.db");
    QuilloDatabase db;
    if (! folder.createDirectory() || ! db.open (file))
        return {};
    // Only rows are written; the MIDI files they name are not created. Row 1000 has 1000 % 6 = 4
    // and 1000 % 997 = 3, so its path is /bench/Lib/Ambient/Pack 3/Loop 1000.mid. As 6 and 997
    // share no factor, 5,982 rows in a row pass through every genre and pack pairing once.
    LibraryStatement fill (
        db.connection(),
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?2)"
        " INSERT INTO midi_files (file_name, file_path, watched_folder_id, relative_path, date_added)"
        " SELECT 'Loop ' || i || '.mid', '/bench/Lib/' || (CASE i % 6 WHEN 0 THEN 'Deep House' WHEN 1 THEN 'Techno Tools'"
        " WHEN 2 THEN 'Disco Edits' WHEN 3 THEN 'Hip Hop' WHEN 4 THEN 'Ambient' ELSE 'Misc' END) || '/Pack ' || (i % 997)"
        " || '/Loop ' || i || '.mid', ?1, 'Loop ' || i || '.mid', 1 FROM n");
    fill.bind (1, WatchedFolderRows::upsertWatchedFolder (db, "/bench/Lib", "Lib", false));
    // The recursion starts at 0 and its last number is ?2 itself, so the count minus one gives
    // exactly libraryFiles rows.
    fill.bind (2, libraryFiles - 1);
    return fill.stepDone() ? file : juce::File();
}

void BM_GenreTestRun_MillionFiles (benchmark::State& state)
{
    const auto folder = quillo::bench::scratchFolder ("quillo-bench-genre-test");
    const auto file = makeMillionFileLibrary (folder);
    if (file == juce::File())
    {
        state.SkipWithError ("no library");
        folder.deleteRecursively();
        return;
    }
    std::vector<GenreDefinition> genres;
    // Only the first entry names std::pair; it fixes the element type for the braces after it. The
    // library's sixth folder name, Misc, has no genre here.
    for (const auto& [name, keyword] : { std::pair { "House", "house" }, { "Techno", "techno" }, { "Disco", "disco" },
                                         { "Hip Hop", "hip hop" }, { "Ambient", "ambient" } })
    {
        GenreDefinition genre;
        genre.name = name;
        genre.keywords = { keyword, juce::String (keyword) + "s" };
        genres.push_back (genre);
    }
    auto input = quillo::master::GenreTestRun::makeInput (genres, 0);
    input.databaseFile = file;
    // The flag stays false and the shared generation stays equal to runGeneration through every
    // pass.
    input.destroyed = std::make_shared<std::atomic<bool>> (false);
    input.generation = std::make_shared<std::atomic<int>> (1);
    input.runGeneration = 1;

    std::int64_t files = 0;
    for (auto _ : state)
    {
        bool opened = false;
        const auto totals = quillo::master::GenreTestRun::count (input, opened);
        if (! totals.has_value())
        {
            state.SkipWithError ("the run did not finish");
            break;
        }
        files += libraryFiles;
        benchmark::DoNotOptimize (totals->assigned);
    }
    // kIsRate divides the total by the elapsed time, which is wall-clock time because of
    // UseRealTime: two passes of 1,000,000 files in 4 s give 500,000.
    state.counters["files_per_s"] = benchmark::Counter ((double) files, benchmark::Counter::kIsRate);
    folder.deleteRecursively();
}
BENCHMARK (BM_GenreTestRun_MillionFiles)->Iterations (quillo::bench::smokeRuns (2))->Unit (benchmark::kMillisecond)->UseRealTime();

// The wizard's folder scan of the same library: under 3 s, keeping one count per distinct folder name.
void BM_GenreWizardScan_MillionFiles (benchmark::State& state)
{
    const auto folder = quillo::bench::scratchFolder ("quillo-bench-genre-scan");
    const auto file = makeMillionFileLibrary (folder);
    if (file == juce::File())
    {
        state.SkipWithError ("no library");
        folder.deleteRecursively();
        return;
    }
    size_t names = 0;
    for (auto _ : state)
    {
        const auto result = quillo::master::GenreFolderScan::scan (file);
        // A scan that missed rows would look faster than it is, so a wrong total ends the
        // benchmark with an error.
        if (result.totalFiles != libraryFiles)
        {
            state.SkipWithError ("the scan did not see every file");
            break;
        }
        names = result.counts.size();
    }
    state.counters["folder_names"] = (double) names;
    folder.deleteRecursively();
}
BENCHMARK (BM_GenreWizardScan_MillionFiles)->Iterations (quillo::bench::smokeRuns (2))->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace
