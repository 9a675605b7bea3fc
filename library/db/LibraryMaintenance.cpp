/*
 * Checks a library database for damage and, when it passes, tidies and compacts it in one long run
 * under the library's database lock. The integrity check gates everything after it: its result
 * rows become a verdict, and a bad verdict ends the run before anything is rewritten. Statistics,
 * duplicate rows, folder status, indexes and orphan rows follow, and VACUUM comes after the
 * deletes so that it reclaims the pages they freed. During the run two guards replace the
 * connection's progress and busy handlers, which lets the cancel query stop a running statement or
 * a wait. The orphan sweep can also be called on its own.
 */
#include "library/db/LibraryMaintenance.h"
#include "library/db/LibraryConnection.h"
#include "library/db/WatchedFolderRows.h"

#include "app/log/QuilloLog.h"
#include "library/db/EmptyIndexStatistics.h"
#include "library/db/ScopedLibraryDbLock.h"

#include <sqlite3.h>

// Used by this file only.
namespace LibraryMaintenance
{
// The integrity verdict of the file (3 when the check gave no complete result).
int runIntegrityCheck (LibraryConnection& database, juce::String& firstProblem);
} // namespace LibraryMaintenance

namespace
{
constexpr int busyTimeoutMs = 30000;
const char* const lockedMessage = "library is temporarily locked by maintenance, please retry";

// SQLite calls this from inside a running statement. A nonzero answer ends that statement with
// SQLITE_INTERRUPT, so a cancel reaches the callers as an ordinary failed step or execute.
int cancelProgress (void* context)
{
    const auto& cancel = *static_cast<const LibraryConnection::CancelQuery*> (context);
    return cancel() ? 1 : 0;
}

// Interrupts running statements when the cancel query says stop, for the guard's life;
// afterwards the connection's own cancel-flag handler (or none) is back.
class ProgressHandlerGuard
{
public:
    // Keeps a reference to the query and hands SQLite its address, so the caller's function must
    // outlive the guard. SQLite asks about once per the given number of virtual machine
    // instructions: a smaller number reacts sooner but costs more calls.
    ProgressHandlerGuard (sqlite3* connection, const LibraryConnection::CancelQuery& cancelQuery, int instructions,
                          std::function<void()> restoreHandler)
        : db (connection), cancel (cancelQuery), restore (std::move (restoreHandler))
    {
        // An empty query installs nothing, and the destructor then restores nothing, so a guard
        // nested in another one leaves the outer handler running.
        if (cancel)
            sqlite3_progress_handler (db, instructions, cancelProgress, const_cast<LibraryConnection::CancelQuery*> (&cancel));
    }

    ~ProgressHandlerGuard()
    {
        if (cancel)
            restore();
    }

    ProgressHandlerGuard (const ProgressHandlerGuard&) = delete;
    ProgressHandlerGuard& operator= (const ProgressHandlerGuard&) = delete;

private:
    sqlite3* db;
    const LibraryConnection::CancelQuery& cancel;
    std::function<void()> restore;
};

// Replaces the busy timeout for a maintenance run: retries every 100 ms, up to about 300 s,
// and gives up a wait at once when cancelled. The timeout is back when it goes.
class BusyHandlerGuard
{
public:
    BusyHandlerGuard (sqlite3* connection, const LibraryConnection::CancelQuery& cancelQuery)
        : db (connection), cancel (cancelQuery)
    {
        // A connection has a single busy handler, and the busy timeout is one too, so this call
        // displaces it. SQLite keeps the pointer to this object, which is why the guard cannot be
        // copied.
        sqlite3_busy_handler (db, onBusy, this);
    }

    ~BusyHandlerGuard() { restoreTimeout(); }

    // Can be called early to end the long waits before the guard goes; the flag keeps the
    // destructor from setting the timeout a second time.
    void restoreTimeout()
    {
        if (! restored)
            sqlite3_busy_timeout (db, busyTimeoutMs);
        restored = true;
    }

