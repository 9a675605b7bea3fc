/*
 * Gives records that failed to store a second try, each in its own transaction, so one that fails
 * again does not undo the others. Records under a folder that is excluded by now, or whose file
 * has changed, are passed over. Folders that received a record then get their file count stored
 * anew, and a checkpoint closes the run. A full or locked library ends the record loop early, and
 * the result says which it was.
 */
#include "library/scan/DeferredWriteRetry.h"

#include "app/log/QuilloLog.h"
#include "app/platform/FileTimes.h"
#include "library/db/LibraryConnection.h"
#include "library/db/WatchedFolderRows.h"
#include "library/scan/FolderWalk.h"
#include "library/scan/ScanRecordUpsert.h"

#include <map>
#include <set>

namespace LibraryScan
{
namespace
{
// Size and modification time must both equal what the analysis saw. Otherwise the record describes
// older content, and storing it would put outdated data beside a newer file.
bool recordIsCurrent (const MidiFileWrite& record)
{
    const juce::File file (record.filePath);
    return file.existsAsFile() && file.getSize() == record.fileSize && quillo::platform::modificationTimeMs (file) == record.lastModified;
}
} // namespace

ApplyResult runDeferredWriteRetry (LibraryConnection& db, const std::vector<FailedWrite>& failedWrites,
                                   const StopTest& shouldStop)
{
    // An empty stop test means the retry is not stopped; calling it unguarded would throw.
    auto stop = [&shouldStop] { return shouldStop && shouldStop(); };
    if (stop() || ! sleepUnlessStopped (200, shouldStop))
        return {};

    ApplyResult result;
    int skippedStale = 0;
    std::map<std::int64_t, juce::StringArray> excludedByFolder;
    std::set<std::int64_t> touchedFolders;
    for (const auto& failed : failedWrites)
    {
        if (stop())
            return {};
        const auto& record = failed.write;
        auto found = excludedByFolder.find (record.watchedFolderId);
        // The exclusions are read from the library once per folder, at its first record, and
        // reused for that folder's later ones.
        if (found == excludedByFolder.end())
            found = excludedByFolder.emplace (record.watchedFolderId,
                                              WatchedFolderRows::getExcludedSubfoldersForFolder (db, record.watchedFolderId)).first;
        if (isUnderExcludedFolder (record.filePath, found->second))
            continue;
        if (! recordIsCurrent (record))
        {
            ++skippedStale;
            continue;
        }
        const auto attempt = retryWriteStep ([&] { return writeRecordInOwnTransaction (db, record); }, shouldStop, true);
        if (attempt == WriteAttempt::noRoom || attempt == WriteAttempt::locked)
        {
            result.libraryFull = attempt == WriteAttempt::noRoom;
            result.libraryLocked = attempt == WriteAttempt::locked;
            break;
        }
        // Any other failure concerns this record alone: it is not counted, and the loop goes on
        // with the next.
        if (attempt != WriteAttempt::written)
            continue;
        // A set, so five records of one folder lead to a single count update below.
        touchedFolders.insert (record.watchedFolderId);
        ++(failed.kind == 1 ? result.updated : result.added);
    }

    // After a lock wait the counts would wait all the busy time-out again: the next scan stores them.
    for (const auto folderId : touchedFolders)
    {
        if (result.libraryLocked)
            break;
        if (stop())
            return {};
        const auto count = retryWriteStep ([&] { return attemptOf (db, storeFolderFileCount (db, folderId)); }, shouldStop, true);
        if (count == WriteAttempt::noRoom || count == WriteAttempt::locked)
        {
            result.libraryFull = count == WriteAttempt::noRoom;
            result.libraryLocked = count == WriteAttempt::locked;
            break;
        }
    }

    // A passive checkpoint copies what it can from the log without waiting for readers or writers.
    if (db.isOpen())
        db.execute ("PRAGMA wal_checkpoint(PASSIVE)");
    result.written = result.added + result.updated;
    result.changed = result.written > 0;
    QuilloLog::write ("deferred write retry: " + juce::String (result.written) + " recovered ("
                      + juce::String (skippedStale) + " skipped-stale); failed deletes wait for the next scan");
    return result;
}
} // namespace LibraryScan
