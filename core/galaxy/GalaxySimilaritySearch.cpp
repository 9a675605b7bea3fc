/*
 * Finds the stored rows nearest to one query vector by measuring every candidate, with no index to
 * keep up to date. Candidates holds ids and values in two parallel arrays: row r has its id at
 * ids[r] and its values from r * rowSize on, so both must grow together. findNearest computes the
 * distances eight rows at a time and the remainder singly, drops the rows that take no part, and
 * sorts only the part it returns.
 */
#include "core/galaxy/GalaxySimilaritySearch.h"

#include "core/galaxy/GalaxyVectorWeights.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <limits>

namespace
{
constexpr auto rowSize = (size_t) GalaxyVectorWeights::vectorSize;

// Ties fall back to the id, so the result does not depend on the order in which the candidates
// were added.
bool lessNeighbor (const GalaxySimilaritySearch::Neighbor& a, const GalaxySimilaritySearch::Neighbor& b)
{
    if (a.distance < b.distance)
        return true;
    if (b.distance < a.distance)
        return false;
    return a.fileId < b.fileId;
}

float weightedDistance (const float* a, const float* b)
{
    float sum = 0.0f;
    for (int slot = 0; slot < GalaxyVectorWeights::vectorSize; ++slot)
        sum += GalaxyVectorWeights::slotWeight (slot) * std::abs (a[slot] - b[slot]);
    return sum;
}

// The distances of a to the lanes rows from b, as weightedDistance gives each: the rows'
// sums run side by side, each in slot order, so the processor overlaps them.
constexpr size_t lanes = 8;
void weightedDistances (const float* a, const float* b, float (&sums)[lanes])
{
    // The caller passes its array uninitialised and reuses it for each batch, so the sums must
    // start from zero here.
    std::fill (std::begin (sums), std::end (sums), 0.0f);
    for (size_t slot = 0; slot < rowSize; ++slot)
    {
        const auto weight = GalaxyVectorWeights::slotWeight ((int) slot);
        // Slot s of row n lies at n * rowSize + s, so b must be followed by eight full rows.
        for (size_t lane = 0; lane < lanes; ++lane)
            sums[lane] += weight * std::abs (a[slot] - b[lane * rowSize + slot]);
    }
}
} // namespace

void GalaxySimilaritySearch::Candidates::reserve (size_t count)
{
    ids.reserve (count);
    rows.reserve (count * rowSize);
}

float* GalaxySimilaritySearch::Candidates::addRow (std::int64_t fileId)
{
    // The new values start as zeros. The returned pointer holds only until the rows grow again,
    // because growth past the reserved capacity moves the block.
    ids.push_back (fileId);
    rows.resize (rows.size() + rowSize);
    return rows.data() + rows.size() - rowSize;
}

void GalaxySimilaritySearch::Candidates::add (std::int64_t fileId, const std::vector<float>& vector)
{
    // The row is appended before the length is checked, so a vector of the wrong length still
    // takes up a row and later row numbers keep matching their ids.
    auto* row = addRow (fileId);
    if (vector.size() == rowSize)
        std::copy (vector.begin(), vector.end(), row);
    else
        std::fill (row, row + rowSize, std::numeric_limits<float>::quiet_NaN());
}

const float* GalaxySimilaritySearch::Candidates::values (size_t row) const noexcept
{
    return rows.data() + row * rowSize;
}

std::vector<float> GalaxySimilaritySearch::Candidates::vector (size_t row) const
{
    return { values (row), values (row) + rowSize };
}

std::optional<size_t> GalaxySimilaritySearch::Candidates::find (std::int64_t fileId) const
{
    // A linear scan, so its cost grows with the number of rows.
    const auto it = std::find (ids.begin(), ids.end(), fileId);
    return it != ids.end() ? std::optional<size_t> ((size_t) (it - ids.begin())) : std::nullopt;
}

std::vector<GalaxySimilaritySearch::Neighbor> GalaxySimilaritySearch::findNearest (std::int64_t fileId,
                                                                                   const std::vector<float>& vector,
                                                                                   const Candidates& candidates,
                                                                                   int k)
{
    if (k <= 0 || vector.size() != rowSize || candidates.empty())
        return {};

    std::vector<Neighbor> kept;
    kept.reserve (candidates.size());
    const auto keep = [&] (size_t row, float distance)
    {
        // A NaN distance would break the ordering; such a vector (or a row of another
        // length) is not comparable.
        if (candidates.fileId (row) != fileId && ! std::isnan (distance))
            kept.push_back ({ candidates.fileId (row), distance });
    };
    size_t row = 0;
    float sums[lanes];
    // With 20 candidates this loop takes rows 0 to 7 and 8 to 15, and the loop below takes 16 to
    // 19.
    for (; row + lanes <= candidates.size(); row += lanes)
    {
        weightedDistances (vector.data(), candidates.values (row), sums);
        for (size_t lane = 0; lane < lanes; ++lane)
            keep (row + lane, sums[lane]);
    }
    for (; row < candidates.size(); ++row)
        keep (row, weightedDistance (vector.data(), candidates.values (row)));

    // Fewer than k may be left: 3 kept rows with k = 10 give 3 results. The cast of k is sound
    // because values of zero or less returned early.
    const auto count = std::min (kept.size(), (size_t) k);
    std::partial_sort (kept.begin(), kept.begin() + (std::ptrdiff_t) count, kept.end(), lessNeighbor);
    kept.resize (count);
    return kept;
}
