/*
 * Carries out one request on the worker thread: doWork picks the job by request type and fills the
 * Completion with its outcome. Both scans stop at a hard disk floor before they write, and a full
 * scan purges excluded folders ahead of that check. Functions set in scanWork take the place of
 * the built-in scan, recompute and build steps. The jobs share galaxyCountCache, where -1 means
 * unknown: checkDiskEstimate fills it, lowerGalaxyCount keeps it in step with removed rows, and a
 * vacuum or a stale recompute resets it.
 */
#include "library/scan/LibraryScanner.h"

#include "app/log/QuilloLog.h"
#include "library/db/LibraryMaintenance.h"
#include "library/db/PageCacheBound.h"
#include "library/galaxy/GalaxyRows.h"
#include "library/scan/DiskPreflight.h"
#include "library/scan/ExcludedFolderPurge.h"
#include "library/scan/GalaxyLayoutParameters.h"
#include "library/scan/StaleGalaxyRecompute.h"

// The work of each request type; worker thread only.

namespace
{
// Keeps both byte counts, so the completion can tell how much space was needed and how much was
// free.
LibraryScanner::ScanResult refusal (const LibraryScan::DiskRefusal& refused)
{
    LibraryScanner::ScanResult result;
    result.outcome = LibraryScanner::ScanOutcome::DiskRefused;
    result.diskNeededBytes = refused.neededBytes;
    result.diskFreeBytes = refused.freeBytes;
    return result;
}

// What a galaxy build request reports as a change of the library.
bool layoutChanged (const GalaxyLayoutCoordinator::Result& result)
{
    return result.status == GalaxyLayoutCoordinator::Status::Interpolated
           || result.status == GalaxyLayoutCoordinator::Status::FullRecompute;
}

// The counts stay at their defaults, since this result stands for a scan that ended before its
// walk.
LibraryScanner::ScanResult cancelled()
{
    LibraryScanner::ScanResult result;
    result.outcome = LibraryScanner::ScanOutcome::Cancelled;
    return result;
}

// The written count is reported as scanned. Success is not set here: doWork derives it from the
// outcome.
void copyScanResult (const LibraryScanner::ScanResult& result, LibraryScanner::Completion& completion)
{
    completion.scanned = result.written;
    completion.added = result.added;
    completion.updated = result.updated;
    completion.removed = result.removed;
    completion.failed = result.failed;
    completion.corrupted = result.corrupted;
    completion.changed = result.changed;
    completion.folderWentOffline = result.folderOffline;
    completion.status = result.outcome;
    completion.neededBytes = result.diskNeededBytes;
    completion.freeBytes = result.diskFreeBytes;
    completion.notWritten = result.notWritten;
}

// A missing file counts as 0, so databaseBytes can add up side files that may not exist.
std::int64_t fileBytes (const juce::File& file)
{
    return file.existsAsFile() ? file.getSize() : 0;
}
} // namespace

