/*
 * Reads the rating and genre fields of the listed files with one statement, prepared once and run
 * again for each id, appending to states without clearing it first.
 */
#include "library/db/LibraryTagStates.h"

#include "library/db/LibraryConnection.h"

#include <sqlite3.h>

bool readLibraryTagStates (const LibraryConnection& db, const std::vector<std::int64_t>& ids, std::vector<LibraryTagState>& states)
{
    if (db.connection() == nullptr)
        return true;
    LibraryStatement read (db.connection(), "SELECT id, COALESCE(rating, 0), COALESCE(genre, ''), COALESCE(genre_source, 'auto')"
                                                     " FROM midi_files WHERE id = ?1");
    if (! read)
        return false;
    for (const auto id : ids)
    {
        read.reset();
        read.bind (1, id);
        const auto step = read.step();
        // An id without a row goes straight to SQLITE_DONE and adds nothing. Any other code ends
        // the read, and the states already added stay.
        if (step == SQLITE_ROW)
            states.push_back ({ read.columnInt64 (0), read.columnInt (1), read.columnText (2), read.columnText (3) });
        else if (step != SQLITE_DONE)
            return false;
    }
    return true;
}
