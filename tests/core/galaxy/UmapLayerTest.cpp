#include "core/galaxy/FuzzySimplicialSet.h"
#include "core/galaxy/UmapCurve.h"
#include "core/galaxy/VantagePointTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace
{
std::vector<float> randomRows (int count, int dims, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_int_distribution<int> coarse (0, 4); // coarse values give many equal distances
    std::vector<float> rows ((size_t) count * (size_t) dims);
    for (auto& value : rows)
        value = (float) coarse (random) * 0.25f;
    return rows;
}
} // namespace

TEST (UmapLayer, VantagePointSearchIsExactWithTiesByIndex)
{
    constexpr int count = 300, dims = 5, k = 7;
    const auto rows = randomRows (count, dims, 4);
    const VantagePointTree tree (dims, count, rows.data());

    for (int query = 0; query < count; query += 13)
    {
        std::vector<VantagePointTree::Neighbour> expected;
        for (int j = 0; j < count; ++j)
            if (j != query)
                expected.push_back ({ j, VantagePointTree::manhattan (&rows[(size_t) query * dims], &rows[(size_t) j * dims], dims) });
        std::sort (expected.begin(), expected.end(),
                   [] (const auto& a, const auto& b) { return a.distance < b.distance || (a.distance == b.distance && a.index < b.index); });
        expected.resize (k);

        const auto found = tree.search (&rows[(size_t) query * dims], k, query);
        ASSERT_EQ (found.size(), (size_t) k);
        for (int i = 0; i < k; ++i)
        {
            EXPECT_EQ (found[(size_t) i].index, expected[(size_t) i].index) << "query " << query << " rank " << i;
            EXPECT_EQ (found[(size_t) i].distance, expected[(size_t) i].distance);
        }
    }
    EXPECT_EQ (tree.search (rows.data(), count + 5).size(), (size_t) count) << "k above the size returns every point";
}

TEST (UmapLayer, SmoothKnnCalibrationAndFuzzyUnion)
{
    constexpr int count = 40, dims = 3, k = 5;
    std::mt19937 random (2);
    std::uniform_real_distribution<float> uniform (0.0f, 1.0f);
    std::vector<float> rows ((size_t) count * dims);
    for (auto& value : rows)
        value = uniform (random);

    const VantagePointTree tree (dims, count, rows.data());
    std::vector<std::vector<VantagePointTree::Neighbour>> neighbours;
    for (int i = 0; i < count; ++i)
        neighbours.push_back (tree.search (&rows[(size_t) i * dims], k, i));

    const FuzzySimplicialSet::Settings settings;
    for (const auto& row : neighbours)
    {
        const auto calibration = FuzzySimplicialSet::calibrate (row, settings, 1.0);
        EXPECT_EQ (calibration.rho, row.front().distance) << "the nearest neighbour is fully trusted";
        double sum = 0.0;
        for (const auto& n : row)
            sum += std::exp (-std::max (0.0, n.distance - calibration.rho) / calibration.sigma);
        EXPECT_NEAR (sum, std::log2 (k + 1.0), 1e-4);
    }

    const auto edges = FuzzySimplicialSet::build (neighbours, settings, 3);
    std::map<std::pair<int, int>, float> weight;
    for (const auto& edge : edges)
    {
        EXPECT_GT (edge.weight, 0.0f);
        EXPECT_LE (edge.weight, 1.0f);
        weight[{ edge.head, edge.tail }] = edge.weight;
    }
    for (const auto& [pair, w] : weight)
        EXPECT_EQ (weight.at ({ pair.second, pair.first }), w) << "the union is symmetric";
    EXPECT_TRUE (std::is_sorted (edges.begin(), edges.end(), [] (const auto& a, const auto& b)
                                 { return a.head < b.head || (a.head == b.head && a.tail < b.tail); }));
    EXPECT_EQ (FuzzySimplicialSet::build (neighbours, settings, 1).size(), edges.size()) << "threads change nothing";
}

TEST (UmapLayer, CurveFitMatchesTheKnownParameters)
{
    const auto standard = UmapCurve::fit (1.0, 0.1);
    EXPECT_NEAR (standard.a, 1.5769, 1e-3);
    EXPECT_NEAR (standard.b, 0.8951, 1e-3);

    const auto galaxy = UmapCurve::fit (1.0, 0.3);
    EXPECT_GT (galaxy.a, 0.0);
    EXPECT_GT (galaxy.b, 0.0);
    EXPECT_NEAR (1.0 / (1.0 + galaxy.a * std::pow (0.3, 2.0 * galaxy.b)), 0.9, 0.1) << "near 1 up to the minimum distance";
}