    BusyHandlerGuard (const BusyHandlerGuard&) = delete;
    BusyHandlerGuard& operator= (const BusyHandlerGuard&) = delete;

private:
    static int onBusy (void* context, int earlierCalls)
    {
        auto* self = static_cast<BusyHandlerGuard*> (context);
        // Returning 0 gives up, and the waiting statement fails with SQLITE_BUSY. The count starts
        // at 0 for each wait, so calls 0 to 2999 sleep 100 ms each and the next one stops.
        if (earlierCalls > 2999 || (self->cancel && self->cancel()))
            return 0;
        juce::Thread::sleep (100);
        return 1;
    }

    sqlite3* db;
    const LibraryConnection::CancelQuery& cancel;
    bool restored = false;
};

bool isLeakedPageLine (const juce::String& line)
{
    if (! line.startsWith ("Page ") || ! line.endsWith (": never used"))
        return false;
    // The number sits between the 5 characters of "Page " and the 12 of ": never used". "Page 123:
    // never used" has 20 characters, so characters 5 to 7 give "123"; with no digits the part is
    // empty and the line counts as a real problem.
    const auto digits = line.substring (5, line.length() - 12);
    return digits.isNotEmpty() && digits.containsOnly ("0123456789");
}
} // namespace

// One row can hold several lines, so rows are split before they are judged. A single row of "***
// in database main ***" and "Page 7: never used" gives 1: the heading is skipped and the leak
// noted. firstProblem is written only for verdict 2, with the first line that is neither "ok" nor
// a leak.
int LibraryMaintenance::classifyIntegrityOutput (const juce::StringArray& rows, juce::String& firstProblem)
{
    if (rows.isEmpty())
        return 3;

    bool anyResult = false, anyProblem = false, anyLeak = false;
    for (const auto& row : rows)
    {
        juce::StringArray lines;
        lines.addLines (row);
        for (auto line : lines)
        {
            line = line.trim();
            if (line.isEmpty() || (line.startsWith ("*** in database ") && line.endsWith (" ***")))
                continue;
            anyResult = true;
            if (line == "ok")
                continue;
            if (isLeakedPageLine (line))
            {
                anyLeak = true;
                continue;
            }
            if (! anyProblem)
                firstProblem = line;
            anyProblem = true;
        }
    }

    if (! anyResult)
        return 3;
    return anyProblem ? 2 : (anyLeak ? 1 : 0);
}

int LibraryMaintenance::runIntegrityCheck (LibraryConnection& database, juce::String& firstProblem)
{
    // Stays 0 when the count cannot be read, which gives the limit of 2000. The check stops at its
    // limit and each leaked page uses up one row, so a limit above the page count leaves room for
    // other damage to be reported: 5000 pages give 6000 rows.
    int pageCount = 0;
    {
        LibraryStatement pages (database.connection(), "PRAGMA page_count");
        if (pages && pages.stepRow())
            pageCount = pages.columnInt (0);
    }

    // At most 2000 result rows, or the page count plus 1000 on larger files.
    const auto sql = "PRAGMA integrity_check(" + juce::String (juce::jmax (pageCount, 1000) + 1000) + ")";
    LibraryStatement check (database.connection(), sql.toRawUTF8());
    if (! check)
    {
        QuilloLog::write ("DB optimize: integrity_check prepare failed: " + database.lastError());
        return 3;
    }

    juce::StringArray rows;
    int rc = SQLITE_OK;
    while ((rc = check.step()) == SQLITE_ROW)
        rows.add (check.columnText (0));
    // A cancel or an error halfway ends here. The rows read so far are dropped, because a partial
    // list without problems would pass for a healthy file.
    if (rc != SQLITE_DONE)
    {
        QuilloLog::write ("DB optimize: integrity_check did not complete, rc=" + juce::String (rc));
        return 3;
    }
    return classifyIntegrityOutput (rows, firstProblem);
}

