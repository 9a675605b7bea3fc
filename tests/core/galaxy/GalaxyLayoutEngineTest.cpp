/*
 * Checks the full layout of GalaxyLayoutEngine, which turns 58-value vectors into one map point
 * per file. Synthetic vectors go through computeFullLayout together with an optional progress
 * callback and an optional cancel callback, and the returned points are compared with the input
 * order, with each other and with the unit square. Paths that end early return an empty list, so
 * those tests read the captured log to tell one cause from another. The log texts are matched in
 * full and have to change together with the engine's messages.
 */
#include "core/galaxy/GalaxyLayoutEngine.h"

#include "core/galaxy/LayoutTrustworthiness.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <stdexcept>

using quillo::test::ScopedLogCapture;

namespace
{
using VectorList = GalaxyLayoutEngine::VectorList;

// count vectors around each centre, file ids from 1; the centres lie far apart.
VectorList clusteredVectors (const std::vector<float>& centres, int perCluster, float noise, unsigned seed)
{
    // A fixed seed repeats the same vectors on each run, so a failing layout can be reproduced.
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> jitter (-noise, noise);
    VectorList vectors;
    // Centres are dealt out in turn: with three centres, files 1, 4 and 7 share the first one.
    // Index i therefore belongs to cluster i % 3, which the cluster test relies on.
    for (int i = 0; i < perCluster * (int) centres.size(); ++i)
    {
        std::vector<float> vector (58);
        for (auto& value : vector)
            value = centres[(size_t) i % centres.size()] + jitter (random);
        // Slot 30 carries the drums weight. Left at zero, it adds nothing to the distances, so
        // jitter there cannot drown the cluster structure.
        vector[30] = 0.0f;
        vectors.emplace_back (i + 1, std::move (vector));
    }
    return vectors;
}

std::vector<float> filled (float value, size_t size = 58)
{
    return std::vector<float> (size, value);
}

bool inUnitSquare (const GalaxyLayoutEngine::LayoutPoint& p)
{
    return p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f;
}
} // namespace

TEST (GalaxyLayoutEngine, SameInputGivesTheSameLayoutInTheUnitSquare)
{
    auto vectors = clusteredVectors ({ 0.2f, 0.5f, 0.8f }, 20, 0.05f, 3);
    // The copy lands at index 60, far from its twin at index 4, so equal positions cannot come
    // from being neighbours in the list.
    vectors.emplace_back (500, vectors[4].second); // identical to file 5
    const GalaxyLayoutEngine engine;

    int progressCalls = 0, lastDone = 0, lastTotal = 0;
    const auto first = engine.computeFullLayout (vectors, [&] (int done, int total)
                                                 {
                                                     ++progressCalls;
                                                     lastDone = done;
                                                     lastTotal = total;
                                                 },
                                                 {});
    // The second run passes no progress callback, so the comparison also shows that reporting
    // progress does not influence the coordinates.
    const auto second = engine.computeFullLayout (vectors, {}, {});

    ASSERT_EQ (first.size(), vectors.size());
    ASSERT_EQ (second.size(), vectors.size());
    for (size_t i = 0; i < first.size(); ++i)
    {
        EXPECT_EQ (first[i].fileId, vectors[i].first) << "input order";
        EXPECT_TRUE (inUnitSquare (first[i]));
        // Comparing bytes is stricter than ==, which would accept -0 for +0.
        EXPECT_EQ (std::memcmp (&first[i], &second[i], sizeof (first[i])), 0) << "bit-identical at " << i;
    }
    EXPECT_EQ (first.back().x, first[4].x);
    EXPECT_EQ (first.back().y, first[4].y);
    // Progress arrives once per step of 25 epochs: 500 / 25 = 20 calls, the last one reporting 500
    // of 500.
    EXPECT_EQ (progressCalls, 20);
    EXPECT_EQ (lastDone, 500);
    EXPECT_EQ (lastTotal, 500);
}

