#pragma once

#include "library/records/SuggestionRecord.h"

#include <cstdint>
#include <vector>

namespace quillo::test
{
// The ids of a list of suggestion records, in list order.
inline std::vector<std::int64_t> idsOf (const std::vector<LibraryBrowse::SuggestionRecord>& records)
{
    std::vector<std::int64_t> ids;
    for (const auto& record : records)
        ids.push_back (record.id);
    return ids;
}
} // namespace quillo::test
