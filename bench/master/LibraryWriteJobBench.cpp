// The library write jobs end to end on the 100,000-file synthetic library: one rating
// job from the call to its callback on the message thread (a thread, a connection
// with every open step, one statement, the posted completion), and one 10,000-id
// transposition in rows per second.
#include "bench/BenchRuns.h"
#include "bench/library/SyntheticLibrary.h"
#include "master/libraryops/LibraryOperations.h"
#include "registry/SessionRegistry.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
using quillo::bench::SyntheticLibrary;
using quillo::master::LibraryOperations;

// Runs the message loop in small steps until the flag is set.
bool pumpUntil (const bool& done, double timeoutMs)
{
    auto* messages = juce::MessageManager::getInstance();
    const double deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! done && juce::Time::getMillisecondCounterHiRes() < deadline)
        messages->runDispatchLoopUntil (1);
    return done;
}

void reportPercentiles (benchmark::State& state, std::vector<double> times)
{
    if (times.empty())
        return;
    std::sort (times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[std::min (times.size() - 1, times.size() * 99 / 100)];
}

// The jobs find the library in the data folder, which earlier benchmarks may have moved.
bool libraryReady (benchmark::State& state)
{
    const auto& library = SyntheticLibrary::get();
    library.useAsDataFolder();
    if (library.ready)
        return true;
    state.SkipWithError ("synthetic library not built");
    return false;
}

void BM_LibraryWriteJob_EndToEnd (benchmark::State& state)
{
    if (! libraryReady (state))
        return;
    std::unique_ptr<SessionRegistry> noRegistry;
    LibraryOperations library ({ noRegistry, {}, {} });
    bool saved = false;
    bool failed = false;
    library.callbacks().onFileRatingSaved = [&saved] (std::int64_t, int) { saved = true; };
    library.callbacks().onFileRatingWriteFailed = [&saved, &failed] (std::int64_t, int) { saved = failed = true; };

    std::vector<double> times;
    std::int64_t id = 1;
    for (auto _ : state)
    {
        saved = false;
        const double started = juce::Time::getMillisecondCounterHiRes();
        library.setFileRating (id, (int) (id % 6));
        if (! pumpUntil (saved, 30000.0) || failed)
        {
            state.SkipWithError (failed ? "the rating job failed" : "the rating job did not report");
            break;
        }
        const double elapsed = juce::Time::getMillisecondCounterHiRes() - started;
        state.SetIterationTime (elapsed / 1000.0);
        times.push_back (elapsed);
        id = (id + 7919) % SyntheticLibrary::files + 1;
    }
    reportPercentiles (state, std::move (times));
}
BENCHMARK (BM_LibraryWriteJob_EndToEnd)->UseManualTime()->Iterations (quillo::bench::smokeRuns (200))->Unit (benchmark::kMillisecond);

void BM_LibraryTransposition_10000Ids (benchmark::State& state)
{
    if (! libraryReady (state))
        return;
    std::unique_ptr<SessionRegistry> noRegistry;
    LibraryOperations library ({ noRegistry, {}, {} });
    library.openConnection (SyntheticLibrary::get().file);
    std::vector<std::int64_t> ids;
    // Spread over the table; 9 is prime to the file count, so no id repeats.
    for (std::int64_t id = 1; id <= 10000; ++id)
        ids.push_back (id * 9 % SyntheticLibrary::files + 1);

    std::int64_t rows = 0;
    int delta = 1;
    for (auto _ : state)
    {
        bool done = false;
        int moved = 0;
        const double started = juce::Time::getMillisecondCounterHiRes();
        library.shiftFilesTranspose (ids, 0, delta, [&] (int count) {
            moved = count;
            done = true;
        });
        if (! pumpUntil (done, 60000.0) || moved != (int) ids.size())
        {
            state.SkipWithError ("the transposition failed");
            break;
        }
        state.SetIterationTime ((juce::Time::getMillisecondCounterHiRes() - started) / 1000.0);
        rows += ids.size();
        delta = -delta; // up and back down, so every run moves every row
    }
    state.SetItemsProcessed (rows);
}
BENCHMARK (BM_LibraryTransposition_10000Ids)->UseManualTime()->Iterations (quillo::bench::smokeRuns (20))->Unit (benchmark::kMillisecond);
} // namespace