void LibraryScanner::doWork (const ScanRequest& request, Completion& completion)
{
    worker.assertCurrentThread();
    // Only these requests can remove rows because a file is not where its row says, so only they
    // wait for the rename repair.
    const bool changesFiles = request.type == RequestType::FullScan || request.type == RequestType::FolderScan
                              || request.type == RequestType::PurgeExcluded;
    if (changesFiles && pendingRenameRepair && ! pendingRenameRepair (scannerDb))
    {
        // Files of a cut-off rename sit under temporary names: a scan now would drop their rows.
        QuilloLog::write ("scan put off: an unfinished batch rename could not be repaired yet");
        completion.success = false;
        completion.status = ScanOutcome::Cancelled;
        return;
    }
    switch (request.type)
    {
        case RequestType::FullScan:
        case RequestType::FolderScan:
        {
            auto result = request.type == RequestType::FullScan ? runFullScan (request.force) : runFolderScan (request);
            // A stop can arrive after the scan has already returned Done. It is turned into
            // Cancelled before the copy, so that status and success agree; a disk refusal keeps
            // its own outcome.
            if (result.outcome == ScanOutcome::Done && stopRequested())
                result.outcome = ScanOutcome::Cancelled;
            copyScanResult (result, completion);
            completion.success = result.outcome == ScanOutcome::Done;
            break;
        }
        case RequestType::GalaxyBuild:
            // Changed and success are independent: a build that stored a layout just before a stop
            // reports a change without success.
            completion.changed = layoutChanged (runGalaxyBuild());
            completion.success = ! stopRequested();
            break;
        case RequestType::Optimize:
            runVacuum (completion);
            break;
        case RequestType::ClearRecent:
            // One value serves both fields: a reset that did not run or failed changed nothing.
            completion.success = completion.changed = clearRecentFiles();
            break;
        case RequestType::RecomputeStale:
            if (! threadShouldExit())
            {
                postProgress (0, 1, ScanPhase::Galaxy, true);
                if (scanWork.recomputeStale)
                    scanWork.recomputeStale (*this, scannerDb, request.force);
                else
                    LibraryScan::recomputeStaleGalaxy (
                        scannerDb, stopTest(),
                        [this] (int done, int total)
                        {
                            // Once a stop is requested no further progress is posted, even if the
                            // recompute still calls back while it winds down.
                            if (! stopRequested())
                                postProgress (done, total, ScanPhase::Galaxy, false);
                        },
                        [] (const juce::String& line) { QuilloLog::write (line); }, request.force);
            }
            // The recompute may alter the vector table, so the next disk estimate has to count it
            // again.
            galaxyCountCache = -1;
            completion.changed = true;
            completion.success = ! stopRequested();
            break;
        case RequestType::PurgeExcluded:
        {
            const int removed = runPurgeExcluded();
            // A negative count means the purge did not complete. For example, -1 gives success
            // false and removed 0, while 0 removed folders' rows still gives success true.
            completion.success = completion.changed = removed >= 0;
            completion.removed = juce::jmax (0, removed);
            break;
        }
    }
}

std::int64_t LibraryScanner::freeBytesForDatabase() const
{
    const auto folder = databaseFile.getParentDirectory();
    // The folder is asked about, not the file, because free space belongs to the volume that holds
    // the database.
    return freeSpaceQuery ? freeSpaceQuery (folder) : LibraryScan::freeBytesOnVolume (folder);
}

LibraryScanner::ScanResult LibraryScanner::runFullScan (bool force)
{
    // A purge that did not complete ends the whole scan as cancelled, before any folder is walked.
    if (runPurgeExcluded() < 0)
        return cancelled();
    if (const auto refused = LibraryScan::checkDiskHardFloor (freeBytesForDatabase()))
        return refusal (*refused);
    if (! scanWork.scanWatchedFolders)
        return scanWatchedFolders (force); // builds the layout before it reports its rejects
    // A replacement scan does not go through scanWatchedFolders, so the layout build has to follow
    // it here.
    auto result = scanWork.scanWatchedFolders (*this, scannerDb, force);
    buildGalaxyAfterFullScan (result);
    return result;
}

void LibraryScanner::buildGalaxyAfterFullScan (const ScanResult& result)
{
    // The layout is built only from a finished scan: a cancelled, refused or locked-out one leaves
    // the present layout alone.
    if (result.outcome == ScanOutcome::Done && ! result.libraryLocked && ! stopRequested())
        runGalaxyBuild();
}

LibraryScanner::ScanResult LibraryScanner::runFolderScan (const ScanRequest& request)
{
    if (const auto refused = LibraryScan::checkDiskHardFloor (freeBytesForDatabase()))
        return refusal (*refused);
    return scanWork.scanFolder ? scanWork.scanFolder (*this, scannerDb, request) : scanFolderContents (request);
}

// Returns a refusal when the planned row changes would not fit on the disk, or nullopt when the
// scan may go on.
std::optional<LibraryScanner::ScanResult> LibraryScanner::checkDiskEstimate (std::int64_t adds, std::int64_t updates,
                                                                             std::int64_t deletes)
{
    worker.assertCurrentThread();
    // A large batch forces a fresh count. For example, 300 adds and 200 updates make 500 and keep
    // the cached count, while one more delete drops it.
    if (adds + updates + deletes > 500)
        galaxyCountCache = -1;
    const double now = juce::Time::getMillisecondCounterHiRes();
    // A known count is reused for under 600000 ms, ten minutes, which spares repeated table reads
    // when estimates come close together.
    if (galaxyCountCache < 0 || now - galaxyCountCachedAt >= 600000.0)
    {
        // The count reads the whole vector table once.
        const PageCacheBound onePass (scannerDb.connection());
        galaxyCountCache = GalaxyRows::getGalaxyVectorCount (scannerDb, 0);
        galaxyCountCachedAt = now;
    }
    if (const auto refused =
            LibraryScan::fineDiskPreflight (galaxyCountCache, freeBytesForDatabase(), adds, updates, deletes))
        return refusal (*refused);
    return std::nullopt;
}

