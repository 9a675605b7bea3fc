/*
 * Looks one id up in midi_files; only a step that ends with SQLITE_DONE counts as proof of no row.
 */
#include "library/db/FileRowCheck.h"

#include "library/db/LibraryConnection.h"

#include <sqlite3.h>

namespace FileRowCheck
{
bool mayExist (LibraryConnection& db, std::int64_t id)
{
    LibraryStatement query (db.connection(), "SELECT 1 FROM midi_files WHERE id = ?1");
    if (! query)
        return true;
    query.bind (1, id);
    return query.step() != SQLITE_DONE;
}
} // namespace FileRowCheck
