#include "core/galaxy/GalaxySimilaritySearch.h"

#include "core/galaxy/GalaxyVectorWeights.h"

#include <algorithm>
#include <cmath>

namespace
{
bool lessNeighbor (const GalaxySimilaritySearch::Neighbor& a, const GalaxySimilaritySearch::Neighbor& b)
{
    if (a.distance < b.distance)
        return true;
    if (b.distance < a.distance)
        return false;
    return a.fileId < b.fileId;
}

float weightedDistance (const std::vector<float>& a, const std::vector<float>& b)
{
    float sum = 0.0f;
    for (int slot = 0; slot < GalaxyVectorWeights::vectorSize; ++slot)
        sum += GalaxyVectorWeights::slotWeight (slot) * std::abs (a[(size_t) slot] - b[(size_t) slot]);
    return sum;
}
} // namespace

std::vector<GalaxySimilaritySearch::Neighbor> GalaxySimilaritySearch::findNearest (std::int64_t fileId,
                                                                                   const std::vector<float>& vector,
                                                                                   const std::vector<Candidate>& candidates,
                                                                                   int k)
{
    constexpr auto size = (size_t) GalaxyVectorWeights::vectorSize;
    if (k <= 0 || vector.size() != size || candidates.empty())
        return {};

    std::vector<Neighbor> kept;
    kept.reserve (candidates.size());
    for (const auto& candidate : candidates)
    {
        if (candidate.fileId == fileId || candidate.vector.size() != size)
            continue;
        const auto distance = weightedDistance (vector, candidate.vector);
        // A NaN distance would break the ordering; such a vector is not comparable.
        if (std::isnan (distance))
            continue;
        kept.push_back ({ candidate.fileId, distance });
    }

    const auto count = std::min (kept.size(), (size_t) k);
    std::partial_sort (kept.begin(), kept.begin() + (std::ptrdiff_t) count, kept.end(), lessNeighbor);
    kept.resize (count);
    return kept;
}