TEST (GalaxyLayoutEngine, ClustersStaySeparatedAndNeighboursAreKept)
{
    const auto vectors = clusteredVectors ({ 0.15f, 0.45f, 0.8f }, 50, 0.08f, 11);
    const auto points = GalaxyLayoutEngine().computeFullLayout (vectors, {}, {});
    ASSERT_EQ (points.size(), vectors.size());

    // Every point lies nearer its own cluster's centre on the map than any other's.
    double cx[3] = {}, cy[3] = {};
    // Points come back in input order, so i % 3 still names the cluster. Each cluster has 50
    // members, and adding up coordinate / 50 gives its mean position.
    for (size_t i = 0; i < points.size(); ++i)
    {
        cx[i % 3] += points[i].x / 50.0;
        cy[i % 3] += points[i].y / 50.0;
    }
    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto distanceTo = [&] (size_t c) { return std::hypot (points[i].x - cx[c], points[i].y - cy[c]); };
        for (size_t other = 0; other < 3; ++other)
            if (other != i % 3)
            {
                EXPECT_LT (distanceTo (i % 3), distanceTo (other)) << "point " << i;
            }
    }

    // Both lists are flat: 58 values per point in rows, then an x, y pair per point in positions,
    // in the same point order. The rows carry no drums weight, which changes nothing because slot
    // 30 is zero in all of them.
    std::vector<float> rows, positions;
    for (size_t i = 0; i < points.size(); ++i)
    {
        rows.insert (rows.end(), vectors[i].second.begin(), vectors[i].second.end());
        positions.push_back (points[i].x);
        positions.push_back (points[i].y);
    }
    const auto trust = LayoutTrustworthiness::measure (rows, 58, positions, 10, 150);
    EXPECT_GT (trust, 0.85) << "a random map scores about 0.5";
}

TEST (GalaxyLayoutEngine, DegenerateInputs)
{
    const GalaxyLayoutEngine engine;
    {
        // Each block opens its own capture, so a message from one case cannot satisfy the check of
        // another.
        ScopedLogCapture log;
        EXPECT_TRUE (engine.computeFullLayout ({}, {}, {}).empty());
        EXPECT_TRUE (log.lines().isEmpty()) << "an empty list logs nothing";
    }
    {
        ScopedLogCapture log;
        VectorList copies;
        for (int i = 0; i < 50; ++i)
            copies.emplace_back (i + 1, filled (0.3f));
        const auto points = engine.computeFullLayout (copies, {}, {});
        ASSERT_EQ (points.size(), 50u);
        // Fifty copies collapse into one unique vector, which has no extent to scale, so all of
        // them go to the exact middle of the square.
        for (const auto& point : points)
        {
            EXPECT_EQ (point.x, 0.5f);
            EXPECT_EQ (point.y, 0.5f);
        }
        EXPECT_TRUE (log.contains ("[Galaxy] UMAP starting: 50 points, 1 unique, largest group=50, 100% in groups>=16, 58 dims"));
        EXPECT_TRUE (log.contains ("[Galaxy] UMAP complete: 50 points positioned (1 unique)"));
    }
    {
        ScopedLogCapture log;
        // With two unique points each has just one possible neighbour, hence num_neighbors=1 in
        // the log.
        const auto points = engine.computeFullLayout ({ { 8, filled (0.1f) }, { 9, filled (0.9f) } }, {}, {});
        ASSERT_EQ (points.size(), 2u);
        EXPECT_TRUE (log.contains ("[Galaxy] UMAP optimization: 500 epochs, step=25, num_neighbors=1"));
        // Scaling each axis to the unit range sends the smaller coordinate to 0 and the larger to
        // 1, so two points end in opposite corners. Which corners they take is left open.
        for (const auto& point : points)
        {
            EXPECT_TRUE (point.x == 0.0f || point.x == 1.0f);
            EXPECT_TRUE (point.y == 0.0f || point.y == 1.0f);
        }
        EXPECT_NE (points[0].x, points[1].x);
        EXPECT_NE (points[0].y, points[1].y);
    }
}

