// On the 100,000-file synthetic library: the library report from its figures to the
// written page (goal under 2 s), and one smart collection's Test count (goal under 500 ms).
#include "bench/BenchRuns.h"
#include "bench/library/SyntheticLibrary.h"
#include "core/collections/FlexibleCollectionManager.h"
#include "ui/report/LibraryReportGenerator.h"
#include "master/libraryops/WindowLibraryJobs.h"
#include "master/libraryops/WindowLibraryJobs.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_LibraryReport_WrittenFile (benchmark::State& state)
{
    const auto& library = quillo::bench::SyntheticLibrary::get();
    if (! library.ready)
    {
        state.SkipWithError ("no library");
        return;
    }
    const auto folder = quillo::bench::scratchFolder ("quillo-bench-report");
    folder.createDirectory();
    for (auto _ : state)
    {
        const auto data = quillo::report::LibraryReportGenerator::collectData (quillo::master::readLibraryStatistics (library.file));
        juce::File written;
        if (! data.has_value() || ! quillo::report::LibraryReportGenerator::writeReport (*data, folder, juce::Time::getCurrentTime(), written))
            state.SkipWithError ("report not written");
        written.deleteFile();
    }
    folder.deleteRecursively();
}
BENCHMARK (BM_LibraryReport_WrittenFile)->Unit (benchmark::kMillisecond)->Iterations (quillo::bench::smokeRuns (3));

void BM_SmartCollection_TestCount (benchmark::State& state)
{
    const auto& library = quillo::bench::SyntheticLibrary::get();
    if (! library.ready)
    {
        state.SkipWithError ("no library");
        return;
    }
    // 0: the built-in bass collection (terms, types, drum exclusion); 1: a user collection of one term.
    FlexibleCollectionManager manager;
    FlexibleCollection collection = *manager.getCollection ("bass");
    if (state.range (0) == 1)
    {
        collection = FlexibleCollection ("kick_user_defined", "Kick", "K", { "kick" });
        collection.searchTermsLower = { "kick" };
    }
    const std::atomic<bool> cancel { false };
    for (auto _ : state)
        benchmark::DoNotOptimize (quillo::master::countSmartCollectionMatches (library.file, collection, &cancel));
}
BENCHMARK (BM_SmartCollection_TestCount)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (quillo::bench::smokeRuns (5));
} // namespace
