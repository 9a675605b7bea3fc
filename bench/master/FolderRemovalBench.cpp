// Removing a watched folder of 100,000 library files on the message thread, through
// the processor's removal on its own connection: each run removes a fresh copy of
// the synthetic library's one folder.
#include "bench/BenchRuns.h"
#include "bench/library/SyntheticLibrary.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/WatchedFolderRows.h"
#include "master/libraryops/FolderRemoval.h"
#include "master/libraryops/LibraryOperations.h"
#include "registry/SessionRegistry.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using quillo::bench::SyntheticLibrary;

// A copy of the synthetic library beside it, with its log folded in first.
bool freshCopy (const juce::File& copy)
{
    {
        QuilloDatabase db;
        if (! SyntheticLibrary::openConnection (db) || ! db.execute ("PRAGMA wal_checkpoint(TRUNCATE)"))
            return false;
    }
    for (const auto* suffix : { "", "-wal", "-shm" })
        juce::File (copy.getFullPathName() + suffix).deleteFile();
    return SyntheticLibrary::get().file.copyFileTo (copy);
}

void BM_RemoveWatchedFolder100k (benchmark::State& state)
{
    if (! SyntheticLibrary::get().ready)
        return state.SkipWithError ("synthetic library not built");
    const auto copy = SyntheticLibrary::get().folder.getChildFile ("removal-copy.db");
    std::unique_ptr<SessionRegistry> noRegistry;
    for (auto _ : state)
    {
        state.PauseTiming();
        quillo::master::LibraryOperations library ({ noRegistry, {}, {} });
        if (! freshCopy (copy) || ! library.openConnection (copy))
        {
            state.SkipWithError ("the library copy did not open");
            break;
        }
        const auto folders = WatchedFolderRows::getWatchedFolders (*library.getConnection(), false);
        if (folders.empty())
        {
            state.SkipWithError ("no watched folder");
            break;
        }
        state.ResumeTiming();
        const bool removed = library.removal().removeWatchedFolder (folders.front().id);
        state.PauseTiming();
        if (! removed)
        {
            state.SkipWithError ("the removal failed");
            break;
        }
        library.closeConnection();
        state.ResumeTiming();
    }
    for (const auto* suffix : { "", "-wal", "-shm" })
        juce::File (copy.getFullPathName() + suffix).deleteFile();
}
BENCHMARK (BM_RemoveWatchedFolder100k)->Iterations (quillo::bench::smokeRuns (3))->Unit (benchmark::kMillisecond);
} // namespace
