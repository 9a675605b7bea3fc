#include "library/db/DistinctValueCache.h"

#include "library/db/QuilloDatabase.h"

#include <sqlite3.h>

#include <algorithm>

namespace
{
std::int64_t dataVersionOf (sqlite3* connection)
{
    QuilloDatabase::Statement pragma (connection, "PRAGMA data_version");
    return pragma && pragma.stepRow() ? pragma.columnInt64 (0) : -1;
}
} // namespace

std::optional<juce::StringArray> DistinctValueCache::values (sqlite3* connection, const char* sql)
{
    const auto dataVersion = dataVersionOf (connection);
    const auto changes = (std::int64_t) sqlite3_total_changes64 (connection);
    auto entry = std::find_if (entries.begin(), entries.end(), [sql] (const Entry& e) { return e.sql == sql; });
    if (entry != entries.end() && dataVersion >= 0 && entry->dataVersion == dataVersion && entry->changes == changes)
        return entry->values;

    QuilloDatabase::Statement query (connection, sql);
    if (! query)
        return std::nullopt;
    juce::StringArray read;
    int rc = SQLITE_OK;
    while ((rc = query.step()) == SQLITE_ROW)
        read.add (query.columnText (0));
    if (rc != SQLITE_DONE || dataVersion < 0)
        return read;
    if (entry == entries.end())
        entry = entries.insert (entries.end(), Entry { sql, -1, -1, {} });
    entry->dataVersion = dataVersion;
    entry->changes = changes;
    entry->values = read;
    return read;
}

void DistinctValueCache::clear() noexcept
{
    entries.clear();
}
