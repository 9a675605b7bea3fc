#include "library/db/QuilloDatabase.h"

#include "app/log/QuilloLog.h"
#include "app/platform/FileErrors.h"
#include "app/platform/FileIdentity.h"
#include "library/db/LibraryErrorText.h"
#include "app/text/Utf8Text.h"
#include "library/db/SchemaReloadRetry.h"

#include <sqlite3.h>

namespace
{
constexpr int busyTimeoutMs = 30000;

// The busy wait while a cancel flag is set: the usual 30 s, given up as soon as the flag
// is raised (SQLite's own time-out would hold a cancelled job for all of it).
int busyUnlessCancelled (void* cancelFlag, int earlierCalls)
{
    thread_local double waitStartMs = 0.0;
    const auto now = juce::Time::getMillisecondCounterHiRes();
    if (earlierCalls == 0)
        waitStartMs = now;
    if (static_cast<const std::atomic<bool>*> (cancelFlag)->load() || now - waitStartMs >= busyTimeoutMs)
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

bool QuilloDatabase::execute (const char* sql)
{
    if (db == nullptr)
        return false;

    // sqlite3_exec's work, each statement with the retry after a schema reload.
    int rc = SQLITE_OK;
    for (const char* rest = sql; rc == SQLITE_OK && rest != nullptr && *rest != '\0';)
    {
        sqlite3_stmt* statement = nullptr;
        rc = SchemaReloadRetry::prepare (db, rest, &statement, &rest);
        bool returnedRows = false;
        while (rc == SQLITE_OK && statement != nullptr)
        {
            const int stepped = SchemaReloadRetry::step (statement, returnedRows);
            if (stepped == SQLITE_ROW)
            {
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

    const auto text = lastError();
    QuilloLog::write ("DB SQL failed: " + text);
    noteWriteFailure (text);
    return false;
}

void QuilloDatabase::noteWriteFailure (const juce::String& text)
{
    if (writeError.isNotEmpty())
        return;
    writeError = text;
    writeErrorCode = db != nullptr ? sqlite3_errcode (db) : SQLITE_OK;
}

bool QuilloDatabase::beginTransaction()
{
    beginWriteSteps();
    return execute ("BEGIN IMMEDIATE TRANSACTION");
}

bool QuilloDatabase::commitTransaction()
{
    return execute ("COMMIT");
}

bool QuilloDatabase::rollbackTransaction()
{
    return execute ("ROLLBACK");
}

bool QuilloDatabase::checkpointPassive()
{
    return execute ("PRAGMA wal_checkpoint(PASSIVE)");
}

void QuilloDatabase::withReadConnection (const std::function<void (sqlite3*)>& function) const
{
    if (db != nullptr && function)
        function (db);
}

bool QuilloDatabase::executeAll (const char* const* statements)
{
    for (auto* const* sql = statements; *sql != nullptr; ++sql)
        if (! execute (*sql))
            return false;
    return true;
}

bool QuilloDatabase::commitOrRollback()
{
    if (execute ("COMMIT"))
        return true;
    execute ("ROLLBACK");
    return false;
}

bool QuilloDatabase::rowExists (const char* sql, const char* first, const char* second) const
{
    Statement query (db, sql);
    if (! query)
        return false;
    query.bind (1, quillo::text::decodeUtf8Replacing (first));
    query.bind (2, quillo::text::decodeUtf8Replacing (second));
    return query.stepRow();
}

bool QuilloDatabase::hasObject (const char* type, const char* name) const
{
    return rowExists ("SELECT 1 FROM sqlite_master WHERE type = ? AND name = ? LIMIT 1", type, name);
}

bool QuilloDatabase::hasTable (const char* name) const
{
    return hasObject ("table", name);
}

bool QuilloDatabase::hasColumn (const char* table, const char* column) const
{
    return rowExists ("SELECT 1 FROM pragma_table_info(?) WHERE name = ? LIMIT 1", table, column);
}

bool QuilloDatabase::stepDoneOrLog (Statement& statement, const char* failurePrefix)
{
    if (statement.stepDone())
        return true;
    QuilloLog::write (failurePrefix + lastError());
    return false;
}

juce::String QuilloDatabase::lastError() const
{
    return libraryErrorText (db, databaseFile);
}

juce::String QuilloDatabase::writeRefusalCause() const
{
    if (db == nullptr || sqlite3_db_readonly (db, "main") != 1)
        return {};
    const auto cause = quillo::platform::fileAccessCause (databaseFile, true);
    return "the library file cannot be written" + (cause.isNotEmpty() ? ": " + cause : juce::String());
}

bool QuilloDatabase::lastStepWaitedOutLock() const
{
    return db != nullptr && waitedOutWriteLock (sqlite3_errcode (db));
}

bool QuilloDatabase::waitedOutWriteLock (int resultCode) const
{
    if (db == nullptr || (resultCode & 0xff) != SQLITE_BUSY)
        return false;
    Statement timeout (db, "PRAGMA busy_timeout");
    return timeout && timeout.stepRow() && timeout.columnInt (0) > 0;
}

bool QuilloDatabase::configureConnection()
{
    if (db == nullptr)
        return false;

    // First: switching a brand-new file to WAL takes an exclusive lock, and another
    // connection opening the same file at that moment must wait for it, not fail
    // (unless a cancel flag set before the open says stop). The flag's handlers proper
    // come only when it is set again on the open connection.
    if (cancelFlag != nullptr)
        sqlite3_busy_handler (db, busyUnlessCancelled, const_cast<std::atomic<bool>*> (cancelFlag));
    else
        sqlite3_busy_timeout (db, busyTimeoutMs);

    // Two connections switching a brand-new file at once can deadlock on the lock
    // upgrade, and SQLite then answers BUSY at once without waiting: try again until
    // the busy time-out has passed.
    const auto giveUpAt = juce::Time::getMillisecondCounterHiRes() + busyTimeoutMs;
    for (;;)
    {
        const int rc = sqlite3_exec (db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            break;
        if ((rc & 0xff) != SQLITE_BUSY || juce::Time::getMillisecondCounterHiRes() > giveUpAt || isCancelled())
        {
            QuilloLog::write ("DB SQL failed: " + lastError());
            return false;
        }
        juce::Thread::sleep (5);
    }

    static const char* const settings[] = {
        "PRAGMA synchronous=NORMAL",  "PRAGMA cache_size=-64000",
        "PRAGMA temp_store=MEMORY",  memoryMapPragma,           "PRAGMA busy_timeout=30000",
        "PRAGMA foreign_keys=ON",    nullptr,
    };
    if (! executeAll (settings) || ! registerCustomFunctions())
        return false;

    sqlite3_busy_timeout (db, busyTimeoutMs);
    return true;
}

juce::String QuilloDatabase::findPragmaProblem() const
{
    {
        Statement query (db, "PRAGMA journal_mode");
        if (! query || ! query.stepRow() || query.columnText (0).toLowerCase() != "wal")
            return "journal_mode is not WAL";
    }
    {
        Statement query (db, "PRAGMA foreign_keys");
        if (! query || ! query.stepRow() || query.columnInt (0) != 1)
            return "foreign_keys is not ON";
    }
    {
        Statement query (db, "PRAGMA busy_timeout");
        if (! query || ! query.stepRow() || query.columnInt (0) < busyTimeoutMs)
            return "busy_timeout is too low";
    }
    return {};
}

bool QuilloDatabase::failOpenStep (const juce::String& problem, const char* logPrefix) const
{
    openError = problem;
    QuilloLog::write (logPrefix + problem);
    return false;
}

bool QuilloDatabase::verifyRuntimePragmas()
{
    const auto problem = findPragmaProblem();
    return problem.isEmpty() || failOpenStep (problem, "DB pragma check failed: ");
}

void QuilloDatabase::setCancelFlag (const std::atomic<bool>* flag)
{
    cancelFlag = flag;
    installCancelFlagHandler();
}

void QuilloDatabase::installCancelFlagHandler()
{
    if (db == nullptr)
        return;
    if (cancelFlag != nullptr)
    {
        sqlite3_progress_handler (db, cancelCheckInstructions, progressCancelCallback, this);
        sqlite3_busy_handler (db, busyUnlessCancelled, const_cast<std::atomic<bool>*> (cancelFlag));
    }
    else
    {
        sqlite3_progress_handler (db, 0, nullptr, nullptr);
        sqlite3_busy_timeout (db, busyTimeoutMs);
    }
}


int QuilloDatabase::progressCancelCallback (void* context)
{
    const auto* self = static_cast<const QuilloDatabase*> (context);
    if (self == nullptr || self->cancelFlag == nullptr)
        return 0;
    return self->cancelFlag->load() ? 1 : 0;
}

const FlexibleCollection* QuilloDatabase::setActiveCollection (const FlexibleCollection* collection) noexcept
{
    return std::exchange (activeCollection, collection);
}

const KeyFilterState* QuilloDatabase::setActiveKeyFilter (const KeyFilterState* filter) noexcept
{
    return std::exchange (activeKeyFilter, filter);
}

QuilloDatabase::FileIdentity QuilloDatabase::getFileIdentity (const juce::File& file)
{
    const auto info = quillo::platform::identityOf (file);
    if (! info.ok || info.inode == 0)
        return {};
    return { true, info.device, info.inode };
}

int QuilloDatabase::stillSameFile() const
{
    const auto now = quillo::platform::identityOf (databaseFile);
    if (! now.ok || ! identityKnown || now.inode == 0)
        return 2;
    if (now.device == fileDevice && now.inode == fileInode)
        return 0;

    QuilloLog::write ("DB file replaced while open: " + databaseFile.getFullPathName());
    return 1;
}
