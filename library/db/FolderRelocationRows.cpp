/*
 * Probes, checks and carries out the move of watched folders to new roots. probeRelocate looks on
 * disk for an evenly spread sample of rebuilt paths, while checkRelocate and relocateFolders share
 * RelocatePlan::check, which also fills the list of file rewrites for the latter. relocateFolders
 * gathers the file and subfolder rewrites before it opens its transaction, drops two triggers,
 * rewrites the rows and creates the triggers again before COMMIT. A failure after BEGIN goes
 * through one lambda that logs it and rolls back.
 */
#include "library/db/FolderRelocationRows.h"
#include "library/db/LibraryConnection.h"

#include "app/log/QuilloLog.h"
#include "app/paths/FolderPath.h"
#include "library/db/LibrarySchema.h"
#include "library/db/RelocatePlan.h"
#include "library/records/PathPrefixRelocator.h"

#include <sqlite3.h>

#include <cstring>
#include <optional>
#include <set>

namespace
{
const char* const drumRowsSql = "SELECT id, subfolder_path FROM drum_subfolder_paths WHERE watched_folder_id = ?1 ORDER BY id";
const char* const excludedRowsSql = "SELECT id, subfolder_path FROM excluded_subfolder_paths WHERE watched_folder_id = ?1 ORDER BY id";

// The schema's own text of a trigger, so the relocation puts back exactly what it dropped.
const char* timestampTriggerSql()
{
    // The trailing space in the searched text keeps a trigger whose name merely starts the same
    // from matching.
    for (auto* const* sql = LibrarySchema::createStatements; *sql != nullptr; ++sql)
        if (std::strstr (*sql, "TRIGGER IF NOT EXISTS update_midi_files_timestamp ") != nullptr)
            return *sql;
    return nullptr;
}

// Null when the schema lists no trigger of this name; relocateFolders then rolls back instead of
// committing without it.
const char* ftsUpdateTriggerSql()
{
    for (const auto& trigger : LibrarySchema::ftsTriggers)
        if (std::strcmp (trigger.name, "midi_files_au") == 0)
            return trigger.createSql;
    return nullptr;
}

// A path no real file has, unique per row, for moving rows whose current path is another
// row's new path: the UNIQUE file_path would otherwise refuse the rewrite half way.
juce::String parkingPathFor (std::int64_t fileId)
{
    // File 42 gets the byte 1 followed by "relocating:42". The escape ends after 01 because r is
    // no hex digit; a word starting with a to f would be swallowed by it.
    return "\x01relocating:" + juce::String (fileId);
}
} // namespace

LibraryBrowse::RelocateProbeResult FolderRelocationRows::probeRelocate (const LibraryConnection& database, std::int64_t folderId, const juce::String& newRoot, int sampleCount)
{
    RelocateProbeResult result;
    if (folderId < 1 || database.connection() == nullptr || sampleCount < 1 || newRoot.isEmpty())
        return result;

    juce::String oldRoot;
    {
        LibraryStatement query (database.connection(), "SELECT folder_path FROM watched_folders WHERE id = ?1 LIMIT 1");
        if (! query)
            return result;
        query.bind (1, folderId);
        if (! query.stepRow())
            return result;
        oldRoot = query.columnText (0);
    }
    {
        LibraryStatement query (database.connection(), "SELECT COUNT(*) FROM midi_files WHERE watched_folder_id = ?1");
        if (! query)
            return result;
        query.bind (1, folderId);
        if (! query.stepRow())
            return result;
        result.total = query.columnInt (0);
    }

    result.sampled = std::min (result.total, sampleCount);
    if (result.sampled < 1)
        return result;

    LibraryStatement row (database.connection(), "SELECT file_path, COALESCE(relative_path, '') FROM midi_files WHERE watched_folder_id = ?1"
                       " ORDER BY id LIMIT 1 OFFSET ?2");
    // Rows that cannot be sampled count nothing, not as samples that were never looked at.
    if (! row)
        return {};
    for (int k = 0; k < result.sampled; ++k)
    {
        row.resetAndClear();
        row.bind (1, folderId);
        // Spreads the offsets evenly: 10 rows and 4 samples give offsets 0, 2, 5 and 7. The
        // product is taken in 64 bits so it cannot overflow an int, and sampled is at least 1
        // here.
        row.bind (2, (std::int64_t) k * result.total / result.sampled);
        if (! row.stepRow())
            continue;
        bool fallback = false;
        const auto newPath = PathPrefixRelocator::buildRelocatedFilePath (oldRoot, newRoot, row.columnText (0), row.columnText (1), &fallback);
        if (fallback)
            QuilloLog::write ("Relocate probe: empty relative_path fallback for folder " + juce::String (folderId) + " -> " + newPath);
        // juce::File expects an absolute path and asserts in debug builds otherwise, so the text
        // is tested first.
        if (juce::File::isAbsolutePath (newPath) && juce::File (newPath).existsAsFile())
            ++result.found;
    }
    return result;
}

LibraryBrowse::RelocateCheckResult FolderRelocationRows::checkRelocate (const LibraryConnection& database, const std::vector<RelocateItem>& items)
{
    // Null asks for the verdict alone, without the list of file rewrites.
    return RelocatePlan::check (database, items, nullptr);
}

