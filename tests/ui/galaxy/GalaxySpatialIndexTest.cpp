/*
 * Groups 20000 generated points with GalaxySpatialIndex::groupStacks and compares the result with
 * a plain std::map grouping of the same points. The random seed is fixed, so each run sees the
 * same layout, with repeated ids, both zeros, NaN and infinity mixed in.
 */
#include "ui/galaxy/GalaxySpatialIndex.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

// The stacks of a large layout against grouping by exact position in first-seen order.
TEST (GalaxyStackGrouping, EqualPositionsShareAStackInFirstSeenOrder)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    juce::Random random (58);
    std::vector<GalaxyPointData> points;
    for (int i = 0; i < 20000; ++i)
    {
        // Slots lie on a grid 71 wide, about four points to a slot. Equal slots give bit-equal
        // floats: slot 72 is always (1 / 71, 1 / 71).
        const int slot = random.nextInt (5000);
        GalaxyPointData p;
        p.fileId = random.nextInt (30000); // some ids repeat
        p.x = (float) (slot % 71) / 71.0f;
        p.y = (float) (slot / 71) / 71.0f;
        if (slot == 0)
            p.x = i % 2 == 0 ? -0.0f : 0.0f;
        if (i % 997 == 0)
            p.x = nan;
        if (i % 1999 == 0)
            p.y = inf;
        points.push_back (p);
    }

    std::vector<GalaxyStack> stacks;
    std::vector<int> pointStack;
    GalaxySpatialIndex::groupStacks (points, stacks, pointStack);

    // Compared with <, either zero is the same key and NaN never gets here.
    std::map<std::pair<float, float>, int> stackOf;
    std::vector<std::vector<int>> expected;
    std::vector<int> expectedStack (points.size(), -1);
    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto& p = points[i];
        // Non-finite positions join no stack and keep -1. NaN would also break the ordering the
        // map relies on.
        if (! std::isfinite (p.x) || ! std::isfinite (p.y))
            continue;
        const auto [it, added] = stackOf.try_emplace ({ p.x, p.y }, (int) expected.size());
        if (added)
            expected.emplace_back();
        expected[(size_t) it->second].push_back ((int) i);
        expectedStack[i] = it->second;
    }
    // The stable sort keeps points with equal ids in input order, which groupStacks has to match.
    for (auto& members : expected)
        std::stable_sort (members.begin(), members.end(), [&] (int a, int b) { return points[(size_t) a].fileId < points[(size_t) b].fileId; });

    ASSERT_EQ (stacks.size(), expected.size());
    EXPECT_EQ (pointStack, expectedStack);
    for (size_t s = 0; s < stacks.size(); ++s)
    {
        ASSERT_EQ (stacks[s].members, expected[s]) << "stack " << s;
        EXPECT_EQ (stacks[s].topMember, expected[s].front());
        const auto& first = points[(size_t) expected[s].front()];
        // == treats both zeros as equal, so the sign is checked separately: a stack at zero stores
        // +0 even if its first member has -0.
        EXPECT_TRUE (stacks[s].x == first.x && ! std::signbit (stacks[s].x) && stacks[s].y == first.y) << "stack " << s;
    }
}
