#pragma once

#include "ui/galaxy/GalaxyTypes.h"

#include <vector>

// Where galaxy points are: coincident layout positions grouped into stacks, and a
// 100 x 100 grid over the world's unit square (stack indices in the galaxy view,
// point indices in the grid view) so that a pick looks at the 3 x 3 cells around
// the pointer only. Pure; message thread in practice.
namespace GalaxySpatialIndex
{
constexpr int cellsPerSide = 100;
constexpr int cellCount = cellsPerSide * cellsPerSide;

// The column or row of a world coordinate, clamped to the grid (a value that is
// not a number lands in 0).
int clampedCell (float world);

// The column or row before clamping, for comparing against the grid's edges.
int rawCell (float world);

// The cell index of a world point.
inline size_t cellOf (float wx, float wy)
{
    return (size_t) (clampedCell (wy) * cellsPerSide + clampedCell (wx));
}

// Points with a finite position share a stack when their positions are equal bit
// for bit (either zero counting as +0); stacks in order of their first point,
// members in ascending file id. pointStack gets each point's stack or -1.
void groupStacks (const std::vector<GalaxyPointData>& points, std::vector<GalaxyStack>& stacks, std::vector<int>& pointStack);

std::vector<std::vector<int>> buildGrid (bool gridView, const std::vector<GalaxyStack>& stacks, const std::vector<GalaxyPointData>& points);

// Rows R-1..R+1 and columns C-1..C+1 around the world point, in search order.
template <typename Visit>
void visitPickCells (const std::vector<std::vector<int>>& grid, juce::Point<float> world, Visit&& visit)
{
    if (grid.size() != (size_t) cellCount)
        return;
    const int c = rawCell (world.x);
    const int C = clampedCell (world.x), R = clampedCell (world.y);
    for (int row = R - 1; row <= R + 1; ++row)
    {
        if (row < 0 || row >= cellsPerSide)
            continue;
        for (int column = C - 1; column <= C + 1; ++column)
        {
            if ((column == C - 1 && c <= 0) || (column == C + 1 && c >= cellsPerSide - 1) || column < 0 || column >= cellsPerSide)
                continue;
            for (const int index : grid[(size_t) (row * cellsPerSide + column)])
                visit (index);
        }
    }
}

// The nearest candidate of the searched cells within the radius (strictly nearer
// than the best so far, so the first of equal distances wins); -1 when none.
// screenOf answers false for an index that is no candidate.
template <typename ScreenOf>
int nearestInPickCells (const std::vector<std::vector<int>>& grid, juce::Point<float> world, juce::Point<float> mouse, float radius,
                        ScreenOf&& screenOf)
{
    int best = -1;
    float bestDistance = radius;
    visitPickCells (grid, world, [&] (int index)
    {
        juce::Point<float> at;
        if (! screenOf (index, at))
            return;
        if (const float d = at.getDistanceFrom (mouse); d < bestDistance)
        {
            bestDistance = d;
            best = index;
        }
    });
    return best;
}
} // namespace GalaxySpatialIndex