TEST (GalaxyLayoutEngine, PreparedVectorsGroupByWeightedBits)
{
    auto base = clusteredVectors ({ 0.3f, 0.7f }, 10, 0.1f, 5);
    auto longer = base[0].second;
    longer.push_back (0.9f);
    longer.push_back (0.1f); // 60 values: the last two are ignored
    // base[1] itself keeps its non-zero tail, so this 40-value prefix forms a group with its
    // padded copy but not with base[1].
    std::vector<float> shorter (base[1].second.begin(), base[1].second.begin() + 40);
    auto padded = shorter;
    padded.resize (58, 0.0f);
    auto negativeZero = base[2].second;
    // Slot 7 is set to +0 before the copy is taken and to -0 afterwards, so the two vectors differ
    // in that one sign bit and nothing else.
    negativeZero[7] = 0.0f;
    auto positiveZero = negativeZero;
    negativeZero[7] = -0.0f;

    // Index 2 now holds the +0 variant and index 23 gets the -0 one, the pair compared below.
    base[2].second = positiveZero;
    base.emplace_back (101, longer);
    base.emplace_back (102, shorter);
    base.emplace_back (103, padded);
    base.emplace_back (104, negativeZero);

    ScopedLogCapture log;
    const auto points = GalaxyLayoutEngine().computeFullLayout (base, {}, {});
    ASSERT_EQ (points.size(), base.size());
    auto samePlace = [&] (size_t a, size_t b) { return points[a].x == points[b].x && points[a].y == points[b].y; };
    EXPECT_TRUE (samePlace (0, 20)) << "60 values use the first 58";
    EXPECT_TRUE (samePlace (21, 22)) << "40 values are padded with zeros";
    EXPECT_TRUE (samePlace (2, 23)) << "-0 equals +0";
    // 20 base vectors and 4 additions make 24. Three of the additions join an existing or new
    // pair, at (0, 20), (21, 22) and (2, 23), which leaves 21 unique vectors and no group above 2.
    EXPECT_TRUE (log.contains ("[Galaxy] UMAP starting: 24 points, 21 unique, largest group=2, 0% in groups>=16, 58 dims"));
}

TEST (GalaxyLayoutEngine, BadInputAndInterruptionsGiveNoLayout)
{
    const GalaxyLayoutEngine engine;
    const auto vectors = clusteredVectors ({ 0.2f, 0.8f }, 10, 0.1f, 9);

    struct Case
    {
        const char* name;
        int slot;
        float value;
    };
    // 2.0e37 is itself finite, but a weight of 25 makes it 5e38, above the float maximum of about
    // 3.4e38. The check therefore has to look at weighted values. Slot 57 is the last one in use.
    const Case cases[] = { { "NaN", 3, std::numeric_limits<float>::quiet_NaN() },
                           { "infinity", 57, std::numeric_limits<float>::infinity() },
                           { "overflow by the drums weight", 30, 2.0e37f } };
    for (const auto& c : cases)
    {
        auto bad = vectors;
        // Index 6 holds file 7, the id expected in the message.
        bad[6].second[(size_t) c.slot] = c.value;
        ScopedLogCapture log;
        EXPECT_TRUE (engine.computeFullLayout (bad, {}, {}).empty()) << c.name;
        EXPECT_TRUE (log.contains ("[Galaxy] non-finite vector for file 7 - aborting full layout")) << c.name;
    }

    {
        ScopedLogCapture log;
        int asked = 0;
        // The cancel callback answers true on its first call, so nothing is optimised and it is
        // not asked again.
        EXPECT_TRUE (engine.computeFullLayout (vectors, {}, [&] { return ++asked > 0; }).empty());
        EXPECT_EQ (asked, 1);
        EXPECT_TRUE (log.contains ("[Galaxy] UMAP cancelled at epoch 0/500"));
    }
    {
        ScopedLogCapture log;
        int asked = 0;
        // Cancellation is asked before each step of 25 epochs. Seven refusals let 7 * 25 = 175
        // epochs run, and the eighth question stops the layout.
        EXPECT_TRUE (engine.computeFullLayout (vectors, {}, [&] { return ++asked > 7; }).empty());
        EXPECT_TRUE (log.contains ("[Galaxy] UMAP cancelled at epoch 175/500"));
    }
    {
        ScopedLogCapture log;
        // An exception thrown by the caller's callback does not leave computeFullLayout; it
        // becomes a log line and an empty result.
        const auto failing = [] (int, int) { throw std::runtime_error ("progress broke"); };
        EXPECT_TRUE (engine.computeFullLayout (vectors, failing, {}).empty());
        EXPECT_TRUE (log.contains ("[Galaxy] UMAP failed: progress broke"));
    }
}
