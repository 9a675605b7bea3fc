#pragma once

#include "core/galaxy/GalaxyVectorWeights.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// Galaxy vectors made ready for the layout (58 weighted values, finite, no negative zero)
// and grouped by identity: vectors equal bit for bit form one group, represented by its
// member with the lowest file id. Working data of one layout call; one thread.
class GalaxyVectorGroups
{
public:
    using Prepared = std::array<float, GalaxyVectorWeights::vectorSize>;

    struct Group
    {
        Prepared vector {};
        int members = 0;
        std::int64_t representative = 0;
    };

    struct Added
    {
        int group = 0;
        bool isNew = false;
        bool representativeLowered = false;
    };

    // The first 58 values (padded with zeros), slot weights applied; nothing when a
    // weighted value is not finite.
    static std::optional<Prepared> prepare (const std::vector<float>& raw);

    Added add (const Prepared& vector, std::int64_t fileId);

    // Prepares and adds every (file id, vector) pair in order, noting each one's group;
    // stops at the first vector that does not prepare and returns its file id.
    std::optional<std::int64_t> addAll (const std::vector<std::pair<std::int64_t, std::vector<float>>>& vectors,
                                        std::vector<int>& groupOfEach);
    std::optional<int> find (const Prepared& vector) const;

    int size() const noexcept { return (int) groups.size(); }
    const Group& operator[] (int group) const { return groups[(size_t) group]; }
    int largestGroup() const;

    // Group indices in ascending order of their representatives' file ids.
    std::vector<int> orderByRepresentative() const;
    // The prepared vectors of the groups in the given order, row-major.
    std::vector<float> matrix (const std::vector<int>& order) const;

private:
    using Key = std::array<std::uint32_t, GalaxyVectorWeights::vectorSize>;
    static Key keyOf (const Prepared& vector);

    std::vector<Group> groups;
    std::map<Key, int> index;
};
