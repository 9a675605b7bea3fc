#include "library/db/LogCopy.h"

#include "app/log/QuilloLog.h"
#include "library/db/LibraryStatement.h"
#include "library/db/LibraryConnection.h"

#include <sqlite3.h>

namespace
{
int noteLogPages (void* pages, sqlite3*, const char*, int logPages)
{
    *static_cast<int*> (pages) = logPages;
    return SQLITE_OK;
}

// The connection copies nothing more: neither at a commit (the close's own statements
// commit too) nor when it closes last.
void leaveLogForLater (sqlite3* connection)
{
    sqlite3_wal_autocheckpoint (connection, 0);
    sqlite3_db_config (connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}
} // namespace

LogCopy::Result LogCopy::run (LibraryConnection& db)
{
    if (! db.isOpen())
        return Result::failed;
    {
        const std::lock_guard<std::mutex> lock (guard);
        if (stopped)
        {
            leaveLogForLater (db.connection());
            return Result::stopped;
        }
        running = db.connection();
    }
    // An interrupt from stop() that lands before the copy begins still stops it: the call
    // clears SQLite's interrupt only when it returns.
    int logFrames = -1, copiedFrames = -1;
    const int rc = sqlite3_wal_checkpoint_v2 (db.connection(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
    bool stoppedMeanwhile = false;
    {
        const std::lock_guard<std::mutex> lock (guard);
        running = nullptr;
        stoppedMeanwhile = stopped;
    }
    if (stoppedMeanwhile)
    {
        leaveLogForLater (db.connection());
        return rc == SQLITE_OK && logFrames == copiedFrames ? Result::copied : Result::stopped;
    }
    if (rc == SQLITE_BUSY)
        return Result::partly;
    if (rc != SQLITE_OK)
    {
        QuilloLog::write ("log copy failed: " + db.lastError());
        return Result::failed;
    }
    return logFrames == copiedFrames ? Result::copied : Result::partly;
}

void LogCopy::stop()
{
    const std::lock_guard<std::mutex> lock (guard);
    stopped = true;
    if (running != nullptr)
        sqlite3_interrupt (running);
}

LogCopyHold::LogCopyHold (LibraryConnection& database) : db (database)
{
    if (! db.isOpen())
        return;
    LibraryStatement pages (db.connection(), "PRAGMA wal_autocheckpoint");
    if (pages && pages.stepRow())
        autoCheckpointPages = pages.columnInt (0);
    sqlite3_wal_hook (db.connection(), noteLogPages, &logPages);
    hooked = true;
}

LogCopyHold::~LogCopyHold()
{
    if (! hooked || ! db.isOpen())
        return;
    sqlite3_wal_hook (db.connection(), nullptr, nullptr);
    // The pragma puts the connection's own copying back.
    db.execute (("PRAGMA wal_autocheckpoint=" + juce::String (autoCheckpointPages)).toRawUTF8());
}
