// library_query's first page and library_export of 200 transposed files through the tool
// handlers, on a copy of the 100,000-file synthetic library that also holds 200 real files.
#include "bench/BenchRuns.h"
#include "bench/library/GeneratedMidiTree.h"
#include "bench/library/SyntheticLibrary.h"

#include "library/browse/BrowseSearchParser.h"
#include "library/db/QuilloDatabase.h"
#include "mcp/tools/LibraryExportTool.h"
#include "mcp/tools/LibraryQueryTools.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
using quillo::bench::GeneratedMidiTree;
using quillo::bench::percentile99;
using quillo::bench::SyntheticLibrary;

// Both the number of generated files and the number an export must report as created. The export
// call spells the same 200 as its limit, so the two have to change together.
constexpr int exportedFiles = 200;

// Shared by the three benchmarks below: a folder of real MIDI files, and beside it a database copy
// with a row for each of them. A failed step leaves ready false, and each benchmark checks that
// before it calls a tool.
struct ExportLibrary
{
    std::unique_ptr<GeneratedMidiTree> tree;
    juce::File database;
    bool ready = false;

    // Built on the first call and kept until the process ends, so a failed build is not tried
    // again by later benchmarks.
    static ExportLibrary& get()
    {
        static ExportLibrary library;
        return library;
    }

private:
    ExportLibrary()
    {
        const auto& synthetic = SyntheticLibrary::get();
        if (! synthetic.ready)
            return;
        // The tree comes first because the database copy is placed in its folder.
        tree = std::make_unique<GeneratedMidiTree> (exportedFiles);
        database = tree->folder.getChildFile ("tools.db");
        if (! synthetic.file.copyFileTo (database))
            return;
        QuilloDatabase db;
        if (! db.open (database))
            return;
        // ?1 is used twice, so the file name also serves as the relative path. These rows join
        // those already in the copied library.
        LibraryStatement insert (db.connection(), "INSERT INTO midi_files (file_name, file_path, relative_path, date_added, key)"
                                                           " VALUES (?1, ?2, ?1, 1, 'C major')");
        for (const auto& file : tree->files)
        {
            // One prepared statement serves all the rows. SQLite refuses new bindings on a
            // statement that has been stepped until it is reset.
            insert.resetAndClear();
            insert.bind (1, file.getFileName());
            insert.bind (2, file.getFullPathName());
            if (! insert.stepDone())
                return;
        }
        ::setenv ("QUILLO_MCP_DB", database.getFullPathName().toRawUTF8(), 1);
        // Set last, once the rows are in and QUILLO_MCP_DB points the handlers at the copy.
        ready = true;
    }
};

juce::var arguments (const char* json) { return juce::JSON::parse (json); }

void BM_LibraryQueryFirstPage (benchmark::State& state)
{
    if (! ExportLibrary::get().ready)
        return state.SkipWithError ("could not build the library");
    const auto call = arguments (R"({"limit": 50, "with_total": true})");
    bool ok = true;
    for (auto _ : state)
    {
        const auto result = quillo::mcp::toolLibraryQuery (call);
        ok = ok && result["files"].size() == 50;
        benchmark::DoNotOptimize (result);
    }
    if (! ok)
        state.SkipWithError ("library_query failed");
}
// One iteration per repetition makes each repetition the time of a single call, so the p99 ranks
// calls and not averages of several.
BENCHMARK (BM_LibraryQueryFirstPage)
    ->Iterations (1)
    ->Repetitions (quillo::bench::smokeRuns (50))
    ->ReportAggregatesOnly (true)
    ->ComputeStatistics ("p99", percentile99)
    ->Unit (benchmark::kMillisecond);

// The longest text a search takes, of the library's most common word and of one-letter
// words that begin nearly every word the index holds: each is a term of the query.
void BM_LibraryQueryLongestText (benchmark::State& state)
{
    if (! ExportLibrary::get().ready)
        return state.SkipWithError ("could not build the library");
    const auto word = juce::String (state.range (0) == 0 ? "bass " : "a ");
    auto call = arguments (R"({"limit": 50})");
    // Whole copies of the word, space included, as many as fit: integer division rounds down. If
    // the maximum were 12, "bass " (5 characters) would go in twice and "a " six times.
    call.getDynamicObject()->setProperty ("text", juce::String::repeatedString (word, maxSearchTextLength / word.length()));
    bool ok = true;
    for (auto _ : state)
    {
        const auto result = quillo::mcp::toolLibraryQuery (call);
        ok = ok && result.isArray();
        benchmark::DoNotOptimize (result);
    }
    if (! ok)
        state.SkipWithError ("library_query failed");
}
BENCHMARK (BM_LibraryQueryLongestText)
    ->DenseRange (0, 1)
    ->Iterations (1)
    ->Repetitions (quillo::bench::smokeRuns (20))
    ->ReportAggregatesOnly (true)
    ->ComputeStatistics ("p99", percentile99)
    ->Unit (benchmark::kMillisecond);

// Every run writes into a fresh folder, so all 200 files are transformed and created.
void BM_LibraryExportTransposed (benchmark::State& state)
{
    auto& library = ExportLibrary::get();
    if (! library.ready)
        return state.SkipWithError ("could not build the library");
    static int run = 0; // repetitions call again: each still gets a fresh folder
    bool ok = true;
    for (auto _ : state)
    {
        // Parsing the arguments and choosing the output folder stay outside the measured time.
        state.PauseTiming();
        const auto call = arguments (R"({"limit": 200, "transform": {"transpose": 2}})");
        auto* object = call.getDynamicObject();
        // Restricts the export to the tree's folder, so the rows of the synthetic library do not
        // use up the limit of 200.
        object->setProperty ("folder", library.tree->root.getFullPathName());
        object->setProperty ("out_dir", library.tree->folder.getChildFile ("out" + juce::String (run++)).getFullPathName());
        state.ResumeTiming();
        const auto result = quillo::mcp::toolLibraryExport (call);
        ok = ok && (int) result["created"] == exportedFiles;
    }
    state.SetItemsProcessed (state.iterations() * exportedFiles);
    if (! ok)
        state.SkipWithError ("library_export did not create every file");
}
// Wall time is the base here, since waiting for the disk does not show up in CPU time.
BENCHMARK (BM_LibraryExportTransposed)->Iterations (1)->Repetitions (quillo::bench::smokeRuns (5))->UseRealTime()->Unit (benchmark::kMillisecond);
} // namespace
