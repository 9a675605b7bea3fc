/*
 * Changes which watched folders and subfolders count as drums, then brings the dependent data up
 * to date. The three edits differ only in the database write they pass to start, which runs it on
 * a worker, extracts the drum folder vectors again if it succeeded, and hands back a completion
 * that refreshes the paths and announces the change.
 */
#include "master/libraryops/DrumFolders.h"

#include "app/log/QuilloLog.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/WatchedFolderRows.h"
#include "library/scan/DrumFolderVectors.h"
#include "master/libraryops/LibraryJobContext.h"
#include "master/libraryops/LibraryOpen.h"

namespace quillo::master
{
// The activity is stamped even for an id that start then refuses; the id check is made there for
// all three edits.
void DrumFolders::setWatchedFolderIsDrum (std::int64_t watchedFolderId, bool isDrum)
{
    context.stampActivity();
    start ("setWatchedFolderIsDrum", "set watched folder drum", watchedFolderId,
           [watchedFolderId, isDrum] (QuilloDatabase& db) { return WatchedFolderRows::setWatchedFolderIsDrum (db, watchedFolderId, isDrum); });
}

// The path is copied into the job, since the caller's string may be gone by the time the write
// runs.
void DrumFolders::addDrumSubfolderPath (std::int64_t watchedFolderId, const juce::String& subfolderPath)
{
    context.stampActivity();
    // Counts as a change also when the path was there already.
    if (subfolderPath.isNotEmpty())
        start ("addDrumSubfolderPath", "add drum subfolder", watchedFolderId,
               [watchedFolderId, subfolderPath] (QuilloDatabase& db) { return WatchedFolderRows::addDrumSubfolderPath (db, watchedFolderId, subfolderPath); });
}

void DrumFolders::removeDrumSubfolderPath (std::int64_t watchedFolderId, const juce::String& subfolderPath)
{
    context.stampActivity();
    if (subfolderPath.isNotEmpty())
        start ("removeDrumSubfolderPath", "remove drum subfolder", watchedFolderId,
               [watchedFolderId, subfolderPath] (QuilloDatabase& db) { return WatchedFolderRows::removeDrumSubfolderPath (db, watchedFolderId, subfolderPath); });
}

void DrumFolders::start (const char* member, const juce::String& words, std::int64_t id, Write write)
{
    if (! LibraryJob::guard (member) || id <= 0)
        return;
    const auto flag = context.shutdownFlag;
    // `this` is captured for the returned completion; the worker part uses only the write, the
    // flag and the database it was given.
    LibraryJob::runWorkerInOrder (flag, words, [this, flag, write = std::move (write)] (QuilloDatabase* db) {
        bool ok = false;
        if (db != nullptr)
        {
            ok = write (*db);
            // Needs the new drum setting in place, so it follows the write. The flag is polled
            // during the extraction too, so a shutdown can end it early.
            if (ok && ! flag->load())
                LibraryScan::reextractDrumFolderVectors (
                    *db, [flag] { return flag->load(); }, [] (const juce::String& line) { QuilloLog::write (line); });
        }
        return std::function<void()> ([this, ok] {
            // Runs after a failed write or a failed open as well, while the announcement is kept
            // for a write that succeeded.
            open.refreshFlexibleCollectionDrumFolderPaths();
            if (ok)
                context.announceLibraryChange();
        });
    });
}
} // namespace quillo::master
