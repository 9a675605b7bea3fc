/*
 * Reads the paths in a half-open range of text that starts at the prefix and hands each one to the
 * visitor as it is stepped, so no list is built.
 */
#include "library/browse/PathsUnderFolder.h"

#include "library/browse/BrowseSqlSupport.h"
#include "library/db/LibraryConnection.h"

#include <sqlite3.h>

namespace PathsUnderFolder
{
bool stream (const LibraryConnection& db, const juce::String& prefix, const juce::String& contains,
             const std::function<void (const char* bytes, size_t length)>& visit)
{
    juce::String sql ("SELECT file_path FROM midi_files WHERE file_path >= ?1 AND file_path < ?2");
    if (contains.isNotEmpty())
        sql << " AND file_path LIKE ?3 ESCAPE '\\'";
    LibraryStatement statement (db.connection(), sql.toRawUTF8());
    if (! statement)
        return false;
    statement.bind (1, prefix);
    statement.bind (2, folderPathPrefixUpperUtf8 (prefix));
    if (contains.isNotEmpty())
        statement.bind (3, likeContainsPattern (contains));

    int status = SQLITE_ROW;
    while ((status = statement.step()) == SQLITE_ROW)
    {
        // The bytes as stored: a path that is not valid UTF-8 still splits at its separators.
        const auto* text = reinterpret_cast<const char*> (sqlite3_column_text (statement.get(), 0));
        // Asked after sqlite3_column_text, so the length is that of the UTF-8 text just fetched.
        const auto length = (size_t) sqlite3_column_bytes (statement.get(), 0);
        if (text != nullptr)
            visit (text, length);
    }
    // Any other end is an error, and the visitor may already have received some paths by then.
    return status == SQLITE_DONE;
}
} // namespace PathsUnderFolder
