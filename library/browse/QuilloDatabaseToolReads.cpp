/*
 * Counts files per key root and mode, and lists the files of a watched folder or below a path with
 * their times and sizes. The key counts group files by stored key string first, subtract the drum
 * files of each string when asked to, and only then add the rest to the roots that the string
 * matches. Both file lists go through one stepping loop that asks the cancel test, so their
 * statements must keep the column order which that loop reads.
 */
#include "library/db/QuilloDatabase.h"

#include "app/log/QuilloLog.h"
#include "core/collections/FlexibleCollection.h"
#include "library/browse/BrowseSqlSupport.h"
#include "library/records/KeyRootMatch.h"

#include <sqlite3.h>

namespace
{
const juce::StringArray& keyRoots()
{
    static const juce::StringArray roots { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return roots;
}

// Three disjoint groups of drum files, always run in this order.
const char* const kKeyRootExcludedCountSql[] = {
    "SELECT m.key, COUNT(*) FROM midi_files m INDEXED BY idx_midi_files_drums_key WHERE m.key IS NOT NULL AND m.key != ''"
    " AND m.midi_classification = 'drums' GROUP BY m.key",
    "SELECT m.key, COUNT(*) FROM midi_files m WHERE m.key IS NOT NULL AND m.key != ''"
    " AND COALESCE(m.midi_classification,'') <> 'drums'"
    " AND m.watched_folder_id IN (SELECT id FROM watched_folders WHERE COALESCE(is_drum,0) = 1) GROUP BY m.key",
    "SELECT m.key, COUNT(*) FROM midi_files m WHERE m.key IS NOT NULL AND m.key != ''"
    " AND COALESCE(m.midi_classification,'') <> 'drums'"
    " AND COALESCE(m.watched_folder_id,-1) NOT IN (SELECT id FROM watched_folders WHERE COALESCE(is_drum,0) = 1)"
    " AND m.id IN (SELECT m2.id FROM drum_subfolder_paths d JOIN midi_files m2"
    " ON m2.file_path >= d.subfolder_path || '/' AND m2.file_path < d.subfolder_path || '0') GROUP BY m.key",
};

using ExistingFile = QuilloDatabase::ExistingFile;

// Steps the bound statement into rows, asking the cancel test before every step.
std::vector<ExistingFile> readExistingFiles (QuilloDatabase::Statement& query, const QuilloDatabase::CancelQuery& cancel,
                                             bool* cancelled, std::int64_t onlyFolderId, bool filterFolder)
{
    std::vector<ExistingFile> rows;
    for (;;)
    {
        // A cancel drops the rows read so far; the flag is what tells this empty list from a
        // folder without files.
        if (cancel && cancel())
        {
            if (cancelled != nullptr)
                *cancelled = true;
            return {};
        }
        if (! query.stepRow())
            break;
        // Column 4 is selected only by getFilesUnderPath, so filterFolder has to be tested before
        // the column is read.
        if (filterFolder && query.columnInt64 (4) != onlyFolderId)
            continue;
        rows.push_back ({ query.columnInt64 (0), query.columnText (1), query.columnInt64 (2), query.columnInt64 (3) });
    }
    return rows;
}
} // namespace

std::map<juce::String, QuilloDatabase::KeyRootModeCounts> QuilloDatabase::getKeyRootModeCounts (bool excludeDrums, bool* ok) const
{
    std::map<juce::String, KeyRootModeCounts> counts;
    // Each root is entered first, so the result holds all twelve, at zero, even after a failure or
    // without a match.
    for (const auto& root : keyRoots())
        counts[root] = {};
    if (ok != nullptr)
        *ok = true;
    const auto failed = [&counts, ok]() -> std::map<juce::String, KeyRootModeCounts>
    {
        if (ok != nullptr)
            *ok = false;
        return counts;
    };
    if (db == nullptr)
        return failed();
    Statement query (db, "SELECT m.key, COUNT(*) FROM midi_files m WHERE m.key IS NOT NULL AND m.key != '' GROUP BY m.key");
    if (! query)
        return failed();

    std::map<juce::String, std::int64_t> excluded;
    if (excludeDrums)
    {
        // The three counts are added up per key string, so a file may appear in only one of them:
        // a file classified as drums that also lies in a drum folder is counted by the first, and
        // the other two leave it out.
        for (auto* sql : kKeyRootExcludedCountSql)
        {
            Statement drums (db, sql);
            // Starts as an error, so a statement that did not prepare takes the same way out as a
            // failed step.
            int rc = SQLITE_ERROR;
            if (drums)
                while ((rc = drums.step()) == SQLITE_ROW)
                    excluded[drums.columnText (0)] += drums.columnInt64 (1);
            if (rc != SQLITE_DONE)
            {
                QuilloLog::write ("KeyDrums: excluded-count query failed: " + lastError());
                if (ok != nullptr)
                    *ok = false;
                return counts;
            }
        }
    }

    int rc = SQLITE_ERROR;
    while ((rc = query.step()) == SQLITE_ROW)
    {
        const auto key = query.columnText (0);
        const auto found = excluded.find (key);
        // A key string held by 12 files, 4 of them excluded, adds 8 to each root and mode that it
        // matches.
        const auto count = (std::int32_t) (query.columnInt64 (1) - (found != excluded.end() ? found->second : 0));
        for (const auto& root : keyRoots())
        {
            // Three separate tests, so "both" is not computed as the sum of major and minor.
            auto& entry = counts[root];
            if (KeyRootMatch::matchesKeyRoot (key, root))
                entry.both += count;
            if (KeyRootMatch::matchesKeyRoot (key, root, KeyRootMatch::Mode::Major))
                entry.major += count;
            if (KeyRootMatch::matchesKeyRoot (key, root, KeyRootMatch::Mode::Minor))
                entry.minor += count;
        }
    }
    if (rc != SQLITE_DONE)
    {
        // A part-way count is no count.
        for (auto& entry : counts)
            entry.second = {};
        return failed();
    }
    return counts;
}

std::vector<QuilloDatabase::ExistingFile> QuilloDatabase::getFilesForFolder (std::int64_t folderId, CancelQuery cancel,
                                                                             bool* cancelled) const
{
    // Cleared before the early returns, so the flag is set to a known value whichever way the
    // method ends.
    if (cancelled != nullptr)
        *cancelled = false;
    if (db == nullptr)
        return {};
    Statement query (db, "SELECT id, file_path, COALESCE(last_modified, 0), COALESCE(file_size, 0) FROM midi_files"
                         " WHERE watched_folder_id = ?1");
    if (! query)
        return {};
    query.bind (1, folderId);
    // The WHERE clause has already chosen the folder, so the loop's own filter stays off.
    return readExistingFiles (query, cancel, cancelled, folderId, false);
}

std::vector<QuilloDatabase::ExistingFile> QuilloDatabase::getFilesUnderPath (std::int64_t folderId, const juce::String& folderPath,
                                                                             CancelQuery cancel, bool* cancelled) const
{
    if (cancelled != nullptr)
        *cancelled = false;
    if (db == nullptr || folderPath.isEmpty())
        return {};
    const auto prefix = folderPathPrefixUtf8 (folderPath);
    Statement query (db, "SELECT id, file_path, COALESCE(last_modified, 0), COALESCE(file_size, 0), watched_folder_id"
                         " FROM midi_files WHERE file_path = ?1 OR (file_path >= ?2 AND file_path < ?3)");
    if (! query)
        return {};
    // With "/music/a/" as the prefix, the first parameter is "/music/a" itself and the range takes
    // what lies below it; "/music/ab" is in neither.
    query.bind (1, prefix.dropLastCharacters (1));
    query.bind (2, prefix);
    query.bind (3, folderPathPrefixUpperUtf8 (prefix));
    return readExistingFiles (query, cancel, cancelled, folderId, true);
}
