#include "library/db/QuilloDatabase.h"

#include "app/log/QuilloLog.h"
#include "app/platform/FileErrors.h"
#include "app/platform/FileIdentity.h"

#include <sqlite3.h>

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

juce::String QuilloDatabase::writeRefusalCause() const
{
    if (db == nullptr || sqlite3_db_readonly (db, "main") != 1)
        return {};
    const auto cause = quillo::platform::fileAccessCause (databaseFile, true);
    return "the library file cannot be written" + (cause.isNotEmpty() ? ": " + cause : juce::String());
}

bool QuilloDatabase::configureConnection()
{
    if (db == nullptr)
        return false;

    // First: switching a brand-new file to WAL takes an exclusive lock, and another
    // connection opening the same file at that moment must wait for it, not fail
    // (unless a cancel flag set before the open says stop). The flag's handlers proper
    // come only when it is set again on the open connection.
    installBusyWait();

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
