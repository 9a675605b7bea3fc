/*
 * Scores a map by its false neighbours. For each sampled point the other points are ranked by
 * original distance, then its k nearest on the map are looked up in that ranking, and those ranked
 * beyond k add to a penalty that is scaled and taken from 1. The two work arrays are allocated
 * once and overwritten for each sample.
 */
#include "core/galaxy/LayoutTrustworthiness.h"

#include "core/galaxy/VantagePointTree.h"

#include <algorithm>
#include <numeric>

namespace
{
// The k nearest others on the map, by squared Euclidean distance, ties by index.
std::vector<int> nearestOnMap (const std::vector<float>& positions, int count, int point, int k)
{
    std::vector<std::pair<double, int>> distances;
    distances.reserve ((size_t) count);
    for (int j = 0; j < count; ++j)
    {
        if (j == point)
            continue;
        const double dx = positions[(size_t) j * 2] - positions[(size_t) point * 2];
        const double dy = positions[(size_t) j * 2 + 1] - positions[(size_t) point * 2 + 1];
        distances.emplace_back (dx * dx + dy * dy, j);
    }
    const auto keep = std::min ((size_t) k, distances.size());
    std::partial_sort (distances.begin(), distances.begin() + (std::ptrdiff_t) keep, distances.end());
    std::vector<int> nearest;
    for (size_t i = 0; i < keep; ++i)
        nearest.push_back (distances[i].second);
    return nearest;
}
} // namespace

double LayoutTrustworthiness::measure (const std::vector<float>& vectors, int dims, const std::vector<float>& positions,
                                       int k, int sampleCount)
{
    const int count = dims > 0 ? (int) (vectors.size() / (size_t) dims) : 0;
    // The last condition keeps the divisor of the scale positive: with 10 points, k = 6 leaves 20
    // - 18 - 1 = 1, while k = 7 would give -2 and returns 0.
    if (count < 2 || (int) positions.size() != count * 2 || k < 1 || 2 * count - 3 * k - 1 <= 0)
        return 0.0;

    const int samples = std::clamp (sampleCount, 1, count);
    double penalty = 0.0;
    std::vector<int> rankOf ((size_t) count);
    std::vector<std::pair<double, int>> original ((size_t) count);
    for (int s = 0; s < samples; ++s)
    {
        // Spreads the samples evenly: 4 samples of 10 points take 0, 2, 5 and 7. The product is
        // formed in 64 bits so that it does not overflow an int.
        const int point = (int) ((long long) s * count / samples);
        const float* row = vectors.data() + (size_t) point * (size_t) dims;
        for (int j = 0; j < count; ++j)
            original[(size_t) j] = { VantagePointTree::manhattan (row, vectors.data() + (size_t) j * (size_t) dims, dims), j };
        std::sort (original.begin(), original.end());
        // Rank 0 is the point itself (distance 0, or tied and lower index: treated alike).
        int rank = 0;
        // The others get ranks 1 to count - 1. The point's own entry is not written, and
        // nearestOnMap does not return that point.
        for (const auto& [distance, j] : original)
            if (j != point)
                rankOf[(size_t) j] = ++rank;

        // With k = 5, a map neighbour of original rank 9 adds 4, and one of rank 5 adds nothing.
        for (const int j : nearestOnMap (positions, count, point, k))
            if (rankOf[(size_t) j] > k)
                penalty += rankOf[(size_t) j] - k;
    }

    const double scale = 2.0 / ((double) samples * k * (2.0 * count - 3.0 * k - 1.0));
    return 1.0 - scale * penalty;
}
