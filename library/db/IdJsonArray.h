#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Ids as one JSON array ("[3,17,42]"): how a statement reads a list of any length from a
// single parameter, through json_each.
std::string idJsonArray (std::vector<std::int64_t>::const_iterator first, std::vector<std::int64_t>::const_iterator last);

inline std::string idJsonArray (const std::vector<std::int64_t>& ids)
{
    return idJsonArray (ids.begin(), ids.end());
}
