/*
 * Selects the files for an export through its own read-only connection to the database file. The
 * selection's filters become SQL conditions with placeholders, and their values are bound
 * afterwards in the same order. When a member set is given, membership and the limit are applied
 * while stepping instead of in SQL. A failure returns an error text without rows.
 */
#include "library/browse/LibraryExportRows.h"

#include "library/browse/BrowseSqlSupport.h"
#include "library/db/LibraryErrorText.h"
#include "library/db/SqliteProcessSettings.h"

#include <sqlite3.h>

#include <memory>
#include <unordered_set>

namespace
{
// SQLite reads "?", "#" and "%" in a URI file name as its own syntax: escape them so any
// library path names that file.
juce::String uriFileName (const juce::String& path)
{
    // "%" has to be replaced first: "a?b" becomes "a%3fb", while the other order would escape the
    // new percent sign too and give "a%253fb".
    return "file:" + path.replace ("%", "%25").replace ("?", "%3f").replace ("#", "%23") + "?mode=ro";
}

// Each condition has a bind in selectLibraryExportRows under the same test and in the same place.
// Changing one side alone shifts the later values onto the wrong placeholders.
juce::String selectionSql (const LibraryExportSelection& selection, bool withLimit)
{
    juce::StringArray conditions;
    if (selection.tempoMin)
        conditions.add ("tempo >= ?");
    if (selection.tempoMax)
        conditions.add ("tempo <= ?");
    if (selection.keyContains.isNotEmpty())
        conditions.add ("key LIKE ?");
    if (selection.minNotes != 0)
        conditions.add ("note_count >= ?");
    if (selection.nameContains.isNotEmpty())
        conditions.add ("file_name LIKE ? ESCAPE '\\'");
    if (selection.folderPrefix.isNotEmpty())
        conditions.add ("file_path >= ? AND file_path < ?");
    juce::String sql ("SELECT file_name, file_path, key, id FROM midi_files");
    if (! conditions.isEmpty())
        sql << " WHERE " << conditions.joinIntoString (" AND ");
    sql << " ORDER BY file_path";
    if (withLimit)
        sql << " LIMIT ?";
    return sql;
}

LibraryExportRows failed (const juce::String& text)
{
    LibraryExportRows result;
    result.error = text;
    return result;
}
} // namespace

LibraryExportRows selectLibraryExportRows (const juce::File& databaseFile, const LibraryExportSelection& selection,
                                           const std::set<std::int64_t>* members)
{
    // With a member set the limit stays out of the SQL, where it would count rows the set then
    // drops: with a limit of 10 and 3 members among the first 10 paths, only 3 would come back.
    const auto sql = selectionSql (selection, members == nullptr);
    const auto path = databaseFile.getFullPathName();
    SqliteProcessSettings::apply();
    sqlite3* connection = nullptr;
    const auto opened = sqlite3_open_v2 (uriFileName (path).toRawUTF8(), &connection, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    // SQLite may hand back a connection even when opening fails, so it gets its owner before the
    // result is tested. The error text needs it open as well.
    const std::unique_ptr<sqlite3, decltype (&sqlite3_close)> closer (connection, &sqlite3_close);
    if (opened != SQLITE_OK)
        return failed ("cannot open library database (" + path + "): "
                       + (connection != nullptr ? libraryErrorText (connection, databaseFile) : juce::String ("out of memory")));
    // Waits up to five seconds for a lock held by another connection before a step fails as busy.
    sqlite3_busy_timeout (connection, 5000);
    const auto sqliteError = [connection, &databaseFile] { return "query failed: " + libraryErrorText (connection, databaseFile); };

    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2 (connection, sql.toRawUTF8(), -1, &raw, nullptr) != SQLITE_OK)
        return failed (sqliteError());
    // Declared after closer and so destroyed before it: sqlite3_close refuses a connection that
    // still has statements.
    const std::unique_ptr<sqlite3_stmt, decltype (&sqlite3_finalize)> statement (raw, &sqlite3_finalize);

    int index = 0;
    // SQLITE_TRANSIENT makes SQLite copy the text, since the strings passed in may be temporaries
    // that are gone before the first step.
    const auto bindText = [&] (const juce::String& text) { sqlite3_bind_text (raw, ++index, text.toRawUTF8(), -1, SQLITE_TRANSIENT); };
    if (selection.tempoMin)
        sqlite3_bind_int (raw, ++index, *selection.tempoMin);
    if (selection.tempoMax)
        sqlite3_bind_int (raw, ++index, *selection.tempoMax);
    if (selection.keyContains.isNotEmpty())
        bindText ("%" + selection.keyContains + "%");
    if (selection.minNotes != 0)
        sqlite3_bind_int (raw, ++index, selection.minNotes);
    if (selection.nameContains.isNotEmpty())
        bindText (likeContainsPattern (selection.nameContains));
    if (selection.folderPrefix.isNotEmpty())
    {
        bindText (selection.folderPrefix);
        bindText (folderPathPrefixUpperUtf8 (selection.folderPrefix));
    }
    if (members == nullptr)
        sqlite3_bind_int (raw, ++index, selection.limit);

    LibraryExportRows result;
    std::unordered_set<juce::String> seen;
    for (;;)
    {
        const auto step = sqlite3_step (raw);
        if (step == SQLITE_DONE)
            break;
        // An error part-way gives up the rows already gathered, so an export never gets a partial
        // list.
        if (step != SQLITE_ROW)
            return failed (sqliteError());
        const auto text = [raw] (int column) { return juce::String::fromUTF8 ((const char*) sqlite3_column_text (raw, column)); };
        // The id in column 3 is selected for this test alone and does not go into the export row.
        if (members != nullptr && members->count (sqlite3_column_int64 (raw, 3)) == 0)
            continue;
        LibraryExportRow row { text (0), text (1), text (2) };
        // Skipped rows never reach the size test below, so they do not use up the limit when a
        // member set is given.
        if (row.filePath.isEmpty() || ! seen.insert (row.filePath).second)
            continue;
        result.rows.push_back (row);
        if (members != nullptr && (int) result.rows.size() >= selection.limit)
            break;
    }
    return result;
}
