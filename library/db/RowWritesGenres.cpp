/*
 * Reads and rewrites the genre list and its source mark on rows of midi_files. An edit to a list
 * reads the stored text first, passes it through GenreUtils and stores the result. The writes end
 * in ranAndChanged, which turns a finished step into whether a row was written. The batch wraps
 * its rows in one transaction and reports a count only once that has committed.
 */
#include "library/db/LibraryConnection.h"
#include "library/db/RowWrites.h"

#include "core/genres/GenreUtils.h"

#include <sqlite3.h>

namespace
{
constexpr const char* readGenreSql = "SELECT genre FROM midi_files WHERE id = ?1";
} // namespace

// False means either that the step failed, which is noted, or that it ran and matched no row,
// which is not. sqlite3_changes counts matched rows, so storing the value a row already has still
// gives true.
bool LibraryConnection::ranAndChanged (Statement& write)
{
    if (! write.stepDone())
        return noteWriteFailure (lastError()), false;
    return sqlite3_changes (db) > 0;
}

int RowWrites::setFileGenreBatchAdd (LibraryConnection& database, const std::vector<std::int64_t>& ids, const juce::String& genre)
{
    if (database.connection() == nullptr || ids.empty() || genre.trim().isEmpty())
        return 0;
    if (! database.beginTransaction())
        return 0;

    LibraryStatement read (database.connection(), readGenreSql);
    LibraryStatement write (database.connection(), "UPDATE midi_files SET genre = ?1, genre_source = 'manual' WHERE id = ?2");
    if (! read || ! write)
    {
        database.noteWriteFailure (database.lastError());
        database.rollbackTransaction();
        return 0;
    }

    int rewritten = 0;
    for (const auto id : ids)
    {
        // Both statements serve every id, and SQLite refuses new bindings on a statement that was
        // stepped and not reset. An id without a row is skipped: of ids 4, 9 and 12 with 9
        // missing, at most 2 are counted.
        read.resetAndClear();
        write.resetAndClear();
        read.bind (1, id);
        if (! read.stepRow())
            continue;
        write.bind (1, GenreUtils::addGenre (read.columnText (0), genre));
        write.bind (2, id);
        if (database.ranAndChanged (write))
            ++rewritten;
    }

    if (database.commitTransaction())
        return rewritten;
    database.rollbackTransaction();
    return 0;
}

bool RowWrites::setFileGenreManual (LibraryConnection& database, std::int64_t id, const juce::String& genre)
{
    if (id < 1 || database.connection() == nullptr || genre.trim().isEmpty())
        return false;
    database.beginWriteSteps();

    juce::String list;
    {
        LibraryStatement read (database.connection(), readGenreSql);
        if (! read)
            return false;
        read.bind (1, id);
        if (! read.stepRow())
            return false;
        list = read.columnText (0);
    }

    // A toggle: a listed genre is taken out, an absent one added, so a second identical call does
    // not repeat the first.
    const auto updated = GenreUtils::hasGenre (list, genre) ? GenreUtils::removeGenre (list, genre)
                                                             : GenreUtils::addGenre (list, genre);
    // ?1 appears twice and is bound once; a toggle that leaves the list empty also hands the row
    // back to 'auto'.
    LibraryStatement write (database.connection(), "UPDATE midi_files SET genre = ?1, genre_source = CASE WHEN ?1 = '' THEN 'auto' ELSE 'manual' END"
                         " WHERE id = ?2");
    if (! write)
        return database.noteWriteFailure (database.lastError()), false;
    write.bind (1, updated);
    write.bind (2, id);
    return database.ranAndChanged (write);
}

bool RowWrites::clearFileGenreManual (LibraryConnection& database, std::int64_t id)
{
    if (id < 1 || database.connection() == nullptr)
        return false;
    database.beginWriteSteps();
    LibraryStatement write (database.connection(), "UPDATE midi_files SET genre = '', genre_source = 'auto' WHERE id = ?1");
    if (! write)
        return database.noteWriteFailure (database.lastError()), false;
    write.bind (1, id);
    return database.ranAndChanged (write);
}

void RowWrites::streamGenreRows (const LibraryConnection& database, const std::function<void (const juce::String& path, const juce::String& genres, bool manual)>& callback)
{
    if (database.connection() == nullptr || ! callback)
        return;
    LibraryStatement query (database.connection(), "SELECT file_path, genre, genre_source = 'manual' FROM midi_files");
    while (query && query.stepRow())
    {
        const auto path = query.columnText (0);
        if (path.isNotEmpty())
            callback (path, query.columnText (1), query.columnInt (2) == 1);
    }
}
