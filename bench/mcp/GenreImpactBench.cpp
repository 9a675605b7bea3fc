// The genre_edit preview on a 250,000-file library: settings read, change list
// applied, every row streamed in three batches, the genre matching of each batch
// on all hardware threads, the tally on the calling thread.
#include "bench/BenchRuns.h"
#include "app/settings/QuilloSettings.h"
#include "library/db/QuilloDatabase.h"
#include "mcp/cores/GenreEditTool.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
struct GenreLibrary
{
    juce::File folder;
    juce::File file;
    bool ready = false;

    static const GenreLibrary& get()
    {
        // The library is built when the benchmark first asks for it and not at program start, so
        // runs that leave this benchmark out do not pay for it.
        static const GenreLibrary library;
        return library;
    }

private:
    GenreLibrary()
    {
        folder = quillo::bench::scratchFolder ("quillo-bench-genre");
        // Settings and locks in a private data folder, never the user's.
        ::setenv ("XDG_DATA_HOME", folder.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        // House has to be among these because the measured change list updates it, while Swing
        // must be missing because the list creates it. The word swing already belongs to Jazz, so
        // the two then share a keyword.
        QuilloSettings().setGenres (juce::JSON::parse (R"([{"name": "House", "keywords": ["house", "deep"]},
            {"name": "Techno", "keywords": ["techno", "minimal"]}, {"name": "Trap", "keywords": ["trap"]},
            {"name": "Jazz", "keywords": ["jazz", "swing"]}, {"name": "Ambient", "keywords": ["ambient", "pad"]}])"));

        file = folder.getChildFile ("library.db");
        QuilloDatabase db;
        // Row 10 as an example: its path is /music/swing/pack 10/loop 10.mid, its genre House and
        // its source auto. The divisors 7, 5 and 9 have no common factor, so every mix of folder,
        // genre and source comes up within 315 rows.
        const std::string rows = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                 + std::to_string (quillo::bench::smokeSized (250000, 5000)) + ")"
                                 " INSERT INTO midi_files (file_name, file_path, relative_path, date_added, genre, genre_source)"
                                 " SELECT 'loop ' || i || '.mid',"
                                 " '/music/' || (CASE i % 7 WHEN 0 THEN 'Deep House' WHEN 1 THEN 'minimal techno' WHEN 2 THEN 'Trap Kits'"
                                 " WHEN 3 THEN 'swing' WHEN 4 THEN 'Pads' ELSE 'misc' END) || '/pack ' || (i % 400) || '/loop ' || i || '.mid',"
                                 " 'loop ' || i || '.mid', 1,"
                                 " CASE i % 5 WHEN 0 THEN 'House' WHEN 1 THEN 'Techno;House' WHEN 2 THEN 'Trap' ELSE '' END,"
                                 " CASE i % 9 WHEN 0 THEN 'manual' ELSE 'auto' END FROM n";
        ready = db.open (file) && db.execute (rows.c_str());
    }

    ~GenreLibrary() { folder.deleteRecursively(); }
};

void GenreEditPreview250k (benchmark::State& state)
{
    const auto& library = GenreLibrary::get();
    if (! library.ready)
    {
        state.SkipWithError ("library not built");
        return;
    }
    // The list is parsed once, outside the timing. It renames one genre and adds one.
    const auto arguments = juce::JSON::parse (R"({"changes": [{"operation": "update", "name": "House", "new_name": "Deep House"},
        {"operation": "create", "name": "Swing", "keywords": ["swing"]}]})");
    for (auto _ : state)
    {
        // Each pass starts again from the library file, so opening it is part of the time.
        const auto preview = quillo::mcp::previewGenreEdit (library.file, arguments);
        if (! (bool) preview["ok"])
            state.SkipWithError (preview["error"].toString().toRawUTF8());
        benchmark::DoNotOptimize (preview);
    }
}
// Wall-clock time is used because the matching runs on several threads, and the CPU time of the
// calling thread alone would leave their work out.
BENCHMARK (GenreEditPreview250k)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (quillo::bench::smokeRuns (3));
} // namespace
