/*
 * Runs one tick of upkeep as three separate steps: the folder cycle, the generations rescan and
 * the genre resume. The two scan steps go through their checks, claim the maintenance token and
 * then hand a request to the scanner, so the scans themselves never run in the tick. A cycle's
 * progress lives in the settings as a list of folder ids, a cursor and a completion time; each
 * tick reads them afresh and carries on from there. Once the cursor has passed the last id the
 * cycle is closed, and galaxy work is queued if the library changed or its galaxy data is stale.
 */
#include "master/libraryops/BackgroundMaintenance.h"

#include "app/log/QuilloLog.h"
#include "app/paths/FolderPath.h"
#include "app/paths/PathProvider.h"
#include "app/settings/QuilloSettings.h"
#include "library/db/WatchedFolderRows.h"
#include "library/galaxy/GalaxyRows.h"
#include "library/scan/FingerprintConversion.h"
#include "master/libraryops/GenreRedetectWorker.h"
#include "master/libraryops/LibraryJobContext.h"
#include "master/libraryops/LibraryOpen.h"
#include "master/libraryops/WatchedFolders.h"
#include "registry/SessionRegistry.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace quillo::master
{
namespace
{
bool isGalaxyBuildOrRecompute (int type)
{
    return type == (int) LibraryScanner::RequestType::GalaxyBuild || type == (int) LibraryScanner::RequestType::RecomputeStale;
}

// An empty method counts as current and so queues no rebuild by itself; any other text outside the
// two listed here does.
bool isCurrentLayoutMethod (const juce::String& method)
{
    return method.isEmpty() || method == "full_umap_v4" || method == "knn_interpolation_v4";
}
} // namespace

void BackgroundMaintenance::timerCallback()
{
    const auto now = context.wallClockMs();
    stepCycle (now);
    stepGenerations (now);
    stepGenreResume();
}

// Reads 0 while the registry is absent or unmapped. If that holds for a whole cycle, both readings
// are 0 and the cycle counts as unchanged.
int BackgroundMaintenance::registryChangeCounter() const
{
    const auto& registry = context.owner.registry;
    return registry != nullptr && registry->isMapped() ? registry->libraryChangeCounter() : 0;
}

void BackgroundMaintenance::stepCycle (std::int64_t now)
{
    QuilloSettings settings;
    auto* scanner = open.getScanner();
    // Also the guard for what follows: the connection and the scanner are dereferenced further
    // down, and in completeCycle, without another test.
    if (! settings.getBackgroundScanEnabled() || ! context.connectionReady() || scanner == nullptr)
        return;

    // The user counts as active up to 599999 ms after the last activity; at exactly 600000 ms
    // maintenance may begin.
    const bool userActive = now - context.lastActivityMs.load() < idleBeforeMaintenanceMs;
    // The user comes first: a running background folder scan gives way; galaxy work never.
    if (open.backgroundRequestId != 0 && userActive && scanner->getCurrentRequestId() == open.backgroundRequestId
        && ! isGalaxyBuildOrRecompute (scanner->getCurrentRequestType()))
    {
        scanner->cancelRunningJob();
        if (open.backgroundRequestId != open.lastCancelledRequestId)
        {
            QuilloLog::write ("background scan: foreground active -> cancel maintenance reqId " + juce::String (open.backgroundRequestId));
            open.lastCancelledRequestId = open.backgroundRequestId;
        }
    }
    // A job cancelled just above may still be winding down, so nothing new is requested until a
    // later tick finds the worker idle.
    if (scanner->isWorkerActive())
        return;
    if (owner.anythingPlays && owner.anythingPlays())
    {
        // Playback counts as activity: the stamp moves on at each tick that hears it, so the full
        // idle time starts again when the sound stops.
        context.lastActivityMs = now;
        return;
    }
    if (userActive)
    {
        // Logs one skip per activity stamp; without this the line would be repeated at every tick
        // of the idle wait.
        if (context.lastActivityMs.load() != lastSkipLoggedActivityMs)
        {
            QuilloLog::write ("background scan: skipped (foreground active)");
            lastSkipLoggedActivityMs = context.lastActivityMs.load();
        }
        return;
    }
    if (now - lastBackgroundStepMs < stepSpacingMs)
        return;
    const auto watched = WatchedFolderRows::getWatchedFolders (*context.connection, true);
    if (watched.empty())
        return;

    auto ids = settings.getBackgroundScanCycleFolderIds();
    int cursor = settings.getBackgroundScanFolderCursor();
    bool newCycle = false;
    // With no ids and no completion time, a first cycle is due. With a completion time, the last
    // cycle is over and a new one waits until 86400000 ms have passed. With ids {4, 7, 9}, cursor
    // 3 and completion time 0, all folders are done but the cycle is still open: newCycle stays
    // false, the loop below finds nothing left and completeCycle runs.
    if (ids.empty() || cursor >= (int) ids.size())
    {
        const auto complete = settings.getBackgroundScanCycleCompleteMs();
        if (complete > 0 && now - complete < cycleSpacingMs)
            return;
        newCycle = complete > 0 || ids.empty();
    }
    // Claimed after the checks above and before the first write to the shared cycle settings, so
    // an instance that is refused the token leaves them untouched.
    if (! open.claimMaintenance())
        return;

    if (newCycle)
    {
        // The id list is fixed for the whole cycle; a folder added later waits for the next one.
        // Completion time 0 marks the cycle as open, and the change counter is noted for the
        // comparison in completeCycle.
        ids.clear();
        for (const auto& folder : watched)
            ids.push_back (folder.id);
        settings.setBackgroundScanCycleFolderIds (ids);
        settings.setBackgroundScanFolderCursor (0);
        settings.setBackgroundScanCycleCompleteMs (0);
        cycleStartChangeCounter = registryChangeCounter();
        cursor = 0;
    }

    bool marked = false;
    // The cursor is saved as it advances, but a return from the body skips that step. With cursor
    // 1 of 3 and a folder that is gone, 2 is stored and the loop goes on; with a folder to scan, 1
    // stays stored, so a cancelled scan is requested again.
    for (; cursor < (int) ids.size(); settings.setBackgroundScanFolderCursor (++cursor))
    {
        const auto found = std::find_if (watched.begin(), watched.end(), [&] (const auto& folder) { return folder.id == ids[(size_t) cursor]; });
        // The folder has left the watched list since the cycle began; its slot is passed over.
        if (found == watched.end())
            continue;
        const juce::File folder (found->folderPath);
        if (folder.isDirectory())
        {
            // The completion moves the cursor on, unless the scan was cancelled.
            open.backgroundRequestId = scanner->requestScanFolder (folder, found->id, false, LibraryScan::ScanOrigin::Background);
            QuilloLog::write ("background scan: folder " + juce::String (cursor + 1) + "/" + juce::String ((int) ids.size()) + " "
                              + folder.getFullPathName());
            lastBackgroundStepMs = now;
            if (marked)
                context.signalLibraryChange (false);
            return;
        }
        // Testing isOnline first keeps a folder already marked missing from being written and
        // signalled again in every cycle.
        if (found->isOnline && folders.setWatchedFolderOnline (found->id, false))
        {
            QuilloLog::write ("background scan: folder gone, marked missing: " + folder.getFullPathName());
            marked = true;
        }
    }
    if (marked)
        context.signalLibraryChange (false);
    completeCycle (now);
}

void BackgroundMaintenance::completeCycle (std::int64_t now)
{
    // Stamped before any galaxy work is queued: from here the cycle is closed, and the next one is
    // counted from this time whatever becomes of that work.
    QuilloSettings().setBackgroundScanCycleCompleteMs (now);
    auto& db = *context.connection;
    auto& scanner = *open.getScanner();
    const bool changed = registryChangeCounter() != cycleStartChangeCounter;
    // Stale rows come first, and the recompute is told whether the cycle also changed the library.
    // One request at most is queued, and its id is kept although user activity does not cancel
    // galaxy work.
    if (GalaxyRows::hasStaleGalaxyRows (db, LibraryScan::currentGalaxyVersion))
    {
        open.backgroundRequestId = scanner.requestRecomputeStale (changed);
        QuilloLog::write ("background scan: cycle complete, stale galaxy rows -> recompute queued");
    }
    else if (changed)
    {
        open.backgroundRequestId = scanner.requestGalaxyBuild (false);
        QuilloLog::write ("background scan: cycle complete, galaxy rebuild queued");
    }
    else if (! isCurrentLayoutMethod (GalaxyRows::getLatestGalaxyLayoutMethod (db)))
    {
        open.backgroundRequestId = scanner.requestGalaxyBuild (false);
        QuilloLog::write ("background scan: cycle complete, galaxy layout method stale -> rebuild queued");
    }
    else
    {
        QuilloLog::write ("background scan: cycle complete, no changes");
    }
}

// Walks the whole tree. Directories add nothing to the count but do add their times, so two files
// in one subfolder give a count of 2. An empty folder gives (0, its own time), which differs from
// the (0, 0) of an absent one.
std::pair<int, std::int64_t> BackgroundMaintenance::folderSignature (const juce::File& folder)
{
    if (! folder.isDirectory())
        return { 0, 0 };
    int files = 0;
    auto newest = folder.getLastModificationTime().toMilliseconds();
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::yes))
    {
        files += entry.isDirectory() ? 0 : 1;
        newest = juce::jmax (newest, entry.getModificationTime().toMilliseconds());
    }
    return { files, newest };
}

