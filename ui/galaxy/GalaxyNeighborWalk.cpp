/*
 * Ranks candidates by distance from a start file and keeps the nearest as a list of ids, with an
 * index marking the current one. Building empties the list first, so a rejected start leaves
 * nothing of the previous walk, and the window reads around the current index without moving it.
 */
#include "ui/galaxy/GalaxyNeighborWalk.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

void GalaxyNeighborWalk::build (const std::vector<Candidate>& candidates, juce::int64 startId, int maxNeighbours)
{
    close();
    const auto start = std::find_if (candidates.begin(), candidates.end(), [startId] (const Candidate& c) { return c.fileId == startId; });
    if (start == candidates.end() || ! start->visible)
        return;

    struct Ranked
    {
        float distanceSquared;
        juce::int64 fileId;
        float x, y;
    };
    std::vector<Ranked> ranked;
    for (const auto& c : candidates)
    {
        if (c.fileId == startId || ! c.visible || c.nonDrum != start->nonDrum)
            continue;
        if (c.x == start->x && c.y == start->y)
            continue;
        const float dx = c.x - start->x, dy = c.y - start->y;
        auto d = dx * dx + dy * dy;
        // A position that is not a number sorts last rather than breaking the order.
        if (std::isnan (d))
            d = std::numeric_limits<float>::infinity();
        ranked.push_back ({ d, c.fileId, c.x, c.y });
    }
    std::sort (ranked.begin(), ranked.end(), [] (const Ranked& a, const Ranked& b)
               { return a.distanceSquared != b.distanceSquared ? a.distanceSquared < b.distanceSquared : a.fileId < b.fileId; });

    entries.push_back (startId);
    std::set<std::pair<float, float>> taken;
    for (const auto& r : ranked)
    {
        // The start counts as an entry, so with maxNeighbours 2 the loop stops at size 3.
        if ((int) entries.size() > maxNeighbours)
            break;
        // A NaN in a key would break the ordering the set relies on, so such positions bypass it.
        if (std::isnan (r.x) || std::isnan (r.y))
        {
            entries.push_back (r.fileId); // never equal to another position
            continue;
        }
        if (! taken.insert ({ r.x, r.y }).second)
            continue;
        entries.push_back (r.fileId);
    }
}

std::vector<GalaxyNeighborWalk::Entry> GalaxyNeighborWalk::window (int radius) const
{
    std::vector<Entry> result;
    // Near an end the window is shorter: with current 0 and radius 2 it holds offsets 0 to 2 at
    // most.
    for (int offset = -radius; offset <= radius; ++offset)
    {
        const int index = current + offset;
        if (index >= 0 && index < (int) entries.size())
            result.push_back ({ entries[(size_t) index], offset });
    }
    return result;
}

void GalaxyNeighborWalk::close()
{
    entries.clear();
    current = 0;
}