bool LibraryMaintenance::optimize (LibraryConnection& database, const std::function<void (OptimizeStep)>& progress, const CancelQuery& cancel,
                               bool allowLeakedPages, OptimizeStatus* status)
{
    if (database.connection() == nullptr)
    {
        QuilloLog::write ("DB optimize skipped: database not open");
        return false;
    }

    // Declared before the two guards and so released after them: the connection has its usual
    // handlers back before another holder can start.
    const ScopedLibraryDbLock lock (database.getDatabaseFile(), database.getMaintenanceLockTimeout(), "library maintenance");
    if (! lock.isHeld())
    {
        QuilloLog::write (juce::String ("DB optimize skipped: ") + lockedMessage);
        if (status != nullptr)
            *status = { 3, lockedMessage };
        return false;
    }

    const ProgressHandlerGuard progressGuard (database.connection(), cancel, 20000, [&database] { database.installCancelFlagHandler(); });
    BusyHandlerGuard busyGuard (database.connection(), cancel);
    auto report = [&progress] (OptimizeStep step)
    {
        if (progress)
            progress (step);
    };

    // Runs one statement of the run; a failure is logged under the statement's own prefix.
    auto run = [&database] (const char* sql, const char* failurePrefix)
    {
        if (database.execute (sql))
            return true;
        QuilloLog::write (failurePrefix + database.lastError());
        return false;
    };

    QuilloLog::write ("DB optimize: start");
    report (OptimizeStep::IntegrityCheck);

    juce::String firstProblem;
    const int verdict = runIntegrityCheck (database, firstProblem);

    // A damaged library is never rewritten.
    if (verdict == 1 && allowLeakedPages)
        QuilloLog::write ("DB optimize: integrity check reported leaked pages only -- VACUUM will reclaim them");
    else if (verdict != 0)
    {
        QuilloLog::write ("DB optimize: integrity gate failed (verdict=" + juce::String (verdict) + "), aborting"
                          + (firstProblem.isNotEmpty() ? ": " + firstProblem : juce::String()));
        // Status 2 means the check gave no verdict, 1 that it found damage or leaks that were not
        // allowed. With leaks alone the message is empty, as they never fill firstProblem.
        if (status != nullptr)
            *status = { verdict == 3 ? 2 : 1, firstProblem };
        return false;
    }

    report (OptimizeStep::Analyze);
    if (! run ("ANALYZE", "DB optimize ANALYZE failed: "))
        return false;
    EmptyIndexStatistics::fill (database.connection());
    // The result is ignored on purpose of the flow: a failure here is logged and the run goes on.
    run ("PRAGMA optimize", "DB optimize PRAGMA optimize failed: ");

    report (OptimizeStep::RemoveDuplicates);
    // Keeps the highest id of each path: of rows 4 and 9 with the same path, row 4 goes.
    if (! run ("DELETE FROM midi_files WHERE id NOT IN (SELECT MAX(id) FROM midi_files GROUP BY file_path)", "DB optimize remove duplicates failed: "))
        return false;
    // sqlite3_changes reports the latest DELETE only and leaves out rows removed by triggers or
    // cascades, so it must be read before another statement changes rows.
    QuilloLog::write ("DB optimize: removed " + juce::String (sqlite3_changes (database.connection())) + " duplicate file_path rows");

    report (OptimizeStep::FolderStatus);
    int flagsUpdated = 0;
    for (const auto& folder : WatchedFolderRows::getWatchedFolders (database, false))
    {
        // The absolute-path test comes first because juce::File expects an absolute path and would
        // resolve another one against the working directory. Only folders whose state differs from
        // the stored flag are written.
        const bool online = juce::File::isAbsolutePath (folder.folderPath) && juce::File (folder.folderPath).isDirectory();
        if (online != folder.isOnline && WatchedFolderRows::setWatchedFolderOnline (database, folder.id, online))
            ++flagsUpdated;
    }
    QuilloLog::write ("DB optimize: updated " + juce::String (flagsUpdated) + " folder online statuses");

    report (OptimizeStep::Reindex);
    QuilloLog::write ("DB optimize: REINDEX start");
    if (! run ("REINDEX", "DB optimize REINDEX failed: "))
        return false;
    QuilloLog::write ("DB optimize: REINDEX done");
    if (database.execute ("INSERT INTO midi_files_fts(midi_files_fts) VALUES('optimize')"))
        QuilloLog::write ("DB optimize: FTS optimize done");
    else
        QuilloLog::write ("DB optimize FTS optimize failed (non-fatal): " + database.lastError());

    report (OptimizeStep::Compact);
    if (! run ("DELETE FROM midi_fingerprints WHERE file_id NOT IN (SELECT id FROM midi_files)", "DB optimize delete orphan fingerprints failed: "))
        return false;
    QuilloLog::write ("DB optimize: removed " + juce::String (sqlite3_changes (database.connection())) + " orphan fingerprint rows");
    // The empty query keeps this run's own progress handler in place. Passing cancel would make
    // the inner guard put the connection's usual handler back, and the VACUUM below would no
    // longer stop on cancel.
    if (! deleteOrphanGalaxyRows (database, nullptr, {}))
    {
        QuilloLog::write ("DB optimize delete orphan galaxy rows failed: " + database.lastError());
        return false;
    }
    if (! run ("VACUUM", "DB optimize VACUUM failed: "))
        return false;
    // The first ANALYZE came before the deletes, so the statistics are taken again from the rows
    // that remain.
    if (! run ("ANALYZE", "DB optimize post-VACUUM ANALYZE failed: "))
        return false;
    EmptyIndexStatistics::fill (database.connection());

    // From here a wait is bound by the ordinary 30 s timeout instead of the 300 s handler.
    busyGuard.restoreTimeout();
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        // Any result but busy ends the retries, errors included. Three busy attempts do not fail
        // the run, since the work before them is done.
        if (checkpointTruncate (database.connection(), "optimize") != SQLITE_BUSY)
            break;
        juce::Thread::sleep (200);
    }

    QuilloLog::write ("DB optimize: done");
    return true;
}

