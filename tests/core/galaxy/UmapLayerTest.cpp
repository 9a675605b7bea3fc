/*
 * Checks the stages beneath the galaxy layout one at a time: exact neighbour search, the weighted
 * neighbour graph, the distance curve and the epochs that move the points. Rows are flat arrays
 * with dims values per point, and a point is known by its row index. Search results feed the
 * graph, so their order and tie rules matter for everything built on them. The thread count may
 * change the speed but not the results.
 */
#include "core/galaxy/FuzzySimplicialSet.h"
#include "core/galaxy/UmapCurve.h"
#include "core/galaxy/UmapEmbedding.h"
#include "core/galaxy/VantagePointTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>

namespace
{
// The values 0, 0.25, 0.5, 0.75 and 1 are exact in binary, as are their sums, so equal distances
// are truly equal and the tie rule is exercised.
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
        // The expected answer comes from measuring all other points and sorting by distance, then
        // index. The tree has to return the same list although it may skip branches.
        std::vector<VantagePointTree::Neighbour> expected;
        for (int j = 0; j < count; ++j)
            if (j != query)
                expected.push_back ({ j, VantagePointTree::manhattan (&rows[(size_t) query * dims], &rows[(size_t) j * dims], dims) });
        std::sort (expected.begin(), expected.end(),
                   [] (const auto& a, const auto& b) { return a.distance < b.distance || (a.distance == b.distance && a.index < b.index); });
        expected.resize (k);

        // The third argument leaves the query's own row out, which would otherwise come first at
        // distance 0.
        const auto found = tree.search (&rows[(size_t) query * dims], k, query);
        ASSERT_EQ (found.size(), (size_t) k);
        for (int i = 0; i < k; ++i)
        {
            EXPECT_EQ (found[(size_t) i].index, expected[(size_t) i].index) << "query " << query << " rank " << i;
            EXPECT_EQ (found[(size_t) i].distance, expected[(size_t) i].distance);
        }
    }
    // No index is left out here, so the query point counts too and all 300 points come back.
    EXPECT_EQ (tree.search (rows.data(), count + 5).size(), (size_t) count) << "k above the size returns every point";

    // The all-points search starts from a bound of nearby points; it must find the same.
    for (const int threads : { 1, 4 })
    {
        const auto every = tree.searchEveryPoint (k, threads);
        ASSERT_EQ (every.size(), (size_t) count);
        for (int query = 0; query < count; ++query)
        {
            // The single search, already checked against brute force, serves as the reference. It
            // leaves out the query's row, so searchEveryPoint must leave out each point itself as
            // well.
            const auto alone = tree.search (&rows[(size_t) query * dims], k, query);
            ASSERT_EQ (every[(size_t) query].size(), alone.size());
            for (size_t i = 0; i < alone.size(); ++i)
            {
                EXPECT_EQ (every[(size_t) query][i].index, alone[i].index) << "query " << query << " rank " << i;
                EXPECT_EQ (every[(size_t) query][i].distance, alone[i].distance);
            }
        }
    }
}

// calibrate picks sigma so that the neighbours' weights exp (-(distance - rho) / sigma) add up to
// log2 (k + 1), about 2.585 for k = 5. As rho is the nearest distance, the first weight is exp (0)
// = 1.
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
    // Each edge needs a stored counterpart in the other direction. at() throws when it is missing,
    // so a one-sided edge fails the test just as unequal weights do.
    for (const auto& [pair, w] : weight)
        EXPECT_EQ (weight.at ({ pair.second, pair.first }), w) << "the union is symmetric";
    // Edges have to come ordered by head, then by tail, even though three threads took part in
    // building them.
    EXPECT_TRUE (std::is_sorted (edges.begin(), edges.end(), [] (const auto& a, const auto& b)
                                 { return a.head < b.head || (a.head == b.head && a.tail < b.tail); }));
    EXPECT_EQ (FuzzySimplicialSet::build (neighbours, settings, 1).size(), edges.size()) << "threads change nothing";
}

