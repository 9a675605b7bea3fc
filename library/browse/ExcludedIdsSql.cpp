/*
 * Builds the exclusion clause and binds its ids; both halves choose their form by list size, so
 * they must be given the same list.
 */
#include "library/browse/ExcludedIdsSql.h"

#include "library/browse/BrowseSqlSupport.h"
#include "library/db/IdJsonArray.h"

namespace
{
constexpr size_t maxInlineIds = 900;
}

juce::String ExcludedIdsSql::notIn (const juce::String& column, const std::vector<std::int64_t>& ids)
{
    if (ids.size() > maxInlineIds)
        return column + " NOT IN (SELECT value FROM json_each(?))";
    return column + " NOT IN (" + parameterList (ids.size()) + ")";
}

// From index 3, 900 ids return 903, while 901 ids take one parameter and return 4.
int ExcludedIdsSql::bind (LibraryStatement& statement, int first, const std::vector<std::int64_t>& ids)
{
    if (ids.size() > maxInlineIds)
    {
        statement.bind (first, juce::String (idJsonArray (ids)));
        return first + 1;
    }

    for (const auto id : ids)
        statement.bind (first++, id);
    return first;
}
