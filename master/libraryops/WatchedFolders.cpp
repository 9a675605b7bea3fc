/*
 * Keeps the set of watched folders free of overlaps and turns changes to it into scan requests.
 * The operations that touch the stored rows first check the guard and the connection, then write
 * through WatchedFolderRows. Scans are not run here: they are handed to the scanner obtained from
 * LibraryOpen, which may be null, and then no scan is requested. Adding a folder is the longest
 * path: it compares paths, stores the row, refreshes the drum folder paths, stops a background
 * scan in the way and requests a scan of the new folder.
 */
#include "master/libraryops/WatchedFolders.h"

#include "app/log/QuilloLog.h"
#include "app/paths/FolderPath.h"
#include "app/platform/VolumeClassifier.h"
#include "library/db/WatchedFolderRows.h"
#include "library/scan/LibraryScanner.h"
#include "master/libraryops/LibraryJobContext.h"
#include "master/libraryops/LibraryOpen.h"

namespace quillo::master
{
namespace
{
// Fills AddFolderResult by position, so the order here has to follow the order of its members.
AddFolderResult resultOf (AddFolderStatus status, std::int64_t id, const char* message)
{
    return { status, id, message };
}

// The flag ends up as the request's force member: a rescan passes its full argument, the
// maintenance requests pass false.
void queueRequest (LibraryScanner& scanner, LibraryScanner::RequestType type, bool firstFlag)
{
    LibraryScanner::ScanRequest request;
    request.type = type;
    request.force = firstFlag;
    request.requestId = scanner.takeRequestId();
    request.reportCorrupted = true;
    // The request is complete and in the queue before the worker is woken, so the worker finds it
    // when it looks.
    scanner.enqueue (request);
    scanner.wakeWorker();
}
} // namespace

bool sameOrChildPath (const juce::String& a, const juce::String& b)
{
    // The added "/" makes the match end at a folder boundary: "/Music/Drums" lies under "/Music",
    // but "/Music2" does not.
    return a == b || a.startsWith (b + "/");
}

juce::String WatchedFolders::comparisonPath (const juce::File& folder)
{
    // The root's comparison path is empty, so every watched folder lies inside it.
    return quillo::FolderPath::normalised (folder.getFullPathName()).trimCharactersAtEnd ("/");
}

// Refuses a folder that equals, lies in or contains a watched one, so no file is covered by two
// watched folders. The result carries a folder id only for Added and AlreadyWatched; the other
// outcomes give 0.
AddFolderResult WatchedFolders::addWatchedFolder (const juce::File& folder)
{
    context.stampActivity();
    if (! LibraryJob::guard ("addWatchedFolder") || ! context.connectionReady())
        return resultOf (AddFolderStatus::DatabaseNotReady, 0, "Database not ready.");
    // This asks the disk, so a folder on a volume that is not mounted is refused here, before
    // anything is written.
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return resultOf (AddFolderStatus::NotAdded, 0, "The selected item is not a folder.");

    const auto path = comparisonPath (folder);
    // The first stored folder that overlaps decides the answer. With "/Music" stored, adding
    // "/Music/Drums" gives InsideWatchedFolder; with only "/Music/Drums" stored, adding "/Music"
    // gives ContainsWatchedFolder.
    for (const auto& watched : WatchedFolderRows::getWatchedFolders (*context.connection, false))
    {
        // Stored paths go through the same normalising as the new one, as the comparison is by
        // exact characters. getChildFile returns an absolute path unchanged and resolves a
        // relative one against the working directory.
        const auto existing = comparisonPath (juce::File::getCurrentWorkingDirectory().getChildFile (watched.folderPath));
        // Equality is tested first because sameOrChildPath is also true for equal paths and would
        // report the folder as inside itself.
        if (path == existing)
            return resultOf (AddFolderStatus::AlreadyWatched, watched.id, "This folder is already watched.");
        if (sameOrChildPath (path, existing))
            return resultOf (AddFolderStatus::InsideWatchedFolder, 0, "This folder is already inside a watched folder.");
        if (sameOrChildPath (existing, path))
            return resultOf (AddFolderStatus::ContainsWatchedFolder, 0, "This folder contains an existing watched folder.");
    }

    const auto id = WatchedFolderRows::upsertWatchedFolder (*context.connection, path, {}, false);
    if (id <= 0)
        return resultOf (AddFolderStatus::NotAdded, 0, "The folder could not be added.");

    QuilloLog::write ("folder add: " + path);
    LibraryJob::dispatchEvent ("folder.add", "Added watched folder", { { "path", path } });
    const auto* scanner = open.getScanner();
    // Read before the background scan is cancelled and the new scan requested, so the message
    // tells what the worker was doing when the folder was added.
    const bool busy = scanner != nullptr && scanner->isWorkerActive();
    auto result = resultOf (AddFolderStatus::Added, id, busy ? "Scan laeuft - Ordner folgt." : "Folder added.");
    open.refreshFlexibleCollectionDrumFolderPaths();
    // The cancel comes before the new request, so it is aimed at the job already running and not
    // at the scan of this folder.
    preemptBackgroundScan (path);
    requestLibraryFolderScan (juce::File (path), id);
    return result;
}

// Cancels the running job only if it is the recorded background request. Scans asked for in any
// other way keep running, and the new folder's scan has to wait for them.
void WatchedFolders::preemptBackgroundScan (const juce::String& path)
{
    auto* scanner = open.getScanner();
    // An id of 0 means that no background request is recorded; without this test it could match a
    // scanner that reports 0 as its current id.
    if (scanner == nullptr || open.backgroundRequestId == 0 || scanner->getCurrentRequestId() != open.backgroundRequestId)
        return;
    const auto type = (LibraryScanner::RequestType) scanner->getCurrentRequestType();
    // These two kinds of job are left to finish even when they are the background request.
    if (type == LibraryScanner::RequestType::GalaxyBuild || type == LibraryScanner::RequestType::RecomputeStale)
        return;
    scanner->cancelRunningJob();
    QuilloLog::write ("folder add: preempting background scan for " + path);
}

// Works path by path: one that cannot be brought back is skipped and the rest go on. True means
// that at least one exclusion was removed, so of three paths with one empty and one not removed,
// the count is 1 and the result true.
bool WatchedFolders::includeSubfolders (std::int64_t watchedFolderId, const juce::StringArray& subfolderPaths)
{
    context.stampActivity();
    if (! LibraryJob::guard ("includeSubfolders") || ! context.connectionReady() || subfolderPaths.isEmpty())
        return false;
    int count = 0;
    for (const auto& path : subfolderPaths)
    {
        if (watchedFolderId <= 0 || path.isEmpty() || ! context.connection->areExcludedSubfoldersAvailable())
            continue;
        const auto subfolder = juce::File::getCurrentWorkingDirectory().getChildFile (path);
        if (! WatchedFolderRows::removeExcludedSubfolder (*context.connection, watchedFolderId, subfolder.getFullPathName()))
            continue;
        open.forgetExcludedSubfolder (watchedFolderId, path);
        // An external volume may stall or be asleep: its scan finds out itself.
        if (quillo::platform::VolumeClassifier::isExternalOrNetwork (path) || subfolder.isDirectory())
            requestLibraryFolderScan (subfolder, watchedFolderId);
        ++count;
    }
    if (count == 0)
        return false;
    QuilloLog::write ("folder include: " + juce::String (count) + " subfolders");
    LibraryJob::dispatchEvent ("folder.include", "Brought back subfolders", { { "folder_count", juce::String (count) } });
    return true;
}

void WatchedFolders::reorderWatchedFolders (const std::vector<std::int64_t>& folderIds)
{
    context.stampActivity();
    if (! LibraryJob::guard ("reorderWatchedFolders") || ! context.connectionReady() || folderIds.empty())
        return;
    if (WatchedFolderRows::reorderWatchedFolders (*context.connection, folderIds))
        QuilloLog::write ("folder reorder: " + juce::String ((int) folderIds.size()) + " folders");
}

// Returns true only once the row was updated; the event goes out after that, so listeners do not
// hear of a change that failed.
bool WatchedFolders::setWatchedFolderOnline (std::int64_t folderId, bool online)
{
    if (! LibraryJob::guard ("setWatchedFolderOnline"))
        return false;
    if (! context.connectionReady())
    {
        QuilloLog::write ("setWatchedFolderOnline skipped: database not ready");
        return false;
    }
    if (! WatchedFolderRows::setWatchedFolderOnline (*context.connection, folderId, online))
        return false;
    LibraryJob::dispatchEvent ("folder.online.set", online ? "Marked folder online" : "Marked folder offline",
                               { { "id", juce::String (folderId) }, { "online", online ? "1" : "0" } });
    return true;
}

void WatchedFolders::requestLibraryRescan (bool full)
{
    context.stampActivity();
    if (auto* scanner = open.getScanner())
        queueRequest (*scanner, LibraryScanner::RequestType::FullScan, full);
}

// True means that the scanner accepted the request, not that the scan is done. An id of 0 from the
// scanner counts as a refusal, and then no start event is sent.
bool WatchedFolders::requestLibraryFolderScan (const juce::File& folder, std::int64_t watchedFolderId)
{
    context.stampActivity();
    auto* scanner = open.getScanner();
    if (scanner == nullptr || scanner->requestScanFolder (folder, watchedFolderId, true, LibraryScan::ScanOrigin::Foreground) == 0)
        return false;
    LibraryJob::dispatchEvent ("scan.start", "Started library scan", { { "path", folder.getFullPathName() } });
    return true;
}

void WatchedFolders::clearRecentCollection()
{
    context.stampActivity();
    // The claim comes first: without it neither the event nor the request goes out, and the call
    // ends with a log line.
    if (! open.claimMaintenance())
    {
        QuilloLog::write ("clearRecentCollection: not maintenance owner, skipped");
        return;
    }
    LibraryJob::dispatchSystemEvent ("db.clearRecent", "Requested clear Recent collection");
    if (auto* scanner = open.getScanner())
        queueRequest (*scanner, LibraryScanner::RequestType::ClearRecent, false);
}

void WatchedFolders::requestGalaxyRebuild()
{
    context.stampActivity();
    LibraryJob::dispatchSystemEvent ("galaxy.rebuild", "Requested galaxy rebuild");
    if (auto* scanner = open.getScanner())
        scanner->requestRecomputeStale (true);
}

// Only queues the work for the scanner's worker, so the database has not yet shrunk when this
// returns.
void WatchedFolders::shrinkDatabase()
{
    context.stampActivity();
    if (! open.claimMaintenance())
    {
        QuilloLog::write ("shrinkDatabase: not maintenance owner, skipped");
        return;
    }
    LibraryJob::dispatchSystemEvent ("db.vacuum", "Requested database vacuum");
    if (auto* scanner = open.getScanner())
        queueRequest (*scanner, LibraryScanner::RequestType::Optimize, false);
}
} // namespace quillo::master
