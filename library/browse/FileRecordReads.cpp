/*
 * Reads rows of midi_files into records, by id, by path, under a folder or all together, and
 * counts them. Columns are read by position, so each SELECT list and the code that reads its rows
 * have to change together. Folder queries share one half-open path range. Lookups that find
 * nothing return a default record or an empty list rather than raising an error.
 */
#include "library/browse/FileRecordReads.h"
#include "library/browse/LibraryCounts.h"
#include "library/db/LibrarySchema.h"
#include "library/db/QuilloDatabase.h"

#include "app/log/QuilloLog.h"
#include "library/browse/BrowseRunContext.h"
#include "library/browse/BrowseSqlSupport.h"
#include "library/browse/SuggestionRecordFromRow.h"

#include <sqlite3.h>
#include <string>

namespace
{
// The twelve columns every file record read starts with.
const char* const recordColumns = "SELECT id, file_path, file_name, COALESCE(key, ''), COALESCE(duration, 0), COALESCE(tempo, 0),"
                                  " COALESCE(note_count, 0), COALESCE(track_count, 0), COALESCE(genre, ''),"
                                  " COALESCE(midi_classification, ''), COALESCE(description, ''), COALESCE(time_signature, '')";

// Indexes 0 to 11 follow the order of recordColumns. A column added there moves the extra ones
// that getMidiFileById reads from 12 on. Setting found here is what separates a real record from
// the default one returned on a miss.
void readRecordColumns (const LibraryStatement& row, LibraryBrowse::FileRecord& record)
{
    record.found = true;
    record.id = row.columnInt64 (0);
    record.filePath = row.columnText (1);
    record.fileName = row.columnText (2);
    record.key = row.columnText (3);
    record.duration = row.columnDouble (4);
    record.tempo = row.columnInt (5);
    record.noteCount = row.columnInt (6);
    record.trackCount = row.columnInt (7);
    record.genre = row.columnText (8);
    record.midiClassification = row.columnText (9);
    record.description = row.columnText (10);
    record.timeSignature = row.columnText (11);
}

// The path range of a folder subtree, bound as ?1 and ?2.
void bindFolderRange (LibraryStatement& statement, const juce::String& folderPath)
{
    // The upper bound is derived from the lower one, so the two always describe the same folder.
    // Comparing paths as a range also means that % or _ in a folder name has no special meaning,
    // as it would with LIKE.
    const auto lower = folderPathPrefixUtf8 (folderPath);
    statement.bind (1, lower);
    statement.bind (2, folderPathPrefixUpperUtf8 (lower));
}

} // namespace

// The order differs from recordColumns, with the name before the path, so the two row readers
// cannot be swapped.
const char* const suggestionRecordColumns = "id, file_name, file_path, COALESCE(key, ''), COALESCE(duration, 0), COALESCE(tempo, 0),"
                                            " COALESCE(note_count, 0), COALESCE(track_count, 0), COALESCE(file_size, 0),"
                                            " COALESCE(midi_classification, ''), COALESCE(last_modified, 0)";

LibraryBrowse::SuggestionRecord suggestionRecordFromRow (const LibraryStatement& row)
{
    LibraryBrowse::SuggestionRecord record;
    record.id = row.columnInt64 (0);
    record.fileName = row.columnText (1);
    record.filePath = row.columnText (2);
    record.key = row.columnText (3);
    record.duration = row.columnDouble (4);
    record.tempo = row.columnInt (5);
    record.noteCount = row.columnInt (6);
    record.trackCount = row.columnInt (7);
    record.fileSize = row.columnInt64 (8);
    record.midiClassification = row.columnText (9);
    // The modification time is optional: a SELECT with just the first ten columns leaves the field
    // at its default instead of reading past the row.
    if (sqlite3_column_count (row.get()) > 10)
        record.lastModified = row.columnInt64 (10);
    return record;
}

// Counts how many of the required tables exist, giving 0 when no database is open.
int QuilloDatabase::getReadyTableCount() const
{
    if (db == nullptr)
        return 0;

    int count = 0;
    for (auto* table : LibrarySchema::requiredTables)
        if (hasTable (table))
            ++count;
    return count;
}

// A file whose watched folder row is missing counts as online and, by that folder, as not drums.
// It is also a drum file when it lies below a drum subfolder. The '/' added to the subfolder keeps
// siblings out: "/lib/Drums" covers "/lib/Drums/a.mid" but not "/lib/Drums2/a.mid".
LibraryBrowse::FileRecord FileRecordReads::getMidiFileById (const LibraryConnection& database, std::int64_t id)
{
    // Prepared once per connection: callers resolve files one by one in loops, where
    // preparing this text again cost more than the read itself.
    static const std::string sql = std::string (recordColumns)
                                   + ", COALESCE(file_size, 0), COALESCE(last_modified, 0),"
                                     " COALESCE((SELECT is_online FROM watched_folders WHERE id = midi_files.watched_folder_id), 1),"
                                     " (COALESCE((SELECT is_drum FROM watched_folders WHERE id = midi_files.watched_folder_id), 0) = 1"
                                     " OR EXISTS(SELECT 1 FROM drum_subfolder_paths d"
                                     " WHERE substr(midi_files.file_path,1,length(d.subfolder_path)+1) = d.subfolder_path||'/')),"
                                     " COALESCE(key_unsure, 0), COALESCE(octave_offset, 0), COALESCE(semitone_offset, 0)"
                                     " FROM midi_files WHERE id = ?1 LIMIT 1";
    FileRecord record;
    auto* query = database.reusableStatement (sql.c_str());
    if (query == nullptr)
        return record;
    query->bind (1, id);
    const int rc = query->step();
    if (rc != SQLITE_ROW)
    {
        // The statement is shared by later calls, so it is reset on a miss too; otherwise the next
        // bind would be refused.
        query->resetAndClear();
        // The result code tells the two kinds of miss apart: 101 (SQLITE_DONE) means no such row,
        // other codes mean the read failed.
        QuilloLog::write ("getMidiFileById miss: id=" + juce::String (id) + " rc=" + juce::String (rc) + " extRc="
                          + juce::String (sqlite3_extended_errcode (database.connection())) + " autocommit=" + juce::String (sqlite3_get_autocommit (database.connection()))
                          + " err=" + database.lastError());
        return record;
    }
    // All columns are copied out before the reset below, which ends the row they are read from.
    readRecordColumns (*query, record);
    record.fileSize = query->columnInt64 (12);
    record.lastModified = query->columnInt64 (13);
    record.folderOnline = query->columnInt (14) != 0;
    record.isDrum = query->columnInt (15) != 0;
    record.keyUnsure = query->columnInt (16) != 0;
    record.octaveOffset = query->columnInt (17);
    record.semitoneOffset = query->columnInt (18);
    // A kept statement left on its row would hold the connection's read snapshot open.
    query->resetAndClear();
    return record;
}

