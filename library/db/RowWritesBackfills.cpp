/*
 * Rewrites genre lists and fills in missing or older column values across the whole library, in
 * batches that commit separately. Both backfills describe their work in a BackfillPlan and hand it
 * to runBackfill, which selects rows by rising id, lets the plan compute the values, and writes
 * them in a short transaction. The genre rewrite has its own loop, because it reads and writes
 * under the same write lock. Each of them can be stopped between batches, and what was committed
 * by then stays.
 */
#include "library/db/LibraryConnection.h"
#include "library/db/RowWrites.h"

#include "app/log/QuilloLog.h"
#include "app/text/CaseMapping.h"
#include "core/midi/MidiFileLoader.h"
#include "core/midi/MidiFileTimeSignature.h"
#include "library/db/GalaxyBlobCodec.h"
#include "library/db/GenreListSql.h"

#include <sqlite3.h>

#include <algorithm>

namespace
{
// Cancelling is polled once per batch, so these sizes bound how long a stop has to wait as well as
// how many rows one transaction writes.
constexpr int genreBatchRows = 5000;
constexpr int timeSignatureBatchRows = 256;
constexpr int rhythmBatchRows = 500;

// Replaces the genre in a semicolon list, or removes it when the new genre is empty.
// "Jazz;rock;Blues" with rock -> Ambient becomes "Ambient;Blues;Jazz"; with an empty new genre it
// becomes "Jazz;Blues".
juce::String rewrittenGenreList (const juce::String& list, const juce::String& oldGenre, const juce::String& newGenre)
{
    juce::StringArray entries;
    entries.addTokens (list, ";", "");
    for (auto& entry : entries)
        if (quillo::text::equalsIgnoringCase (entry.trim(), oldGenre))
            entry = newGenre;

    // Drops blank entries, which is how a genre replaced by the empty text disappears.
    juce::StringArray kept;
    for (const auto& entry : entries)
        if (entry.trim().isNotEmpty())
            kept.add (entry);

    // A removal keeps the order of the remaining entries; a replacement sorts them without regard
    // to case.
    if (newGenre.isNotEmpty())
        std::sort (kept.begin(), kept.end(), [] (const juce::String& a, const juce::String& b) {
            return quillo::text::toLowerCase (a).compare (quillo::text::toLowerCase (b)) < 0;
        });
    return kept.joinIntoString (";");
}

// The value one backfill row gets: a text or a blob (NULL when the blob is empty);
// nothing when the row cannot be completed yet.
struct BackfillValue
{
    // False leaves the row unwritten, though it still counts towards progress.
    bool present = false;
    bool isBlob = false;
    juce::String text;
    juce::MemoryBlock blob;
};

// One backfill: which rows, how a row is completed, and what the run logs. Both
// backfills walk their rows the same way, in id order up to the last id seen at the start.
struct BackfillPlan
{
    const char* countSql = nullptr;  // (rows to do, last id)
    const char* batchSql = nullptr;  // ?1 cursor, ?2 last id, ?3 batch size
    const char* updateSql = nullptr; // ?1 value, ?2 id; leaves rows others completed meanwhile
    int batchRows = 0;
    // False for a row that does not count (it has nothing to read).
    std::function<bool (const LibraryStatement& row, BackfillValue& value)> readRow;
    // May stay null, and then the start is not logged. The two closing lines are used without such
    // a test, so a plan has to set them.
    const char* startLine = nullptr;
    const char* cancelledLine = nullptr;
    const char* completeLine = nullptr;
    bool logCompleteWhenNothingUpdated = false;
    bool checkpointAfterBatch = false;
};

// Returns the rows changed by committed batches, also after a cancel.
int runBackfill (LibraryConnection& database, const BackfillPlan& plan, const LibraryConnection::CancelQuery& cancel,
                 const LibraryConnection::ProgressCallback& progress)
{
    if (database.connection() == nullptr)
        return 0;

    // Both values are fixed at the start. Rows added during the run with higher ids are left for a
    // later run, so the loop has an end even while files are being added.
    int total = 0;
    std::int64_t lastId = 0;
    {
        LibraryStatement count (database.connection(), plan.countSql);
        if (! count || ! count.stepRow())
            return 0;
        total = count.columnInt (0);
        lastId = count.columnInt64 (1);
    }
    if (total <= 0)
        return 0;

    if (plan.startLine != nullptr)
        QuilloLog::write (plan.startLine + juce::String (total) + " files");
    if (progress)
        progress (0, total);

    int done = 0;
    int updated = 0;
    bool cancelled = false;
    // Rows that cannot be completed keep matching the batch query, so the walk has to advance by
    // id; without the cursor the same rows would come back again and again.
    std::int64_t cursor = 0;
    for (;;)
    {
        // Files are read outside any write transaction.
        std::vector<std::pair<std::int64_t, BackfillValue>> values;
        int rowsRead = 0;
        {
            // The block finalises the select before the write transaction and the checkpoint
            // begin.
            LibraryStatement batch (database.connection(), plan.batchSql);
            if (! batch)
                break;
            batch.bind (1, cursor);
            batch.bind (2, lastId);
            batch.bind (3, plan.batchRows);
            while (batch.stepRow())
            {
                // Moved on before the row is read, so rows that are skipped or not completed are
                // passed as well.
                cursor = batch.columnInt64 (0);
                BackfillValue value;
                if (! plan.readRow (batch, value))
                    continue;
                ++rowsRead;
                if (value.present)
                    values.emplace_back (cursor, std::move (value));
            }
        }
        if (rowsRead == 0)
            break;

        // The batch already read is still written when the caller asks to stop.
        const bool stopping = cancel && cancel();
        done += rowsRead;

        if (! values.empty())
        {
            // If the write lock cannot be had, the run ends here, and batches already committed
            // stay.
            if (! database.execute ("BEGIN IMMEDIATE"))
                break;
            int batchUpdated = 0;
            {
                LibraryStatement update (database.connection(), plan.updateSql);
                if (! update)
                {
                    database.execute ("ROLLBACK");
                    break;
                }
                for (const auto& [id, value] : values)
                {
                    if (value.isBlob)
                        update.bindBlob (1, value.blob.getData(), value.blob.getSize());
                    else
                        update.bind (1, value.text);
                    update.bind (2, id);
                    // A row that fails is passed over and the rest of the batch goes on. A row
                    // completed by someone else meanwhile matches nothing and adds 0.
                    if (update.stepDone())
                        batchUpdated += sqlite3_changes (database.connection());
                    update.resetAndClear();
                }
            }
            // Counted after the commit, so the result holds no rows that were rolled back. After a
            // failed commit the walk goes on, and those rows wait for a later run.
            if (database.commitOrRollback())
            {
                updated += batchUpdated;
                // Keeps the log small while other connections read.
                if (plan.checkpointAfterBatch)
                    database.execute ("PRAGMA wal_checkpoint(PASSIVE)");
            }
        }

        if (progress)
            progress (done, total);
        if (stopping)
        {
            cancelled = true;
            break;
        }
    }

    if (cancelled)
        QuilloLog::write (plan.cancelledLine + juce::String (updated) + " files updated");
    else if (updated > 0 || plan.logCompleteWhenNothingUpdated)
        QuilloLog::write (plan.completeLine + juce::String (updated) + " files updated");
    return updated;
}
} // namespace

