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
    explicit IdPositions (const std::vector<std::int64_t>& ids) { fill (&ids, &ids + 1); }
    // The lists one after another, as one list: no copy of them all is made.
    explicit IdPositions (const std::vector<std::vector<std::int64_t>>& lists) { fill (lists.data(), lists.data() + lists.size()); }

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
    void fill (const std::vector<std::int64_t>* first, const std::vector<std::int64_t>* last)
    {
        bool any = false;
        std::int64_t low = 0, high = 0;
        for (auto* list = first; list != last; ++list)
        {
            count += list->size();
            if (list->empty())
                continue;
            const auto [listLow, listHigh] = std::minmax_element (list->begin(), list->end());
            low = any ? std::min (low, *listLow) : *listLow;
            high = any ? std::max (high, *listHigh) : *listHigh;
            any = true;
        }
        if (! any)
            return;
        lowest = low;
        const auto span = (std::uint64_t) (high - lowest) + 1;
        const bool close = span <= count * 16 + 65536;
        if (close)
            dense.assign ((size_t) span, -1);
        else
            sparse.reserve (count);
        int at = 0;
        for (auto* list = first; list != last; ++list)
            for (const auto id : *list)
            {
                if (close)
                    dense[(size_t) (id - lowest)] = at;
                else
                    sparse.emplace (id, at);
                ++at;
            }
    }

    std::size_t count = 0;
    std::int64_t lowest = 0;
    std::vector<int> dense;
    std::unordered_map<std::int64_t, int> sparse;
};
