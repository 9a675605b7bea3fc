/*
 * Checks the walk's contents and the panel's geometry as plain values, without painting. A walk is
 * built from candidates into a list that begins with the start file, and a window around the
 * current entry gives the rows by offset. The panel's layout sets its bounds, and hit tests are
 * resolved against those bounds.
 */
#include "ui/galaxy/GalaxyNeighborStackView.h"
#include "ui/galaxy/GalaxyNeighborWalk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Candidate = GalaxyNeighborWalk::Candidate;

namespace
{
// An empty result means that no walk was opened. The limit counts neighbours and leaves out the
// start, so a full walk holds max + 1 entries.
std::vector<juce::int64> neighboursOf (const std::vector<Candidate>& candidates, juce::int64 start, int max = 20)
{
    GalaxyNeighborWalk walk;
    walk.build (candidates, start, max);
    return walk.entries;
}

std::vector<int> offsets (const std::vector<GalaxyNeighborWalk::Entry>& entries)
{
    std::vector<int> result;
    for (const auto& e : entries)
        result.push_back (e.offset);
    return result;
}
} // namespace

TEST (GalaxyNeighborWalk, KeepsDrumAndOtherFilesApart)
{
    // File 5 has the same last flag as 1 and 3 but is missing from the walk of file 1, because its
    // fourth value marks it as dimmed. The walk of 1 also passes over the nearer file 2, which is
    // of the other kind.
    const std::vector<Candidate> c { { 1, 0.0f, 0.0f, true, false }, { 2, 0.1f, 0.0f, true, true },  { 3, 0.2f, 0.0f, true, false },
                                     { 4, 0.3f, 0.0f, true, true },  { 5, 0.4f, 0.0f, false, false } };
    EXPECT_EQ (neighboursOf (c, 1), (std::vector<juce::int64> { 1, 3 })) << "a drum file walks among visible drum files";
    EXPECT_EQ (neighboursOf (c, 2), (std::vector<juce::int64> { 2, 4 }));
    EXPECT_TRUE (neighboursOf (c, 5).empty()) << "a dimmed start opens no walk";
    EXPECT_TRUE (neighboursOf (c, 99).empty());
}

TEST (GalaxyNeighborWalk, SkipsCoincidentPositionsAndOrdersTiesById)
{
    // The coordinates are exact in binary, so 0.75 and 0.25 are truly the same distance from 0.5
    // and the id decides. File 30 comes before 20 in the input to show that input order does not.
    const std::vector<Candidate> c {
        { 10, 0.5f, 0.5f }, { 11, 0.5f, 0.5f }, { 12, -0.0f + 0.5f, 0.5f }, // at the start: never neighbours
        { 30, 0.75f, 0.5f }, { 20, 0.75f, 0.5f },                        // one position: only the lower id
        { 40, 0.25f, 0.5f },                                             // same distance as 20/30, higher id
        { 50, 0.5f, 1.0f },
    };
    EXPECT_EQ (neighboursOf (c, 10), (std::vector<juce::int64> { 10, 20, 40, 50 }));
}

TEST (GalaxyNeighborWalk, HoldsAtMostTwentyNeighbours)
{
    std::vector<Candidate> c;
    for (int i = 0; i < 25; ++i)
        c.push_back ({ i + 1, (float) i * 0.01f, 0.0f });
    // Of the 24 possible neighbours 20 are kept, and the start makes 21.
    EXPECT_EQ (neighboursOf (c, 1).size(), 21u);
    c.resize (3);
    EXPECT_EQ (neighboursOf (c, 1).size(), 3u);
    EXPECT_EQ (neighboursOf ({ { 7, 0.0f, 0.0f } }, 7), (std::vector<juce::int64> { 7 })) << "a walk of one entry";
}

TEST (GalaxyNeighborWalk, PositionsThatAreNotNumbersSortLast)
{
    // A comparison with NaN is false, so sorting on the raw distances would have no consistent
    // order. Files 2 and 4 go to the end instead, by id.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Candidate> c { { 1, 0.0f, 0.0f }, { 2, nan, 0.0f }, { 3, 0.5f, 0.0f }, { 4, nan, nan }, { 5, 0.1f, 0.0f } };
    EXPECT_EQ (neighboursOf (c, 1), (std::vector<juce::int64> { 1, 5, 3, 2, 4 }));
}

