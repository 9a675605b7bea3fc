#include "ui/galaxy/GalaxySpatialIndex.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace GalaxySpatialIndex
{
namespace
{
// Stacking key of a position: a zero of either sign as +0, compared bit for bit.
std::pair<juce::uint32, juce::uint32> stackKey (float x, float y)
{
    auto bits = [] (float v)
    {
        if (v == 0.0f)
            v = 0.0f;
        juce::uint32 b;
        std::memcpy (&b, &v, sizeof b);
        return b;
    };
    return { bits (x), bits (y) };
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
    struct Keyed
    {
        std::pair<juce::uint32, juce::uint32> key;
        int index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve (points.size());
    for (size_t i = 0; i < points.size(); ++i)
        if (std::isfinite (points[i].x) && std::isfinite (points[i].y))
            keyed.push_back ({ stackKey (points[i].x, points[i].y), (int) i });
    std::sort (keyed.begin(), keyed.end(),
               [] (const Keyed& a, const Keyed& b) { return a.key != b.key ? a.key < b.key : a.index < b.index; });

    // Runs of equal keys, ordered by their first point (the order the stacks get).
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t begin = 0; begin < keyed.size();)
    {
        size_t end = begin + 1;
        while (end < keyed.size() && keyed[end].key == keyed[begin].key)
            ++end;
        runs.emplace_back (begin, end);
        begin = end;
    }
    std::sort (runs.begin(), runs.end(), [&keyed] (const auto& a, const auto& b) { return keyed[a.first].index < keyed[b.first].index; });

    stacks.resize (runs.size());
    for (size_t s = 0; s < runs.size(); ++s)
    {
        auto& stack = stacks[s];
        const auto& first = points[(size_t) keyed[runs[s].first].index];
        stack.x = first.x == 0.0f ? 0.0f : first.x;
        stack.y = first.y == 0.0f ? 0.0f : first.y;
        stack.members.reserve (runs[s].second - runs[s].first);
        for (size_t k = runs[s].first; k < runs[s].second; ++k)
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
    std::vector<std::vector<int>> grid ((size_t) cellCount);
    if (! gridView)
    {
        for (size_t i = 0; i < stacks.size(); ++i)
            grid[cellOf (stacks[i].x, stacks[i].y)].push_back ((int) i);
    }
    else
    {
        for (size_t i = 0; i < points.size(); ++i)
            grid[cellOf (points[i].gridX, points[i].gridY)].push_back ((int) i);
    }
    return grid;
}
} // namespace GalaxySpatialIndex
