#pragma once

#include "library/db/QuilloDatabase.h"

#include <cstdint>
#include <vector>

namespace quillo::test
{
// The ids of a list of suggestion records, in list order.
inline std::vector<std::int64_t> idsOf (const std::vector<QuilloDatabase::SuggestionRecord>& records)
{
    std::vector<std::int64_t> ids;
    for (const auto& record : records)
        ids.push_back (record.id);
    return ids;
}
} // namespace quillo::test