void LibraryScanner::lowerGalaxyCount (int removedRows)
{
    worker.assertCurrentThread();
    // An unknown count stays unknown. A known one stops at 0, since a negative value would read as
    // unknown: 3 cached rows less 5 removed gives 0, not -2.
    if (galaxyCountCache >= 0 && removedRows > 0)
        galaxyCountCache = juce::jmax ((std::int64_t) 0, galaxyCountCache - removedRows);
}

GalaxyLayoutCoordinator::Result LibraryScanner::runGalaxyBuild()
{
    // An exit request yields a default result with no progress posted and no build started.
    if (threadShouldExit())
        return {};
    postProgress (0, 1, ScanPhase::Galaxy, true);
    if (scanWork.buildGalaxy)
        return scanWork.buildGalaxy (*this, scannerDb);

    return GalaxyLayoutCoordinator::run (
        scannerDb, LibraryScan::galaxyLayoutEngine(), {}, stopTest(), [] (const juce::String& line) { QuilloLog::write (line); },
        [this] (int done, int total)
        {
            if (! stopRequested())
                postProgress (done, total, ScanPhase::Galaxy, false);
        });
}

int LibraryScanner::runPurgeExcluded()
{
    return LibraryScan::purgeExcludedFolders (scannerDb, stopTest());
}

// SQLite in WAL mode keeps recent changes in the "-wal" file and its index in "-shm", so the size
// on disk is the sum of all three.
std::int64_t LibraryScanner::databaseBytes (const juce::File& file)
{
    const auto path = file.getFullPathName();
    return fileBytes (file) + fileBytes (juce::File (path + "-wal")) + fileBytes (juce::File (path + "-shm"));
}

// Fills the completion on every path. A failure status of 0 means none, and 1 means the
// optimisation never started, through an exit request or because background work did not quiesce.
void LibraryScanner::runVacuum (Completion& completion)
{
    bool ok = false;
    int status = 0;
    juce::String message;
    const auto before = databaseBytes (databaseFile);
    // Starts equal to the first size, so a run that never started reports no change in size.
    auto after = before;

    if (threadShouldExit())
    {
        status = 1;
    }
    else if (! maintenanceQuiesce || maintenanceQuiesce())
    {
        LibraryBrowse::OptimizeStatus optimizeStatus;
        ok = LibraryMaintenance::optimize (scannerDb, [this] (LibraryBrowse::OptimizeStep step)
                                 { postProgress ((int) step, 6, ScanPhase::Optimizing, true); },
                                 stopTest(), true, &optimizeStatus);
        // Measured after a failed run too, as the files may have changed before the failure.
        after = databaseBytes (databaseFile);
        if (! ok)
        {
            // Code 1 becomes status 2, code 3 becomes status 4 and every other code becomes 3,
            // which keeps status 1 for runs that never started.
            status = optimizeStatus.code == 1 ? 2 : (optimizeStatus.code == 3 ? 4 : 3);
            message = optimizeStatus.detail;
        }
    }
    else
    {
        QuilloLog::write ("runVacuum: aborted -- background backfill did not quiesce");
        status = 1;
    }

    galaxyCountCache = -1;
    completion.success = ok;
    completion.sizeBeforeBytes = before;
    completion.sizeAfterBytes = after;
    completion.optimizeFailure = status;
    completion.detail = message;
}

bool LibraryScanner::clearRecentFiles()
{
    if (threadShouldExit())
        return false;
    // Without an open database there is no connection to prepare the statement on, so the request
    // fails here with its own log line.
    if (! scannerDb.isOpen())
    {
        QuilloLog::write ("clearRecentFiles skipped: database not open");
        return false;
    }
    // There is no WHERE clause, so every row is reset, including those already at 0.
    LibraryStatement update (scannerDb.connection(), "UPDATE midi_files SET last_played = 0");
    // A statement that failed to prepare tests false and is never stepped; both kinds of failure
    // reach the log line below.
    if (update && update.stepDone())
    {
        QuilloLog::write ("clearRecentFiles: last_played reset for all files");
        return true;
    }
    QuilloLog::write ("clearRecentFiles failed: " + scannerDb.lastError());
    return false;
}
