/*
 * Joins the decimal text of each id with commas between square brackets; an empty range gives
 * "[]".
 */
#include "library/db/IdJsonArray.h"

std::string idJsonArray (std::vector<std::int64_t>::const_iterator first, std::vector<std::int64_t>::const_iterator last)
{
    std::string array = "[";
    for (auto id = first; id != last; ++id)
        array.append (id == first ? "" : ",").append (std::to_string (*id));
    return array + "]";
}
