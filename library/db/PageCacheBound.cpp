/*
 * Reads a connection's page cache limit and lowers it for the life of a PageCacheBound. The
 * constructor saves the old cache_size before setting the new one, and the destructor writes it
 * back only if that change took effect.
 */
#include "library/db/PageCacheBound.h"

#include "library/db/LibraryConnection.h"

#include <sqlite3.h>

#include <string>

namespace
{
// On failure value keeps what the caller put in it.
bool pragmaValue (sqlite3* db, const char* sql, std::int64_t& value)
{
    LibraryStatement pragma (db, sql);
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

// The bytes a cache of this size (as cache_size gives it) may hold; 0 when unknown.
std::int64_t limitBytesOf (sqlite3* db, std::int64_t size)
{
    // A size of -2000 gives 2000 * 1024 = 2,048,000 bytes.
    if (size < 0)
        return -size * 1024;
    std::int64_t pageSize = 0;
    return pragmaValue (db, "PRAGMA page_size", pageSize) ? size * pageSize : 0;
}
} // namespace

std::int64_t pageCacheLimitBytes (sqlite3* db)
{
    std::int64_t size = 0;
    return db != nullptr && pragmaValue (db, "PRAGMA cache_size", size) ? limitBytesOf (db, size) : 0;
}

PageCacheBound::PageCacheBound (sqlite3* connection, std::int64_t boundKiB) : db (connection)
{
    // A null connection, a failed read or a cache already within the bound ends the chain early
    // and leaves bounded false.
    bounded = db != nullptr && pragmaValue (db, "PRAGMA cache_size", sizeBefore) && limitBytesOf (db, sizeBefore) > boundKiB * 1024
              && setCacheSize (db, -boundKiB);
}

PageCacheBound::~PageCacheBound()
{
    if (bounded)
        setCacheSize (db, sizeBefore);
}
