/*
 * Takes the excluded folders one by one and has purgeEntry delete their rows block by block, with
 * a cursor carrying the position from one block to the next. Once an entry is finished, the file
 * count of its watched folder is refreshed if rows went. A purge that removed something ends with
 * a write-ahead log checkpoint and a log line. A result of -1 from an entry ends the whole purge
 * at once, before those closing steps.
 */
#include "library/scan/ExcludedFolderPurge.h"

#include "app/log/QuilloLog.h"
#include "library/db/LibraryConnection.h"
#include "library/db/WatchedFolderRows.h"

namespace LibraryScan
{
namespace
{
bool isMalformed (std::int64_t folderId, const juce::String& path)
{
    return folderId < 1 || ! juce::File::isAbsolutePath (path);
}

// The rows of one entry removed, or -1.
int purgeEntry (LibraryConnection& db, std::int64_t folderId, const juce::String& path,
                const std::function<bool()>& shouldStop)
{
    int removed = 0;
    juce::String cursor;
    for (;;)
    {
        // Tested before each block, so a stop request waits for at most the block in progress, and
        // a closed database is not used for another one.
        if ((shouldStop && shouldStop()) || ! db.isOpen())
            return -1;
        const auto before = cursor;
        const int block = WatchedFolderRows::purgeExcludedBlock (db, folderId, path, cursor);
        if (block < 0)
            return -1;
        removed += block;
        // A block may hold only rows of another watched folder: it removes nothing but
        // moves the cursor, so only a cursor that stays put ends the entry.
        if (cursor == before)
            return removed;
    }
}
} // namespace

int purgeExcludedFolders (LibraryConnection& db, const std::function<bool()>& shouldStop)
{
    const double startMs = juce::Time::getMillisecondCounterHiRes();
    int result = 0;
    for (const auto& [folderId, path] : WatchedFolderRows::getAllExcludedSubfolders (db))
    {
        if (isMalformed (folderId, path))
        {
            // The stop test otherwise runs inside purgeEntry, which a malformed entry never
            // reaches.
            if (shouldStop && shouldStop())
                return -1;
            QuilloLog::write ("excluded folder purge: skipped malformed entry folder=" + juce::String (folderId)
                              + " path='" + path + "'");
            continue;
        }
        const int removed = purgeEntry (db, folderId, path, shouldStop);
        if (removed < 0)
            return -1;
        if (removed > 0 && db.isOpen())
            WatchedFolderRows::refreshWatchedFolderFileCount (db, folderId);
        result += removed;
    }

    if (result > 0)
    {
        // A passive checkpoint copies what it can into the database file without waiting for
        // readers or writers, so the log file may still hold data when its size is read below.
        if (db.isOpen())
            db.execute ("PRAGMA wal_checkpoint(PASSIVE)");
        const auto wal = juce::File (db.getDatabaseFile().getFullPathName() + "-wal");
        const auto walBytes = wal.existsAsFile() ? wal.getSize() : (std::int64_t) 0;
        QuilloLog::write ("excluded folder purge: rows=" + juce::String (result) + " ms="
                          + juce::String (juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - startMs))
                          + " wal_bytes=" + juce::String (walBytes));
    }
    return result;
}
} // namespace LibraryScan
