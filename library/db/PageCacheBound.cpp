#include "library/db/PageCacheBound.h"

#include "library/db/QuilloDatabase.h"

#include <sqlite3.h>

#include <string>

namespace
{
bool pragmaValue (sqlite3* db, const char* sql, std::int64_t& value)
{
    QuilloDatabase::Statement pragma (db, sql);
    if (! pragma || ! pragma.stepRow())
        return false;
    value = pragma.columnInt64 (0);
    return true;
}

bool setCacheSize (sqlite3* db, std::int64_t size)
{
    const auto sql = "PRAGMA cache_size=" + std::to_string (size);
    return sqlite3_exec (db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}
} // namespace

std::int64_t pageCacheLimitBytes (sqlite3* db)
{
    std::int64_t size = 0, pageSize = 0;
    if (db == nullptr || ! pragmaValue (db, "PRAGMA cache_size", size))
        return 0;
    if (size < 0)
        return -size * 1024;
    return pragmaValue (db, "PRAGMA page_size", pageSize) ? size * pageSize : 0;
}

PageCacheBound::PageCacheBound (sqlite3* connection, std::int64_t boundKiB) : db (connection)
{
    const auto limit = pageCacheLimitBytes (db);
    bounded = limit > boundKiB * 1024 && pragmaValue (db, "PRAGMA cache_size", sizeBefore) && setCacheSize (db, -boundKiB);
}

PageCacheBound::~PageCacheBound()
{
    if (bounded)
        setCacheSize (db, sizeBefore);
}
