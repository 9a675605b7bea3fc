// The galaxy with 50,000 files: a point-layer rebuild at 1200 x 800 in the galaxy
// and the grid view, and a full visibility pass with every filter and set in use.
// Each should stay under 50 ms.
#include "ui/galaxy/GalaxyPointLayer.h"
#include "ui/galaxy/GalaxyRenderer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int galaxyFileCount = 50000;

// Builds a renderer with the same 50,000 points on every run, as the random generator has a fixed
// seed. The properties cycle with the index, so each filter finds both matching and other files.
std::unique_ptr<GalaxyRenderer> makeGalaxy (GalaxyRenderer::ViewMode mode)
{
    auto r = std::make_unique<GalaxyRenderer>();
    r->setSize (1200, 800);
    juce::Random random (57);
    const juce::StringArray keys { "C", "Am", "F# minor", "Bb major", "E major (C# minor)", "" };
    const juce::StringArray genres { "House", "Techno;House", "Hip Hop", "Ambient; Drone", "" };
    std::vector<GalaxyPointData> points ((size_t) galaxyFileCount);
    // The smallest square that holds every file: the root of 50,000 is about 223.6, so the side is
    // 224, with 50,176 cells of which 176 stay empty.
    const int side = (int) std::ceil (std::sqrt ((double) galaxyFileCount));
    for (int i = 0; i < galaxyFileCount; ++i)
    {
        auto& p = points[(size_t) i];
        p.fileId = i + 1;
        // Clusters with some files exactly on top of each other, as layouts have.
        p.x = std::round ((0.5f + 0.35f * (float) std::sin (i * 0.37) * random.nextFloat()) * 4096.0f) / 4096.0f;
        // Both coordinates stay within 0.15 and 0.85. Rounding to steps of 1/4096 is what puts
        // nearby files on exactly the same spot and so forms stacks.
        p.y = std::round ((0.5f + 0.35f * (float) std::cos (i * 0.53) * random.nextFloat()) * 4096.0f) / 4096.0f;
        p.gridX = (float) (i % side) / (float) side;
        // The integer division is intended, as it gives the row: file index 225 lands in column 1,
        // row 1, so both coordinates are 1/224.
        p.gridY = (float) (i / side) / (float) side;
        p.category = i % 9;
        // Only category 0 has a drum kind, the others get -1. Index 9 gives kind 3 and index 18
        // gives kind 0.
        p.drumKind = p.category == 0 ? i % 6 : -1;
        p.colour = p.category == 0 ? 0xffe74c3c : 0xff3498db;
        p.drumColour = 0xffcc2222;
        p.key = keys[i % keys.size()];
        p.tempo = 60 + i % 120;
        p.rating = i % 6;
        // Five genres against six keys: the two cycles share no factor, so all 30 pairs occur,
        // including files with neither a key nor a genre.
        p.genre = genres[i % genres.size()];
    }
    r->setGridSize (side);
    r->setPoints (std::move (points));
    r->setViewMode (mode);
    return r;
}

// Shared by the four layer benchmarks. It zooms about the middle of the 1200 x 800 view and then
// times only the building of the input and the render; the points are made once, before the loop.
void rebuildLayer (benchmark::State& state, GalaxyRenderer::ViewMode mode, float zoom = 1.0f)
{
    auto r = makeGalaxy (mode);
    auto view = r->viewTransform();
    view.zoomAbout ({ 600.0f, 400.0f }, zoom);
    r->setView (view.zoom, view.pan);
    bool binned = false;
    int drawn = 0;
    for (auto _ : state)
    {
        // Filled by position, so the order of the values has to follow the order of the fields in
        // Input.
        const GalaxyPointLayer::Input input { r->model().points(),          r->model().stacks(),         r->model().spatialGrid(),    r->model().fileIndex(),
                                              mode == GalaxyRenderer::ViewMode::Grid, r->viewTransform(), r->model().gridSize(),
                                              r->model().selectedFileId(),  r->model().sets().similarActive,  r->model().sets().similarSourceId, r->model().sets().similarIds,
                                              galaxyColoursOf (LEGEND_ITEMS) };
        auto result = GalaxyPointLayer::render (input, binned);
        drawn = result.drawnEstimate;
        // Reading one pixel and handing it to the benchmark library keeps the compiler from
        // dropping the render as unused.
        benchmark::DoNotOptimize (result.image.getPixelAt (600, 400));
    }
    state.counters["drawn"] = drawn;
    state.counters["binned"] = binned ? 1 : 0;
}

void GalaxyPointLayerRebuildGalaxy50k (benchmark::State& state)
{
    rebuildLayer (state, GalaxyRenderer::ViewMode::Galaxy);
}

// Zoomed in to where the stacks in view stay below the per-cell cap.
void GalaxyPointLayerRebuildGalaxyZoomed50k (benchmark::State& state)
{
    rebuildLayer (state, GalaxyRenderer::ViewMode::Galaxy, 6.0f);
}

void GalaxyPointLayerRebuildGrid50k (benchmark::State& state)
{
    rebuildLayer (state, GalaxyRenderer::ViewMode::Grid);
}

// Zoomed out until grid cells are under 3 px: colour-averaged bins.
void GalaxyPointLayerRebuildGridBinned50k (benchmark::State& state)
{
    rebuildLayer (state, GalaxyRenderer::ViewMode::Grid, 0.5f);
}

// Sets up the scope, the search and the filters before the loop, so only the visibility pass is
// timed. The scope takes every second id (25,000) and the search every third (16,667); they share
// the ids 1, 7, 13 and so on, 8,334 in all, so a point can be in both, one or neither.
void GalaxyVisibilityPass50k (benchmark::State& state)
{
    auto r = makeGalaxy (GalaxyRenderer::ViewMode::Galaxy);
    std::set<juce::int64> scope, search;
    for (juce::int64 id = 1; id <= galaxyFileCount; id += 2)
        scope.insert (id);
    for (juce::int64 id = 1; id <= galaxyFileCount; id += 3)
        search.insert (id);
    r->setScope (std::move (scope));
    r->showSearchDimming (std::move (search));
    GalaxyFilters filters;
    filters.keyFilter = 9;
    filters.tempoFilter = 1;
    // Written in lower case while the points carry "House", alone or as the second of two genres.
    filters.genreFilter = "house";
    filters.favouritesOnly = true;
    r->setFilters (filters); // parses the keys once, as the first use of the key filter does
    for (auto _ : state)
    {
        r->recomputePointVisibility();
        benchmark::DoNotOptimize (r->model().visiblePointCount());
    }
}
} // namespace

BENCHMARK (GalaxyPointLayerRebuildGalaxy50k)->Unit (benchmark::kMillisecond);
BENCHMARK (GalaxyPointLayerRebuildGalaxyZoomed50k)->Unit (benchmark::kMillisecond);
BENCHMARK (GalaxyPointLayerRebuildGrid50k)->Unit (benchmark::kMillisecond);
BENCHMARK (GalaxyPointLayerRebuildGridBinned50k)->Unit (benchmark::kMillisecond);
BENCHMARK (GalaxyVisibilityPass50k)->Unit (benchmark::kMillisecond);