bool RowWrites::rewriteGenreTag (LibraryConnection& database, const juce::String& oldGenre, const juce::String& newGenre, const CancelQuery& cancel)
{
    if (database.connection() == nullptr || oldGenre.isEmpty())
        return false;

    // Takes the error text before the ROLLBACK, which would replace it. It always returns false,
    // so callers can return its result directly.
    auto fail = [&database]
    {
        QuilloLog::write ("Genre tag change failed: " + database.lastError());
        database.execute ("ROLLBACK");
        return false;
    };

    // The genre is bound as ?1 and the cursor as ?2. A rewritten row may still match, for example
    // when the old and new genre are the same text; the cursor keeps it from being read again.
    const auto selectSql = juce::String ("SELECT id, genre FROM midi_files WHERE id > ?2 AND ") + GenreListSql::hasMember
                           + " ORDER BY id LIMIT " + juce::String (genreBatchRows);
    std::int64_t cursor = 0;
    for (;;)
    {
        // No transaction is open at this point. Stopping answers false, although earlier batches
        // remain rewritten.
        if (cancel && cancel())
            return false;
        // Taken before the select, so no other connection can change a list between reading and
        // rewriting it.
        if (! database.execute ("BEGIN IMMEDIATE"))
            return false;

        std::vector<std::pair<std::int64_t, juce::String>> rows;
        {
            LibraryStatement select (database.connection(), selectSql.toRawUTF8());
            if (! select)
                return fail();
            select.bind (1, oldGenre);
            select.bind (2, cursor);
            // The result code is kept to tell the end of the rows from an error; otherwise a
            // broken read would pass for a finished batch.
            int rc = SQLITE_OK;
            while ((rc = select.step()) == SQLITE_ROW)
                rows.emplace_back (select.columnInt64 (0), rewrittenGenreList (select.columnText (1), oldGenre, newGenre));
            if (rc != SQLITE_DONE)
                return fail();
        }

        if (! rows.empty())
        {
            // A list that became empty hands the file's genre back to automatic detection.
            LibraryStatement update (database.connection(), "UPDATE midi_files SET genre = ?1,"
                                  " genre_source = CASE WHEN ?1 = '' THEN 'auto' ELSE genre_source END WHERE id = ?2");
            if (! update)
                return fail();
            for (const auto& [id, list] : rows)
            {
                update.resetAndClear();
                update.bind (1, list);
                update.bind (2, id);
                if (! update.stepDone())
                {
                    // Ends the failed statement before fail() rolls back, as `update` is still
                    // alive in this scope.
                    update.reset();
                    return fail();
                }
            }
        }

        if (! database.execute ("COMMIT"))
            return fail();
        // An empty batch is the sign of completion. With 7000 matching rows the loop commits 5000,
        // then 2000, then an empty transaction.
        if (rows.empty())
            return true;
        cursor = rows.back().first;
    }
}

