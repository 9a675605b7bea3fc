/*
 * Brings the tables, columns, triggers and indexes of a library to the shape the program expects,
 * and checks that they are there. The steps that change existing objects first probe without a
 * lock; when something is out of date they call joinSchemaUpgrade and probe again before changing
 * it. That write transaction is shared through schemaUpgradeOpen and stays open across steps until
 * commitSchemaUpgrade or rollBackSchemaUpgrade ends it. A step that fails returns false and leaves
 * the transaction open, so its caller has to end it.
 */
#include "library/db/QuilloDatabase.h"

#include "app/log/QuilloLog.h"
#include "app/text/Utf8Text.h"
#include "library/db/LibrarySchema.h"

#include <sqlite3.h>

#include <map>
#include <optional>
#include <set>
#include <string>

bool QuilloDatabase::joinSchemaUpgrade()
{
    if (schemaUpgradeOpen)
        return true;
    // IMMEDIATE takes the write lock at once, so no other connection can change the schema between
    // the second probe and the change that follows it. The flag is tested first because SQLite
    // rejects a BEGIN inside an open transaction.
    if (! execute ("BEGIN IMMEDIATE"))
        return false;
    schemaUpgradeOpen = true;
    return true;
}

bool QuilloDatabase::commitSchemaUpgrade()
{
    // With no upgrade open there is nothing to commit, which counts as success, so a caller need
    // not know whether any step changed something.
    if (! schemaUpgradeOpen)
        return true;
    // Cleared before the commit, so a later rollBackSchemaUpgrade sends no ROLLBACK, however the
    // commit ended.
    schemaUpgradeOpen = false;
    return commitOrRollback();
}

void QuilloDatabase::rollBackSchemaUpgrade()
{
    if (! schemaUpgradeOpen)
        return;
    schemaUpgradeOpen = false;
    execute ("ROLLBACK");
}

bool QuilloDatabase::ensureFtsShape()
{
    if (db == nullptr)
        return false;
    // A missing table does not count as the older shape, since there is nothing to drop.
    const auto olderShape = [this] { return hasTable ("midi_files_fts") && ! hasColumn ("midi_files_fts", "instruments_data"); };
    if (! olderShape())
        return true;
    if (! joinSchemaUpgrade())
        return false;
    // Another connection may have done the migration while this one waited for the lock; returning
    // here leaves its new table alone and requests no rebuild.
    if (! olderShape())
        return true;

    QuilloLog::write ("DB migrating legacy midi_files_fts shape (missing instruments_data)");

    static const char* const drops[] = {
        "DROP TRIGGER IF EXISTS midi_files_ai", "DROP TRIGGER IF EXISTS midi_files_ad",
        "DROP TRIGGER IF EXISTS midi_files_au", "DROP TABLE midi_files_fts", nullptr,
    };
    if (! executeAll (drops))
        return false;
    // The drops leave the library without its search table. createSchema has to run next to make
    // the table and triggers again, and rebuildFtsWhenPending after that to fill it.
    ftsRebuildPending = true;
    return true;
}

bool QuilloDatabase::createSchema()
{
    if (db == nullptr)
        return false;
    // The chain stops at the first failure and keeps the order: the full-text table exists before
    // its triggers are checked, and the last group of statements runs only after both.
    return executeAll (LibrarySchema::createStatements)
           && execute (LibrarySchema::createFtsTable)
           && ensureFtsTriggers()
           && executeAll (LibrarySchema::createStatementsAfterFts);
}

// Compares the SQL text that SQLite stored for each trigger with createSql, character for
// character, so a trigger left with an older body is replaced even though its name exists.
// createSql must therefore be written exactly as sqlite_master keeps it, or the triggers would be
// recreated on each run.
bool QuilloDatabase::ensureFtsTriggers()
{
    const auto intact = [this]
    {
        for (const auto& trigger : LibrarySchema::ftsTriggers)
        {
            Statement query (db, "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?1");
            if (! query)
                return false;
            query.bind (1, juce::String (trigger.name));
            if (! query.stepRow() || query.columnText (0) != trigger.createSql)
                return false;
        }
        return true;
    };
    if (intact())
        return true;
    if (! joinSchemaUpgrade())
        return false;
    if (intact())
        return true;

    // One differing trigger causes the whole set to be replaced; IF EXISTS covers those that are
    // absent.
    for (const auto& trigger : LibrarySchema::ftsTriggers)
    {
        const auto drop = juce::String ("DROP TRIGGER IF EXISTS ") + trigger.name;
        if (! execute (drop.toRawUTF8()) || ! execute (trigger.createSql))
            return false;
    }
    return true;
}

