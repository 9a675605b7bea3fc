/*
 * Walks a query's rows only to pull their pages into the cache and discards the values; reaching
 * the last row and stopping at nine tenths of the cache limit both count as success.
 */
#include "library/db/CachedReadThrough.h"

#include "library/db/PageCacheBound.h"
#include "library/db/LibraryConnection.h"

#include <sqlite3.h>

#include <cstdint>

namespace
{
bool nearlyFull (sqlite3* db, std::int64_t limit)
{
    int used = 0, highest = 0;
    return sqlite3_db_status (db, SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0) == SQLITE_OK && (std::int64_t) used >= limit / 10 * 9;
}
} // namespace

bool readThroughIntoCache (sqlite3* db, const char* sql)
{
    const auto limit = pageCacheLimitBytes (db);
    LibraryStatement rows (db, sql);
    if (! rows)
        return false;
    constexpr int rowsBetweenLooks = 256;
    int rc = SQLITE_OK;
    for (int row = 1; (rc = rows.step()) == SQLITE_ROW; ++row)
    {
        // A record's bytes are read only when asked for.
        sqlite3_column_blob (rows.get(), 0);
        // A limit of zero or less turns the early stop off; otherwise the first look comes at row
        // 256.
        if (row % rowsBetweenLooks == 0 && limit > 0 && nearlyFull (db, limit))
            return true;
    }
    return rc == SQLITE_DONE;
}
