/*
 * Reads per-key file counts and the stored file rows of a watched folder, or of a path inside it.
 * Both visit functions prepare a statement and share one stepping loop, which tests for cancel,
 * filters by folder and hands each row to a visitor. The two get functions run those visits with a
 * visitor that copies rows into a list. The key counts stand apart: they take totals per key text,
 * subtract the drum files and spread what is left over the roots each key matches.
 */
#include "library/browse/FileRecordReads.h"
#include "library/browse/LibraryCounts.h"
#include "library/db/LibraryConnection.h"

#include "app/log/QuilloLog.h"
#include "app/text/Utf8Text.h"
#include "core/collections/FlexibleCollection.h"
#include "library/browse/BrowseSqlSupport.h"
#include "library/records/KeyRootMatch.h"

#include <sqlite3.h>

#include <string_view>

namespace
{
// Built on the first call and shared afterwards. Each root listed here gets an entry in the key
// counts, even when no file has that key.
const juce::StringArray& keyRoots()
{
    static const juce::StringArray roots { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return roots;
}

// Three disjoint groups of drum files, always run in this order.
const char* const kKeyRootExcludedCountSql[] = {
    "SELECT m.key, COUNT(*) FROM midi_files m INDEXED BY idx_midi_files_drums_key WHERE m.key IS NOT NULL AND m.key != ''"
    " AND m.midi_classification = 'drums' GROUP BY m.key",
    // From the drum folders to their files: led by the key index, this read every keyed
    // row of the library to ask its folder.
    "SELECT m.key, COUNT(*) FROM watched_folders w CROSS JOIN midi_files m ON m.watched_folder_id = w.id"
    " WHERE COALESCE(w.is_drum,0) = 1 AND m.key IS NOT NULL AND m.key != ''"
    " AND COALESCE(m.midi_classification,'') <> 'drums' GROUP BY m.key",
    "SELECT m.key, COUNT(*) FROM midi_files m WHERE m.key IS NOT NULL AND m.key != ''"
    " AND COALESCE(m.midi_classification,'') <> 'drums'"
    " AND COALESCE(m.watched_folder_id,-1) NOT IN (SELECT id FROM watched_folders WHERE COALESCE(is_drum,0) = 1)"
    " AND m.id IN (SELECT m2.id FROM drum_subfolder_paths d JOIN midi_files m2"
    " ON m2.file_path >= d.subfolder_path || '/' AND m2.file_path < d.subfolder_path || '0') GROUP BY m.key",
};

using ExistingFile = LibraryBrowse::ExistingFile;

// Steps the bound statement into rows, asking the cancel test before every step, and hands
// each row to the visitor; false when cancelled or the visitor asked to stop.
bool visitExistingFiles (LibraryStatement& query, const LibraryConnection::CancelQuery& cancel,
                         std::int64_t onlyFolderId, bool filterFolder, const FileRecordReads::ExistingFileVisitor& visit)
{
    for (;;)
    {
        // Tested before the step, so a cancel that is already set stops the read before the first
        // row is fetched.
        if (cancel && cancel())
            return false;
        // The end of the rows answers true: a folder without rows is a complete read, not a
        // cancelled one.
        if (! query.stepRow())
            return true;
        // Column 4 is selected only by visitFilesUnderPath. visitFilesForFolder passes
        // filterFolder as false, because its WHERE clause has already picked the folder.
        if (filterFolder && query.columnInt64 (4) != onlyFolderId)
            continue;
        // The path is viewed in the statement's own column memory to avoid a copy per row. The
        // view is good for the current row only, so a visitor that keeps the path must copy it.
        const auto* text = static_cast<const char*> (query.columnBlob (1));
        const auto bytes = (std::size_t) juce::jmax (0, query.columnBytes (1));
        // A null column becomes an empty path, so the view is never built on a null pointer.
        std::string_view path (text == nullptr ? "" : text, text == nullptr ? 0 : bytes);
        // The bytes as the text reads them: a path that is not plain UTF-8 goes through the decoding.
        juce::String decoded;
        if (path.find ('\0') != std::string_view::npos || ! quillo::text::isValidUtf8 (path.data(), path.size()))
        {
            decoded = query.columnText (1);
            // The view now points into decoded, which is declared outside this block because the
            // visit call below still reads it. Built from a C string, the view ends at the first
            // NUL.
            path = std::string_view (decoded.toRawUTF8());
        }
        // Both statements select id, path, modified time and size in this order; a change to one
        // column list must be made in the other too.
        if (! visit ({ query.columnInt64 (0), path, query.columnInt64 (2), query.columnInt64 (3) }))
            return false;
    }
}

// The rows a visit hands over, gathered; empty and cancelled set when cancelled.
std::vector<ExistingFile> gatheredExistingFiles (const std::function<bool (const FileRecordReads::ExistingFileVisitor&)>& read,
                                                 bool* cancelled)
{
    std::vector<ExistingFile> rows;
    const bool complete = read ([&rows] (const LibraryBrowse::ExistingFileRow& row)
                                {
                                    // The path handed over does not outlive this call, so its
                                    // bytes are copied into a string of the list's own.
                                    rows.push_back ({ row.id, juce::String::fromUTF8 (row.path.data(), (int) row.path.size()),
                                                      row.lastModified, row.fileSize });
                                    // This visitor never asks to stop, so an incomplete read can
                                    // only mean that the cancel test answered true.
                                    return true;
                                });
    if (complete)
        return rows;
    // Rows gathered so far are dropped: a cancel after 300 of 1000 rows gives an empty list, not
    // 300 rows. A caller that passes null here cannot tell that from an empty folder.
    if (cancelled != nullptr)
        *cancelled = true;
    return {};
}
} // namespace

std::map<juce::String, LibraryBrowse::KeyRootModeCounts> LibraryCounts::getKeyRootModeCounts (const LibraryConnection& database, bool excludeDrums, bool* ok)
{
    std::map<juce::String, KeyRootModeCounts> counts;
    // Filled before anything can fail, so every return path hands back the full set of roots.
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
    if (database.connection() == nullptr)
        return failed();
    LibraryStatement query (database.connection(), "SELECT m.key, COUNT(*) FROM midi_files m WHERE m.key IS NOT NULL AND m.key != '' GROUP BY m.key");
    if (! query)
        return failed();

    // Drum files per key text, summed over the three groups. As no file is in two groups, none is
    // subtracted twice.
    std::map<juce::String, std::int64_t> excluded;
    if (excludeDrums)
    {
        for (auto* sql : kKeyRootExcludedCountSql)
        {
            LibraryStatement drums (database.connection(), sql);
            // The starting value covers a statement that could not be prepared, so the one test
            // after the loop catches that as well as a failed step.
            int rc = SQLITE_ERROR;
            if (drums)
                while ((rc = drums.step()) == SQLITE_ROW)
                    excluded[drums.columnText (0)] += drums.columnInt64 (1);
            if (rc != SQLITE_DONE)
            {
                // A missing group would leave drum files in the totals, so the whole count is
                // given up. The totals have not been stepped yet, and counts still holds only
                // zeros.
                QuilloLog::write ("KeyDrums: excluded-count query failed: " + database.lastError());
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
        // If 40 files share a key text and the groups found 6, 3 and 1 of them, 30 are left to
        // count.
        const auto count = (std::int32_t) (query.columnInt64 (1) - (found != excluded.end() ? found->second : 0));
        for (const auto& root : keyRoots())
        {
            auto& entry = counts[root];
            // Each mode is asked for separately; both is not the sum of major and minor.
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

bool FileRecordReads::visitFilesForFolder (const LibraryConnection& database, std::int64_t folderId, CancelQuery cancel, const ExistingFileVisitor& visit)
{
    // Having nothing to read counts as complete, since false is kept for a cancel or a visitor
    // that stopped.
    if (database.connection() == nullptr)
        return true;
    LibraryStatement query (database.connection(), "SELECT id, file_path, COALESCE(last_modified, 0), COALESCE(file_size, 0) FROM midi_files"
                         " WHERE watched_folder_id = ?1");
    if (! query)
        return true;
    query.bind (1, folderId);
    return visitExistingFiles (query, cancel, folderId, false, visit);
}

bool FileRecordReads::visitFilesUnderPath (const LibraryConnection& database, std::int64_t folderId, const juce::String& folderPath, CancelQuery cancel,
                                          const ExistingFileVisitor& visit)
{
    if (database.connection() == nullptr || folderPath.isEmpty())
        return true;
    // A range of paths is compared instead of a LIKE pattern, so "_" or "%" in a folder name
    // stands for itself.
    const auto prefix = folderPathPrefixUtf8 (folderPath);
    LibraryStatement query (database.connection(), "SELECT id, file_path, COALESCE(last_modified, 0), COALESCE(file_size, 0), watched_folder_id"
                         " FROM midi_files WHERE file_path = ?1 OR (file_path >= ?2 AND file_path < ?3)");
    if (! query)
        return true;
    // Without its last character the prefix is the folder path itself, which finds a row stored at
    // exactly that path; the range finds the rows below it.
    query.bind (1, prefix.dropLastCharacters (1));
    query.bind (2, prefix);
    query.bind (3, folderPathPrefixUpperUtf8 (prefix));
    return visitExistingFiles (query, cancel, folderId, true, visit);
}

std::vector<LibraryBrowse::ExistingFile> FileRecordReads::getFilesForFolder (const LibraryConnection& database, std::int64_t folderId, CancelQuery cancel,
                                                                             bool* cancelled)
{
    // Cleared first, because the gathering only ever sets it to true.
    if (cancelled != nullptr)
        *cancelled = false;
    return gatheredExistingFiles ([&] (const ExistingFileVisitor& visit) { return visitFilesForFolder (database, folderId, cancel, visit); },
                                  cancelled);
}

std::vector<LibraryBrowse::ExistingFile> FileRecordReads::getFilesUnderPath (const LibraryConnection& database, std::int64_t folderId, const juce::String& folderPath,
                                                                             CancelQuery cancel, bool* cancelled)
{
    if (cancelled != nullptr)
        *cancelled = false;
    return gatheredExistingFiles ([&] (const ExistingFileVisitor& visit)
                                  { return visitFilesUnderPath (database, folderId, folderPath, cancel, visit); },
                                  cancelled);
}
