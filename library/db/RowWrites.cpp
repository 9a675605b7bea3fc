/*
 * Writes single columns of file rows, renames, deletes and batch changes through one library
 * connection. Simple updates go through singleAttemptWrite, whose 1, 0 or -1 tells retryWrite
 * whether another attempt makes sense. Batches open their own transactions, so they must not be
 * called with one already open on the connection. Arguments are checked or clamped in the public
 * bool forms, while the one-attempt forms store what they are given.
 */
#include "library/db/LibraryConnection.h"
#include "library/db/RowWrites.h"

#include "app/log/QuilloLog.h"

#include <sqlite3.h>

namespace
{
constexpr int chunkSize = 1000;

// Blocks the calling thread. Callers pass 1 and then 2, so three failed attempts add 75 ms of
// sleep to whatever time SQLite itself waited.
void pauseBeforeAttempt (int attempt)
{
    juce::Thread::sleep (25 * attempt);
}

// Swaps the file name at the end of relative_path and keeps the folder part. SQLite evaluates the
// right-hand sides against the old row, so file_name here is still the old name although the same
// statement sets it. For "jazz/a.mid" with name "a.mid", the tail from character 10 - 5 + 1 = 6
// matches, the first 5 characters "jazz/" stay, and a new name "b.mid" gives "jazz/b.mid". A NULL
// path, or one that does not end in the old name, is left alone.
const char* const renameSql =
    "UPDATE midi_files SET file_path = ?1, file_name = ?2,"
    " relative_path = CASE WHEN relative_path IS NOT NULL AND length(relative_path) >= length(file_name)"
    " AND substr(relative_path, length(relative_path) - length(file_name) + 1) = file_name"
    " THEN substr(relative_path, 1, length(relative_path) - length(file_name)) || ?2 ELSE relative_path END"
    " WHERE id = ?3";
} // namespace

int LibraryConnection::singleAttemptWrite (const char* sql, const std::function<void (Statement&)>& bindValues)
{
    if (db == nullptr)
        return -1;
    Statement update (db, sql);
    // The comma operator records the connection's error text first and then yields -1 as the
    // result.
    if (! update)
        return noteWriteFailure (lastError()), -1;
    bindValues (update);
    if (! update.stepDone())
        return noteWriteFailure (lastError()), -1;
    // SQLite counts the rows the WHERE clause matched, even when the new value equals the old one.
    // So 1 means the row exists, not that its content differs.
    return sqlite3_changes (db) > 0 ? 1 : 0;
}

// Repeats after -1 alone. A 0 ends the loop at once, because a missing row would be just as
// missing 25 ms later; false therefore stands for either no such row or three failures.
bool LibraryConnection::retryWrite (const std::function<int()>& attempt)
{
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0)
            pauseBeforeAttempt (i);
        const int result = attempt();
        if (result >= 0)
            return result == 1;
    }
    return false;
}

// Makes no range check and opens no transaction, which lets setFilesRating call it row by row
// inside its own.
int RowWrites::setFileRatingStmt (LibraryConnection& database, std::int64_t id, int rating)
{
    return database.singleAttemptWrite ("UPDATE midi_files SET rating = ?1 WHERE id = ?2", [&] (LibraryStatement& s) {
        s.bind (1, rating);
        s.bind (2, id);
    });
}

// Both time columns get the same instant, in milliseconds, taken anew for each attempt. A NULL
// play count is treated as 0, so the first play stores 1.
int RowWrites::updatePlaybackTrackingStmt (LibraryConnection& database, std::int64_t id)
{
    const auto now = (std::int64_t) juce::Time::currentTimeMillis();
    return database.singleAttemptWrite ("UPDATE midi_files SET last_played = ?, last_accessed = ?,"
                               " play_count = COALESCE(play_count, 0) + 1 WHERE id = ?",
                               [&] (LibraryStatement& s) {
                                   s.bind (1, now);
                                   s.bind (2, now);
                                   s.bind (3, id);
                               });
}

int RowWrites::updateDescriptionStmt (LibraryConnection& database, std::int64_t id, const juce::String& text)
{
    return database.singleAttemptWrite ("UPDATE midi_files SET description = ?1 WHERE id = ?2", [&] (LibraryStatement& s) {
        s.bind (1, text);
        s.bind (2, id);
    });
}

int RowWrites::updateOctaveOffsetStmt (LibraryConnection& database, std::int64_t id, int offset)
{
    return database.singleAttemptWrite ("UPDATE midi_files SET octave_offset = ?1 WHERE id = ?2", [&] (LibraryStatement& s) {
        s.bind (1, offset);
        s.bind (2, id);
    });
}