TEST (GalaxyNeighborWalk, WindowAtBothEnds)
{
    GalaxyNeighborWalk walk;
    // Ids equal their indexes here, so with entry 20 current, offset -2 must give file 18. At
    // either end the window is cut short, not shifted to keep five rows.
    for (int i = 0; i < 21; ++i)
        walk.entries.push_back (i);
    EXPECT_EQ (offsets (walk.window (2)), (std::vector<int> { 0, 1, 2 }));
    walk.current = 20;
    EXPECT_EQ (offsets (walk.window (2)), (std::vector<int> { -2, -1, 0 }));
    EXPECT_EQ (walk.window (2).front().fileId, 18);
    walk.current = 10;
    EXPECT_EQ (offsets (walk.window (2)), (std::vector<int> { -2, -1, 0, 1, 2 }));
}

TEST (GalaxyNeighborStackView, LayoutFlipsLeftNearTheRightEdgeAndClamps)
{
    GalaxyNeighborStackView view;
    const juce::Rectangle<int> area (10, 50, 800, 500);
    // The panel sits 16 pixels right of the point and is centred on it: x = 200 + 16, y = 300 -
    // 166 / 2 = 217. At x = 710 it would end at 1016, past the area's right edge of 810, so it
    // goes to the left: 710 - 16 - 290 = 404.
    view.layout ({ 200.0f, 300.0f }, area);
    EXPECT_EQ (view.bounds, juce::Rectangle<int> (216, 217, 290, 166));
    view.layout ({ 710.0f, 300.0f }, area); // 100 px from the right edge
    EXPECT_EQ (view.bounds, juce::Rectangle<int> (404, 217, 290, 166));
    view.layout ({ 100.0f, 20.0f }, area);
    EXPECT_EQ (view.bounds.getPosition(), juce::Point<int> (116, 50)) << "clamped to the area's top";
    // One pixel narrower than the panel, so it is not placed at all. The point tested next lay
    // inside the previous bounds, which shows that those were dropped.
    view.layout ({ 100.0f, 20.0f }, { 10, 50, 289, 500 });
    EXPECT_TRUE (view.bounds.isEmpty());
    EXPECT_EQ (view.hitTest ({ 120, 60 }).kind, GalaxyNeighborStackView::None);
}

TEST (GalaxyNeighborStackView, HitKindsAtTheirBandEdges)
{
    using V = GalaxyNeighborStackView;
    V view;
    view.bounds = { 100, 100, 290, 166 };
    struct Case
    {
        int x, y, kind, index;
    };
    // Positions are relative to the panel. Neighbour rows are 26 high: offset -2 covers y from 4
    // to 29 and -1 from 30 to 55. Inside the current card the arrows and the play button take
    // precedence, and the rest of the card counts as Current. Margins and the gaps between bands
    // give Panel, so a click there is still the panel's and not the map's.
    for (const auto& c : std::vector<Case> { { 8, 62, V::StepUp, 0 },     { 27, 81, V::StepUp, 0 },    { 28, 62, V::Current, 0 },
                                             { 8, 84, V::StepDown, 0 },   { 27, 103, V::StepDown, 0 }, { 34, 72, V::Play, 0 },
                                             { 55, 93, V::Play, 0 },      { 56, 93, V::Current, 0 },   { 4, 60, V::Current, 0 },
                                             { 285, 105, V::Current, 0 }, { 4, 106, V::Panel, 0 },     { 3, 10, V::Panel, 0 },
                                             { 286, 10, V::Panel, 0 },    { 4, 4, V::Neighbour, -2 },  { 4, 29, V::Neighbour, -2 },
                                             { 4, 30, V::Neighbour, -1 }, { 4, 55, V::Neighbour, -1 }, { 4, 56, V::Panel, 0 },
                                             { 4, 110, V::Neighbour, 1 }, { 4, 136, V::Neighbour, 2 }, { 4, 161, V::Neighbour, 2 },
                                             { 4, 162, V::Panel, 0 },     { 4, 2, V::Panel, 0 },       { -1, 10, V::None, 0 } })
    {
        const auto hit = view.hitTest ({ 100 + c.x, 100 + c.y });
        EXPECT_EQ (hit.kind, c.kind) << c.x << "," << c.y;
        EXPECT_EQ (hit.index, c.index) << c.x << "," << c.y;
    }
}
