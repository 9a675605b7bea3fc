/*
 * Runs SQL on a library connection and keeps what is needed to explain a failed write afterwards.
 * Beginning, committing and rolling back go through execute, which steps its text statement by
 * statement and, on an error, logs it and passes it to noteWriteFailure; the first text and result
 * code stay until beginWriteSteps clears them. The cancel flag reaches SQLite through two
 * handlers, one that interrupts running statements and one that ends lock waits. Both belong to
 * the open handle, so they must be installed again after an open.
 */
#include "library/db/LibraryConnection.h"

#include "app/log/QuilloLog.h"
#include "app/text/Utf8Text.h"
#include "library/db/ConditionIdsCache.h"
#include "library/db/DistinctValueCache.h"
#include "library/db/LibraryErrorText.h"
#include "library/db/MetadataNearness.h"
#include "library/db/PreparedStatementCache.h"
#include "library/db/SchemaReloadRetry.h"

#include <sqlite3.h>

#include <utility>

namespace
{
// The busy wait while a cancel flag is set: the usual 30 s, given up as soon as the flag
// is raised (SQLite's own time-out would hold a cancelled job for all of it).
int busyUnlessCancelled (void* cancelFlag, int earlierCalls)
{
    // SQLite passes only the context and a call count, so the start of the wait is kept per
    // thread; count 0 marks a new wait and sets it again.
    thread_local double waitStartMs = 0.0;
    const auto now = juce::Time::getMillisecondCounterHiRes();
    if (earlierCalls == 0)
        waitStartMs = now;
    // Returning 0 ends the wait and the step fails with SQLITE_BUSY. A flag raised during the
    // sleep is seen at the next call, about 5 ms later.
    if (static_cast<const std::atomic<bool>*> (cancelFlag)->load() || now - waitStartMs >= LibraryConnection::busyTimeoutMs)
        return 0;
    juce::Thread::sleep (5);
    return 1;
}

constexpr int cancelCheckInstructions = 10000;
} // namespace

int checkpointTruncate (sqlite3* connection, const char* label)
{
    int logFrames = 0;
    int checkpointed = 0;
    const int rc = sqlite3_wal_checkpoint_v2 (connection, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &checkpointed);
    if (rc != SQLITE_OK)
        QuilloLog::write ("WAL checkpoint(TRUNCATE) [" + juce::String (label) + "]: rc=" + juce::String (rc)
                          + (rc == SQLITE_BUSY ? " (BUSY)" : "") + " log=" + juce::String (logFrames)
                          + " ckpt=" + juce::String (checkpointed));
    return rc;
}

// Defined here, where the cache types are complete: the header only declares them, and a
// unique_ptr needs the full type to delete its object.
LibraryConnection::LibraryConnection() = default;

LibraryConnection::~LibraryConnection() = default;

bool LibraryConnection::execute (const char* sql)
{
    if (db == nullptr)
        return false;

    // sqlite3_exec's work, each statement with the retry after a schema reload.
    int rc = SQLITE_OK;
    for (const char* rest = sql; rc == SQLITE_OK && rest != nullptr && *rest != '\0';)
    {
        sqlite3_stmt* statement = nullptr;
        // Moves rest past the statement just compiled, so "BEGIN; COMMIT" takes two rounds. A
        // remainder of only spaces or comments yields a null statement, which the inner loop
        // skips.
        rc = SchemaReloadRetry::prepare (db, rest, &statement, &rest);
        bool returnedRows = false;
        while (rc == SQLITE_OK && statement != nullptr)
        {
            const int stepped = SchemaReloadRetry::step (statement, returnedRows);
            if (stepped == SQLITE_ROW)
            {
                // The rows themselves are dropped; the next step only learns that there were some.
                returnedRows = true;
                continue;
            }
            rc = stepped == SQLITE_DONE ? SQLITE_OK : stepped;
            break;
        }
        sqlite3_finalize (statement);
    }
    if (rc == SQLITE_OK)
        return true;

    // Read before anything else runs on the connection, since a later SQLite call may replace the
    // error.
    const auto text = lastError();
    QuilloLog::write ("DB SQL failed: " + text);
    noteWriteFailure (text);
    return false;
}

