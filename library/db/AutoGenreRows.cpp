/*
 * Reads and rewrites the genres that automatic matching may change, leaving rows marked "manual"
 * alone. Re-detection counts the rows, reads them in batches by id, may sort a batch by name, and
 * writes the new lists in one timed transaction. The backfill instead selects rows without a
 * genre, matches their paths and updates them in a single call. Both writers repeat the "manual"
 * test in their UPDATE, because a row can change between the read and the write.
 */
#include "library/db/AutoGenreRows.h"

#include "app/log/QuilloLog.h"
#include "library/db/LibraryConnection.h"
#include "library/db/SchemaSetAside.h"

#include <sqlite3.h>

#include <algorithm>

namespace
{
// In place of the connection's own commit hook: notes when the commit let the write lock
// go, then checkpoints exactly as that hook would.
struct CommitWatch
{
    int autoCheckpointPages = 0;
    // Stays 0 when the hook was not called, which the timing code uses to fall back.
    double committedAt = 0.0;
};

// SQLite calls a WAL hook after the commit has released the write lock, so the time is taken
// first, before a checkpoint can add to it. With a threshold of 1000 pages, a log of 1000 or more
// is checkpointed; a threshold of 0 turns that off.
int noteCommit (void* context, sqlite3* connection, const char* schema, int logPages)
{
    auto& watch = *static_cast<CommitWatch*> (context);
    watch.committedAt = juce::Time::getMillisecondCounterHiRes();
    if (watch.autoCheckpointPages > 0 && logPages >= watch.autoCheckpointPages)
        sqlite3_wal_checkpoint (connection, schema);
    return SQLITE_OK;
}
} // namespace