int RowWrites::updateSemitoneOffsetStmt (LibraryConnection& database, std::int64_t id, int offset)
{
    return database.singleAttemptWrite ("UPDATE midi_files SET semitone_offset = ?1 WHERE id = ?2", [&] (LibraryStatement& s) {
        s.bind (1, offset);
        s.bind (2, id);
    });
}

bool RowWrites::setFileRating (LibraryConnection& database, std::int64_t id, int rating)
{
    if (database.connection() == nullptr || id < 1 || rating < 0 || rating > 5)
        return false;
    return LibraryConnection::retryWrite ([&] { return setFileRatingStmt (database, id, rating); });
}

bool RowWrites::updatePlaybackTracking (LibraryConnection& database, std::int64_t id)
{
    if (database.connection() == nullptr || id < 1)
        return false;
    return LibraryConnection::retryWrite ([&] { return updatePlaybackTrackingStmt (database, id); });
}

bool RowWrites::updateDescription (LibraryConnection& database, std::int64_t id, const juce::String& text)
{
    if (database.connection() == nullptr || id < 1)
        return false;
    return LibraryConnection::retryWrite ([&] { return updateDescriptionStmt (database, id, text); });
}

// An offset out of range is clamped, not refused: 7 is stored as 4 and -9 as -4. The clamp sits
// here, so the one-attempt form would store 7 unchanged.
bool RowWrites::updateOctaveOffset (LibraryConnection& database, std::int64_t id, int offset)
{
    if (database.connection() == nullptr)
        return false;
    const int clamped = juce::jlimit (-4, 4, offset);
    return LibraryConnection::retryWrite ([&] { return updateOctaveOffsetStmt (database, id, clamped); });
}

// Clamps to 11 either way, one short of the 12 semitones that make an octave.
bool RowWrites::updateSemitoneOffset (LibraryConnection& database, std::int64_t id, int offset)
{
    if (database.connection() == nullptr)
        return false;
    const int clamped = juce::jlimit (-11, 11, offset);
    return LibraryConnection::retryWrite ([&] { return updateSemitoneOffsetStmt (database, id, clamped); });
}

// -1 lies outside the ratings 0 to 5, so it can stand for a bad id, a failed query and a missing
// row alike.
int RowWrites::getFileRating (const LibraryConnection& database, std::int64_t id)
{
    if (id < 1)
        return -1;
    LibraryStatement query (database.connection(), "SELECT rating FROM midi_files WHERE id = ?1 LIMIT 1");
    if (! query)
        return -1;
    query.bind (1, id);
    return query.stepRow() ? query.columnInt (0) : -1;
}

// All or nothing for the whole list. True needs a commit and at least one matching row, so false
// can also follow a successful commit in which no id existed.
bool RowWrites::setFilesRating (LibraryConnection& database, const std::vector<std::int64_t>& ids, int rating)
{
    if (rating < 0 || rating > 5 || database.connection() == nullptr || ids.empty())
        return false;

    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (attempt > 0)
        {
            // Another connection held the write lock all the busy time-out: another
            // attempt would wait all of it again.
            if (database.lastWriteWaitedOutLock())
                break;
            pauseBeforeAttempt (attempt);
        }
        // The reported failure is the last attempt's.
        database.beginWriteSteps();
        // Takes the write lock at the start, so waiting for another writer happens here and not
        // halfway through the ids. When it fails no transaction is open, hence no rollback before
        // the next attempt.
        if (! database.execute ("BEGIN IMMEDIATE TRANSACTION"))
            continue;

        bool anyChanged = false;
        bool allDone = true;
        for (const auto id : ids)
        {
            // The one-attempt form is used because a failure has to undo and repeat the batch, not
            // the single row. An id without a row gives 0 and does not stop the others.
            const int result = setFileRatingStmt (database, id, rating);
            if (result < 0)
            {
                allDone = false;
                break;
            }
            anyChanged = anyChanged || result == 1;
        }

        if (allDone && database.execute ("COMMIT"))
            return anyChanged;
        database.execute ("ROLLBACK");
    }
    return false;
}

// One attempt without a retry. A closed connection needs no test here, since singleAttemptWrite
// answers -1 for it, which compares as false.
bool RowWrites::updateTempo (LibraryConnection& database, std::int64_t id, int tempo)
{
    if (id < 1 || tempo < 20 || tempo > 1000)
        return false;
    return database.singleAttemptWrite ("UPDATE midi_files SET tempo = ?1 WHERE id = ?2", [&] (LibraryStatement& s) {
               s.bind (1, tempo);
               s.bind (2, id);
           })
           == 1;
}