int RowWrites::backfillTimeSignatures (LibraryConnection& database, const CancelQuery& cancel, const ProgressCallback& progress)
{
    BackfillPlan plan;
    plan.countSql = "SELECT COUNT(*), COALESCE(MAX(id), 0) FROM midi_files WHERE time_signature IS NULL";
    plan.batchSql = "SELECT id, file_path FROM midi_files WHERE time_signature IS NULL AND id > ?1 AND id <= ?2 ORDER BY id LIMIT ?3";
    plan.updateSql = "UPDATE midi_files SET time_signature = ?1 WHERE id = ?2 AND time_signature IS NULL";
    plan.batchRows = timeSignatureBatchRows;
    plan.readRow = [] (const LibraryStatement& row, BackfillValue& value)
    {
        // Missing or unreadable files stay NULL and are retried by a later run.
        const auto path = row.columnText (1);
        if (path.isEmpty())
            return false;
        const juce::File file (path);
        juce::MidiFile midi;
        // The tests run from left to right, so a relative path is turned away before the disk is
        // asked about it.
        if (juce::File::isAbsolutePath (path) && file.existsAsFile() && MidiFileLoader::load (file, midi, true).ok)
        {
            const auto [numerator, denominator] = midiFileTimeSignature (midi);
            value.text = juce::String (numerator) + "/" + juce::String (denominator);
            value.present = true;
        }
        // Also reached without a value: the file was tried, so it counts as done while its column
        // stays NULL.
        return true;
    };
    plan.cancelledLine = "Time-signature backfill cancelled: ";
    plan.completeLine = "Time-signature backfill complete: ";
    return runBackfill (database, plan, cancel, progress);
}

// Converts fingerprints marked 0 to the zlib form and marks them 1. Blob and marker change in one
// statement, so a reader never meets one without the other, and the test for 0 keeps a blob from
// being encoded twice.
int RowWrites::backfillRhythmCodec (LibraryConnection& database, const CancelQuery& cancel, const ProgressCallback& progress)
{
    BackfillPlan plan;
    plan.countSql = "SELECT COUNT(*), COALESCE(MAX(file_id), 0) FROM midi_fingerprints WHERE rhythm_codec = 0";
    plan.batchSql = "SELECT file_id, rhythm_onsets FROM midi_fingerprints"
                    " WHERE rhythm_codec = 0 AND file_id > ?1 AND file_id <= ?2 ORDER BY file_id LIMIT ?3";
    plan.updateSql = "UPDATE midi_fingerprints SET rhythm_onsets = ?1, rhythm_codec = 1 WHERE file_id = ?2 AND rhythm_codec = 0";
    plan.batchRows = rhythmBatchRows;
    plan.readRow = [] (const LibraryStatement& row, BackfillValue& value)
    {
        // SQLite's blob pointer lasts until the statement steps on, so the new blob is built here
        // while the row is current.
        const auto onsets = GalaxyBlobCodec::decodeF32LE (row.columnBlob (1), (size_t) row.columnBytes (1));
        value.blob = GalaxyBlobCodec::encodeF32LEZlib (onsets);
        value.isBlob = true;
        value.present = true;
        return true;
    };
    plan.startLine = "Rhythm codec backfill starting: ";
    plan.cancelledLine = "Rhythm codec backfill cancelled: ";
    plan.completeLine = "Rhythm codec backfill complete: ";
    // Logs the closing line even for 0 updates, but a library with no rows to convert returns
    // earlier and logs nothing.
    plan.logCompleteWhenNothingUpdated = true;
    plan.checkpointAfterBatch = true;
    return runBackfill (database, plan, cancel, progress);
}
