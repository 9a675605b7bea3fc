// "Find Similar in Galaxy" over 100,000 analysed files with the galaxy shown, from the
// command until the highlight shows, each round the first of its window (the index
// dropped before): the message thread's longest slice (the longest time it is busy
// without returning to its loop: the command itself or one dispatched message) and the
// time until the highlight shows. Needs a display (xvfb-run).
#include "bench/BenchRuns.h"
#include "bench/ui/AnalysedWindow.h"
#include "bench/library/AnalysedLibrary.h"
#include "bench/library/SyntheticLibrary.h"

#include "app/settings/QuilloSettings.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/editor/BrowseEditor.h"
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/galaxy/GalaxyController.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace juce
{
// The message loop's one step (juce_events): the benchmark times each step alone.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using quillo::bench::pump;
using quillo::bench::SyntheticLibrary;

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

// Runs the message loop one message at a time until done() holds, the longest message
// into longestMs; false when done() did not hold within a time only a fault reaches.
template <typename Done>
bool dispatchUntil (Done&& done, double& longestMs)
{
    const auto deadline = nowMs() + 60000.0;
    while (! done())
    {
        if (nowMs() > deadline)
            return false;
        const auto start = nowMs();
        if (juce::dispatchNextMessageOnSystemQueue (true))
            longestMs = juce::jmax (longestMs, nowMs() - start);
        else
            juce::Thread::yield();
    }
    return true;
}

void BM_FindSimilarInGalaxy_MessageThreadSlice (benchmark::State& state)
{
    quillo::bench::withAnalysedWindow (state, [&state] (QuilloBrowseEditor& editor)
    {
        editor.getBrowse().setActiveCenterTab (1);
        pump (2000); // the galaxy's layout loads
        auto& galaxy = editor.getGalaxy();
        const auto& sets = galaxy.getView().model().sets();
        juce::int64 source = 1;
        double longestSliceMs = 0, untilShownMs = 0;
        int rounds = 0;
        for (auto _ : state)
        {
            state.PauseTiming();
            editor.onLibraryChanged(); // drops the index, so every round is a first one
            pump (300);
            source = source % SyntheticLibrary::files + 997;
            state.ResumeTiming();
            const auto start = nowMs();
            galaxy.findSimilarInGalaxy (source); // what the file menu's command runs
            longestSliceMs = juce::jmax (longestSliceMs, nowMs() - start);
            if (! dispatchUntil ([&] { return sets.similarActive && sets.similarSourceId == source; }, longestSliceMs))
            {
                state.SkipWithError ("the highlight did not show");
                break;
            }
            untilShownMs += nowMs() - start;
            ++rounds;
        }
        state.counters["longestSliceMs"] = longestSliceMs;
        state.counters["untilShownMs"] = untilShownMs / juce::jmax (1, rounds);
    });
}
} // namespace

BENCHMARK (BM_FindSimilarInGalaxy_MessageThreadSlice)->Iterations (quillo::bench::smokeRuns (5))->Unit (benchmark::kMillisecond);
