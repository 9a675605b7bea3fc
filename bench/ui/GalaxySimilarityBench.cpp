// "Find Similar" over 100,000 analysed files, the message thread's share of each:
// - the first "Find Similar in Galaxy" of a window (the read of the vectors asked for on
//   the galaxy's lane; the index is built once they are back, the neighbour search runs
//   on the galaxy pool) should stay under 400 ms;
// - "Find Similar" in the list, from the click until the list shows (the fingerprint
//   search on the browse area's worker, then the list fetched, sorted and shown with the
//   source selected, with the messages queued by then handled, such as the header's
//   layout stored) should stay under 100 ms; the second search in a window, with
//   nothing written between, is measured beside it.
// Needs a display (xvfb-run).
#include "bench/BenchRuns.h"
#include "bench/ui/AnalysedWindow.h"
#include "bench/library/AnalysedLibrary.h"
#include "bench/library/SyntheticLibrary.h"

#include "app/settings/QuilloSettings.h"
#include "library/records/SimilarityMode.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/editor/BrowseEditor.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/galaxy/GalaxyController.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
using quillo::bench::percentile99;
using quillo::bench::SyntheticLibrary;

using quillo::bench::pump;
using quillo::bench::withAnalysedWindow;

void BM_FindSimilarInGalaxy_First (benchmark::State& state)
{
    withAnalysedWindow (state, [&state] (QuilloBrowseEditor& editor)
    {
        juce::int64 source = 1;
        size_t vectors = 0;
        for (auto _ : state)
        {
            state.PauseTiming();
            editor.onLibraryChanged(); // drops the index, so every run is a first one
            pump (100);
            source = source % SyntheticLibrary::files + 997;
            state.ResumeTiming();
            editor.getGalaxy().findSimilarInGalaxy (source);
            state.PauseTiming();
            // The vectors' read and the neighbour search finish on the galaxy's lane.
            const auto deadline = juce::Time::getMillisecondCounterHiRes() + 60000.0;
            while (editor.getGalaxy().getGalaxySimilarityIndex() == nullptr && juce::Time::getMillisecondCounterHiRes() < deadline)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            vectors = editor.getGalaxy().getGalaxySimilarityIndex() != nullptr ? editor.getGalaxy().getGalaxySimilarityIndex()->size() : 0;
            pump (200);
            state.ResumeTiming();
        }
        state.counters["vectors"] = (double) vectors;
        if (vectors != (size_t) SyntheticLibrary::files)
            state.SkipWithError ("the index was not built from every vector");
    });
}
BENCHMARK (BM_FindSimilarInGalaxy_First)->Iterations (quillo::bench::smokeRuns (5))->Unit (benchmark::kMillisecond);

// Asks for the file's similar list and runs the message loop until the list shows it;
// false when it did not within a time only a fault reaches.
bool findSimilarAndWait (QuilloBrowseEditor& editor, juce::int64 source)
{
    auto& browse = editor.getBrowse();
    const auto& live = browse.getLiveState();
    browse.findSimilarInList (source, (int) LibraryBrowse::SimilarityMode::Combined);
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 30000.0;
    while (! (live.localList.active && live.selectedFileId == source))
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    return true;
}

void BM_FindSimilarInList (benchmark::State& state)
{
    withAnalysedWindow (state, [&state] (QuilloBrowseEditor& editor)
    {
        juce::int64 source = 1;
        for (auto _ : state)
        {
            source = source % SyntheticLibrary::files + 997;
            if (! findSimilarAndWait (editor, source))
                state.SkipWithError ("the similar list did not show");
            state.PauseTiming();
            pump (20); // the table's repaint, as between two clicks
            state.ResumeTiming();
        }
    });
}
BENCHMARK (BM_FindSimilarInList)
    ->Iterations (1)
    ->Repetitions (quillo::bench::smokeRuns (30))
    ->ReportAggregatesOnly (true)
    ->ComputeStatistics ("p99", percentile99)
    ->Unit (benchmark::kMillisecond);
void BM_FindSimilarInList_Again (benchmark::State& state)
{
    withAnalysedWindow (state, [&state] (QuilloBrowseEditor& editor)
    {
        juce::int64 source = 1;
        for (auto _ : state)
        {
            state.PauseTiming();
            const bool first = findSimilarAndWait (editor, source);
            pump (20);
            source = source % SyntheticLibrary::files + 997;
            state.ResumeTiming();
            if (! findSimilarAndWait (editor, source) || ! first)
                state.SkipWithError ("the similar list did not show");
            state.PauseTiming();
            pump (20);
            state.ResumeTiming();
        }
    });
}
BENCHMARK (BM_FindSimilarInList_Again)
    ->Iterations (1)
    ->Repetitions (quillo::bench::smokeRuns (15))
    ->ReportAggregatesOnly (true)
    ->ComputeStatistics ("p99", percentile99)
    ->Unit (benchmark::kMillisecond);
} // namespace