bool QuilloDatabase::rebuildFtsWhenPending()
{
    // The 'rebuild' command makes the index again from the content table. A failure is only logged
    // and the method still returns true, so it does not stop the steps after it.
    if (ftsRebuildPending && ! execute ("INSERT INTO midi_files_fts(midi_files_fts) VALUES('rebuild')"))
        QuilloLog::write ("DB fts rebuild after shape migration failed (non-fatal) -- search may need a manual rescan");
    return true;
}

bool QuilloDatabase::ensureCollectionMembershipSchema()
{
    if (db == nullptr)
        return false;

    // Whether the table has its current shape; nothing when it cannot be asked.
    const auto currentShape = [this]() -> std::optional<bool>
    {
        Statement info (db, "PRAGMA table_info(collection_membership)");
        if (! info)
        {
            QuilloLog::write ("collection_membership schema check failed: " + lastError());
            return std::nullopt;
        }
        // A table that does not exist yields no rows here, so it is reported as not current and
        // gets created below, where the DROP then does nothing.
        while (info.stepRow())
            if (info.columnText (1) == "collection_ref")
                return true;
        return false;
    };
    auto current = currentShape();
    // An empty optional does not equal false, so a failed check skips the lock and leaves at the
    // has_value test. Only a definite "not current" is probed again under the lock.
    if (current == false)
    {
        if (! joinSchemaUpgrade())
            return false;
        current = currentShape();
    }
    if (! current.has_value())
        return false;
    if (*current)
        return true;

    // The older shape keyed memberships by text; its rows are a cache the build refills.
    if (! execute ("DROP TABLE IF EXISTS collection_membership")
        || ! execute (LibrarySchema::createCollectionMembership)
        || ! execute (LibrarySchema::createCollectionMembershipIndex))
        return false;

    QuilloLog::write ("collection_membership migrated to int-normalized shape");
    return true;
}

// Adds those columns of one step that the tables lack, then makes the indexes of that step. The
// columns come first because an index cannot be created on a column that is not there yet.
bool QuilloDatabase::ensureColumns (LibrarySchema::ColumnStep step)
{
    if (db == nullptr)
        return false;

    for (const auto& addition : LibrarySchema::columnAdditions)
    {
        if (addition.step != step || hasColumn (addition.column.table, addition.column.column))
            continue;
        // Probed again under the write lock: another connection opening a new library at
        // the same moment may have just added it.
        if (! joinSchemaUpgrade())
            return false;
        if (hasColumn (addition.column.table, addition.column.column))
            continue;
        if (! execute (addition.alterSql))
            return false;
        QuilloLog::write (addition.logLine);
    }
    // These run on each call, even when no column was added, so their SQL has to accept an index
    // that already exists.
    for (const auto& statement : LibrarySchema::columnStepIndexes)
        if (statement.step == step && ! execute (statement.sql))
            return false;
    return true;
}

bool QuilloDatabase::ensureGenreColumns()
{
    return ensureColumns (LibrarySchema::ColumnStep::genre);
}

bool QuilloDatabase::ensureKeySourceColumn()
{
    return ensureColumns (LibrarySchema::ColumnStep::keySource);
}

bool QuilloDatabase::ensureKeyUnsureColumn()
{
    return ensureColumns (LibrarySchema::ColumnStep::keyUnsure);
}

bool QuilloDatabase::ensureClassificationSourceColumn()
{
    return ensureColumns (LibrarySchema::ColumnStep::classificationSource);
}

bool QuilloDatabase::ensureTimeSignatureColumn()
{
    return ensureColumns (LibrarySchema::ColumnStep::timeSignature);
}

bool QuilloDatabase::ensureSemitoneOffsetColumn()
{
    return ensureColumns (LibrarySchema::ColumnStep::semitoneOffset);
}

bool QuilloDatabase::ensureMidiClassificationColumn()
{
    return ensureColumns (LibrarySchema::ColumnStep::midiClassification);
}

bool QuilloDatabase::ensureRhythmCodecColumn()
{
    return ensureColumns (LibrarySchema::ColumnStep::rhythmCodec);
}

bool QuilloDatabase::ensureNoteCountIndex()
{
    return execute ("CREATE INDEX IF NOT EXISTS idx_midi_files_note_count ON midi_files(note_count)");
}

bool QuilloDatabase::ensureCollectionBrowseIndexes()
{
    // Both indexes are partial: SQLite uses one only for a query whose WHERE clause implies its
    // condition, such as rating > 0, and the name order has to use NOCASE as well to be read from
    // it.
    return execute ("CREATE INDEX IF NOT EXISTS idx_midi_files_fav_name ON midi_files(file_name COLLATE NOCASE, id) WHERE rating > 0")
           && execute ("CREATE INDEX IF NOT EXISTS idx_midi_files_recent_name ON midi_files(file_name COLLATE NOCASE, id) WHERE last_played > 0");
}

