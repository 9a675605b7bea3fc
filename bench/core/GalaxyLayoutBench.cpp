// Full galaxy layouts of 2,000, 10,000 and 50,000 synthetic feature vectors in a few
// clusters (time and trustworthiness), and the interpolation of new files into a layout.
#include "core/galaxy/GalaxyLayoutEngine.h"
#include "core/galaxy/GalaxyVectorGroups.h"
#include "core/galaxy/LayoutTrustworthiness.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <cstdlib>
#include <random>

namespace
{
constexpr int clusters = 6;

// The log goes to a private folder, never a user's data folder.
void useScratchDataFolder()
{
    static const auto folder = []
    {
        auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getNonexistentChildFile ("quillo-bench-galaxy", {}, false);
        ::setenv ("XDG_DATA_HOME", scratch.getFullPathName().toRawUTF8(), 1);
        return scratch;
    }();
    juce::ignoreUnused (folder);
}

// Vectors around one of a few random centres (every third a drum cluster), values in 0..1.
GalaxyLayoutEngine::VectorList syntheticLibrary (int count, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> centre (0.1f, 0.9f);
    std::normal_distribution<float> spread (0.0f, 0.06f);
    std::vector<std::vector<float>> centres ((size_t) clusters, std::vector<float> (58));
    for (size_t c = 0; c < centres.size(); ++c)
    {
        for (auto& value : centres[c])
            value = centre (random);
        centres[c][30] = c % 3 == 0 ? 1.0f : 0.0f;
    }

    GalaxyLayoutEngine::VectorList vectors;
    vectors.reserve ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        auto vector = centres[(size_t) i % centres.size()];
        for (size_t slot = 0; slot < vector.size(); ++slot)
            if (slot != 30)
                vector[slot] = juce::jlimit (0.0f, 1.0f, vector[slot] + spread (random));
        vectors.emplace_back (i + 1, std::move (vector));
    }
    return vectors;
}

// Trustworthiness in the space the layout sees (drums flag weighted).
double trustworthiness (const GalaxyLayoutEngine::VectorList& vectors, const std::vector<GalaxyLayoutEngine::LayoutPoint>& points)
{
    std::vector<float> rows, positions;
    for (size_t i = 0; i < vectors.size() && i < points.size(); ++i)
    {
        const auto prepared = GalaxyVectorGroups::prepare (vectors[i].second);
        rows.insert (rows.end(), prepared->begin(), prepared->end());
        positions.push_back (points[i].x);
        positions.push_back (points[i].y);
    }
    return LayoutTrustworthiness::measure (rows, 58, positions, 10, 300);
}

void fullLayout (benchmark::State& state)
{
    useScratchDataFolder();
    const auto vectors = syntheticLibrary ((int) state.range (0), 12345);
    const GalaxyLayoutEngine engine;
    std::vector<GalaxyLayoutEngine::LayoutPoint> points;
    for (auto _ : state)
    {
        points = engine.computeFullLayout (vectors, {}, {});
        benchmark::DoNotOptimize (points.data());
    }
    state.counters["points"] = (double) points.size();
    state.counters["trustworthiness"] = trustworthiness (vectors, points);
}

void interpolation (benchmark::State& state)
{
    useScratchDataFolder();
    const auto library = syntheticLibrary (10000, 777);
    const auto newFiles = syntheticLibrary ((int) state.range (0), 999);
    std::mt19937 random (5);
    std::uniform_real_distribution<float> place (0.0f, 1.0f);
    std::vector<GalaxyLayoutEngine::Anchor> anchors;
    for (const auto& [fileId, vector] : library)
        anchors.push_back ({ fileId, vector, place (random), place (random) });

    const GalaxyLayoutEngine engine;
    for (auto _ : state)
        benchmark::DoNotOptimize (engine.interpolateNewPoints (anchors, newFiles).data());
    state.counters["per point"] = benchmark::Counter ((double) state.range (0), benchmark::Counter::kIsIterationInvariantRate
                                                                                   | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (fullLayout)->Arg (2000)->Arg (10000)->Arg (50000)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (interpolation)->Arg (500)->Unit (benchmark::kMillisecond);