// The schema's cascades remove these rows only on connections with foreign keys switched on, so
// rows can outlive their file. The count is of rows, not files: galaxy_layout can hold one row per
// layout version for a file. It is set to 0 first, so it is valid on every return.
bool LibraryMaintenance::deleteOrphanGalaxyRows (LibraryConnection& database, int* removed, const CancelQuery& cancel)
{
    if (removed != nullptr)
        *removed = 0;
    if (database.connection() == nullptr)
        return false;

    const ProgressHandlerGuard sweepCancelGuard (database.connection(), cancel, 10000, [&database] { database.installCancelFlagHandler(); });

    static const char* const sweeps[] = {
        "DELETE FROM galaxy_vectors WHERE NOT EXISTS (SELECT 1 FROM midi_files WHERE id = galaxy_vectors.file_id)",
        "DELETE FROM galaxy_layout WHERE NOT EXISTS (SELECT 1 FROM midi_files WHERE id = galaxy_layout.file_id)",
    };
    int count = 0;
    for (auto* sweep : sweeps)
    {
        if (! database.execute (sweep))
        {
            QuilloLog::write ("deleteOrphanGalaxyRows failed: " + database.lastError());
            return false;
        }
        count += sqlite3_changes (database.connection());
        // After a failure of the second sweep the count holds the vectors removed.
        if (removed != nullptr)
            *removed = count;
    }
    if (count > 0)
        QuilloLog::write ("galaxy orphan sweep: removed " + juce::String (count) + " parentless row(s)");
    return true;
}
