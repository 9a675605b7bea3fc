#pragma once

#include "library/db/PageCacheBound.h"
#include "library/db/SchemaSetAside.h"

#include <cstdint>
#include <optional>

class LibraryConnection;

namespace LibraryScan
{
// Many new files written in one folder's transaction: the full-text insert trigger is
// set aside and the full text of the new rows is added a chunk of rows at a time (the
// last at the transaction's end), since the full-text table otherwise writes (and
// merges) a segment per row.
// A large folder written into a library of fewer rows also sets aside midi_files' own
// indexes and creates them again from their stored text: building an index from the
// finished table is far cheaper than inserting each row into every index (all but the
// few the new rows only append to, which stay). Until then every write appends, so the
// page cache is held small: no page written is read again before the index builds. The
// committed file has the same schema text, rows and planner statistics as a row-by-row
// write; a rollback restores everything.
// The thread that owns the connection, with its transaction open.
class FolderBulkLoad
{
public:
    enum class Scope
    {
        none,
        fullText,
        indexesAndFullText
    };

    // What newFiles new rows are worth setting aside.
    static Scope scopeFor (LibraryConnection& db, int newFiles);

    // Sets that aside; false, with nothing changed, when it cannot.
    bool setAside (LibraryConnection& db, Scope scope);
    // Adds the full text of the new rows written since the last call: a writer that
    // calls it now and then while its rows arrive leaves less for the end. False on
    // failure (the caller rolls the transaction back).
    bool feedFullText (LibraryConnection& db);
    // Adds the rest of the new rows' full text and creates what was set aside; false on
    // failure (the caller rolls the transaction back). Does nothing when nothing was set
    // aside.
    bool rebuild (LibraryConnection& db);
    // The caller rolled its transaction back: nothing is set aside any more.
    void abandon();

private:
    SchemaSetAside setAsideSchema;
    std::optional<PageCacheBound> appendsOnly;
    std::int64_t lastFedId = 0; // the highest id whose full text is in
    bool active = false;
};
} // namespace LibraryScan
