/*
 * Appends one page of ids and paths to the caller's vector, seeking past the last id.
 */
#include "library/db/FilePathPages.h"

#include "library/db/LibraryConnection.h"

namespace FilePathPages
{
bool read (const LibraryConnection& db, std::int64_t afterId, int pageSize, std::vector<std::pair<std::int64_t, juce::String>>& page)
{
    LibraryStatement query (db.connection(), "SELECT id, file_path FROM midi_files WHERE id > ?1 ORDER BY id LIMIT ?2");
    if (! query)
        return false;
    query.bind (1, afterId);
    query.bind (2, pageSize);
    while (query.stepRow())
    {
        // A row without a path still uses up the limit, so a short page need not be the last.
        auto path = query.columnText (1);
        if (path.isNotEmpty())
            page.emplace_back (query.columnInt64 (0), std::move (path));
    }
    return true;
}
} // namespace FilePathPages
