// Loading a 100,000-point galaxy layout: the background job from its start to the
// loaded hand-over, and the message thread's install of the result (under 50 ms).
#include "bench/BenchRuns.h"
#include "ui/shell/galaxy/GalaxyLayoutLoad.h"
#include "ui/galaxy/GalaxyRenderer.h"

#include "bench/library/SyntheticLibrary.h"
#include "library/db/QuilloDatabase.h"

#include <benchmark/benchmark.h>

namespace
{
// A private copy of the synthetic library with a layout over every file.
const juce::File& layoutLibrary()
{
    // The lambda runs once, on the first call, and later calls get the same file. A failure is
    // kept too, as an empty File, so both benchmarks then skip.
    static const juce::File file = []
    {
        const auto& library = quillo::bench::SyntheticLibrary::get();
        auto copy = library.folder.getChildFile ("galaxy-load-bench.sqlite");
        if (! library.ready || ! library.file.copyFileTo (copy))
            return juce::File();
        QuilloDatabase db;
        // Gives each file a random position from 0 to 0.99999: a remainder of 25000 becomes 0.25.
        // The divisor has to be a real number, as integer division would make every coordinate 0.
        if (! db.open (copy)
            || ! db.execute ("INSERT INTO galaxy_layout (file_id, layout_version, x, y)"
                             " SELECT id, 1, (abs(random()) % 100000) / 100000.0, (abs(random()) % 100000) / 100000.0 FROM midi_files"))
            return juce::File();
        return copy;
    }();
    return file;
}

// Reads the layout and builds the result in one call. The generation equals the current one and
// the editor is not closing, so the job counts as current. The post function runs the completion
// at once instead of queuing it, so no message loop is needed to fill the result.
GalaxyLayoutLoad::Result runLoad()
{
    GalaxyLayoutLoad::Result result;
    GalaxyLayoutLoad::Job job;
    job.generation = 1;
    job.editorClosing = std::make_shared<std::atomic<bool>> (false);
    job.currentGeneration = std::make_shared<std::atomic<juce::int64>> (1);
    job.post = [] (std::function<void()> completion) { completion(); };
    job.sink.loaded = [&result] (GalaxyLayoutLoad::Result& r) { result = std::move (r); };
    GalaxyLayoutLoad::build (job, quillo::master::readGalaxyLayout (layoutLibrary()));
    return result;
}

void BM_GalaxyLayoutLoadJob (benchmark::State& state)
{
    // Also makes the library copy before the loop starts, which keeps that setup out of the
    // timing.
    if (layoutLibrary() == juce::File())
    {
        state.SkipWithError ("no library");
        return;
    }
    size_t points = 0;
    for (auto _ : state)
        points = runLoad().pointSet.points.size();
    state.counters["points"] = (double) points;
}
BENCHMARK (BM_GalaxyLayoutLoadJob)->Unit (benchmark::kMillisecond)->Iterations (quillo::bench::smokeRuns (3));

void BM_GalaxyLayoutInstall (benchmark::State& state)
{
    if (layoutLibrary() == juce::File())
    {
        state.SkipWithError ("no library");
        return;
    }
    const auto loaded = runLoad();
    GalaxyRenderer renderer;
    renderer.setSize (1200, 800);
    std::unordered_map<juce::int64, GalaxyStackMemberMeta> meta;
    for (auto _ : state)
    {
        state.PauseTiming();
        // The install moves the data out, so each round needs its own copy, made while the timer
        // is paused.
        auto copy = loaded;
        state.ResumeTiming();
        // As the window installs it: what it replaces is freed on the load lane.
        auto replacedMeta = std::exchange (meta, std::move (copy.meta));
        auto replacedPoints = renderer.installPoints (std::move (copy.pointSet));
        state.PauseTiming();
        // Frees the replaced data outside the timing, so the result shows the install alone.
        replacedMeta = {};
        replacedPoints = {};
        state.ResumeTiming();
    }
    state.counters["points"] = (double) renderer.model().points().size();
}
BENCHMARK (BM_GalaxyLayoutInstall)->Unit (benchmark::kMillisecond)->Iterations (quillo::bench::smokeRuns (5));
} // namespace
