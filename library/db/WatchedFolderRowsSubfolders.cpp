/*
 * Keeps the drum and excluded subfolder lists of the watched folders, purges excluded files, and
 * answers folder questions from the stored file paths. Edits to the lists run through
 * runSubfolderStatement, whose result separates a failure from a statement that changed nothing.
 * Excluded paths are normalised before they are stored, deleted or purged; drum paths are stored
 * as given and normalised when getDrumFolderPaths gathers them. A purge works block by block, with
 * the caller holding the cursor between calls. The folder name and genre reads both take a file's
 * folder from parentFolderOf.
 */
#include "library/db/LibraryConnection.h"
#include "library/db/WatchedFolderRows.h"

#include "app/log/QuilloLog.h"
#include "app/paths/FolderPath.h"
#include "library/db/GenreListSql.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

// Used by this file only.
namespace WatchedFolderRows
{
// Runs a (folder id, subfolder path) statement: its changed rows, or -1.
int runSubfolderStatement (LibraryConnection& database, const char* sql, std::int64_t folderId, const juce::String& path);
} // namespace WatchedFolderRows

namespace
{
// Empty for a relative path, which names no folder of the library.
juce::String normalisedPath (const juce::String& path)
{
    return quillo::FolderPath::normalised (path);
}

// With a folderId of 0 nothing is bound. A statement without parameters then reads every row,
// while one with a parameter compares against NULL and finds none. A statement that fails to
// prepare also gives an empty list.
juce::StringArray readPaths (sqlite3* db, const char* sql, std::int64_t folderId)
{
    juce::StringArray paths;
    LibraryStatement query (db, sql);
    if (! query)
        return paths;
    if (folderId != 0)
        query.bind (1, folderId);
    while (query.stepRow())
        paths.add (query.columnText (0));
    return paths;
}

// juce::File expects an absolute path, so a relative one is cut as text: "Jazz/a.mid" gives
// "Jazz", and a name without any "/" comes back whole.
juce::String parentFolderOf (const juce::String& filePath)
{
    return juce::File::isAbsolutePath (filePath) ? juce::File (filePath).getParentDirectory().getFullPathName()
                                                 : filePath.upToLastOccurrenceOf ("/", false, false);
}
} // namespace

// A result of 0 means the statement ran but changed nothing: an insert skipped by OR IGNORE, or a
// delete that matched no row.
int WatchedFolderRows::runSubfolderStatement (LibraryConnection& database, const char* sql, std::int64_t folderId, const juce::String& path)
{
    LibraryStatement statement (database.connection(), sql);
    if (! statement)
        return -1;
    statement.bind (1, folderId);
    statement.bind (2, path);
    return statement.stepDone() ? sqlite3_changes (database.connection()) : -1;
}

bool WatchedFolderRows::addDrumSubfolderPath (LibraryConnection& database, std::int64_t folderId, const juce::String& path)
{
    if (folderId < 1 || path.isEmpty())
        return false;
    // An ignored insert changes 0 rows and still counts as success here.
    return runSubfolderStatement (database, "INSERT OR IGNORE INTO drum_subfolder_paths (watched_folder_id, subfolder_path) VALUES (?1, ?2)",
                                  folderId, path)
           >= 0;
}

// True only when a row was deleted. The path has to equal the stored text, as neither adding nor
// removing a drum subfolder normalises it.
bool WatchedFolderRows::removeDrumSubfolderPath (LibraryConnection& database, std::int64_t folderId, const juce::String& path)
{
    return runSubfolderStatement (database, "DELETE FROM drum_subfolder_paths WHERE watched_folder_id = ?1 AND subfolder_path = ?2",
                                  folderId, path)
           > 0;
}

juce::StringArray WatchedFolderRows::getDrumSubfolderPathsForFolder (const LibraryConnection& database, std::int64_t folderId)
{
    if (folderId < 1)
        return {};
    return readPaths (database.connection(), "SELECT subfolder_path FROM drum_subfolder_paths WHERE watched_folder_id = ?", folderId);
}

juce::StringArray WatchedFolderRows::getAllDrumSubfolderPaths (const LibraryConnection& database)
{
    return readPaths (database.connection(), "SELECT subfolder_path FROM drum_subfolder_paths", 0);
}

// Normalising both here and in removeExcludedSubfolder lets different spellings of one folder
// reach the same row.
bool WatchedFolderRows::addExcludedSubfolder (LibraryConnection& database, std::int64_t folderId, const juce::String& path)
{
    const auto normalised = normalisedPath (path);
    if (! database.areExcludedSubfoldersAvailable() || folderId < 1 || normalised.isEmpty())
        return false;
    return runSubfolderStatement (database, "INSERT OR IGNORE INTO excluded_subfolder_paths (watched_folder_id, subfolder_path) VALUES (?1, ?2)",
                                  folderId, normalised)
           >= 0;
}

