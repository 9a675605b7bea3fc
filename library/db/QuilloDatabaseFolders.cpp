/*
 * Lists, adds, removes, reorders and updates the watched folders of the library. Removing and
 * reordering touch several rows, so each runs in one write transaction, and a failure inside it
 * goes through failFolderTransaction(), which rolls back and logs. The other writes are single
 * statements that stand on their own.
 */
#include "library/db/QuilloDatabase.h"

#include "app/log/QuilloLog.h"

#include <sqlite3.h>

#include <iterator>

// An empty list can mean no matching folders or a query that did not prepare; the two are not told
// apart.
std::vector<QuilloDatabase::WatchedFolder> QuilloDatabase::getWatchedFolders (bool enabledOnly) const
{
    std::vector<WatchedFolder> folders;
    // The file count is taken live from midi_files, not from the stored file_count column, so it
    // holds even when no scan has refreshed that column.
    Statement query (db, "SELECT wf.id, wf.folder_path, wf.display_name, COALESCE(wf.enabled, 1), COALESCE(wf.is_drum, 0),"
                         " COALESCE(wf.is_online, 1),"
                         " (SELECT COUNT(*) FROM midi_files mf WHERE mf.watched_folder_id = wf.id)"
                         " FROM watched_folders wf WHERE (?1 = 0 OR wf.enabled = 1)"
                         " ORDER BY wf.display_order, wf.display_name, wf.folder_path");
    if (! query)
        return folders;

    // With 0 the first half of the WHERE is true for each row, which switches the enabled filter
    // off.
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

// Returns the folder's id, or 0 on failure. A path already present gives its existing id, and its
// display name and drum flag stay as they were.
std::int64_t QuilloDatabase::upsertWatchedFolder (const juce::String& path, const juce::String& displayName, bool isDrum)
{
    if (db == nullptr || path.isEmpty())
        return 0;

    {
        Statement existing (db, "SELECT id FROM watched_folders WHERE folder_path = ?1 LIMIT 1");
        if (existing)
        {
            existing.bind (1, path);
            if (existing.stepRow())
                return existing.columnInt64 (0);
        }
    }

    // A new folder goes to the end of the list: with a highest display_order of 4 it gets 5, and
    // in an empty table 0.
    Statement insert (db, "INSERT INTO watched_folders (folder_path, display_name, enabled, date_added, is_drum, display_order)"
                          " VALUES (?1, ?2, 1, ?3, ?4, (SELECT COALESCE(MAX(display_order)+1, 0) FROM watched_folders))");
    if (! insert)
        return 0;

    insert.bind (1, path);
    insert.bind (2, displayName);
    insert.bind (3, (std::int64_t) juce::Time::currentTimeMillis());
    insert.bind (4, isDrum ? 1 : 0);
    if (! stepDoneOrLog (insert, "DB watched folder insert failed: "))
        return 0;
    // Read straight after the insert, since a later insert on this connection would replace it.
    return (std::int64_t) sqlite3_last_insert_rowid (db);
}

// Expects an open transaction. It returns false in every case, so callers can return its result
// directly.
bool QuilloDatabase::failFolderTransaction (const char* operation, const juce::String& label)
{
    // The error is read before the rollback, which would replace it.
    const auto error = lastError();
    execute ("ROLLBACK");
    QuilloLog::write ("DB watched folder " + juce::String (operation) + " failed at " + label + ": " + error);
    return false;
}

bool QuilloDatabase::removeWatchedFolder (std::int64_t folderId)
{
    if (db == nullptr || folderId < 1)
        return false;
    // IMMEDIATE takes the write lock up front, so waiting for another writer happens here and not
    // halfway through the deletes.
    if (! execute ("BEGIN IMMEDIATE"))
    {
        QuilloLog::write ("DB watched folder remove begin failed: " + lastError());
        return false;
    }

    // Child tables first, so the removal does not depend on foreign-key cascades.
    static const char* const statements[] = {
        "DELETE FROM galaxy_layout WHERE file_id IN (SELECT id FROM midi_files WHERE watched_folder_id = ?1)",
        "DELETE FROM galaxy_vectors WHERE file_id IN (SELECT id FROM midi_files WHERE watched_folder_id = ?1)",
        "DELETE FROM midi_fingerprints WHERE file_id IN (SELECT id FROM midi_files WHERE watched_folder_id = ?1)",
        "DELETE FROM collection_membership WHERE file_id IN (SELECT id FROM midi_files WHERE watched_folder_id = ?1)",
        "DELETE FROM midi_files WHERE watched_folder_id = ?1",
        "DELETE FROM drum_subfolder_paths WHERE watched_folder_id = ?1",
        "DELETE FROM excluded_subfolder_paths WHERE watched_folder_id = ?1",
        "DELETE FROM watched_folders WHERE id = ?1",
    };

    int folderRows = 0;
    // Order matters: the first four statements find their files through midi_files, so its rows
    // must go after them, and the folder's own row goes last.
    for (int k = 0; k < (int) std::size (statements); ++k)
    {
        Statement remove (db, statements[k]);
        if (! remove)
            return failFolderTransaction ("remove", "prepare " + juce::String (k));
        remove.bind (1, folderId);
        if (! remove.stepDone())
            return failFolderTransaction ("remove", "step " + juce::String (k));
        // Overwritten on each pass, so after the loop it holds the count of the last statement,
        // the delete from watched_folders.
        folderRows = sqlite3_changes (db);
    }

    if (! execute ("COMMIT"))
        return failFolderTransaction ("remove", "commit");
    // An id with no folder row still commits but returns false.
    return folderRows > 0;
}

// Each folder's position in the list becomes its display_order: 7, 3, 9 get 0, 1, 2. Folders left
// out keep their old number, an id listed twice ends with its later position, and an unknown id
// changes no row without failing the call.
bool QuilloDatabase::reorderWatchedFolders (const std::vector<std::int64_t>& folderIds)
{
    if (db == nullptr || folderIds.empty())
        return false;
    if (! execute ("BEGIN IMMEDIATE"))
    {
        QuilloLog::write ("DB watched folder reorder begin failed: " + lastError());
        return false;
    }

    {
        Statement update (db, "UPDATE watched_folders SET display_order = ?1 WHERE id = ?2");
        if (! update)
            return failFolderTransaction ("reorder", "prepare");
        for (size_t i = 0; i < folderIds.size(); ++i)
        {
            update.bind (1, (int) i);
            update.bind (2, folderIds[i]);
            if (! update.stepDone())
            {
                // The statement is still in scope here, so it is reset to end its run before the
                // rollback.
                update.reset();
                return failFolderTransaction ("reorder", "step " + juce::String ((int) i));
            }
            // Makes the one prepared statement ready for the next pair of values.
            update.resetAndClear();
        }
    }

    if (! execute ("COMMIT"))
        return failFolderTransaction ("reorder", "commit");
    return true;
}

// The number of changed rows is not checked, so an id without a folder is not reported as a
// failure.
bool QuilloDatabase::setWatchedFolderOnline (std::int64_t folderId, bool online)
{
    Statement update (db, "UPDATE watched_folders SET is_online = ?1 WHERE id = ?2");
    if (! update)
        return false;
    update.bind (1, online ? 1 : 0);
    update.bind (2, folderId);
    return stepDoneOrLog (update, "DB watched folder online update failed: ");
}

// Stores the count the caller passes without recounting, and marks the folder online again along
// with the scan time.
bool QuilloDatabase::updateWatchedFolderAfterScan (std::int64_t folderId, int fileCount)
{
    Statement update (db, "UPDATE watched_folders SET last_scan = ?1, file_count = ?2, is_online = 1 WHERE id = ?3");
    if (! update)
        return false;
    update.bind (1, (std::int64_t) juce::Time::currentTimeMillis());
    update.bind (2, fileCount);
    update.bind (3, folderId);
    return stepDoneOrLog (update, "DB watched folder update failed: ");
}

// Recounts from midi_files inside the update itself, so count and store are one atomic statement;
// ?1 serves both as the files' folder and as the row to update.
bool QuilloDatabase::refreshWatchedFolderFileCount (std::int64_t folderId)
{
    if (folderId < 1)
        return false;
    Statement update (db, "UPDATE watched_folders SET file_count = (SELECT COUNT(*) FROM midi_files WHERE watched_folder_id = ?1)"
                          " WHERE id = ?1");
    if (! update)
        return false;
    update.bind (1, folderId);
    return update.stepDone();
}

bool QuilloDatabase::setWatchedFolderIsDrum (std::int64_t folderId, bool isDrum)
{
    if (folderId < 1)
        return false;
    Statement update (db, "UPDATE watched_folders SET is_drum = ?1 WHERE id = ?2");
    if (! update)
        return false;
    update.bind (1, isDrum ? 1 : 0);
    update.bind (2, folderId);
    // SQLite counts a matched row even when the value stays the same, so setting the flag a folder
    // already has returns true, and an unknown id returns false.
    return update.stepDone() && sqlite3_changes (db) > 0;
}
