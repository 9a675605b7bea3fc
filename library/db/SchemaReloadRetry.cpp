/*
 * Runs SQLite's prepare and step calls in a bounded loop, repeating one only when its failure
 * looks like a schema reload caught halfway; other results go straight back to the caller.
 */
#include "library/db/SchemaReloadRetry.h"

#include <sqlite3.h>

#include <string_view>

namespace
{
constexpr int attempts = 3;

bool failedReloadingSchema (sqlite3* connection, int rc)
{
    // The low byte is the primary result code, so extended codes match too.
    if ((rc & 0xff) == SQLITE_SCHEMA)
        return true;
    if ((rc & 0xff) != SQLITE_ERROR || connection == nullptr)
        return false;
    const std::string_view message (sqlite3_errmsg (connection));
    return message.rfind ("no such table", 0) == 0 || message.rfind ("vtable constructor failed", 0) == 0;
}
} // namespace

namespace SchemaReloadRetry
{
int prepare (sqlite3* connection, const char* sql, sqlite3_stmt** statement, const char** tail)
{
    for (int attempt = 1;; ++attempt)
    {
        const int rc = sqlite3_prepare_v2 (connection, sql, -1, statement, tail);
        // Three attempts mean at most two repeats; the last failure is returned as it came.
        if (rc == SQLITE_OK || attempt == attempts || ! failedReloadingSchema (connection, rc))
            return rc;
        sqlite3_finalize (*statement);
        *statement = nullptr;
    }
}

int step (sqlite3_stmt* statement, bool returnedRows)
{
    for (int attempt = 1;; ++attempt)
    {
        const int rc = sqlite3_step (statement);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE || returnedRows || attempt == attempts
            || ! failedReloadingSchema (sqlite3_db_handle (statement), rc))
            return rc;
        // A reset keeps the bound values, so the repeat runs with the same parameters.
        sqlite3_reset (statement);
    }
}
} // namespace SchemaReloadRetry