bool WatchedFolderRows::removeExcludedSubfolder (LibraryConnection& database, std::int64_t folderId, const juce::String& path)
{
    const auto normalised = normalisedPath (path);
    if (! database.areExcludedSubfoldersAvailable() || folderId < 1 || normalised.isEmpty())
        return false;
    return runSubfolderStatement (database, "DELETE FROM excluded_subfolder_paths WHERE watched_folder_id = ?1 AND subfolder_path = ?2",
                                  folderId, normalised)
           > 0;
}

juce::StringArray WatchedFolderRows::getExcludedSubfoldersForFolder (const LibraryConnection& database, std::int64_t folderId)
{
    if (! database.areExcludedSubfoldersAvailable())
        return {};
    return readPaths (database.connection(), "SELECT subfolder_path FROM excluded_subfolder_paths WHERE watched_folder_id = ?1", folderId);
}

std::vector<std::pair<std::int64_t, juce::String>> WatchedFolderRows::getAllExcludedSubfolders (const LibraryConnection& database)
{
    std::vector<std::pair<std::int64_t, juce::String>> result;
    if (! database.areExcludedSubfoldersAvailable())
        return result;
    LibraryStatement query (database.connection(), "SELECT watched_folder_id, subfolder_path FROM excluded_subfolder_paths");
    if (! query)
        return result;
    while (query.stepRow())
        result.emplace_back (query.columnInt64 (0), query.columnText (1));
    return result;
}

// Start with an empty cursor and pass the same variable again for the next block; it is left at
// the last path read. The files chosen in one call are deleted in a single transaction, so a
// failed delete rolls back the whole block.
int WatchedFolderRows::purgeExcludedBlock (LibraryConnection& database, std::int64_t folderId, const juce::String& subfolder, juce::String& cursor)
{
    const auto normalised = normalisedPath (subfolder);
    if (folderId < 1 || database.connection() == nullptr || normalised.isEmpty())
        return -1;

    // Every path under the prefix sorts strictly between it and the bound ("/" + 1 = "0").
    const auto separator = juce::File::getSeparatorString();
    // A root folder already ends in the separator, and a second one would match no stored path.
    const auto prefix = normalised.endsWith (separator) ? normalised : normalised + separator;
    // For "/music/drums" the range runs from "/music/drums/" to "/music/drums0".
    // "/music/drums/kick.mid" lies inside it, while "/music/drums-old/a.mid" sorts before it and
    // "/music/drums2/a.mid" after it.
    const auto upperBound = prefix.dropLastCharacters (1) + juce::String::charToString (prefix.getLastCharacter() + 1);

    std::vector<std::int64_t> ids;
    {
        // The folder id is selected rather than filtered on, so the limit bounds the rows read,
        // not just the rows that match.
        LibraryStatement block (database.connection(), "SELECT id, file_path, watched_folder_id FROM midi_files"
                             " WHERE file_path > ?1 AND file_path < ?2 ORDER BY file_path LIMIT 2000");
        if (! block)
            return -1;
        // The comparison is strict, so a later block does not read the cursor's own path again.
        block.bind (1, cursor.isNotEmpty() ? cursor : prefix);
        block.bind (2, upperBound);

        int rc = SQLITE_OK;
        while ((rc = block.step()) == SQLITE_ROW)
        {
            // The cursor moves past other folders' files too; otherwise the next block would read
            // them again.
            cursor = block.columnText (1);
            // Files of another watched folder that share the path range stay.
            if (block.columnInt64 (2) == folderId)
                ids.push_back (block.columnInt64 (0));
        }
        // The loop also ends on an error, and ids from a broken read must not be deleted as if the
        // block were complete.
        if (rc != SQLITE_DONE)
            return -1;
    }
    if (ids.empty())
        return 0;

    // IMMEDIATE takes the write lock now, so a busy database is noticed before the first delete.
    if (! database.execute ("BEGIN IMMEDIATE TRANSACTION"))
        return -1;

    juce::StringArray placeholders;
    for (size_t i = 0; i < ids.size(); ++i)
        placeholders.add ("?");
    const auto list = placeholders.joinIntoString (",");
    // Rows that refer to a file go before the file's own row, so the order holds whether or not
    // foreign keys are enforced.
    static const char* const tables[][2] = {
        { "galaxy_layout", "file_id" }, { "galaxy_vectors", "file_id" },      { "midi_fingerprints", "file_id" },
        { "collection_membership", "file_id" }, { "midi_files", "id" },
    };
    for (const auto& table : tables)
    {
        const auto sql = juce::String ("DELETE FROM ") + table[0] + " WHERE " + table[1] + " IN (" + list + ")";
        LibraryStatement remove (database.connection(), sql.toRawUTF8());
        bool ok = (bool) remove;
        // SQLite numbers its parameters from 1, hence the i + 1.
        for (size_t i = 0; ok && i < ids.size(); ++i)
            remove.bind ((int) i + 1, ids[i]);
        if (! ok || ! remove.stepDone())
        {
            // The message is copied first because the rollback would replace it, and the statement
            // is reset so that it is no longer running when the rollback starts.
            const auto error = database.lastError();
            remove.reset();
            database.execute ("ROLLBACK");
            QuilloLog::write ("excluded folder purge failed: " + error);
            return -1;
        }
    }

    return database.commitOrRollback() ? (int) ids.size() : -1;
}

