/*
 * Each point gets a wish cell and its squared distance to that cell's centre. The requests are
 * then served in ascending order of that distance, and each marks its cell in an Occupancy, so a
 * later point whose wish is taken moves outwards to a free cell nearby. The grid has more cells
 * than points, which the search relies on. Results are written back by input index, so their order
 * matches the input although the serving order does not.
 */
#include "core/galaxy/EarthGridSnapper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
struct CellRequest
{
    int index = 0;
    int cellX = 0;
    int cellY = 0;
    float distanceSquared = 0.0f;
};

// The cell of a coordinate, clamped into the grid; NaN and infinities included, which a
// plain conversion to int would not survive.
int cellOf (float coordinate, int gridSize)
{
    // Layout coordinates are fractions of the grid side: on 12 cells 0.37 scales to 4.44 and lands
    // in cell 4, while 1.0 lands in cell 11. The negated test sends NaN to cell 0, and infinity is
    // caught before the cast.
    const float scaled = coordinate * (float) gridSize;
    if (! (scaled > 0.0f))
        return 0;
    if (scaled >= (float) gridSize)
        return gridSize - 1;
    return std::min ((int) scaled, gridSize - 1);
}

class Occupancy
{
public:
    // One bit per cell, rounded up to whole 64-bit words: a 12 x 12 grid needs 144 bits, so 3
    // words. Neither isFree nor take checks bounds; the caller must.
    explicit Occupancy (int gridSize)
        : size (gridSize), bits (((size_t) gridSize * (size_t) gridSize + 63) / 64, 0)
    {
    }

    bool isFree (int x, int y) const
    {
        const auto bit = (size_t) y * (size_t) size + (size_t) x;
        return (bits[bit / 64] & (std::uint64_t { 1 } << (bit % 64))) == 0;
    }

    void take (int x, int y)
    {
        const auto bit = (size_t) y * (size_t) size + (size_t) x;
        bits[bit / 64] |= std::uint64_t { 1 } << (bit % 64);
    }

private:
    int size;
    std::vector<std::uint64_t> bits;
};

// The preferred cell when free, else the first free cell on the rings around it.
std::pair<int, int> freeCellNear (const Occupancy& occupancy, int gridSize, int cx, int cy)
{
    if (occupancy.isFree (cx, cy))
        return { cx, cy };

    // The bounds come first because rings reach past the grid edge, where isFree would read a
    // wrong bit or run off the vector.
    auto usable = [&] (int x, int y) { return x >= 0 && y >= 0 && x < gridSize && y < gridSize && occupancy.isFree (x, y); };
    // Ring r is the square outline r cells out: full top and bottom rows, then the sides without
    // their corners. The first hit wins, so a corner may be taken before a closer side cell of the
    // same ring.
    for (int r = 1; r <= gridSize; ++r)
    {
        for (int x = cx - r; x <= cx + r; ++x)
            if (usable (x, cy - r))
                return { x, cy - r };
        for (int x = cx - r; x <= cx + r; ++x)
            if (usable (x, cy + r))
                return { x, cy + r };
        for (int y = cy - r + 1; y <= cy + r - 1; ++y)
            if (usable (cx - r, y))
                return { cx - r, y };
        for (int y = cy - r + 1; y <= cy + r - 1; ++y)
            if (usable (cx + r, y))
                return { cx + r, y };
    }
    return { cx, cy }; // unreachable: the grid has more cells than points
}
} // namespace

int EarthGridSnapper::gridSizeFor (int pointCount)
{
    // A density above 1 keeps n x n above the point count: 100 points give ceil (10 x 1.15) = 12,
    // so 144 cells.
    const double density = pointCount <= 10000 ? 1.15 : (pointCount <= 100000 ? 1.25 : 1.35);
    return std::max ((int) std::ceil (std::sqrt ((double) pointCount) * density), 10);
}

EarthGridSnapper::Result EarthGridSnapper::snapToGrid (const std::vector<std::pair<float, float>>& points)
{
    Result result;
    if (points.empty())
        return result;

    const int n = gridSizeFor ((int) points.size());
    std::vector<CellRequest> requests;
    requests.reserve (points.size());
    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto [x, y] = points[i];
        const int cx = cellOf (x, n);
        const int cy = cellOf (y, n);
        const float dx = x - ((float) cx + 0.5f) / (float) n;
        const float dy = y - ((float) cy + 0.5f) / (float) n;
        float distanceSquared = dx * dx + dy * dy;
        // A NaN would break the sort; such a point is served last.
        if (std::isnan (distanceSquared))
            distanceSquared = std::numeric_limits<float>::infinity();
        requests.push_back ({ (int) i, cx, cy, distanceSquared });
    }

    std::sort (requests.begin(), requests.end(),
               [] (const CellRequest& a, const CellRequest& b) { return a.distanceSquared < b.distanceSquared; });

    Occupancy occupancy (n);
    const float cellSize = 1.0f / (float) n;
    result.positions.resize (points.size());
    for (const auto& request : requests)
    {
        const auto [cellX, cellY] = freeCellNear (occupancy, n, request.cellX, request.cellY);
        occupancy.take (cellX, cellY);
        result.positions[(size_t) request.index] = { ((float) cellX + 0.5f) * cellSize, ((float) cellY + 0.5f) * cellSize };
    }
    result.gridSize = n;
    return result;
}
