#include "library/db/LibraryChangeStamp.h"

#include "library/db/LibraryConnection.h"

#include <sqlite3.h>

LibraryChangeStamp LibraryChangeStamp::of (sqlite3* connection)
{
    LibraryChangeStamp stamp;
    LibraryStatement pragma (connection, "PRAGMA data_version");
    if (! pragma || ! pragma.stepRow())
        return stamp;
    stamp.dataVersion = pragma.columnInt64 (0);
    stamp.changes = (std::int64_t) sqlite3_total_changes64 (connection);
    return stamp;
}
