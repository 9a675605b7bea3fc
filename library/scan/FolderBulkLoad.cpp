#include "library/scan/FolderBulkLoad.h"

#include "app/log/QuilloLog.h"
#include "library/db/LibrarySchema.h"

namespace LibraryScan
{
namespace
{
// Below these the fixed cost (a schema change, rebuilding the indexes) would not pay off.
constexpr int minimumNewFilesForFullText = 32;
constexpr int minimumNewFilesForIndexes = 200;

const LibrarySchema::Trigger& insertTrigger()
{
    return LibrarySchema::ftsTriggers[0];
}

std::int64_t queryInt64 (QuilloDatabase& db, const char* sql)
{
    QuilloDatabase::Statement query (db.connection(), sql);
    return query && query.stepRow() ? query.columnInt64 (0) : -1;
}

juce::String quotedName (const juce::String& name)
{
    return "\"" + name.replace ("\"", "\"\"") + "\"";
}
} // namespace

FolderBulkLoad::Scope FolderBulkLoad::scopeFor (QuilloDatabase& db, int newFiles)
{
    if (newFiles < minimumNewFilesForFullText)
        return Scope::none;
    if (newFiles < minimumNewFilesForIndexes)
        return Scope::fullText;
    const auto rows = queryInt64 (db, "SELECT COUNT(*) FROM midi_files");
    if (rows < 0)
        return Scope::none;
    return newFiles >= rows ? Scope::indexesAndFullText : Scope::fullText;
}

bool FolderBulkLoad::setAside (QuilloDatabase& db, Scope scope)
{
    if (active)
        return true;
    if (scope == Scope::none)
        return false;
    indexSql.clear();
    triggerSql = {};
    lastIdBefore = queryInt64 (db, "SELECT COALESCE(MAX(id), 0) FROM midi_files");
    if (lastIdBefore < 0)
        return false;

    // Unique indexes stay: they are constraints the upsert relies on.
    juce::StringArray names;
    if (scope == Scope::indexesAndFullText)
    {
        QuilloDatabase::Statement indexes (db.connection(),
                                           "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'midi_files'"
                                           " AND sql IS NOT NULL AND sql NOT LIKE 'CREATE UNIQUE%' ORDER BY rowid");
        if (! indexes)
            return false;
        while (indexes.stepRow())
        {
            names.add (indexes.columnText (0));
            indexSql.push_back (indexes.columnText (1));
        }
    }
    {
        // Only the trigger whose text is known is replaced by the one-statement feed.
        QuilloDatabase::Statement trigger (db.connection(), "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?1");
        if (! trigger)
            return false;
        trigger.bind (1, juce::String (insertTrigger().name));
        if (trigger.stepRow() && trigger.columnText (0) == insertTrigger().createSql)
            triggerSql = insertTrigger().createSql;
    }
    if (names.isEmpty() && triggerSql.isEmpty())
        return false;

    statistics.clear();
    if (queryInt64 (db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_stat1'") > 0)
    {
        QuilloDatabase::Statement stats (db.connection(), "SELECT idx, stat FROM sqlite_stat1 WHERE tbl = 'midi_files'"
                                                          " AND idx IS NOT NULL ORDER BY rowid");
        if (! stats)
            return false;
        while (stats.stepRow())
            if (names.contains (stats.columnText (0)))
                statistics.push_back ({ stats.columnText (0), stats.columnText (1) });
    }

    if (! db.execute ("SAVEPOINT folder_bulk_load"))
        return false;
    bool dropped = true;
    for (const auto& name : names)
        dropped = dropped && db.execute (("DROP INDEX " + quotedName (name)).toRawUTF8());
    if (triggerSql.isNotEmpty())
        dropped = dropped && db.execute (("DROP TRIGGER " + quotedName (insertTrigger().name)).toRawUTF8());
    if (! dropped)
    {
        db.execute ("ROLLBACK TO folder_bulk_load");
        db.execute ("RELEASE folder_bulk_load");
        indexSql.clear();
        triggerSql = {};
        return false;
    }
    active = db.execute ("RELEASE folder_bulk_load");
    return active;
}

bool FolderBulkLoad::rebuild (QuilloDatabase& db)
{
    if (! active)
        return true;
    active = false;
    if (triggerSql.isNotEmpty())
    {
        // New rows are exactly those past the highest id before (AUTOINCREMENT).
        QuilloDatabase::Statement feed (db.connection(),
                                        "INSERT INTO midi_files_fts(rowid, file_name, description, instruments_data)"
                                        " SELECT id, file_name, description, instruments_data FROM midi_files WHERE id > ?1 ORDER BY id");
        if (! feed)
            return false;
        feed.bind (1, lastIdBefore);
        if (! feed.stepDone())
        {
            QuilloLog::write ("scan: full-text feed failed: " + db.lastError());
            return false;
        }
        if (! db.execute (triggerSql.toRawUTF8()))
            return false;
    }
    for (const auto& sql : indexSql)
        if (! db.execute (sql.toRawUTF8()))
            return false;
    for (const auto& entry : statistics)
    {
        QuilloDatabase::Statement restore (db.connection(), "INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES ('midi_files', ?1, ?2)");
        if (! restore)
            return false;
        restore.bind (1, entry.index);
        restore.bind (2, entry.stat);
        if (! restore.stepDone())
            return false;
    }
    return true;
}
} // namespace LibraryScan
