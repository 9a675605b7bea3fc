/*
 * Turns neighbour lists into a weighted symmetric graph. build takes the mean of all distances,
 * then calibrates each row on its own and converts its distances to memberships in parallel. Each
 * membership is then listed under both of its points, and sorting brings the two directions of a
 * pair together so that one pass can merge them. The rows must be ordered nearest first, since the
 * calibration picks distances by position.
 */
#include "core/galaxy/FuzzySimplicialSet.h"

#include "core/galaxy/ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int searchSteps = 64;
// Serves twice: as the accepted error of the membership sum, and as the size below which the
// fractional part of localConnectivity counts as none.
constexpr double sumTolerance = 1e-5;
constexpr double minimumScale = 1e-3;

// Zero distances, meaning points that coincide, are skipped. With positive distances {2, 4}, a
// localConnectivity of 1 gives 2, and 1.5 interpolates to 2 + 0.5 x (4 - 2) = 3. With too few
// positive distances the largest one is used.
double nearestTrustedDistance (const std::vector<VantagePointTree::Neighbour>& row, double localConnectivity)
{
    std::vector<double> positive;
    for (const auto& neighbour : row)
        if (neighbour.distance > 0.0)
            positive.push_back (neighbour.distance);
    if (positive.empty())
        return 0.0;
    if ((double) positive.size() < localConnectivity)
        return positive.back();

    const auto whole = (int) std::floor (localConnectivity);
    const double fraction = localConnectivity - whole;
    // Below 1 the interpolation runs from 0 to the first positive distance.
    if (whole <= 0)
        return fraction * positive.front();
    double rho = positive[(size_t) whole - 1];
    if (fraction > sumTolerance && (size_t) whole < positive.size())
        rho += fraction * (positive[(size_t) whole] - positive[(size_t) whole - 1]);
    return rho;
}

// One membership as seen from row. transposed marks the copy filed under the neighbour, so a
// pair's two directions can be told apart after sorting.
struct DirectedEntry
{
    int row = 0;
    int column = 0;
    bool transposed = false;
    float weight = 0.0f;
};
} // namespace

FuzzySimplicialSet::Calibration FuzzySimplicialSet::calibrate (const std::vector<VantagePointTree::Neighbour>& row,
                                                               const Settings& settings, double meanDistance)
{
    Calibration result;
    if (row.empty())
        return result;

    result.rho = nearestTrustedDistance (row, settings.localConnectivity);
    // A row of 15 neighbours at bandwidth 1 aims for a sum of log2 (16) = 4.
    const double target = std::log2 ((double) row.size() + 1.0) * settings.bandwidth;

    double low = 0.0, high = std::numeric_limits<double>::infinity(), mid = 1.0;
    // The sum grows with mid, so this is a bisection. Until a sum above the target has set high,
    // mid doubles (1, 2, 4 and so on); from then on the interval is halved.
    for (int step = 0; step < searchSteps; ++step)
    {
        double sum = 0.0;
        for (const auto& neighbour : row)
        {
            const double beyond = neighbour.distance - result.rho;
            // Neighbours no farther than rho count fully whatever mid is. If they alone exceed the
            // target, the search cannot converge and mid shrinks towards 0, which the floor below
            // makes up for.
            sum += beyond > 0.0 ? std::exp (-(beyond / mid)) : 1.0;
        }
        if (std::abs (sum - target) < sumTolerance)
            break;
        if (sum > target)
        {
            high = mid;
            mid = (low + high) / 2.0;
        }
        else
        {
            low = mid;
            mid = std::isinf (high) ? mid * 2.0 : (low + high) / 2.0;
        }
    }
    result.sigma = mid;

    double rowMean = 0.0;
    for (const auto& neighbour : row)
        rowMean += neighbour.distance;
    rowMean /= (double) row.size();
    // A row whose distances are all 0 has no scale of its own, so the mean over the whole graph is
    // used for it.
    const double floor = minimumScale * (result.rho > 0.0 ? rowMean : meanDistance);
    result.sigma = std::max (result.sigma, floor);
    return result;
}

std::vector<FuzzySimplicialSet::Edge> FuzzySimplicialSet::build (
    const std::vector<std::vector<VantagePointTree::Neighbour>>& neighbours, const Settings& settings, int threads)
{
    const int count = (int) neighbours.size();
    double distanceSum = 0.0;
    size_t distanceCount = 0;
    for (const auto& row : neighbours)
        for (const auto& neighbour : row)
        {
            distanceSum += neighbour.distance;
            ++distanceCount;
        }
    const double meanDistance = distanceCount > 0 ? distanceSum / (double) distanceCount : 0.0;

    // Every point's memberships, in place per point, so the thread count cannot change them.
    std::vector<std::vector<float>> memberships ((size_t) count);
    parallelFor (count, threads,
                 [&] (int begin, int end)
                 {
                     for (int i = begin; i < end; ++i)
                     {
                         const auto& row = neighbours[(size_t) i];
                         const auto calibration = calibrate (row, settings, meanDistance);
                         auto& strengths = memberships[(size_t) i];
                         strengths.resize (row.size());
                         for (size_t j = 0; j < row.size(); ++j)
                         {
                             const double beyond = row[j].distance - calibration.rho;
                             strengths[j] = beyond <= 0.0 || calibration.sigma == 0.0
                                                ? 1.0f
                                                : (float) std::exp (-(beyond / (calibration.sigma * settings.bandwidth)));
                         }
                     }
                 });

    std::vector<DirectedEntry> entries;
    entries.reserve (distanceCount * 2);
    for (int i = 0; i < count; ++i)
        for (size_t j = 0; j < neighbours[(size_t) i].size(); ++j)
        {
            const int other = neighbours[(size_t) i][j].index;
            // Guards against a point listed as its own neighbour, which would give an edge from a
            // point to itself.
            if (other == i)
                continue;
            const float weight = memberships[(size_t) i][j];
            entries.push_back ({ i, other, false, weight });
            entries.push_back ({ other, i, true, weight });
        }

    // Row and column order groups the entries of a pair for the merge and also fixes the order of
    // the returned edges.
    std::sort (entries.begin(), entries.end(),
               [] (const DirectedEntry& a, const DirectedEntry& b)
               {
                   if (a.row != b.row)
                       return a.row < b.row;
                   if (a.column != b.column)
                       return a.column < b.column;
                   return a.transposed < b.transposed;
               });

    std::vector<Edge> edges;
    edges.reserve (entries.size());
    for (size_t e = 0; e < entries.size();)
    {
        double forward = 0.0, backward = 0.0;
        const int row = entries[e].row;
        const int column = entries[e].column;
        // Advances e past the whole group, which is why the outer loop has no increment. A
        // direction without an entry stays 0.
        for (; e < entries.size() && entries[e].row == row && entries[e].column == column; ++e)
            (entries[e].transposed ? backward : forward) = entries[e].weight;

        const double product = forward * backward;
        // Strengths 0.8 and 0.5 have the product 0.4: mixRatio 1 gives 0.9, mixRatio 0 gives 0.4,
        // and 0.5 gives 0.65. The formula treats both directions alike, so the edges (i, j) and
        // (j, i) get the same weight. At mixRatio 0 a one-sided pair gets weight 0 and is dropped.
        const double weight = settings.mixRatio * (forward + backward - product) + (1.0 - settings.mixRatio) * product;
        if (weight > 0.0)
            edges.push_back ({ row, column, (float) weight });
    }
    return edges;
}