namespace AutoGenreRows
{
std::optional<int> count (LibraryConnection& db)
{
    // NULL != 'manual' is not true in SQL, so rows without a source need their own test.
    LibraryStatement count (db.connection(), "SELECT COUNT(*) FROM midi_files WHERE genre_source != 'manual' OR genre_source IS NULL");
    if (! count || ! count.stepRow())
    {
        QuilloLog::write ("Genre re-detection: count failed: " + db.lastError());
        return std::nullopt;
    }
    return count.columnInt (0);
}

// Rows are appended, not replaced, and those read before a failure stay in the vector. The cursor
// for the next batch is the highest id read, which is the last row only until sortByName reorders
// them.
bool readBatch (LibraryConnection& db, std::int64_t cursor, int limit, std::vector<Row>& rows)
{
    LibraryStatement read (db.connection(), "SELECT id, file_path, genre, genre_source, file_name FROM midi_files"
                                                     " WHERE id > ?1 AND (genre_source != 'manual' OR genre_source IS NULL)"
                                                     " ORDER BY id LIMIT ?2");
    if (! read)
    {
        QuilloLog::write ("Genre re-detection: read prepare failed: " + db.lastError());
        return false;
    }
    read.bind (1, cursor);
    read.bind (2, limit);
    int rc = 0;
    while ((rc = read.step()) == SQLITE_ROW)
    {
        Row row;
        row.id = read.columnInt64 (0);
        row.filePath = read.columnText (1);
        row.genre = read.columnText (2);
        // A row with no genre does not count as auto, even if its source says so.
        row.isAuto = ! read.isNull (2) && read.columnText (3) == "auto";
        row.fileName = read.columnText (4);
        rows.push_back (std::move (row));
    }
    // The loop also ends on an error; only SQLITE_DONE proves that the batch is complete.
    if (rc != SQLITE_DONE)
    {
        QuilloLog::write ("Genre re-detection: read failed: " + db.lastError());
        return false;
    }
    return true;
}

void sortByName (std::vector<Row>& rows)
{
    std::sort (rows.begin(), rows.end(), [] (const Row& a, const Row& b) {
        const int order = sqlite3_stricmp (a.fileName.toRawUTF8(), b.fileName.toRawUTF8());
        // The id settles equal names, so the order is the same on every run.
        return order != 0 ? order < 0 : a.id < b.id;
    });
}

int writeBatch (LibraryConnection& db, const std::vector<std::pair<std::int64_t, juce::String>>& updates, BatchTimes& times)
{
    const double beforeBegin = juce::Time::getMillisecondCounterHiRes();
    // IMMEDIATE takes the write lock here rather than at the first UPDATE, so the whole wait falls
    // into lockMs.
    if (! db.execute ("BEGIN IMMEDIATE"))
        return -1;
    const double afterBegin = juce::Time::getMillisecondCounterHiRes();
    times.lockMs = afterBegin - beforeBegin;

    auto rollBack = [&db] (const char* words) {
        // The error text is read before ROLLBACK, which would replace it.
        QuilloLog::write (juce::String (words) + db.lastError());
        db.execute ("ROLLBACK");
        return -1;
    };
    // Run for every row, the timestamp trigger costs as much as the rest of the write: set
    // aside for the transaction, its stamp is written by the update itself.
    SchemaSetAside setAside;
    setAside.setAside (db, false, LibrarySchema::fileTimestampTrigger);
    int changed = 0;
    {
        // With the trigger set aside the update must stamp updated_at itself. The enclosing block
        // ends the statement before the trigger is restored and the transaction committed.
        LibraryStatement write (db.connection(), setAside.triggerIsSetAside()
                                                              ? "UPDATE midi_files SET genre = ?1, genre_source = 'auto', updated_at = CURRENT_TIMESTAMP"
                                                                " WHERE id = ?2 AND (genre_source IS NULL OR genre_source != 'manual')"
                                                              : "UPDATE midi_files SET genre = ?1, genre_source = 'auto'"
                                                                " WHERE id = ?2 AND (genre_source IS NULL OR genre_source != 'manual')");
        if (! write)
            return rollBack ("Genre re-detection: write prepare failed: ");
        for (const auto& [id, genre] : updates)
        {
            write.bind (1, genre);
            write.bind (2, id);
            if (! write.stepDone())
            {
                // Ends the failed statement so that it is not still active during the rollback.
                write.reset();
                return rollBack ("Genre re-detection: write failed: ");
            }
            // Adds 0 for a row that has been deleted or set by hand since it was read.
            changed += sqlite3_changes (db.connection());
            write.resetAndClear();
        }
    }
    // Restored before COMMIT, so a failure here can still undo the whole batch.
    if (! setAside.restore (db))
        return rollBack ("Genre re-detection: write failed: ");
    CommitWatch watch;
    {
        LibraryStatement pages (db.connection(), "PRAGMA wal_autocheckpoint");
        if (pages && pages.stepRow())
            watch.autoCheckpointPages = pages.columnInt (0);
    }
    // The hook keeps a pointer to a local, so it must be replaced before this function returns,
    // whether or not the commit succeeds.
    sqlite3_wal_hook (db.connection(), noteCommit, &watch);
    const bool committed = db.execute ("COMMIT");
    // The pragma puts the connection's own hook back.
    db.execute (("PRAGMA wal_autocheckpoint=" + juce::String (watch.autoCheckpointPages)).toRawUTF8());
    if (! committed)
    {
        // A failed COMMIT can leave the transaction open, which would make the next BEGIN fail.
        db.execute ("ROLLBACK");
        return -1;
    }
    times.writeMs = juce::Time::getMillisecondCounterHiRes() - afterBegin;
    times.transactionMs = watch.committedAt > 0.0 ? watch.committedAt - afterBegin : times.writeMs;
    return changed;
}

int fillUnsetBatch (LibraryConnection& db, const GenreManager::MatchSnapshot& genres, int batchSize, bool& noneLeft)
{
    std::vector<std::pair<std::int64_t, juce::String>> rows;
    {
        // The rows are collected before BEGIN, so the write lock is not held while reading.
        LibraryStatement select (db.connection(),
                                          "SELECT id, file_path FROM midi_files WHERE genre IS NULL "
                                          "AND (genre_source IS NULL OR genre_source <> 'manual') LIMIT ?");
        if (! select)
            return -1;
        select.bind (1, batchSize);
        while (select.stepRow())
        {
            auto path = select.columnText (1);
            if (path.isNotEmpty())
                rows.emplace_back (select.columnInt64 (0), std::move (path));
        }
    }
    // Both an empty batch and a failed BEGIN return -1; noneLeft tells them apart.
    noneLeft = rows.empty();
    if (noneLeft || ! db.execute ("BEGIN IMMEDIATE"))
        return -1;

    LibraryStatement update (db.connection(),
                                      "UPDATE midi_files SET genre = ?, genre_source = 'auto' WHERE id = ? "
                                      "AND (genre_source IS NULL OR genre_source <> 'manual')");
    LibraryStatement changes (db.connection(), "SELECT changes()");
    if (! update || ! changes)
    {
        db.execute ("ROLLBACK");
        return -1;
    }
    int updated = 0;
    for (const auto& row : rows)
    {
        update.bind (1, GenreManager::matchGenre (row.second, genres));
        update.bind (2, row.first);
        update.step();
        update.resetAndClear();
        // The SELECT does not alter changes() itself, so it reports the UPDATE just run; the reset
        // below readies it for the next row.
        if (changes.stepRow())
            updated += changes.columnInt (0);
        changes.reset();
    }
    if (! db.execute ("COMMIT"))
    {
        db.execute ("ROLLBACK");
        // 0 rather than -1, so that a failed commit does not end the backfill.
        return 0;
    }
    return updated;
}
} // namespace AutoGenreRows
