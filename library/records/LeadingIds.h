#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// The first ids of an id list, handed over on the reading thread as soon as they are known
// and before the rest is read, so the list's first page need not wait for its end. Only a
// read that yields the list in its final order, with no retry that could change it, hands
// them over; the others never call it.
struct LeadingIds
{
    std::size_t count = 0;
    std::function<void (const std::vector<std::int64_t>&)> take;

    // Called by a reader after each id it appends: hands the list over once it holds `count`.
    void offer (const std::vector<std::int64_t>& idsSoFar) const
    {
        if (idsSoFar.size() == count && take)
            take (idsSoFar);
    }
};
