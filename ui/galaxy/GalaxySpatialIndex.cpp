#include "ui/galaxy/GalaxySpatialIndex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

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
    std::map<std::pair<juce::uint32, juce::uint32>, int> stackOfKey;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto& p = points[i];
        if (! std::isfinite (p.x) || ! std::isfinite (p.y))
            continue;
        const auto [it, added] = stackOfKey.try_emplace (stackKey (p.x, p.y), (int) stacks.size());
        if (added)
        {
            GalaxyStack s;
            s.x = p.x == 0.0f ? 0.0f : p.x;
            s.y = p.y == 0.0f ? 0.0f : p.y;
            stacks.push_back (std::move (s));
        }
        stacks[(size_t) it->second].members.push_back ((int) i);
        pointStack[i] = it->second;
    }
    for (auto& s : stacks)
    {
        std::stable_sort (s.members.begin(), s.members.end(),
                          [&points] (int a, int b) { return points[(size_t) a].fileId < points[(size_t) b].fileId; });
        s.topMember = s.members.empty() ? -1 : s.members.front();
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