// A path already taken by another row breaks the uniqueness of file_path, so the update fails and
// the answer is false.
bool RowWrites::updateFilePathName (LibraryConnection& database, std::int64_t id, const juce::String& newPath, const juce::String& newName)
{
    if (id < 1 || newPath.isEmpty() || newName.isEmpty())
        return false;
    return database.singleAttemptWrite (renameSql, [&] (LibraryStatement& s) {
               s.bind (1, newPath);
               s.bind (2, newName);
               s.bind (3, id);
           })
           == 1;
}

bool RowWrites::updateFilePathsBatch (LibraryConnection& database, const std::vector<PathUpdate>& updates)
{
    if (database.connection() == nullptr || updates.empty())
        return false;
    // A rename journal records this commit as done, so it must survive a power loss,
    // which the connection's usual synchronous=NORMAL does not promise in WAL mode.
    struct FullSync
    {
        // SQLite refuses to change this setting inside a transaction, so the object is built
        // before beginTransaction. Its destructor runs after the commit or rollback on each way
        // out and brings NORMAL back.
        explicit FullSync (LibraryConnection& d) : owner (d) { owner.execute ("PRAGMA synchronous=FULL"); }
        ~FullSync() { owner.execute ("PRAGMA synchronous=NORMAL"); }
        LibraryConnection& owner;
    } fullSync (database);
    if (! database.beginTransaction())
        return false;

    bool ok = true;
    {
        // The inner block finalises both statements before the transaction is committed or rolled
        // back.
        LibraryStatement park (database.connection(), "UPDATE midi_files SET file_path = ?1 WHERE id = ?2");
        LibraryStatement rename (database.connection(), renameSql);
        ok = park && rename;

        // Every row first moves to a path of its own, so the batch may swap or rotate
        // paths among its files without breaking the uniqueness of file_path.
        for (size_t i = 0; ok && i < updates.size(); ++i)
        {
            const auto& update = updates[i];
            // This loop visits the whole batch before the second one starts, so the second needs
            // no checks of its own.
            ok = update.id >= 1 && update.newPath.isNotEmpty() && update.newName.isNotEmpty();
            if (! ok)
                break;
            park.resetAndClear();
            // The id makes the parking path unique: row 7 waits at "__rename_tmp__/7". file_name
            // stays untouched, because the rename still compares it with the end of relative_path.
            park.bind (1, "__rename_tmp__/" + juce::String (update.id));
            park.bind (2, update.id);
            // Exactly one row must change, so an id that no longer exists fails the batch.
            ok = park.stepDone() && sqlite3_changes (database.connection()) == 1;
        }
        // By now the old paths are free. If rows 3 and 5 swap paths, row 3 can take the path of
        // row 5 because row 5 is already parked.
        for (size_t i = 0; ok && i < updates.size(); ++i)
        {
            const auto& update = updates[i];
            rename.resetAndClear();
            rename.bind (1, update.newPath);
            rename.bind (2, update.newName);
            rename.bind (3, update.id);
            ok = rename.stepDone() && sqlite3_changes (database.connection()) == 1;
        }
        park.reset();
        rename.reset();
    }

    // Reached for an invalid entry or a missing row as well as for an SQLite error. The rollback
    // also takes back the parking paths.
    if (! ok)
    {
        // Before the rollback, which resets the connection's error text.
        if (sqlite3_errcode (database.connection()) != SQLITE_OK)
            database.noteWriteFailure (database.lastError());
        database.execute ("ROLLBACK");
        return false;
    }
    return database.commitOrRollback();
}

// Chunks commit one by one, so -1 does not mean that nothing changed: chunks before the failed one
// stay written. An empty id list gives 0.
int RowWrites::updateIdsChunked (LibraryConnection& database, const char* sql, const std::vector<std::int64_t>& ids, int value)
{
    if (database.connection() == nullptr)
        return -1;

    int total = 0;
    for (size_t start = 0; start < ids.size(); start += chunkSize)
    {
        // The last chunk may be shorter: 2500 ids run as 1000, 1000 and 500.
        const size_t end = juce::jmin (ids.size(), start + (size_t) chunkSize);
        // -1 marks a chunk not yet committed and keeps the attempt loop going; a committed chunk
        // that changed 0 rows ends it.
        int chunkChanges = -1;
        for (int attempt = 0; attempt < 3 && chunkChanges < 0; ++attempt)
        {
            if (attempt > 0)
                pauseBeforeAttempt (attempt);
            if (! database.execute ("BEGIN IMMEDIATE TRANSACTION"))
                continue;

            // Starts from 0 in each attempt, so rows undone by a rollback are not counted.
            int changes = 0;
            bool ok = true;
            {
                LibraryStatement update (database.connection(), sql);
                ok = (bool) update;
                for (size_t i = start; ok && i < end; ++i)
                {
                    update.reset();
                    update.bind (1, value);
                    update.bind (2, ids[i]);
                    ok = update.stepDone();
                    if (ok)
                        changes += sqlite3_changes (database.connection());
                }
            }
            // The rollback matters for relative updates such as a transpose shift: without it, the
            // next attempt would add the delta a second time to rows already done.
            if (ok && database.execute ("COMMIT"))
                chunkChanges = changes;
            else
                database.execute ("ROLLBACK");
        }
        if (chunkChanges < 0)
            return -1;
        total += chunkChanges;
    }
    return total;
}

