/*
 * Keeps one list per SQL text address with the stamp it was read under; an unknown stamp neither
 * hits nor stores, so each such call runs the query.
 */
#include "library/db/DistinctValueCache.h"

#include "library/db/LibraryConnection.h"

#include <sqlite3.h>

#include <algorithm>

std::optional<juce::StringArray> DistinctValueCache::values (sqlite3* connection, const char* sql)
{
    // Taken before the query, so a change landing during the read leaves an older stamp and the
    // next call reads again.
    const auto stamp = LibraryChangeStamp::of (connection);
    auto entry = std::find_if (entries.begin(), entries.end(), [sql] (const Entry& e) { return e.sql == sql; });
    if (entry != entries.end() && stamp.isKnown() && entry->stamp == stamp)
        return entry->values;

    LibraryStatement query (connection, sql);
    if (! query)
        return std::nullopt;
    juce::StringArray read;
    int rc = SQLITE_OK;
    while ((rc = query.step()) == SQLITE_ROW)
        read.add (query.columnText (0));
    if (rc != SQLITE_DONE || ! stamp.isKnown())
        return read;
    if (entry == entries.end())
        entry = entries.insert (entries.end(), Entry { sql, {}, {} });
    entry->stamp = stamp;
    entry->values = read;
    return read;
}

void DistinctValueCache::clear() noexcept
{
    entries.clear();
}
