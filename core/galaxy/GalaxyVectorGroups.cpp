/*
 * Gathers vectors into groups of identical ones. prepare weights and checks a raw vector, add
 * looks up its bit pattern in an ordered map and then opens a group or joins one, and matrix
 * writes chosen groups out as rows. The map stores positions in the groups vector, which is only
 * ever appended to, so a group's index stays the same as more vectors arrive.
 */
#include "core/galaxy/GalaxyVectorGroups.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

std::optional<GalaxyVectorGroups::Prepared> GalaxyVectorGroups::prepare (const std::vector<float>& raw)
{
    Prepared prepared {};
    const auto used = std::min (raw.size(), prepared.size());
    for (size_t slot = 0; slot < used; ++slot)
    {
        // The check follows the weighting so that it also catches overflow: 2e37 is a finite
        // float, but 25 times that is not.
        const float value = raw[slot] * GalaxyVectorWeights::slotWeight ((int) slot);
        if (! std::isfinite (value))
            return std::nullopt;
        // -0 and +0 are the same vector for grouping.
        prepared[slot] = value == 0.0f ? 0.0f : value;
    }
    return prepared;
}

GalaxyVectorGroups::Key GalaxyVectorGroups::keyOf (const Prepared& vector)
{
    // Comparing the bits as integers gives the map a strict order for whatever floats it is
    // handed.
    Key key {};
    static_assert (sizeof (key) == sizeof (vector));
    std::memcpy (key.data(), vector.data(), sizeof (key));
    return key;
}

GalaxyVectorGroups::Added GalaxyVectorGroups::add (const Prepared& vector, std::int64_t fileId)
{
    // The size is read before the push below, so it is the position the new group will get. For a
    // known key, emplace changes nothing and returns the existing entry.
    const auto [entry, inserted] = index.emplace (keyOf (vector), (int) groups.size());
    if (inserted)
    {
        groups.push_back ({ vector, 1, fileId });
        return { entry->second, true, false };
    }

    auto& group = groups[(size_t) entry->second];
    ++group.members;
    // Ids 7, 3, 5 for one vector give representative 7, then 3 (lowered), then 3 still.
    const bool lowered = fileId < group.representative;
    if (lowered)
        group.representative = fileId;
    return { entry->second, false, lowered };
}

std::optional<std::int64_t> GalaxyVectorGroups::addAll (const std::vector<std::pair<std::int64_t, std::vector<float>>>& vectors,
                                                        std::vector<int>& groupOfEach)
{
    groupOfEach.reserve (groupOfEach.size() + vectors.size());
    for (const auto& [fileId, raw] : vectors)
    {
        // On failure the pairs before this one stay added and keep their entries in groupOfEach;
        // nothing is rolled back.
        const auto prepared = prepare (raw);
        if (! prepared)
            return fileId;
        groupOfEach.push_back (add (*prepared, fileId).group);
    }
    return std::nullopt;
}

std::optional<int> GalaxyVectorGroups::find (const Prepared& vector) const
{
    const auto entry = index.find (keyOf (vector));
    if (entry == index.end())
        return std::nullopt;
    return entry->second;
}

int GalaxyVectorGroups::largestGroup() const
{
    int largest = 0;
    for (const auto& group : groups)
        largest = std::max (largest, group.members);
    return largest;
}

std::vector<int> GalaxyVectorGroups::orderByRepresentative() const
{
    std::vector<int> order (groups.size());
    std::iota (order.begin(), order.end(), 0);
    std::sort (order.begin(), order.end(),
               [this] (int a, int b) { return groups[(size_t) a].representative < groups[(size_t) b].representative; });
    return order;
}

std::vector<float> GalaxyVectorGroups::matrix (const std::vector<int>& order) const
{
    std::vector<float> rows;
    rows.reserve (order.size() * (size_t) GalaxyVectorWeights::vectorSize);
    // Row i of the result belongs to group order[i], not to group i.
    for (const auto group : order)
        rows.insert (rows.end(), groups[(size_t) group].vector.begin(), groups[(size_t) group].vector.end());
    return rows;
}
