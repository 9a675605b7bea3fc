// The analysis tool's similar-files job for one file of the 100,000-file synthetic
// library, on a connection of its own as the panel opens it: the duplicate query
// alone, then the whole job (duplicates and fingerprint search) on the copy where every
// file has its fingerprint, so the search scores its candidates. Single runs.
#include "bench/BenchRuns.h"
#include "bench/library/AnalysedLibrary.h"
#include "bench/library/SyntheticLibrary.h"

#include "library/browse/SimilarFileReads.h"
#include "library/db/QuilloDatabase.h"
#include "master/libraryops/WindowLibraryJobs.h"

#include <benchmark/benchmark.h>

#include <atomic>

namespace
{
using quillo::bench::percentile99;
using quillo::bench::SyntheticLibrary;

void BM_AnalysisDuplicates (benchmark::State& state)
{
    const auto& library = SyntheticLibrary::get();
    QuilloDatabase db;
    if (! library.ready || ! db.openReadOnly (library.file))
        return state.SkipWithError ("could not open the library");
    for (auto _ : state)
        benchmark::DoNotOptimize (SimilarFileReads::findContentDuplicates (db, SyntheticLibrary::files / 2, 20,
                                                            LibraryBrowse::DuplicateStrictness::SizeWithin2Percent));
}
BENCHMARK (BM_AnalysisDuplicates)
    ->Iterations (1)
    ->Repetitions (quillo::bench::smokeRuns (30))
    ->ComputeStatistics ("p99", percentile99)
    ->Unit (benchmark::kMillisecond);

void BM_AnalysisSimilarJob (benchmark::State& state)
{
    const auto file = quillo::bench::analysedLibraryFile();
    if (file == juce::File())
        return state.SkipWithError ("could not build the analysed library");
    std::atomic<bool> cancel { false };
    size_t similar = 0;
    for (auto _ : state)
        similar = quillo::master::runSimilarSearch (file, SyntheticLibrary::files / 2, 0, 1, cancel).similar.size();
    if (similar == 0)
        state.SkipWithError ("the search found nothing similar");
}
BENCHMARK (BM_AnalysisSimilarJob)
    ->Iterations (1)
    ->Repetitions (quillo::bench::smokeRuns (10))
    ->ComputeStatistics ("p99", percentile99)
    ->Unit (benchmark::kMillisecond);
} // namespace
