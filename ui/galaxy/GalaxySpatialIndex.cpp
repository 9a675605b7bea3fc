#include "ui/galaxy/GalaxySpatialIndex.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace GalaxySpatialIndex
{
namespace
{
// Stacking key of a position: a zero of either sign as +0, compared bit for bit; x's
// bits above y's, so it orders as the (x, y) pair does.
std::uint64_t stackKey (float x, float y)
{
    auto bits = [] (float v)
    {
        if (v == 0.0f)
            v = 0.0f;
        juce::uint32 b;
        std::memcpy (&b, &v, sizeof b);
        return b;
    };
    return ((std::uint64_t) bits (x) << 32) | bits (y);
}
struct Keyed
{
    std::uint64_t key;
    int index;
};

// Orders by key, then index, for a list built in ascending index order: a stable radix
// sort of the keys, 16 bits a pass, which a layout of 100,000 points sorts several times
// faster than a comparison sort.
void sortByKeyThenIndex (std::vector<Keyed>& keyed)
{
    constexpr int bits = 16;
    constexpr size_t buckets = size_t { 1 } << bits;
    std::vector<Keyed> other (keyed.size());
    std::vector<std::uint32_t> counts (buckets);
    for (int shift = 0; shift < 64; shift += bits)
    {
        std::fill (counts.begin(), counts.end(), 0u);
        for (const auto& k : keyed)
            ++counts[(size_t) (k.key >> shift) & (buckets - 1)];
        if (counts[(size_t) (keyed.empty() ? 0 : (keyed.front().key >> shift) & (buckets - 1))] == keyed.size())
            continue; // every key has the same digit here: the order stays
        std::uint32_t total = 0;
        for (auto& c : counts)
            total += std::exchange (c, total);
        for (const auto& k : keyed)
            other[counts[(size_t) (k.key >> shift) & (buckets - 1)]++] = k;
        keyed.swap (other);
    }
}
} // namespace

int clampedCell (float world)
{
    if (std::isnan (world))
        return 0;
    return (int) juce::jlimit (0.0f, (float) (cellsPerSide - 1), std::trunc (juce::jlimit (-1.0f, 1.0e6f, world) * (float) cellsPerSide));
}

int rawCell (float world)
{
    if (std::isnan (world))
        return 0;
    return (int) std::trunc (juce::jlimit (-1.0f, 2.0f, world) * (float) cellsPerSide);
}

void groupStacks (const std::vector<GalaxyPointData>& points, std::vector<GalaxyStack>& stacks, std::vector<int>& pointStack)
{
    stacks.clear();
    pointStack.assign (points.size(), -1);

    // Sorting the keyed points puts each stack's members side by side, in point order,
    // without a tree node per point.
    std::vector<Keyed> keyed;
    keyed.reserve (points.size());
    for (size_t i = 0; i < points.size(); ++i)
        if (std::isfinite (points[i].x) && std::isfinite (points[i].y))
            keyed.push_back ({ stackKey (points[i].x, points[i].y), (int) i });
    sortByKeyThenIndex (keyed);

    // Each run of equal keys is a stack; stacks are numbered in the order of their first
    // points, found by walking the points in order.
    std::vector<int> runOfPoint (points.size(), -1);
    std::vector<size_t> runStarts;
    for (size_t begin = 0; begin < keyed.size();)
    {
        size_t end = begin + 1;
        while (end < keyed.size() && keyed[end].key == keyed[begin].key)
            ++end;
        for (size_t k = begin; k < end; ++k)
            runOfPoint[(size_t) keyed[k].index] = (int) runStarts.size();
        runStarts.push_back (begin);
        begin = end;
    }
    runStarts.push_back (keyed.size());
    std::vector<int> stackOfRun (runStarts.size() - 1, -1);
    std::vector<int> runOfStack;
    runOfStack.reserve (stackOfRun.size());
    for (size_t i = 0; i < points.size(); ++i)
        if (const int run = runOfPoint[i]; run >= 0 && stackOfRun[(size_t) run] < 0)
        {
            stackOfRun[(size_t) run] = (int) runOfStack.size();
            runOfStack.push_back (run);
        }

    stacks.resize (runOfStack.size());
    for (size_t s = 0; s < runOfStack.size(); ++s)
    {
        auto& stack = stacks[s];
        const auto first = runStarts[(size_t) runOfStack[s]], last = runStarts[(size_t) runOfStack[s] + 1];
        // The key holds the first point's position with a zero of either sign as +0.
        const auto x = (juce::uint32) (keyed[first].key >> 32), y = (juce::uint32) keyed[first].key;
        std::memcpy (&stack.x, &x, sizeof x);
        std::memcpy (&stack.y, &y, sizeof y);
        stack.members.reserve (last - first);
        for (size_t k = first; k < last; ++k)
        {
            stack.members.push_back (keyed[k].index);
            pointStack[(size_t) keyed[k].index] = (int) s;
        }
        if (stack.members.size() > 1)
            std::stable_sort (stack.members.begin(), stack.members.end(),
                              [&points] (int a, int b) { return points[(size_t) a].fileId < points[(size_t) b].fileId; });
        stack.topMember = stack.members.front();
    }
}

std::vector<std::vector<int>> buildGrid (bool gridView, const std::vector<GalaxyStack>& stacks, const std::vector<GalaxyPointData>& points)
{
    // Counted first, so each cell is allocated once.
    const size_t items = gridView ? points.size() : stacks.size();
    std::vector<int> cells (items);
    std::vector<int> counts ((size_t) cellCount, 0);
    for (size_t i = 0; i < items; ++i)
    {
        cells[i] = gridView ? cellOf (points[i].gridX, points[i].gridY) : cellOf (stacks[i].x, stacks[i].y);
        ++counts[(size_t) cells[i]];
    }
    std::vector<std::vector<int>> grid ((size_t) cellCount);
    for (size_t c = 0; c < grid.size(); ++c)
        grid[c].reserve ((size_t) counts[c]);
    for (size_t i = 0; i < items; ++i)
        grid[(size_t) cells[i]].push_back ((int) i);
    return grid;
}
} // namespace GalaxySpatialIndex
