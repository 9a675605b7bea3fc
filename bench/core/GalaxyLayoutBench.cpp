// Full galaxy layouts of 3,089, 10,000 and 50,000 real-shaped feature vectors (wall time,
// trustworthiness with k = 15, and the ratio to umap-learn on the same vectors and
// settings), and the interpolation of new files into a layout.
#include "bench/BenchRuns.h"
#include "bench/core/RealShapedVectors.h"
#include "bench/core/UmapReference.h"
#include "core/galaxy/GalaxyLayoutEngine.h"
#include "core/galaxy/GalaxyVectorGroups.h"
#include "core/galaxy/LayoutTrustworthiness.h"
#include "core/galaxy/SplitMix64.h"
#include "core/galaxy/UmapEmbedding.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdlib>

using namespace quillo::bench;

namespace
{
// Neighbours and samples go to both measurements, ours and the reference's, so the two
// trustworthiness counters can be compared.
constexpr int trustNeighbours = 15;
constexpr int trustSamples = 1000;
constexpr std::uint64_t librarySeed = 12345;

// The log goes to a private folder, never a user's data folder.
void useScratchDataFolder()
{
    // The initialiser of a static local runs once, so repeated calls from both benchmarks share
    // one folder and set the variable a single time. Each benchmark calls this first, before it
    // builds an engine.
    static const auto folder = []
    {
        auto scratch = quillo::bench::scratchFolder ("quillo-bench-galaxy");
        ::setenv ("XDG_DATA_HOME", scratch.getFullPathName().toRawUTF8(), 1);
        return scratch;
    }();
    juce::ignoreUnused (folder);
}

// The vectors as the layout sees them (drums flag weighted), row-major.
std::vector<float> preparedRows (const GalaxyLayoutEngine::VectorList& vectors)
{
    std::vector<float> rows;
    // One row per file in input order, duplicates included.
    rows.reserve (vectors.size() * GalaxyVectorWeights::vectorSize);
    for (const auto& entry : vectors)
    {
        const auto prepared = GalaxyVectorGroups::prepare (entry.second);
        rows.insert (rows.end(), prepared->begin(), prepared->end());
    }
    return rows;
}

// Point i lands at indices 2i and 2i + 1. Rows and positions reach the measure without ids, so
// they are matched by order alone.
std::vector<float> positionsOf (const std::vector<GalaxyLayoutEngine::LayoutPoint>& points)
{
    std::vector<float> positions;
    for (const auto& point : points)
    {
        positions.push_back (point.x);
        positions.push_back (point.y);
    }
    return positions;
}

double trustworthiness (const std::vector<float>& rows, const std::vector<float>& positions)
{
    return LayoutTrustworthiness::measure (rows, GalaxyVectorWeights::vectorSize, positions, trustNeighbours, trustSamples);
}

void fullLayout (benchmark::State& state)
{
    useScratchDataFolder();
    const auto count = (int) state.range (0);
    const auto vectors = realShapedVectors (count, librarySeed);
    const auto rows = preparedRows (vectors);
    // Built outside the timed loop and used only for its size: the number of distinct vectors
    // feeds a counter and the reference's epoch count.
    GalaxyVectorGroups groups;
    std::vector<int> groupOfInput;
    groups.addAll (vectors, groupOfInput);

    const GalaxyLayoutEngine engine;
    std::vector<GalaxyLayoutEngine::LayoutPoint> points;
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        points = engine.computeFullLayout (vectors, {}, {});
        // Holds the last iteration's time, which is the whole measurement because the benchmark is
        // registered with one iteration.
        seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize (points.data());
    }
    state.counters["points"] = (double) points.size();
    state.counters["unique"] = (double) groups.size();
    state.counters["seconds"] = seconds;
    // Computed after the loop, so the cost of the measure is in neither the benchmark's time nor
    // the seconds counter.
    state.counters["trustworthiness"] = trustworthiness (rows, positionsOf (points));

    // The reference gets every row, duplicates too, but its epoch count follows the number of
    // distinct vectors.
    const auto reference = UmapReference::run (rows, GalaxyVectorWeights::vectorSize, UmapEmbedding::defaultEpochCount (groups.size()));
    if (reference.measured)
    {
        state.counters["reference seconds"] = reference.seconds;
        // Above 1 means our layout is slower: 30 s against 20 s gives 1.5. A reference that was
        // switched off leaves these three counters out; one that failed turns the run into an
        // error.
        state.counters["ratio"] = seconds / reference.seconds;
        state.counters["reference trustworthiness"] = trustworthiness (rows, reference.embedding);
    }
    else if (! reference.switchedOff)
        return state.SkipWithError (reference.note.toRawUTF8());
    state.SetLabel (reference.note.toStdString());
}

void interpolation (benchmark::State& state)
{
    useScratchDataFolder();
    const auto library = realShapedVectors (10000, 777);
    const auto newFiles = realShapedVectors ((int) state.range (0), 999);
    SplitMix64 random (5);
    // The anchors get random positions instead of a computed layout, so this benchmark says
    // something about speed and nothing about placement quality.
    std::vector<GalaxyLayoutEngine::Anchor> anchors;
    for (const auto& [fileId, vector] : library)
        anchors.push_back ({ fileId, vector, (float) random.unit(), (float) random.unit() });

    const GalaxyLayoutEngine engine;
    for (auto _ : state)
        benchmark::DoNotOptimize (engine.interpolateNewPoints (anchors, newFiles).data());
    // The rate multiplies the points by the iterations and divides by the time; the inversion
    // turns that into seconds per point. With 500 points and 50 ms an iteration it shows 100
    // microseconds.
    state.counters["per point"] = benchmark::Counter ((double) state.range (0), benchmark::Counter::kIsIterationInvariantRate
                                                                                   | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (fullLayout)->Arg (3089)->Arg (10000)->Arg (50000)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (interpolation)->Arg (500)->Unit (benchmark::kMillisecond);
