/*
 * Checks how new files are placed on an existing map without computing it again.
 * interpolateNewPoints compares each new vector with the anchors, whose positions are known, and
 * averages the nearest anchors' positions by inverse distance. The vectors differ in slot 0 alone,
 * so the expected positions can be worked out by hand. Grouping of identical vectors and refusal
 * of unusable input are confirmed through the captured log.
 */
#include "core/galaxy/GalaxyLayoutEngine.h"

#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using quillo::test::ScopedLogCapture;

namespace
{
using Anchor = GalaxyLayoutEngine::Anchor;

// With all other slots zero, the distance between two such vectors is simply the difference of
// their slot 0 values.
std::vector<float> withSlot0 (float value)
{
    std::vector<float> vector (58, 0.0f);
    vector[0] = value;
    return vector;
}
} // namespace

// File 10 lies 0.5 and 1.5 from the anchors, giving weights 2 and 2/3. Its x is (2 * 0 + 2/3 * 1)
// / (2 + 2/3) = 0.25.
TEST (GalaxyLayoutInterpolation, InverseDistanceWeightsAndExactMatches)
{
    GalaxyLayoutEngine engine;
    engine.numNeighbors = 2;
    const std::vector<Anchor> anchors { { 1, withSlot0 (0.0f), 0.0f, 0.0f }, { 2, withSlot0 (2.0f), 1.0f, 1.0f } };

    ScopedLogCapture log;
    const auto points = engine.interpolateNewPoints (anchors, { { 10, withSlot0 (0.5f) }, { 11, withSlot0 (2.0f) }, { 12, withSlot0 (0.5f) } });
    ASSERT_EQ (points.size(), 3u);
    EXPECT_EQ (points[0].fileId, 10);
    EXPECT_FLOAT_EQ (points[0].x, 0.25f) << "distances 0.5 and 1.5 weigh 3 : 1";
    EXPECT_FLOAT_EQ (points[0].y, 0.25f);
    // At distance zero an inverse weight would divide by zero, so the anchor's position is taken
    // over and can be compared exactly.
    EXPECT_EQ (points[1].x, 1.0f) << "a vector equal to an anchor's takes its position exactly";
    EXPECT_EQ (points[1].y, 1.0f);
    EXPECT_EQ (points[2].x, points[0].x) << "identical new vectors share a position";
    EXPECT_TRUE (log.contains ("[Galaxy] kNN interpolation: 3 new (2 unique) using 2 anchors (2 unique)"));
    EXPECT_TRUE (log.contains ("[Galaxy] kNN interpolation complete: 3 points placed"));
}

// The default numNeighbors stays in place. The distances 2, 1 and 2 give weights that add up to 2,
// so x = 1 / 2 and y = 0.5 / 2.
TEST (GalaxyLayoutInterpolation, FewerAnchorsThanNeighboursSearchesThemAll)
{
    const std::vector<Anchor> anchors { { 1, withSlot0 (0.0f), 0.0f, 0.0f },
                                        { 2, withSlot0 (1.0f), 1.0f, 0.0f },
                                        { 3, withSlot0 (4.0f), 0.0f, 1.0f } };
    const auto points = GalaxyLayoutEngine().interpolateNewPoints (anchors, { { 9, withSlot0 (2.0f) } });
    ASSERT_EQ (points.size(), 1u);
    // Weights 1/2, 1/1 and 1/2 over the three anchors.
    EXPECT_FLOAT_EQ (points[0].x, 0.5f);
    EXPECT_FLOAT_EQ (points[0].y, 0.25f);
}

TEST (GalaxyLayoutInterpolation, IdenticalAnchorsAtDifferentPlacesUseTheLowestId)
{
    // The lowest id, 3, stands second in the list, so taking the first, the last or the average of
    // the identical anchors would give a different position.
    const std::vector<Anchor> anchors { { 7, withSlot0 (1.0f), 0.9f, 0.9f },
                                        { 3, withSlot0 (1.0f), 0.2f, 0.4f },
                                        { 5, withSlot0 (1.0f), 0.6f, 0.6f },
                                        { 8, withSlot0 (3.0f), 0.5f, 0.5f } };
    ScopedLogCapture log;
    const auto points = GalaxyLayoutEngine().interpolateNewPoints (anchors, { { 20, withSlot0 (1.0f) } });
    ASSERT_EQ (points.size(), 1u);
    EXPECT_EQ (points[0].x, 0.2f);
    EXPECT_EQ (points[0].y, 0.4f);
    // Three identical anchors at three places produce one message, not one per anchor or pair.
    EXPECT_EQ (log.countStartingWith ("[Galaxy] interpolation: identical anchor vectors at differing coordinates"), 1);
    EXPECT_TRUE (log.contains ("[Galaxy] kNN interpolation: 1 new (1 unique) using 4 anchors (2 unique)"));
}

TEST (GalaxyLayoutInterpolation, BadInputGivesNoPoints)
{
    const GalaxyLayoutEngine engine;
    const std::vector<Anchor> anchors { { 1, withSlot0 (0.0f), 0.0f, 0.0f }, { 2, withSlot0 (1.0f), 1.0f, 1.0f } };
    const GalaxyLayoutEngine::VectorList newPoints { { 5, withSlot0 (0.5f) } };

    // Either side being empty gives an empty result: without anchors there is nothing to average,
    // and without new vectors nothing to place.
    EXPECT_TRUE (engine.interpolateNewPoints ({}, newPoints).empty());
    EXPECT_TRUE (engine.interpolateNewPoints (anchors, {}).empty());

    auto badAnchors = anchors;
    // The bad value sits outside slot 0, so the check has to read beyond the slot that varies. One
    // bad anchor refuses the whole call, even though file 1 is usable.
    badAnchors[1].vector[12] = std::numeric_limits<float>::quiet_NaN();
    {
        ScopedLogCapture log;
        EXPECT_TRUE (engine.interpolateNewPoints (badAnchors, newPoints).empty());
        EXPECT_TRUE (log.contains ("[Galaxy] non-finite anchor vector for file 2 - aborting interpolation"));
    }
    {
        ScopedLogCapture log;
        EXPECT_TRUE (engine.interpolateNewPoints (anchors, { { 5, withSlot0 (std::numeric_limits<float>::infinity()) } }).empty());
        EXPECT_TRUE (log.contains ("[Galaxy] non-finite new vector for file 5 - aborting interpolation"));
    }
}
