/*
 * Classifies how a read on a library connection ended, by its error text or its SQLite result
 * code.
 */
#include "library/browse/BrowseBusyCheck.h"

#include "library/db/LibraryConnection.h"

#include <sqlite3.h>

bool isDatabaseBusyOrLocked (const LibraryConnection& db)
{
    const auto error = db.lastError();
    return error.containsIgnoreCase ("busy") || error.containsIgnoreCase ("locked");
}

bool lastReadFailed (const LibraryConnection& db)
{
    if (db.connection() == nullptr)
        return true;
    // This reflects the latest SQLite call on the connection, so ask before running another.
    const auto code = sqlite3_errcode (db.connection());
    return code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE;
}
