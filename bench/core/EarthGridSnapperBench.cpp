// Snapping a galaxy layout to the Grid view's cells, in points per second.
#include "core/galaxy/EarthGridSnapper.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
void BM_EarthGridSnap (benchmark::State& state)
{
    // Clustered like a real layout: a few dense groups over a sparse background.
    std::mt19937 random (35110);
    std::normal_distribution<float> spread (0.0f, 0.06f);
    std::uniform_real_distribution<float> anywhere (0.0f, 1.0f);
    std::vector<std::pair<float, float>> points ((size_t) state.range (0));
    for (size_t i = 0; i < points.size(); ++i)
    {
        const float cx = 0.2f + 0.15f * (float) (i % 5), cy = 0.3f + 0.1f * (float) (i % 3);
        points[i] = i % 4 == 0 ? std::make_pair (anywhere (random), anywhere (random)) : std::make_pair (cx + spread (random), cy + spread (random));
    }
    int gridSize = 0;
    for (auto _ : state)
    {
        auto result = EarthGridSnapper::snapToGrid (points);
        gridSize = result.gridSize;
        benchmark::DoNotOptimize (result.positions.data());
    }
    state.SetItemsProcessed (state.iterations() * (int64_t) points.size());
    state.counters["gridSize"] = gridSize;
}
BENCHMARK (BM_EarthGridSnap)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);
} // namespace