TEST (UmapLayer, CurveFitMatchesTheKnownParameters)
{
    // These are the widely known UMAP values for a spread of 1 and a minimum distance of 0.1.
    const auto standard = UmapCurve::fit (1.0, 0.1);
    EXPECT_NEAR (standard.a, 1.5769, 1e-3);
    EXPECT_NEAR (standard.b, 0.8951, 1e-3);

    const auto galaxy = UmapCurve::fit (1.0, 0.3);
    EXPECT_GT (galaxy.a, 0.0);
    EXPECT_GT (galaxy.b, 0.0);
    // The curve 1 / (1 + a * d^(2b)) is evaluated at d = 0.3, the minimum distance itself, and may
    // lie between 0.8 and 1.0.
    EXPECT_NEAR (1.0 / (1.0 + galaxy.a * std::pow (0.3, 2.0 * galaxy.b)), 0.9, 0.1) << "near 1 up to the minimum distance";
}

TEST (UmapLayer, EpochsGiveTheSameCoordinatesForAnyThreadCountAndChunking)
{
    // Enough points for many work chunks per epoch, so threads really share the epochs.
    constexpr int count = 700, dims = 6;
    std::mt19937 random (11);
    std::uniform_real_distribution<float> uniform (0.0f, 1.0f);
    std::vector<float> rows ((size_t) count * dims);
    for (auto& value : rows)
        value = uniform (random);

    UmapEmbedding::Settings settings;
    settings.minDist = 0.3;
    settings.numEpochs = 60;
    // The lambda holds settings by reference, so a later change of the seed reaches it. run takes
    // an absolute epoch to stop at, not a number of epochs to add: { 3, 4, 31, 60 } ends at 60,
    // not at 98.
    auto layout = [&] (int threads, const std::vector<int>& limits)
    {
        settings.threads = threads;
        auto embedding = UmapEmbedding::initialize (dims, count, rows.data(), settings);
        for (const int limit : limits)
            embedding.run (limit);
        EXPECT_EQ (embedding.epochsDone(), 60);
        return embedding.coordinates();
    };

    const auto serial = layout (1, { 60 });
    ASSERT_EQ (serial.size(), (size_t) count * 2);
    // Without this check, two layouts full of identical NaN bits would pass the byte comparisons
    // below.
    EXPECT_TRUE (std::all_of (serial.begin(), serial.end(), [] (float v) { return std::isfinite (v); }));
    // Initialised but never run, this gives the starting coordinates.
    const auto start = UmapEmbedding::initialize (dims, count, rows.data(), settings).coordinates();
    EXPECT_NE (std::memcmp (serial.data(), start.data(), serial.size() * sizeof (float)), 0) << "the epochs moved the points";

    // The last case repeats 60 to show that running to a limit already reached changes nothing.
    const struct
    {
        int threads;
        std::vector<int> limits;
    } cases[] = { { 1, { 60 } }, { 3, { 60 } }, { 8, { 60 } }, { 8, { 3, 4, 31, 60 } }, { 2, { 1, 59, 60, 60 } } };
    // Thread timing differs from run to run, so the cases are repeated to give an order-dependent
    // result more chances to show.
    for (int round = 0; round < 3; ++round)
        for (const auto& c : cases)
        {
            const auto other = layout (c.threads, c.limits);
            ASSERT_EQ (other.size(), serial.size());
            EXPECT_EQ (std::memcmp (other.data(), serial.data(), serial.size() * sizeof (float)), 0)
                << c.threads << " threads in " << c.limits.size() << " runs, round " << round;
        }

    // This comes after the comparisons because serial was made with the old seed. It also shows
    // that the equality above is not trivial, since a different seed does alter the coordinates.
    settings.optimiseSeed += 1;
    EXPECT_NE (std::memcmp (layout (4, { 60 }).data(), serial.data(), serial.size() * sizeof (float)), 0)
        << "the optimisation seed chooses the negative samples";
}