// Fills the twelve shared columns alone; size, online state, drum flag and offsets keep their
// defaults, so callers that need those must look the file up by id.
LibraryBrowse::FileRecord FileRecordReads::getMidiFileByPath (const LibraryConnection& database, const juce::String& path)
{
    FileRecord record;
    if (path.isEmpty())
        return record;
    LibraryStatement query (database.connection(), (juce::String (recordColumns) + " FROM midi_files WHERE file_path = ?1 LIMIT 1").toRawUTF8());
    if (! query)
        return record;
    query.bind (1, path);
    if (query.stepRow())
        readRecordColumns (query, record);
    return record;
}

// Loads the whole table into memory. An error while stepping ends the loop just as the last row
// does, and the rows read so far are returned.
std::vector<LibraryBrowse::FileRecord> FileRecordReads::getAllFiles (const LibraryConnection& database)
{
    std::vector<FileRecord> records;
    LibraryStatement query (database.connection(), (juce::String (recordColumns) + " FROM midi_files").toRawUTF8());
    while (query && query.stepRow())
        readRecordColumns (query, records.emplace_back());
    return records;
}

// Returns a default record when the query cannot be prepared or no row has this id.
LibraryBrowse::SuggestionRecord FileRecordReads::getSuggestionRecordById (const LibraryConnection& database, std::int64_t id)
{
    LibraryStatement query (database.connection(), (juce::String ("SELECT ") + suggestionRecordColumns + " FROM midi_files WHERE id = ?1 LIMIT 1").toRawUTF8());
    if (! query)
        return {};
    query.bind (1, id);
    return query.stepRow() ? suggestionRecordFromRow (query) : SuggestionRecord {};
}

std::vector<LibraryBrowse::FolderFileItem> FileRecordReads::getFileItemsUnderPath (const LibraryConnection& database, const juce::String& folderPath)
{
    std::vector<FolderFileItem> items;
    // An empty folder path yields nothing, rather than being turned into a range.
    if (folderPath.isEmpty())
        return items;
    LibraryStatement query (database.connection(), "SELECT id, file_path, file_name, COALESCE(midi_classification, ''), COALESCE(genre, ''), COALESCE(tempo, 0),"
                         " COALESCE(octave_offset, 0), COALESCE(semitone_offset, 0) FROM midi_files WHERE file_path >= ? AND file_path < ?");
    if (! query)
        return items;
    bindFolderRange (query, folderPath);
    // The values fill the item by position, so they must keep the order of its fields; the last
    // three are all ints, and swapping them would still compile.
    while (query.stepRow())
        items.push_back ({ query.columnInt64 (0), query.columnText (1), query.columnText (2), query.columnText (3), query.columnText (4),
                           query.columnInt (5), query.columnInt (6), query.columnInt (7) });
    return items;
}

// An empty path is answered with 0 without a query. Otherwise the count covers the same range that
// getFileItemsUnderPath lists, subfolders included.
std::optional<int> FileRecordReads::countFilesUnderPath (const LibraryConnection& database, const juce::String& folderPath)
{
    if (folderPath.isEmpty())
        return 0;
    return BrowseRun::checkedCountOf (database.connection(), "SELECT COUNT(*) FROM midi_files WHERE file_path >= ? AND file_path < ?",
                    [&] (LibraryStatement& query) { bindFolderRange (query, folderPath); });
}

// Stops at the first row found, which is cheaper than a count for a large folder. False also
// covers an empty path and a query that could not be prepared.
bool FileRecordReads::hasFilesUnderPath (const LibraryConnection& database, const juce::String& folderPath)
{
    if (folderPath.isEmpty())
        return false;
    LibraryStatement query (database.connection(), "SELECT 1 FROM midi_files WHERE file_path >= ? AND file_path < ? LIMIT 1");
    if (! query)
        return false;
    bindFolderRange (query, folderPath);
    return query.stepRow();
}

// Goes by the stored folder id, not by path, so it counts the files linked to that watched folder
// and takes no path range.
int FileRecordReads::getFileCountForFolder (const LibraryConnection& database, std::int64_t folderId)
{
    return BrowseRun::countOf (database.connection(), "SELECT COUNT(*) FROM midi_files WHERE watched_folder_id = ?1", [&] (LibraryStatement& query) { query.bind (1, folderId); });
}

// Counts every row of the table, including files whose watched folder is offline.
int LibraryCounts::getMidiFileCount (const LibraryConnection& database)
{
    return BrowseRun::countOf (database.connection(), "SELECT COUNT(*) FROM midi_files");
}
