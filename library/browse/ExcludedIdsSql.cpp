#include "library/browse/ExcludedIdsSql.h"

#include "library/browse/BrowseSqlSupport.h"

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

int ExcludedIdsSql::bind (QuilloDatabase::Statement& statement, int first, const std::vector<std::int64_t>& ids)
{
    if (ids.size() > maxInlineIds)
    {
        juce::String array ("[");
        for (size_t i = 0; i < ids.size(); ++i)
            array << (i > 0 ? "," : "") << juce::String (ids[i]);
        statement.bind (first, array + "]");
        return first + 1;
    }

    for (const auto id : ids)
        statement.bind (first++, id);
    return first;
}