// The comparison of the two tests is true when both deltas are zero or both are not, and either
// case is refused.
int RowWrites::shiftFilesTranspose (LibraryConnection& database, const std::vector<std::int64_t>& ids, int octaveDelta, int semitoneDelta)
{
    if (database.connection() == nullptr || ids.empty() || (octaveDelta != 0) == (semitoneDelta != 0))
        return -1;
    // The WHERE clause repeats the clamp to skip rows already at the limit. An offset of 3 shifted
    // by 2 becomes 4 and counts; an offset of 4 shifted by 1 stays 4 and does not.
    if (octaveDelta != 0)
        return updateIdsChunked (database, "UPDATE midi_files SET octave_offset = MAX(-4, MIN(4, COALESCE(octave_offset, 0) + ?1))"
                                 " WHERE id = ?2 AND MAX(-4, MIN(4, COALESCE(octave_offset, 0) + ?1)) <> COALESCE(octave_offset, 0)",
                                 ids, octaveDelta);
    // Semitones do not carry over into octaves: 10 shifted by 3 stops at 11.
    return updateIdsChunked (database, "UPDATE midi_files SET semitone_offset = MAX(-11, MIN(11, COALESCE(semitone_offset, 0) + ?1))"
                             " WHERE id = ?2 AND MAX(-11, MIN(11, COALESCE(semitone_offset, 0) + ?1)) <> COALESCE(semitone_offset, 0)",
                             ids, semitoneDelta);
}

// A NULL offset counts as 0, so such a row is neither rewritten nor counted.
int RowWrites::resetFilesTranspose (LibraryConnection& database, const std::vector<std::int64_t>& ids, bool octave)
{
    if (database.connection() == nullptr || ids.empty())
        return -1;
    return updateIdsChunked (database, octave ? "UPDATE midi_files SET octave_offset = ?1 WHERE id = ?2 AND COALESCE(octave_offset, 0) <> 0"
                                    : "UPDATE midi_files SET semitone_offset = ?1 WHERE id = ?2 AND COALESCE(semitone_offset, 0) <> 0",
                             ids, 0);
}

// Builds one placeholder per id, so three ids give "IN (?,?,?)". SQLite limits the parameters of a
// statement, and a list beyond that limit fails to prepare. Ids without a row do not make the
// result false.
bool RowWrites::deleteMidiFilesByIds (LibraryConnection& database, const std::vector<std::int64_t>& ids)
{
    if (database.connection() == nullptr || ids.empty())
        return false;
    juce::String sql ("DELETE FROM midi_files WHERE id IN (");
    for (size_t i = 0; i < ids.size(); ++i)
        sql << (i == 0 ? "?" : ",?");
    sql << ")";
    LibraryStatement remove (database.connection(), sql.toRawUTF8());
    if (! remove)
        return false;
    // SQLite numbers parameters from 1, the vector from 0.
    for (size_t i = 0; i < ids.size(); ++i)
        remove.bind ((int) i + 1, ids[i]);
    return remove.stepDone();
}

// Opens no transaction: unless the caller holds one, paths deleted before a failure stay deleted.
// An empty list counts as success, unlike in deleteMidiFilesByIds.
bool RowWrites::deleteMidiFilesByPath (LibraryConnection& database, const juce::StringArray& paths)
{
    if (database.connection() == nullptr)
        return false;
    if (paths.isEmpty())
        return true;

    LibraryStatement remove (database.connection(), "DELETE FROM midi_files WHERE file_path = ?1");
    if (! remove)
        return false;
    for (const auto& path : paths)
    {
        remove.resetAndClear();
        remove.bind (1, path);
        if (! remove.stepDone())
        {
            QuilloLog::write ("DB midi file delete failed: " + database.lastError());
            return false;
        }
    }
    return true;
}
