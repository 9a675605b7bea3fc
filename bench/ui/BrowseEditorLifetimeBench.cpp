// The browse window's construction and teardown over the 100,000-file synthetic
// library with five saved tabs: the constructor's whole span (its "editor-ctor total"
// line) should stay under 300 ms, the teardown with idle pools under 100 ms. One
// processor with the library open serves every window of a benchmark; the counters
// give the median, 99th percentile and worst run. Needs a display (xvfb-run).
#include "bench/BenchRuns.h"
#include "bench/library/SyntheticLibrary.h"

#include "app/settings/QuilloSettings.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/editor/BrowseEditor.h"
#include "ui/shell/browse/BrowseController.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using quillo::bench::percentile99;
using quillo::bench::SyntheticLibrary;

constexpr int runs = 30;

using quillo::bench::pump;

// Five tabs of different kinds, searches and sorts; no update check leaves the machine.
void writeSettings()
{
    QuilloSettings settings;
    settings.writeObject (juce::var (new juce::DynamicObject()));
    settings.setValue ("updateCheckUrl", "http://127.0.0.1:9/none");
    std::vector<QuilloSettings::BrowseTabPersisted> tabs;
    const std::pair<const char*, const char*> kinds[] = { { "all", "" }, { "genre", "Drums" }, { "keyRoot", "C" },
                                                          { "tempoBucket", "" }, { "unrated", "" } };
    for (const auto& [kind, param] : kinds)
    {
        QuilloSettings::BrowseTabPersisted tab;
        tab.kind = kind;
        tab.param = param;
        tab.tempoIdx = 1;
        tab.search = tabs.size() % 2 == 0 ? "bass" : "";
        tab.sortColumnId = 2 + (int) tabs.size();
        tabs.push_back (tab);
    }
    settings.setBrowseTabs (tabs);
    settings.setValue ("activeBrowseTab", 2);
}

// A processor with the library open and its start-up work settled, for one benchmark;
// null when there is no library.
std::unique_ptr<QuilloMasterProcessor> openProcessor (benchmark::State& state)
{
    // The library opens from the data folder, which earlier benchmarks may have moved.
    const auto& library = SyntheticLibrary::get();
    library.useAsDataFolder();
    if (! library.ready)
    {
        state.SkipWithError ("synthetic library not built");
        return nullptr;
    }
    writeSettings();
    auto processor = std::make_unique<QuilloMasterProcessor>();
    pump (1500);
    if (processor->getLibraryOperations().getConnection() == nullptr)
    {
        state.SkipWithError ("the library did not open");
        return nullptr;
    }
    return processor;
}

// The runs' spread as counters beside the mean.
void reportSpread (benchmark::State& state, const std::vector<double>& samples)
{
    if (samples.empty())
        return;
    auto sorted = samples;
    std::sort (sorted.begin(), sorted.end());
    state.counters["p50_ms"] = sorted[sorted.size() / 2];
    state.counters["p99_ms"] = percentile99 (samples);
    state.counters["max_ms"] = sorted.back();
}

double millisecondsOf (const std::function<void()>& call)
{
    const double started = juce::Time::getMillisecondCounterHiRes();
    call();
    return juce::Time::getMillisecondCounterHiRes() - started;
}

void BM_BrowseEditor_Construct (benchmark::State& state)
{
    const auto processor = openProcessor (state);
    if (processor == nullptr)
        return;
    std::vector<double> samples;
    for (auto _ : state)
    {
        std::unique_ptr<QuilloBrowseEditor> editor;
        samples.push_back (millisecondsOf ([&] { editor = std::make_unique<QuilloBrowseEditor> (*processor); }));
        state.SetIterationTime (samples.back() / 1000.0);
        if (editor->getBrowse().getTabs().size() != 5)
            state.SkipWithError ("the saved tabs were not restored");
        pump (200);
        editor.reset();
        pump (50);
    }
    reportSpread (state, samples);
    pump (50);
}
BENCHMARK (BM_BrowseEditor_Construct)->Iterations (quillo::bench::smokeRuns (runs))->UseManualTime()->Unit (benchmark::kMillisecond);

void BM_BrowseEditor_Teardown (benchmark::State& state)
{
    const auto processor = openProcessor (state);
    if (processor == nullptr)
        return;
    std::vector<double> samples;
    for (auto _ : state)
    {
        auto editor = std::make_unique<QuilloBrowseEditor> (*processor);
        // Its start-up work done, so the pools are idle when it goes.
        pump (300);
        samples.push_back (millisecondsOf ([&] { editor.reset(); }));
        state.SetIterationTime (samples.back() / 1000.0);
        pump (50);
    }
    reportSpread (state, samples);
    pump (50);
}
BENCHMARK (BM_BrowseEditor_Teardown)->Iterations (quillo::bench::smokeRuns (runs))->UseManualTime()->Unit (benchmark::kMillisecond);
} // namespace
