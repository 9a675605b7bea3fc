#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// The position of each id in a list of distinct library ids: a flat table over the ids'
// span when they lie close together (as library ids mostly do; the table is then smaller
// than a hash map of them, and much quicker to fill and to ask), a hash map otherwise.
class IdPositions
{
public:
    explicit IdPositions (const std::vector<std::int64_t>& ids) : count (ids.size())
    {
        if (ids.empty())
            return;
        const auto [low, high] = std::minmax_element (ids.begin(), ids.end());
        lowest = *low;
        const auto span = (std::uint64_t) (*high - lowest) + 1;
        if (span <= ids.size() * 16 + 65536)
        {
            dense.assign ((size_t) span, -1);
            for (size_t i = 0; i < ids.size(); ++i)
                dense[(size_t) (ids[i] - lowest)] = (int) i;
            return;
        }
        sparse.reserve (ids.size());
        for (size_t i = 0; i < ids.size(); ++i)
            sparse.emplace (ids[i], (int) i);
    }

    // The id's position, or -1 when it is not in the list.
    int find (std::int64_t id) const
    {
        if (! dense.empty())
            return id < lowest || (std::uint64_t) (id - lowest) >= dense.size() ? -1 : dense[(size_t) (id - lowest)];
        const auto found = sparse.find (id);
        return found == sparse.end() ? -1 : found->second;
    }

    // How many ids the list holds: every position lies below it.
    std::size_t size() const noexcept { return count; }

private:
    std::size_t count = 0;
    std::int64_t lowest = 0;
    std::vector<int> dense;
    std::unordered_map<std::int64_t, int> sparse;
};