// Adds the column and numbers the existing folders in the order of their names, as the default of
// 0 would leave them all tied. Folders named Bass, Drums and Keys get 0, 1 and 2.
bool QuilloDatabase::ensureWatchedFolderDisplayOrderColumn()
{
    if (db == nullptr)
        return false;
    if (hasColumn ("watched_folders", "display_order"))
        return true;

    // Probed again under the write lock, as for the other columns.
    if (! joinSchemaUpgrade())
        return false;
    if (hasColumn ("watched_folders", "display_order"))
        return true;
    if (! execute ("ALTER TABLE watched_folders ADD COLUMN display_order INTEGER DEFAULT 0"))
        return false;

    int position = 0;
    bool ok = true;
    {
        // The ids are collected first so that no row is updated while the SELECT is still walking
        // the same table. The scope also finalizes both statements before the method returns.
        std::vector<std::int64_t> ids;
        Statement select (db, "SELECT id FROM watched_folders ORDER BY display_name");
        ok = (bool) select;
        while (ok && select.stepRow())
            ids.push_back (select.columnInt64 (0));

        Statement update (db, "UPDATE watched_folders SET display_order = ? WHERE id = ?");
        ok = ok && (bool) update;
        for (size_t i = 0; ok && i < ids.size(); ++i, ++position)
        {
            update.bind (1, position);
            update.bind (2, ids[i]);
            ok = update.stepDone();
            // Without this reset, SQLite would refuse the bindings of the next folder.
            update.resetAndClear();
        }
    }
    // The added column and the numbers written so far are still inside the upgrade transaction, so
    // rolling it back removes them together.
    if (! ok)
        return false;

    QuilloLog::write ("DB added display_order column to watched_folders (backfilled " + juce::String (position) + " rows)");
    return true;
}

bool QuilloDatabase::ensureWatchedFolderIsDrumColumn()
{
    return ensureColumns (LibrarySchema::ColumnStep::watchedFolderIsDrum);
}

bool QuilloDatabase::ensureChordFingerprintColumns()
{
    return ensureColumns (LibrarySchema::ColumnStep::chordFingerprint);
}

bool QuilloDatabase::ensureEarthCoordsColumns()
{
    return ensureColumns (LibrarySchema::ColumnStep::earthCoords);
}

// Returns the first gap as text, looking at tables, then triggers, indexes and columns, and an
// empty string when nothing is missing.
juce::String QuilloDatabase::findMissingSchemaObject() const
{
    // Every new connection checks this before its first read: the schema's names are read
    // once, and each table's columns once, rather than one statement per object. A read
    // that fails finds nothing, so its objects are reported missing, as their own
    // statements would.
    const auto namesOf = [this] (const char* sql, const char* bound)
    {
        std::set<std::string> names;
        Statement query (db, sql);
        if (query && bound != nullptr)
            query.bind (1, quillo::text::decodeUtf8Replacing (bound));
        while (query && query.stepRow())
            if (const auto* text = sqlite3_column_text (query.get(), 0))
                names.emplace (reinterpret_cast<const char*> (text), (std::size_t) query.columnBytes (0));
        return names;
    };
    // Type and name are joined into one key, such as "table midi_files", so an index cannot pass
    // for a table of the same name.
    const auto objects = namesOf ("SELECT type || ' ' || name FROM sqlite_master", nullptr);
    const auto has = [&objects] (const char* type, const char* name)
    {
        return objects.count (std::string (type) + ' ' + name) > 0;
    };
    for (auto* table : LibrarySchema::requiredTables)
        if (! has ("table", table))
            return juce::String ("missing table ") + table;
    for (auto* trigger : LibrarySchema::requiredTriggers)
        if (! has ("trigger", trigger))
            return juce::String ("missing trigger ") + trigger;
    for (auto* index : LibrarySchema::requiredIndexes)
        if (! has ("index", index))
            return juce::String ("missing index ") + index;
    std::map<std::string, std::set<std::string>> columnsByTable;
    for (const auto& column : LibrarySchema::requiredColumns)
    {
        // The columns of a table are read when it first comes up and kept in the map: two required
        // columns of one table cost a single query.
        auto found = columnsByTable.find (column.table);
        if (found == columnsByTable.end())
            found = columnsByTable.emplace (column.table, namesOf ("SELECT name FROM pragma_table_info(?1)", column.table)).first;
        if (found->second.count (column.column) == 0)
            return juce::String ("missing column ") + column.table + "." + column.column;
    }
    return {};
}

bool QuilloDatabase::schemaSanityCheck() const
{
    if (db == nullptr)
        return false;

    const auto missing = findMissingSchemaObject();
    return missing.isEmpty() || failOpenStep (missing, "DB schema check failed: ");
}
