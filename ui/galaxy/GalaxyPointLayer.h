#pragma once

#include "ui/galaxy/GalaxyTypes.h"
#include "ui/galaxy/GalaxyViewTransform.h"

#include <array>
#include <set>
#include <unordered_map>
#include <vector>

// Draws every galaxy point into one image at the level of detail the view needs:
// a dot per stack, a 2 x 2 pixel block per stack in dense views, a rectangle per
// grid point, or colour-averaged bins for zoomed-out grids; then the selection or
// similarity markers. Only the spatial-grid cells in view are visited. Message
// thread (inside the renderer's paint).
namespace GalaxyPointLayer
{
struct Input
{
    const std::vector<GalaxyPointData>& points;
    const std::vector<GalaxyStack>& stacks;
    const std::vector<std::vector<int>>& spatialGrid; // 100 x 100 cells, row-major
    const std::unordered_map<juce::int64, int>& fileIndex;
    bool gridView = false;
    GalaxyViewTransform view;
    int gridSize = 100;
    juce::int64 selectedFileId = -1;
    bool similarActive = false;
    juce::int64 similarSourceId = -1;
    const std::set<juce::int64>& similarIds;
    const std::array<juce::uint32, 9>& categoryColours;
};

struct Result
{
    juce::Image image;
    int drawnEstimate = 0; // entries of the cells in view, after the dense-view cap
};

// useBinnedLayer carries the galaxy view's hysteresis in and the level used out.
Result render (const Input& input, bool& useBinnedLayer);

// The pixel value written for a colour: premultiplied as (c x a + 127) >> 8, an
// opaque colour as it is.
juce::PixelARGB premultipliedPixel (juce::uint32 argb);
} // namespace GalaxyPointLayer
