/*
 * Edits and reads the genre list of rows in midi_files, keeping genre_source in step so that a
 * user's choice ('manual') can be told from 'auto'. The batch add runs all its updates in one
 * transaction, while the single-file edits call beginWriteSteps and run one update each. Both
 * kinds finish an update through ranAndChanged, which notes a failed write.
 */
#include "library/db/QuilloDatabase.h"

#include "core/genres/GenreUtils.h"

#include <sqlite3.h>

namespace
{
constexpr const char* readGenreSql = "SELECT genre FROM midi_files WHERE id = ?1";
} // namespace

bool QuilloDatabase::ranAndChanged (Statement& write)
{
    if (! write.stepDone())
        return noteWriteFailure (lastError()), false;
    // The change count covers the latest completed write on the connection, so it is read straight
    // after the step. An UPDATE counts rows it matched even when the values stay equal, so 0 here
    // means no row had that id.
    return sqlite3_changes (db) > 0;
}

int QuilloDatabase::setFileGenreBatchAdd (const std::vector<std::int64_t>& ids, const juce::String& genre)
{
    if (db == nullptr || ids.empty() || genre.trim().isEmpty())
        return 0;
    if (! beginTransaction())
        return 0;

    Statement read (db, readGenreSql);
    Statement write (db, "UPDATE midi_files SET genre = ?1, genre_source = 'manual' WHERE id = ?2");
    if (! read || ! write)
    {
        noteWriteFailure (lastError());
        rollbackTransaction();
        return 0;
    }

    // Counts updates, not distinct files: an id listed twice counts twice, and an id without a row
    // is skipped.
    int rewritten = 0;
    for (const auto id : ids)
    {
        // Both statements may still be active from the previous id, and SQLite refuses new
        // bindings until a statement is reset.
        read.resetAndClear();
        write.resetAndClear();
        read.bind (1, id);
        if (! read.stepRow())
            continue;
        write.bind (1, GenreUtils::addGenre (read.columnText (0), genre));
        write.bind (2, id);
        if (ranAndChanged (write))
            ++rewritten;
    }

    if (commitTransaction())
        return rewritten;
    rollbackTransaction();
    return 0;
}

bool QuilloDatabase::setFileGenreManual (std::int64_t id, const juce::String& genre)
{
    if (id < 1 || db == nullptr || genre.trim().isEmpty())
        return false;
    beginWriteSteps();

    // The inner scope finalizes the read before the update is prepared, so its read lock is not
    // carried into the write.
    juce::String list;
    {
        Statement read (db, readGenreSql);
        if (! read)
            return false;
        read.bind (1, id);
        if (! read.stepRow())
            return false;
        list = read.columnText (0);
    }

    // Acts as a toggle: a genre already in the list is taken out, another is added.
    const auto updated = GenreUtils::hasGenre (list, genre) ? GenreUtils::removeGenre (list, genre)
                                                             : GenreUtils::addGenre (list, genre);
    // Parameter 1 is bound once and used twice. When the toggle leaves an empty list, the source
    // goes back to 'auto' in the same update.
    Statement write (db, "UPDATE midi_files SET genre = ?1, genre_source = CASE WHEN ?1 = '' THEN 'auto' ELSE 'manual' END"
                         " WHERE id = ?2");
    if (! write)
        return noteWriteFailure (lastError()), false;
    write.bind (1, updated);
    write.bind (2, id);
    return ranAndChanged (write);
}

bool QuilloDatabase::clearFileGenreManual (std::int64_t id)
{
    if (id < 1 || db == nullptr)
        return false;
    beginWriteSteps();
    Statement write (db, "UPDATE midi_files SET genre = '', genre_source = 'auto' WHERE id = ?1");
    if (! write)
        return noteWriteFailure (lastError()), false;
    write.bind (1, id);
    return ranAndChanged (write);
}

void QuilloDatabase::streamGenreRows (
    const std::function<void (const juce::String& path, const juce::String& genres, bool manual)>& callback) const
{
    if (db == nullptr || ! callback)
        return;
    // A NULL genre_source makes the comparison NULL, which reads as 0, so such a row is reported
    // as not manual.
    Statement query (db, "SELECT file_path, genre, genre_source = 'manual' FROM midi_files");
    while (query && query.stepRow())
    {
        const auto path = query.columnText (0);
        if (path.isNotEmpty())
            callback (path, query.columnText (1), query.columnInt (2) == 1);
    }
}