void BackgroundMaintenance::stepGenerations (std::int64_t now)
{
    auto* scanner = open.getScanner();
    if (! context.connectionReady() || scanner == nullptr || scanner->isWorkerActive() || now - lastGenerationsCheckMs < generationsCheckSpacingMs)
        return;
    // Stamped before the lookups, so the recursive walk below runs at most once a minute even if
    // it leads to no scan.
    lastGenerationsCheckMs = now;
    const auto generations = PathProvider::getMusicFolder().getChildFile ("Quillo-Generations");
    const auto comparison = WatchedFolders::comparisonPath (generations);
    std::int64_t folderId = 0;
    for (const auto& folder : WatchedFolderRows::getWatchedFolders (*context.connection, true))
        if (folder.isOnline && quillo::FolderPath::normalised (folder.folderPath) == comparison)
            folderId = folder.id;
    if (folderId == 0)
        return;
    const auto signature = folderSignature (generations);
    // The stored signature starts as (0, 0), so the first check of an existing folder leads to a
    // scan. The token is claimed only when the signature differs.
    if (signature == std::make_pair (generationsFileCount, generationsNewestMs) || ! open.claimMaintenance())
        return;
    if (scanner->requestScanFolder (generations, folderId, false, LibraryScan::ScanOrigin::Foreground) == 0)
        return;
    // Stored only once the scanner has accepted the request; after a refusal the old signature
    // stays and a later check tries again. It was taken before the scan, so files that arrive
    // meanwhile show up as a new difference.
    std::tie (generationsFileCount, generationsNewestMs) = signature;
    QuilloLog::write ("generations scan: folder changed -> rescan " + generations.getFullPathName());
}

void BackgroundMaintenance::stepGenreResume()
{
    if (open.genreRedetectState->running.load())
        return;
    if (GenreRedetectWorker::journalFile().read().has_value())
    {
        // Set before the worker starts, so that a later tick which finds the worker stopped and no
        // journal left takes the other branch and announces the result.
        worker.genreChangePending = true;
        worker.startGenreRedetectWorker();
    }
    else if (worker.genreChangePending)
    {
        worker.announceGenreRedetectDone();
    }
}
} // namespace quillo::master
