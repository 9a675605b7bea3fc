#pragma once

#include <utility>
#include <vector>

// Moves the points of a galaxy layout onto the cells of a square grid, one point per cell,
// each point as close to its layout position as the points nearer their cell centres
// allow. Pure and static; any thread.
struct EarthGridSnapper
{
    struct Result
    {
        std::vector<std::pair<float, float>> positions; // cell centres, one per input point
        int gridSize = 0;                               // cells per side; 0 for no points
    };

    static Result snapToGrid (const std::vector<std::pair<float, float>>& points);

    // ceil(sqrt(N) x density), at least 10; the density grows with N.
    static int gridSizeFor (int pointCount);
};