bool FolderRelocationRows::relocateFolders (LibraryConnection& database, const std::vector<RelocateItem>& items, int* movedFiles)
{
    if (movedFiles != nullptr)
        *movedFiles = 0;
    if (database.connection() == nullptr || items.empty())
        return false;

    std::vector<RelocateRowUpdate> files;
    const auto check = RelocatePlan::check (database, items, &files);
    if (! check.ok)
    {
        QuilloLog::write ("Relocate skipped: " + check.reason + " " + check.detail);
        return false;
    }

    std::vector<RelocateDrumPathUpdate> drumRows, excludedRows;
    drumRows.reserve (64);
    excludedRows.reserve (64);
    for (const auto& item : items)
    {
        RelocatePlan::subfolderRows (database, drumRowsSql, item, drumRows);
        if (database.areExcludedSubfoldersAvailable())
            RelocatePlan::subfolderRows (database, excludedRowsSql, item, excludedRows);
    }

    std::set<juce::String> newPaths;
    for (const auto& row : files)
        newPaths.insert (row.newFilePath);

    // Each step logs once, through the failure step below.
    const auto runSql = [&database] (const char* sql) { return sqlite3_exec (database.connection(), sql, nullptr, nullptr, nullptr) == SQLITE_OK; };

    // A failed BEGIN returns directly, since there is no transaction for the fail lambda to roll
    // back.
    if (! runSql ("BEGIN IMMEDIATE TRANSACTION"))
    {
        QuilloLog::write ("Relocate begin failed: " + database.lastError());
        return false;
    }

    const auto fail = [&database, &runSql] (const char* label)
    {
        // The error text is read before ROLLBACK replaces it.
        const auto error = database.lastError();
        runSql ("ROLLBACK");
        QuilloLog::write ("Relocate failed at " + juce::String (label) + ": " + error);
        return false;
    };

    // The triggers are gone while the paths change, so these updates do not fire them. SQLite's
    // schema changes belong to the transaction, so ROLLBACK brings both back. Without IF EXISTS, a
    // trigger that is already missing ends the relocation.
    if (! runSql ("DROP TRIGGER update_midi_files_timestamp"))
        return fail ("drop update_midi_files_timestamp");
    if (! runSql ("DROP TRIGGER midi_files_au"))
        return fail ("drop midi_files_au");

    // SQLite compiles triggers into the statements that fire them, so these are prepared once the
    // two are dropped.
    LibraryStatement folderUpdate (database.connection(), "UPDATE watched_folders SET folder_path = ?1, is_online = 1 WHERE id = ?2");
    LibraryStatement fileUpdate (database.connection(), "UPDATE midi_files SET file_path = ?1 WHERE id = ?2");
    LibraryStatement drumUpdate (database.connection(), "UPDATE drum_subfolder_paths SET subfolder_path = ?1 WHERE id = ?2");
    // A library without the excluded-subfolder table has no such rows to move.
    std::optional<LibraryStatement> excludedUpdate;
    if (! excludedRows.empty())
        excludedUpdate.emplace (database.connection(), "UPDATE excluded_subfolder_paths SET subfolder_path = ?1 WHERE id = ?2");
    if (! folderUpdate || ! fileUpdate || ! drumUpdate || (excludedUpdate && ! *excludedUpdate))
        return fail ("prepare updates");

    const auto run = [] (LibraryStatement& statement, const juce::String& text, std::int64_t id)
    {
        statement.resetAndClear();
        statement.bind (1, text);
        statement.bind (2, id);
        return statement.stepDone();
    };

    for (const auto& item : items)
        // Stored as every watched folder is, so a later add of the same folder finds it.
        if (! run (folderUpdate, quillo::FolderPath::normalised (item.newPath), item.folderId))
            return fail ("update watched_folders");

    // If file 1 goes from /a/x to /b/x and file 2 from /b/x to /c/x, file 2's old path is a
    // target, so it is parked and file 1 can take /b/x in the next loop. A row that keeps its path
    // finds itself in the set, which the first test rules out.
    for (const auto& row : files)
        if (row.newFilePath != row.oldFilePath && newPaths.count (row.oldFilePath) > 0)
            if (! run (fileUpdate, parkingPathFor (row.fileId), row.fileId))
                return fail ("update midi_files");
    int moved = 0;
    for (const auto& row : files)
    {
        if (! run (fileUpdate, row.newFilePath, row.fileId))
            return fail ("update midi_files");
        // Only this pass is counted, so a parked row adds one, not two.
        moved += sqlite3_changes (database.connection());
    }

    for (const auto& row : drumRows)
        if (! run (drumUpdate, row.newPath, row.rowId))
            return fail ("update drum_subfolder_paths");
    // A non-empty list is what filled excludedUpdate above, so the optional holds a statement
    // whenever this loop runs.
    for (const auto& row : excludedRows)
        if (! run (*excludedUpdate, row.newPath, row.rowId))
            return fail ("update excluded_subfolder_paths");

    // The triggers return after the last path update, so they do not fire for it, and before
    // COMMIT, so no other connection sees the library without them.
    const auto* timestampTrigger = timestampTriggerSql();
    if (timestampTrigger == nullptr || ! runSql (timestampTrigger))
        return fail ("recreate update_midi_files_timestamp");
    const auto* ftsTrigger = ftsUpdateTriggerSql();
    if (ftsTrigger == nullptr || ! runSql (ftsTrigger))
        return fail ("recreate midi_files_au");
    if (! runSql ("COMMIT"))
        return fail ("commit");

    // Set only past COMMIT, so a failed relocation leaves the caller the 0 written at the top.
    if (movedFiles != nullptr)
        *movedFiles = moved;
    QuilloLog::write ("Relocate committed: folders=" + juce::String ((int) items.size()) + " files=" + juce::String (moved));
    return true;
}
