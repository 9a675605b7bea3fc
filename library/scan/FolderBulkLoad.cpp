#include "library/scan/FolderBulkLoad.h"

#include "app/log/QuilloLog.h"
#include "library/db/LibrarySchema.h"
#include "library/db/LibraryStatement.h"
#include "library/db/LibraryConnection.h"

namespace LibraryScan
{
namespace
{
// Below this the fixed cost of the schema change would not pay off.
constexpr int minimumNewFilesForFullText = 32;

// The indexes a folder's new rows add to at one place, in id order, or not at all: the
// folder's own, and those on what a scan leaves at its defaults (ratings, plays). Kept
// current row by row they cost a quarter of building them again at the end, and that
// while the files are still being analysed.
const juce::StringArray& indexesNewRowsAppendTo()
{
    static const juce::StringArray names { "idx_midi_files_folder",    "idx_midi_files_rating",   "idx_midi_files_last_played",
                                           "idx_midi_files_play_count", "idx_midi_files_fav_name", "idx_midi_files_recent_name" };
    return names;
}

std::int64_t queryInt64 (LibraryConnection& db, const char* sql)
{
    LibraryStatement query (db.connection(), sql);
    return query && query.stepRow() ? query.columnInt64 (0) : -1;
}
} // namespace

FolderBulkLoad::Scope FolderBulkLoad::scopeFor (LibraryConnection& db, int newFiles)
{
    if (newFiles < minimumNewFilesForFullText)
        return Scope::none;
    if (! SchemaSetAside::worthSettingIndexesAside (newFiles, 0)) // not even into an empty library: no count needed
        return Scope::fullText;
    const auto rows = queryInt64 (db, "SELECT COUNT(*) FROM midi_files");
    if (rows < 0)
        return Scope::none;
    return SchemaSetAside::worthSettingIndexesAside (newFiles, rows) ? Scope::indexesAndFullText : Scope::fullText;
}

bool FolderBulkLoad::setAside (LibraryConnection& db, Scope scope)
{
    if (active)
        return true;
    if (scope == Scope::none)
        return false;
    lastFedId = queryInt64 (db, "SELECT COALESCE(MAX(id), 0) FROM midi_files");
    if (lastFedId < 0)
        return false;
    const bool indexes = scope == Scope::indexesAndFullText;
    active = setAsideSchema.setAside (db, indexes, LibrarySchema::ftsTriggers[0], indexesNewRowsAppendTo());
    if (active && indexes)
        appendsOnly.emplace (db.connection());
    return active;
}

bool FolderBulkLoad::feedFullText (LibraryConnection& db)
{
    if (! active || ! setAsideSchema.triggerIsSetAside())
        return true;
    // New rows are exactly those past the highest id before (AUTOINCREMENT).
    const auto lastId = queryInt64 (db, "SELECT COALESCE(MAX(id), 0) FROM midi_files");
    if (lastId < 0)
        return false;
    if (lastId <= lastFedId)
        return true;
    LibraryStatement feed (db.connection(),
                                    "INSERT INTO midi_files_fts(rowid, file_name, description, instruments_data)"
                                    " SELECT id, file_name, description, instruments_data FROM midi_files"
                                    " WHERE id > ?1 AND id <= ?2 ORDER BY id");
    if (! feed)
        return false;
    feed.bind (1, lastFedId);
    feed.bind (2, lastId);
    if (! feed.stepDone())
    {
        QuilloLog::write ("scan: full-text feed failed: " + db.lastError());
        return false;
    }
    lastFedId = lastId;
    return true;
}

bool FolderBulkLoad::rebuild (LibraryConnection& db)
{
    if (! active)
        return true;
    const bool fed = feedFullText (db);
    active = false;
    const bool restored = fed && setAsideSchema.restore (db);
    appendsOnly.reset();
    return restored;
}

void FolderBulkLoad::abandon()
{
    active = false;
    setAsideSchema = {};
    appendsOnly.reset();
}
} // namespace LibraryScan
