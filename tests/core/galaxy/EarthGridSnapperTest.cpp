/*
 * Checks how points in the unit square are moved to the centres of grid cells so that no two share
 * one. The tests cover the grid size for a point count, clamping at the edges, the ring search
 * when a cell is taken, and a dense clump. Results come back in input order, whatever order the
 * points were placed in, and cellOf turns a position back into its column and row.
 */
#include "core/galaxy/EarthGridSnapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>

namespace
{
using Points = std::vector<std::pair<float, float>>;

std::pair<int, int> cellOf (const std::pair<float, float>& position, int gridSize)
{
    // Snapped positions are cell centres, half a cell from the nearest border, so rounding cannot
    // tip floor into a neighbour: 0.55 * 10 is about 5.5 and gives 5.
    return { (int) std::floor (position.first * (float) gridSize), (int) std::floor (position.second * (float) gridSize) };
}
} // namespace

TEST (EarthGridSnapper, GridSizes)
{
    // The size has a floor of 10 and grows looser past 10000 and 100000 points: 115 * 115 cells
    // for 10000 points is 1.32 per point, 126 * 126 for 10001 is 1.59.
    const std::pair<int, int> cases[] = { { 1, 10 }, { 75, 10 }, { 100, 12 }, { 10000, 115 }, { 10001, 126 }, { 100000, 396 }, { 100001, 427 } };
    for (const auto& [count, size] : cases)
        EXPECT_EQ (EarthGridSnapper::gridSizeFor (count), size) << count;

    const auto empty = EarthGridSnapper::snapToGrid ({});
    EXPECT_TRUE (empty.positions.empty());
    // No points means size 0, not the minimum of 10.
    EXPECT_EQ (empty.gridSize, 0);
}

TEST (EarthGridSnapper, PointsSnapToCellCentres)
{
    // 0.5 * 10 is column 5, whose centre is 5.5 / 10.
    const auto one = EarthGridSnapper::snapToGrid ({ { 0.5f, 0.5f } });
    EXPECT_EQ (one.gridSize, 10);
    EXPECT_FLOAT_EQ (one.positions[0].first, 0.55f);
    EXPECT_FLOAT_EQ (one.positions[0].second, 0.55f);

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        std::pair<float, float> point;
        std::pair<int, int> cell;
        const char* why;
    };
    const Case cases[] = { { { 1.0f, 0.05f }, { 9, 0 }, "x = 1 uses the last column" },
                           { { 3.0f, 0.05f }, { 9, 0 }, "and so does x above 1" },
                           { { -3.0f, 0.95f }, { 0, 9 }, "a negative x uses column 0" },
                           { { nan, inf }, { 0, 9 }, "NaN and infinities are clamped" },
                           { { 7.5f, -inf }, { 9, 0 }, "NaN and infinities are clamped" } };
    for (const auto& c : cases)
        EXPECT_EQ (cellOf (EarthGridSnapper::snapToGrid ({ c.point }).positions[0], 10), c.cell) << c.why;
}

TEST (EarthGridSnapper, TakenCellsPushPointsOntoTheRings)
{
    // Both prefer cell (4, 4); the one nearer its centre keeps it.
    const auto pair = EarthGridSnapper::snapToGrid ({ { 0.41f, 0.41f }, { 0.45f, 0.45f } });
    // The second point lies on the centre (4.5, 4.5) and is placed first, yet keeps index 1 in the
    // result.
    EXPECT_EQ (cellOf (pair.positions[1], 10), std::make_pair (4, 4));
    EXPECT_EQ (cellOf (pair.positions[0], 10), std::make_pair (3, 3)) << "ring 1 starts at (cx - 1, cy - 1)";

    // In the corner the ring cells outside the grid are skipped.
    const auto corner = EarthGridSnapper::snapToGrid ({ { 0.05f, 0.05f }, { 0.01f, 0.02f } });
    EXPECT_EQ (cellOf (corner.positions[0], 10), std::make_pair (0, 0));
    // Around (0, 0) the cell (0, 1) is tried before (1, 0) and (1, 1).
    EXPECT_EQ (cellOf (corner.positions[1], 10), std::make_pair (0, 1));
}

TEST (EarthGridSnapper, EveryPointGetsItsOwnCell)
{
    std::mt19937 random (8);
    // A spread of 0.02 crowds the points into a few cells, so many must be pushed outwards over
    // several rings.
    std::normal_distribution<float> clump (0.3f, 0.02f);
    Points points;
    for (int i = 0; i < 600; ++i)
        points.emplace_back (clump (random), clump (random));

    const auto result = EarthGridSnapper::snapToGrid (points);
    ASSERT_EQ (result.positions.size(), points.size());
    std::set<std::pair<int, int>> cells;
    for (const auto& position : result.positions)
    {
        const auto cell = cellOf (position, result.gridSize);
        EXPECT_NEAR (position.first, ((float) cell.first + 0.5f) / (float) result.gridSize, 1e-5);
        cells.insert (cell);
    }
    // The set drops duplicates, so equal sizes mean that no cell was used twice.
    EXPECT_EQ (cells.size(), points.size());
}
