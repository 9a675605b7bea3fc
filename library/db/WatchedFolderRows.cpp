#include "library/db/LibraryConnection.h"
#include "library/db/WatchedFolderRows.h"

#include "app/log/QuilloLog.h"
#include "app/paths/FolderPath.h"
#include "library/db/SchemaSetAside.h"

#include <sqlite3.h>

#include <iterator>
#include <string>

// Used by this file only.
namespace WatchedFolderRows
{
bool failFolderTransaction (LibraryConnection& database, const char* operation, const juce::String& label);
} // namespace WatchedFolderRows

namespace
{
// The tables whose rows belong to a library file and those whose rows belong to a folder
// (its files first), all cleared by a folder's removal itself.
const char* const fileChildTables[] = { "galaxy_layout", "galaxy_vectors", "midi_fingerprints", "collection_membership" };
const char* const folderChildTables[] = { "midi_files", "drum_subfolder_paths", "excluded_subfolder_paths" };

// The folder's files and the library's; -1 when unread.
std::pair<std::int64_t, std::int64_t> folderAndLibrarySize (sqlite3* db, std::int64_t folderId)
{
    LibraryStatement counts (db, "SELECT (SELECT COUNT(*) FROM midi_files WHERE watched_folder_id = ?1), (SELECT COUNT(*) FROM midi_files)");
    if (! counts)
        return { -1, -1 };
    counts.bind (1, folderId);
    if (! counts.stepRow())
        return { -1, -1 };
    return { counts.columnInt64 (0), counts.columnInt64 (1) };
}

// Whether every foreign key reaching a file or a folder is one the removal clears itself,
// so switching the cascades off leaves no orphan behind.
bool removalClearsEveryCascade (sqlite3* db)
{
    juce::StringArray cleared;
    for (const auto* table : fileChildTables)
        cleared.add (juce::String ("'") + table + "'");
    for (const auto* table : folderChildTables)
        cleared.add (juce::String ("'") + table + "'");
    LibraryStatement others (db, ("SELECT COUNT(*) FROM sqlite_master m, pragma_foreign_key_list(m.name) f"
                                           " WHERE m.type = 'table' AND f.\"table\" IN ('midi_files', 'watched_folders')"
                                           " AND m.name NOT IN (" + cleared.joinIntoString (", ") + ")").toRawUTF8());
    return others && others.stepRow() && others.columnInt64 (0) == 0;
}

// A connection setting switched from one value to another until the scope ends, then
// back; left alone when it holds another value or is not wanted.
class ScopedSetting
{
public:
    ScopedSetting (sqlite3* connection, const char* name, int from, const char* to, bool wanted = true)
        : db (connection), pragma ("PRAGMA " + std::string (name)), back (std::to_string (from))
    {
        if (! wanted)
            return;
        LibraryStatement state (db, pragma.c_str());
        if (state && state.stepRow() && state.columnInt (0) == from)
            switched = sqlite3_exec (db, (pragma + "=" + to).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ScopedSetting()
    {
        if (switched)
            sqlite3_exec (db, (pragma + "=" + back).c_str(), nullptr, nullptr, nullptr);
    }
    ScopedSetting (const ScopedSetting&) = delete;
    ScopedSetting& operator= (const ScopedSetting&) = delete;

private:
    sqlite3* db;
    const std::string pragma, back;
    bool switched = false;
};
} // namespace

std::vector<LibraryBrowse::WatchedFolder> WatchedFolderRows::getWatchedFolders (const LibraryConnection& database, bool enabledOnly)
{
    std::vector<WatchedFolder> folders;
    LibraryStatement query (database.connection(), "SELECT wf.id, wf.folder_path, wf.display_name, COALESCE(wf.enabled, 1), COALESCE(wf.is_drum, 0),"
                         " COALESCE(wf.is_online, 1),"
                         " (SELECT COUNT(*) FROM midi_files mf WHERE mf.watched_folder_id = wf.id)"
                         " FROM watched_folders wf WHERE (?1 = 0 OR wf.enabled = 1)"
                         " ORDER BY wf.display_order, wf.display_name, wf.folder_path");
    if (! query)
        return folders;

    query.bind (1, enabledOnly ? 1 : 0);
    while (query.stepRow())
    {
        WatchedFolder folder;
        folder.id = query.columnInt64 (0);
        folder.folderPath = query.columnText (1);
        folder.displayName = query.columnText (2);
        folder.enabled = query.columnInt (3) != 0;
        folder.isDrum = query.columnInt (4) != 0;
        folder.isOnline = query.columnInt (5) != 0;
        folder.fileCount = query.columnInt (6);
        folders.push_back (std::move (folder));
    }
    return folders;
}

std::int64_t WatchedFolderRows::findWatchedFolder (const LibraryConnection& database, const juce::String& path)
{
    const auto wanted = quillo::FolderPath::normalised (path);
    if (database.connection() == nullptr || wanted.isEmpty())
        return 0;
    {
        LibraryStatement exact (database.connection(), "SELECT id FROM watched_folders WHERE folder_path = ?1 LIMIT 1");
        if (! exact)
            return -1;
        exact.bind (1, wanted);
        if (exact.stepRow())
            return exact.columnInt64 (0);
    }
    // Only a handful of folders: the rest are compared in their normalised form.
    LibraryStatement all (database.connection(), "SELECT id, folder_path FROM watched_folders ORDER BY id");
    while (all && all.stepRow())
        if (quillo::FolderPath::normalised (all.columnText (1)) == wanted)
            return all.columnInt64 (0);
    return 0;
}

std::int64_t WatchedFolderRows::upsertWatchedFolder (LibraryConnection& database, const juce::String& givenPath, const juce::String& displayName, bool isDrum)
{
    const auto path = quillo::FolderPath::normalised (givenPath);
    if (database.connection() == nullptr || path.isEmpty())
        return 0;
    if (const auto existing = findWatchedFolder (database, path); existing > 0)
        return existing;

    LibraryStatement insert (database.connection(), "INSERT INTO watched_folders (folder_path, display_name, enabled, date_added, is_drum, display_order)"
                          " VALUES (?1, ?2, 1, ?3, ?4, (SELECT COALESCE(MAX(display_order)+1, 0) FROM watched_folders))");
    if (! insert)
        return 0;

    insert.bind (1, path);
    insert.bind (2, displayName);
    insert.bind (3, (std::int64_t) juce::Time::currentTimeMillis());
    insert.bind (4, isDrum ? 1 : 0);
    if (! database.stepDoneOrLog (insert, "DB watched folder insert failed: "))
        return 0;
    return (std::int64_t) sqlite3_last_insert_rowid (database.connection());
}

bool WatchedFolderRows::failFolderTransaction (LibraryConnection& database, const char* operation, const juce::String& label)
{
    // The error is read before the rollback, which would replace it.
    const auto error = database.lastError();
    database.execute ("ROLLBACK");
    QuilloLog::write ("DB watched folder " + juce::String (operation) + " failed at " + label + ": " + error);
    return false;
}

bool WatchedFolderRows::removeWatchedFolder (LibraryConnection& database, std::int64_t folderId)
{
    if (database.connection() == nullptr || folderId < 1)
        return false;

    // A folder holding most of the library is removed without keeping midi_files'
    // indexes, full text and cascades current row by row. This count only picks the way
    // (cascades can be switched only outside a transaction); the transaction counts again.
    const auto before = folderAndLibrarySize (database.connection(), folderId);
    // Foreign-key actions off: a cascade runs a lookup per child table for every deleted row.
    const ScopedSetting cascadesOff (database.connection(), "foreign_keys", 1, "OFF",
                                     SchemaSetAside::worthSettingIndexesAside (before.first, before.second - before.first)
                                         && removalClearsEveryCascade (database.connection()) && sqlite3_get_autocommit (database.connection()) != 0);
    // Freed pages go to the free list without being overwritten first: SQLite here is built
    // to zero every freed page, which for a folder of most of the library is most of the
    // removal's writes. Deleted content is still cleared from the pages that stay in use.
    const ScopedSetting freedPagesUnwritten (database.connection(), "secure_delete", 1, "FAST");
    if (! database.execute ("BEGIN IMMEDIATE"))
    {
        QuilloLog::write ("DB watched folder remove begin failed: " + database.lastError());
        return false;
    }
    const auto [removed, total] = folderAndLibrarySize (database.connection(), folderId);
    if (removed < 0)
        return failFolderTransaction (database, "remove", "count");
    const bool wholeLibrary = removed > 0 && removed == total;

    // Child tables first, so the removal does not depend on foreign-key cascades.
    juce::StringArray statements;
    for (const auto* table : fileChildTables)
        statements.add ("DELETE FROM " + juce::String (table)
                        + (wholeLibrary ? "" : " WHERE file_id IN (SELECT id FROM midi_files WHERE watched_folder_id = ?1)"));
    const int filesStep = statements.size();
    // Every file of the library: without a WHERE (and with no delete trigger or cascade
    // left to run) SQLite clears the table and its indexes whole instead of row by row.
    for (const auto* table : folderChildTables)
        statements.add ("DELETE FROM " + juce::String (table)
                        + (wholeLibrary && table == folderChildTables[0] ? "" : " WHERE watched_folder_id = ?1"));
    statements.add ("DELETE FROM watched_folders WHERE id = ?1");

    SchemaSetAside setAside;
    bool setAsideActive = false;
    int folderRows = 0;
    for (int k = 0; k < statements.size(); ++k)
    {
        if (k == filesStep && SchemaSetAside::worthSettingIndexesAside (removed, total - removed))
            setAsideActive = setAside.setAside (database, true, LibrarySchema::ftsTriggers[1]);
        LibraryStatement remove (database.connection(), statements[k].toRawUTF8());
        if (! remove)
            return failFolderTransaction (database, "remove", "prepare " + juce::String (k));
        if (sqlite3_bind_parameter_count (remove.get()) > 0)
            remove.bind (1, folderId);
        if (! remove.stepDone())
            return failFolderTransaction (database, "remove", "step " + juce::String (k));
        folderRows = sqlite3_changes (database.connection());
        if (k == filesStep && setAsideActive)
        {
            // What remains is at most as large as what went.
            if (setAside.triggerIsSetAside() && ! database.execute ("INSERT INTO midi_files_fts(midi_files_fts) VALUES('rebuild')"))
                return failFolderTransaction (database, "remove", "full text");
            if (! setAside.restore (database))
                return failFolderTransaction (database, "remove", "indexes");
        }
    }

    if (! database.execute ("COMMIT"))
        return failFolderTransaction (database, "remove", "commit");
    return folderRows > 0;
}

bool WatchedFolderRows::reorderWatchedFolders (LibraryConnection& database, const std::vector<std::int64_t>& folderIds)
{
    if (database.connection() == nullptr || folderIds.empty())
        return false;
    if (! database.execute ("BEGIN IMMEDIATE"))
    {
        QuilloLog::write ("DB watched folder reorder begin failed: " + database.lastError());
        return false;
    }

    {
        LibraryStatement update (database.connection(), "UPDATE watched_folders SET display_order = ?1 WHERE id = ?2");
        if (! update)
            return failFolderTransaction (database, "reorder", "prepare");
        for (size_t i = 0; i < folderIds.size(); ++i)
        {
            update.bind (1, (int) i);
            update.bind (2, folderIds[i]);
            if (! update.stepDone())
            {
                update.reset();
                return failFolderTransaction (database, "reorder", "step " + juce::String ((int) i));
            }
            update.resetAndClear();
        }
    }

    if (! database.execute ("COMMIT"))
        return failFolderTransaction (database, "reorder", "commit");
    return true;
}

bool WatchedFolderRows::setWatchedFolderOnline (LibraryConnection& database, std::int64_t folderId, bool online)
{
    LibraryStatement update (database.connection(), "UPDATE watched_folders SET is_online = ?1 WHERE id = ?2");
    if (! update)
        return false;
    update.bind (1, online ? 1 : 0);
    update.bind (2, folderId);
    return database.stepDoneOrLog (update, "DB watched folder online update failed: ");
}

bool WatchedFolderRows::updateWatchedFolderAfterScan (LibraryConnection& database, std::int64_t folderId, int fileCount)
{
    LibraryStatement update (database.connection(), "UPDATE watched_folders SET last_scan = ?1, file_count = ?2, is_online = 1 WHERE id = ?3");
    if (! update)
        return false;
    update.bind (1, (std::int64_t) juce::Time::currentTimeMillis());
    update.bind (2, fileCount);
    update.bind (3, folderId);
    return database.stepDoneOrLog (update, "DB watched folder update failed: ");
}

bool WatchedFolderRows::refreshWatchedFolderFileCount (LibraryConnection& database, std::int64_t folderId)
{
    if (folderId < 1)
        return false;
    LibraryStatement update (database.connection(), "UPDATE watched_folders SET file_count = (SELECT COUNT(*) FROM midi_files WHERE watched_folder_id = ?1)"
                          " WHERE id = ?1");
    if (! update)
        return false;
    update.bind (1, folderId);
    return update.stepDone();
}

bool WatchedFolderRows::setWatchedFolderIsDrum (LibraryConnection& database, std::int64_t folderId, bool isDrum)
{
    if (folderId < 1)
        return false;
    LibraryStatement update (database.connection(), "UPDATE watched_folders SET is_drum = ?1 WHERE id = ?2");
    if (! update)
        return false;
    update.bind (1, isDrum ? 1 : 0);
    update.bind (2, folderId);
    return update.stepDone() && sqlite3_changes (database.connection()) > 0;
}
