// Files per second of a cold scan (empty library) of one generated 10,000-file folder,
// once through the tool program's library_scan and once through the scanner worker as
// the application runs it, in the same run on the same tree; the tool's time over the
// scanner's is the ratio.
#include "bench/BenchRuns.h"
#include "bench/library/GeneratedMidiTree.h"

#include "library/db/QuilloDatabase.h"
#include "library/db/WatchedFolderRows.h"
#include "library/scan/LibraryScanner.h"
#include "mcp/tools/LibraryEditTools.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace
{
using quillo::bench::GeneratedMidiTree;
using Clock = std::chrono::steady_clock;

const int scannedFiles = quillo::bench::smokeSized (10000, 500);

const GeneratedMidiTree& tree()
{
    static GeneratedMidiTree generated (scannedFiles);
    return generated;
}

double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

// A fresh database (and data folder) under the tree's private folder.
juce::File freshDatabase (const juce::String& name)
{
    const auto home = tree().folder.getChildFile (name);
    home.deleteRecursively();
    ::setenv ("XDG_DATA_HOME", home.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
    return home.getChildFile ("db").getChildFile ("Quillo_Library.db");
}

int rowCount (const juce::File& databaseFile)
{
    QuilloDatabase db;
    if (! db.open (databaseFile))
        return -1;
    LibraryStatement count (db.connection(), "SELECT COUNT(*) FROM midi_files");
    return count.stepRow() ? count.columnInt (0) : -1;
}

double toolScanSeconds()
{
    const auto database = freshDatabase ("tool");
    ::setenv ("QUILLO_MCP_DB", database.getFullPathName().toRawUTF8(), 1);
    const auto call = juce::JSON::parse ("{\"folder\": " + juce::JSON::toString (tree().root.getFullPathName()) + "}");
    const auto start = Clock::now();
    const auto result = quillo::mcp::toolLibraryScan (call);
    const double seconds = secondsSince (start);
    ::unsetenv ("QUILLO_MCP_DB");
    return (int) result["counts"]["added"] == scannedFiles && rowCount (database) == scannedFiles ? seconds : -1.0;
}

double scannerScanSeconds()
{
    const auto database = freshDatabase ("scanner");
    std::int64_t folderId = 0;
    {
        QuilloDatabase db;
        if (db.open (database))
            folderId = WatchedFolderRows::upsertWatchedFolder (db, tree().root.getFullPathName(), "Library", false);
    }
    const auto start = Clock::now();
    {
        LibraryScanner scanner (database);
        // The completion comes through the message loop; the scanner's end waits for its worker.
        bool completed = false;
        scanner.setOnComplete ([&completed] (const LibraryScanner::Completion&) { completed = true; });
        scanner.requestScanFolder (tree().root, folderId, false, LibraryScan::ScanOrigin::Foreground);
        while (! completed)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    const double seconds = secondsSince (start);
    return rowCount (database) == scannedFiles ? seconds : -1.0;
}

void BM_LibraryScanToolAgainstScanner (benchmark::State& state)
{
    tree();
    double tool = 0, scanner = 0;
    for (auto _ : state)
    {
        tool = toolScanSeconds();
        scanner = scannerScanSeconds();
        if (tool < 0 || scanner < 0)
            return state.SkipWithError ("a scan did not take every file in");
        state.SetIterationTime (tool);
    }
    state.counters["tool_files_per_s"] = scannedFiles / tool;
    state.counters["scanner_files_per_s"] = scannedFiles / scanner;
    state.counters["tool_over_scanner"] = tool / scanner;
}
BENCHMARK (BM_LibraryScanToolAgainstScanner)->Iterations (1)->Repetitions (quillo::bench::smokeRuns (3))->UseManualTime()->Unit (benchmark::kSecond);
} // namespace
