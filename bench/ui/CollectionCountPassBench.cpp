// The sidebar's collection count pass on the 100,000-file synthetic library: a full pass
// over every domain (with the seven default smart collections), and the time from raising
// the cancel flag to the pass having stopped.
#include "bench/BenchRuns.h"
#include "bench/library/SyntheticLibrary.h"

#include "core/collections/FlexibleCollectionManager.h"
#include "library/db/QuilloDatabase.h"
#include "library/browse/CollectionCountPass.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace
{
using quillo::bench::percentile99;
using quillo::bench::SyntheticLibrary;
using Pass = CollectionCountPass;

Pass::Input fullPass (const juce::File& file)
{
    Pass::Input input;
    input.generation = 1;
    input.databaseFile = file;
    input.recentCutoffMs = juce::Time::currentTimeMillis() - 2592000000LL;
    input.needs.needStatic = input.needs.needKeyGenre = input.needs.needFlexible = true;
    input.collections = FlexibleCollectionManager().getEnabledCollections();
    input.libraryContentSeq = 1;
    input.cancel = std::make_shared<std::atomic<bool>> (false);
    return input;
}

void BM_CollectionCountPassFull (benchmark::State& state)
{
    const auto& library = SyntheticLibrary::get();
    if (! library.ready)
        return state.SkipWithError ("could not build the library");
    int results = 0;
    for (auto _ : state)
    {
        Pass::Sink sink;
        sink.staticKeyGenre = [&results] (Pass::StaticKeyGenreResult r) { results += r.staticCountsOk && r.keyCountsOk; };
        Pass().run (fullPass (library.file), sink); // a first pass: its open counted
    }
    if (results != (int) state.iterations())
        state.SkipWithError ("a count failed");
}
BENCHMARK (BM_CollectionCountPassFull)
    ->Iterations (1)
    ->Repetitions (quillo::bench::smokeRuns (10))
    ->ReportAggregatesOnly (true)
    ->ComputeStatistics ("p99", percentile99)
    ->Unit (benchmark::kMillisecond);

// The flag is raised 30 ms into the pass; the time measured ends when the pass returns.
void BM_CollectionCountPassCancel (benchmark::State& state)
{
    const auto& library = SyntheticLibrary::get();
    // The window's own connection stays open while its passes run, so a pass's close is
    // not the file's last (which would fold the whole log into the file).
    QuilloDatabase window;
    if (! library.ready || ! SyntheticLibrary::openConnection (window))
        return state.SkipWithError ("could not build the library");
    // As the window runs them: one after another on the connection they keep.
    Pass counter;
    for (auto _ : state)
    {
        auto input = fullPass (library.file);
        std::atomic<bool> ended { false };
        std::thread pass ([&] { counter.run (input, {}); ended = true; });
        std::this_thread::sleep_for (std::chrono::milliseconds (30));
        const auto start = std::chrono::steady_clock::now();
        input.cancel->store (true);
        while (! ended.load())
            std::this_thread::yield();
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        pass.join();
    }
}
BENCHMARK (BM_CollectionCountPassCancel)
    ->Iterations (1)
    ->Repetitions (quillo::bench::smokeRuns (20))
    ->UseManualTime()
    ->ReportAggregatesOnly (true)
    ->ComputeStatistics ("p99", percentile99)
    ->Unit (benchmark::kMillisecond);
} // namespace