void LibraryConnection::noteWriteFailure (const juce::String& text)
{
    // When a COMMIT fails and the ROLLBACK after it fails too, the COMMIT's text and code are the
    // ones kept.
    if (writeError.isNotEmpty())
        return;
    writeError = text;
    writeErrorCode = db != nullptr ? sqlite3_errcode (db) : SQLITE_OK;
}

bool LibraryConnection::beginTransaction()
{
    // Cleared before BEGIN, so that a refused BEGIN is itself recorded as the first failure.
    beginWriteSteps();
    return execute ("BEGIN IMMEDIATE TRANSACTION");
}

bool LibraryConnection::commitTransaction()
{
    return execute ("COMMIT");
}

bool LibraryConnection::rollbackTransaction()
{
    return execute ("ROLLBACK");
}

bool LibraryConnection::commitOrRollback()
{
    if (execute ("COMMIT"))
        return true;
    execute ("ROLLBACK");
    return false;
}

bool LibraryConnection::rowExists (const char* sql, const char* first, const char* second) const
{
    Statement query (db, sql);
    // False stands for a query that did not prepare as well as for a missing row.
    if (! query)
        return false;
    query.bind (1, quillo::text::decodeUtf8Replacing (first));
    query.bind (2, quillo::text::decodeUtf8Replacing (second));
    return query.stepRow();
}

bool LibraryConnection::hasObject (const char* type, const char* name) const
{
    return rowExists ("SELECT 1 FROM sqlite_master WHERE type = ? AND name = ? LIMIT 1", type, name);
}

bool LibraryConnection::hasTable (const char* name) const
{
    return hasObject ("table", name);
}

bool LibraryConnection::hasColumn (const char* table, const char* column) const
{
    return rowExists ("SELECT 1 FROM pragma_table_info(?) WHERE name = ? LIMIT 1", table, column);
}

bool LibraryConnection::stepDoneOrLog (Statement& statement, const char* failurePrefix)
{
    if (statement.stepDone())
        return true;
    QuilloLog::write (failurePrefix + lastError());
    return false;
}

juce::String LibraryConnection::lastError() const
{
    return libraryErrorText (db, databaseFile);
}

bool LibraryConnection::lastStepWaitedOutLock() const
{
    return db != nullptr && waitedOutWriteLock (sqlite3_errcode (db));
}

bool LibraryConnection::waitedOutWriteLock (int resultCode) const
{
    if (db == nullptr || (resultCode & 0xff) != SQLITE_BUSY)
        return false;
    Statement timeout (db, "PRAGMA busy_timeout");
    return timeout && timeout.stepRow() && timeout.columnInt (0) > 0;
}

const FlexibleCollection* LibraryConnection::setActiveCollection (const FlexibleCollection* collection) noexcept
{
    return std::exchange (activeCollection, collection);
}

const KeyFilterState* LibraryConnection::setActiveKeyFilter (const KeyFilterState* filter) noexcept
{
    return std::exchange (activeKeyFilter, filter);
}

void LibraryConnection::setCancelFlag (const std::atomic<bool>* flag)
{
    cancelFlag = flag;
    installCancelFlagHandler();
}

void LibraryConnection::installCancelFlagHandler()
{
    // Before the open the flag is only stored; a call on the open connection then installs it.
    if (db == nullptr)
        return;
    if (cancelFlag != nullptr)
        sqlite3_progress_handler (db, cancelCheckInstructions, progressCancelCallback, this);
    else
        sqlite3_progress_handler (db, 0, nullptr, nullptr);
    installBusyWait();
}

void LibraryConnection::installBusyWait()
{
    // A connection has one busy handler, so each branch replaces the other's. This one holds the
    // flag's own address, so the flag must live until setCancelFlag takes it off.
    if (cancelFlag != nullptr)
        sqlite3_busy_handler (db, busyUnlessCancelled, const_cast<std::atomic<bool>*> (cancelFlag));
    else
        sqlite3_busy_timeout (db, busyTimeoutMs);
}

int LibraryConnection::progressCancelCallback (void* context)
{
    const auto* self = static_cast<const LibraryConnection*> (context);
    if (self == nullptr || self->cancelFlag == nullptr)
        return 0;
    return self->cancelFlag->load() ? 1 : 0;
}