juce::StringArray WatchedFolderRows::getDrumFolderPaths (const LibraryConnection& database)
{
    juce::StringArray paths;
    auto append = [&paths] (const juce::String& path)
    {
        const auto normalised = normalisedPath (path);
        if (normalised.isNotEmpty())
            paths.add (normalised.trimCharactersAtEnd ("/"));
    };

    // Disabled folders are included as well. A folder that is listed both as a watched folder and
    // as a drum subfolder appears twice.
    for (const auto& folder : getWatchedFolders (database, false))
        if (folder.isDrum)
            append (folder.folderPath);
    for (const auto& path : getAllDrumSubfolderPaths (database))
        append (path);
    return paths;
}

// The callback runs once per file, so a folder's name repeats for each file in it, and it runs
// while the query is still being stepped.
void WatchedFolderRows::streamParentFolderNames (const LibraryConnection& database, const std::function<void (const juce::String&)>& callback)
{
    if (database.connection() == nullptr || ! callback)
        return;
    LibraryStatement query (database.connection(), "SELECT file_path FROM midi_files");
    if (! query)
        return;
    while (query.stepRow())
    {
        const auto path = query.columnText (0);
        if (path.isEmpty())
            continue;
        // "/music/Jazz/a.mid" gives "Jazz". A file directly in the root has the parent "/", which
        // leaves an empty name and is skipped.
        const auto name = parentFolderOf (path).fromLastOccurrenceOf ("/", false, false);
        if (name.isNotEmpty())
            callback (name);
    }
}

std::vector<std::pair<juce::String, int>> WatchedFolderRows::getGenreFolderBreakdown (const LibraryConnection& database, const juce::String& genre, int maxCount)
{
    std::vector<std::pair<juce::String, int>> result;
    if (database.connection() == nullptr || genre.isEmpty() || maxCount <= 0)
        return result;

    const auto sql = juce::String ("SELECT file_path FROM midi_files WHERE ") + GenreListSql::hasMember;
    LibraryStatement query (database.connection(), sql.toRawUTF8());
    if (! query)
        return result;
    query.bind (1, genre);

    // The rows are grouped by their raw text before the last "/" first (one path of
    // each group kept), so the folder rules run once per folder, not once per file.
    struct RawGroup
    {
        std::string samplePath;
        int files = 0;
    };
    std::unordered_map<std::string, RawGroup> rawGroups;
    while (query.stepRow())
    {
        // SQLite's text pointer lasts only until the next step, so whatever outlives this row is
        // copied into the key or samplePath.
        const auto* text = reinterpret_cast<const char*> (sqlite3_column_text (query.get(), 0));
        const std::string_view path (text != nullptr ? text : "");
        const auto slash = path.rfind ('/');
        // A path ending in "/" gets its own key: the folder rules treat it apart.
        std::string key (slash == std::string_view::npos ? std::string_view() : path.substr (0, slash));
        // The text was read up to its first NUL, so a key containing one cannot collide with a
        // plain folder key. It keeps "/music/Jazz/", whose parent is "/music", out of the group of
        // "/music/Jazz/a.mid".
        if (slash == std::string_view::npos || slash + 1 == path.size())
            key.append (1, '\0').append (path);
        auto& group = rawGroups[key];
        if (group.files++ == 0)
            group.samplePath.assign (path);
    }
    std::map<juce::String, int> perFolder;
    // Several raw groups can resolve to the same folder, so their counts are added rather than
    // assigned.
    for (const auto& [key, group] : rawGroups)
        perFolder[parentFolderOf (juce::String::fromUTF8 (group.samplePath.data(), (int) group.samplePath.size()))] += group.files;

    result.assign (perFolder.begin(), perFolder.end());
    // The map delivers folders in path order and the stable sort keeps that order among equal
    // counts: A 3, B 5, C 3 with a maxCount of 2 gives B 5, A 3.
    std::stable_sort (result.begin(), result.end(), [] (const auto& a, const auto& b) { return a.second > b.second; });
    if ((int) result.size() > maxCount)
        result.resize ((size_t) maxCount);
    return result;
}
