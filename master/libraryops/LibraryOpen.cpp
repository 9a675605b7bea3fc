/*
 * Opens the library database on the message thread and sets up what depends on it: journal repair,
 * caches, scanner, rename service and background workers. A swap of the library file runs
 * releaseDatabaseForSwap, the caller's replacement and reopenDatabaseAfterSwap, which goes through
 * the same open with swapHoldsMaintenance set, so the caller's claim is kept. Scan completions
 * come back through handleScanCompletion, while progress goes into atomics.
 */
#include "master/libraryops/LibraryOpen.h"

#include "app/log/QuilloLog.h"
#include "app/log/ScopedTiming.h"
#include "app/paths/PathProvider.h"
#include "app/usage/UsageMetrics.h"
#include "library/browse/LibraryCounts.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/WatchedFolderRows.h"
#include "library/rename/BatchRenameRunner.h"
#include "library/rename/PendingRenames.h"
#include "library/scan/LibraryScanner.h"
#include "master/libraryops/LibraryJobContext.h"
#include "master/libraryops/LibraryWorkers.h"
#include "master/libraryops/ScanCompletions.h"
#include "master/libraryops/WindowLibraryJobs.h"
#include "registry/SessionRegistry.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace quillo::master
{
namespace
{
// A repair waits this long on the message thread for a library lock held elsewhere.
constexpr int openRepairLockTimeoutMs = 1000;

void dispatchOpenFailure()
{
    LibraryJob::dispatchSystemEvent ("error.db_open_failed", "DB open failed");
}

// getChildFile takes an absolute path as it is and resolves a relative one against the working
// directory; juce::File also drops the end slash, so "/midi/Drums/" becomes "/midi/Drums".
juce::String absoluteWithoutTrailingSlash (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path).getFullPathName();
}

void launchLibraryCount (const LibraryJob::Flag& flag, const juce::File& file)
{
    LibraryWorkers::launch ([flag, file] {
        if (flag->load())
            return;
        QuilloDatabase db;
        if (! db.open (file))
            QuilloLog::write ("library count worker DB open failed: " + file.getFullPathName());
        else
            QuilloLog::write ("library: " + juce::String (LibraryCounts::getMidiFileCount (db)) + " files");
    });
}
} // namespace

LibraryOpen::LibraryOpen (LibraryJobContext& contextToUse, Owner ownerToUse)
    : context (contextToUse), owner (std::move (ownerToUse))
{
}

LibraryOpen::~LibraryOpen() = default;

// context.owner.registry refers to the processor's own pointer, so the handle made here is also
// the one raiseRegistryLibraryChange uses from then on.
SessionRegistry& LibraryOpen::registry()
{
    if (context.owner.registry == nullptr)
        context.owner.registry = std::make_unique<SessionRegistry>();
    return *context.owner.registry;
}

bool LibraryOpen::claimMaintenance()
{
    return registry().tryClaimMaintenance (owner.ownerToken);
}

bool LibraryOpen::claimMaintenanceForRename()
{
    // Once the disk has room again, the registry that could not be created is; without
    // one no Doruvu holds the claim, and the batch's library lock alone keeps other
    // batches, repairs and writers out.
    auto& handle = registry();
    // Without a mapped registry the answer is true and no claim is taken; with one, a refused
    // claim gives false.
    return ! handle.reopenIfUnmapped() || handle.tryClaimMaintenance (owner.ownerToken);
}

void LibraryOpen::releaseMaintenance()
{
    if (context.owner.registry != nullptr)
        context.owner.registry->releaseMaintenance (owner.ownerToken);
}

void LibraryOpen::openDatabaseOnMessageThread()
{
    if (context.shutdownFlag->load() || context.connection != nullptr)
        return;

    const auto paths = PathProvider::forUser();
    if (! paths.ensureDirectories())
    {
        QuilloLog::write ("DB init failed: could not create Quillo directories");
        dispatchOpenFailure();
        return;
    }
    const auto file = paths.getDatabaseFile();
    // Kept local until the open succeeds: a failure leaves context.connection null, which lets a
    // later call try again and tells reopenDatabaseAfterSwap that it failed.
    auto db = std::make_unique<QuilloDatabase>();
    if (! db->open (file))
    {
        QuilloLog::write ("DB init failed: " + file.getFullPathName());
        dispatchOpenFailure();
        return;
    }
    context.connection = std::move (db);

    // The claim also makes the registry handle; a reopen after a swap already holds it,
    // and keeps it for the caller.
    const bool claimed = swapHoldsMaintenance || claimMaintenance();
    // Batches journal under the library lock, which keeps them from the repair, claim or
    // none; on the message thread it is waited for only briefly, and a repair put off is
    // done by the next writer that scans or removes rows.
    BatchRenameRunner::repairFromJournal (*context.connection, paths.dataFolder.getChildFile ("rename_journal"),
                                          openRepairLockTimeoutMs);
    // Gives back only a claim taken above; during a swap the claim is the caller's and must
    // outlast this open.
    if (claimed && ! swapHoldsMaintenance)
        releaseMaintenance();

    context.rereadContentSeq();
    UsageMetrics::reportLibrarySize (LibraryCounts::getMidiFileCount (*context.connection));
    refreshFlexibleCollectionDrumFolderPaths();
    refreshExcludedSubfolderCache();

    // The new one is stored first; the previous one goes after and stops its thread.
    auto previousScanner = std::exchange (scanner, std::make_unique<LibraryScanner> (file));
    previousScanner.reset();
    // Its workers are the module's, so the last Doruvu waits for them before unloading.
    auto service = std::make_unique<BatchRenameService> (&LibraryWorkers::launch);
    // The hooks hold a plain this, so the service must not outlive this object.
    service->claimMaintenance = [this] { return claimMaintenanceForRename(); };
    service->isScanning = [this] { return isLibraryScanning(); };
    service->releaseMaintenance = [this] { releaseMaintenance(); };
    service->onRenamed = [this] (const BatchRenameRunner::Result& result, const BatchRenameService::Items& items) {
        afterBatchRename (result, items);
    };
    renameService = std::move (service);

    // Each open makes a new scanner, so its hooks, genre snapshot and callbacks are set again
    // here, before reopenDatabaseAfterSwap can queue a recompute on it.
    scanner->setMaintenanceQuiesce (makeMaintenanceQuiesce());
    scanner->setPendingRenameRepair ([] (QuilloDatabase& db) {
        return PendingRenames::finishBeforeWriting (db, BatchRenameRunner::repairLockTimeoutMs);
    });
    scanner->setGenreSnapshot (owner.genreSnapshot());
    installScannerCallbacks();

    // Once per object: a reopen after a swap writes no second set of start-up lines and starts no
    // second count.
    if (! startupInfoLogged)
    {
        startupInfoLogged = true;
        logStartup();
        launchLibraryCount (context.shutdownFlag, file);
    }

    // The open is not counted as a content change, so the sequence stays; the registry counter and
    // onLibraryChanged still make listeners look again.
    context.signalLibraryChange (false);
    context.stampActivity();

    DatabaseOpenBackfill::launch (context.shutdownFlag, file, backfillProgress, owner.genreSnapshot(),
                                  [this] { context.announceLibraryChange(); });
    readSimilarColumnsAhead();
    if (owner.startBackgroundTimer)
        owner.startBackgroundTimer();
}

// The first "Find Similar" would read the metadata of every file: a worker reads it into
// the similar reads' connection as the library opens.
void LibraryOpen::readSimilarColumnsAhead()
{
    // The slot is fetched on the message thread and the worker shares its ownership, so it stays
    // alive even if similarReads is replaced meanwhile.
    LibraryWorkers::launch ([flag = context.shutdownFlag, kept = similarReadsConnection()] {
        if (! flag->load())
            quillo::master::readSimilarColumnsAhead (*kept);
    });
}

std::shared_ptr<LibraryConnectionSlot> LibraryOpen::similarReadsConnection()
{
    similarReads = keepReadConnection (std::move (similarReads), LibraryJob::databaseFile());
    return similarReads;
}

void LibraryOpen::afterBatchRename (const BatchRenameRunner::Result& result, const BatchRenameService::Items& items)
{
    // Runs before the change signal below, so that onLibraryChanged does not find grid cells still
    // on their old paths.
    if (owner.followRenamedFiles)
        owner.followRenamedFiles (result, items);
    const auto failed = std::count_if (result.entries.begin(), result.entries.end(), [] (const auto& entry) {
        return entry.state == BatchRenameRunner::EntryState::failed;
    });
    context.signalLibraryChange (true);
    QuilloLog::write ("BatchRename: renamed " + juce::String ((juce::int64) result.renamed.size()) + ", failed "
                      + juce::String ((juce::int64) failed) + (result.error.isNotEmpty() ? ", error: " + result.error : juce::String()));
    LibraryJob::dispatchEvent ("file.rename.batch", "Renamed files",
                               { { "renamed", juce::String ((juce::int64) result.renamed.size()) },
                                 { "failed", juce::String ((juce::int64) failed) } });
    if (owner.renamedPathsMoved && ! result.renamed.empty())
        owner.renamedPathsMoved (result.renamed);
}

std::function<bool()> LibraryOpen::makeMaintenanceQuiesce() const
{
    // While the backfill answers false, && leaves the re-detection unasked and the whole hook is
    // false.
    return [backfill = makeBackfillQuiesce(), genres = makeGenreRedetectQuiesce()] { return backfill() && genres(); };
}

void LibraryOpen::installScannerCallbacks()
{
    // The copied flag is tested before this is touched, so a callback that arrives after shutdown
    // began does nothing.
    scanner->setOnComplete ([this, flag = context.shutdownFlag] (const LibraryScanner::Completion& completion) {
        if (! flag->load())
            handleScanCompletion (completion);
    });
    scanner->setOnProgress ([this, flag = context.shutdownFlag] (int done, int total, LibraryScanner::ScanPhase phase) {
        if (flag->load())
            return;
        lastScanActivityMs.store ((std::int64_t) juce::Time::currentTimeMillis());
        scanProgressDone.store (done);
        scanProgressTotal.store (total);
        const int phaseValue = (int) phase;
        // Values 1 and 2 are stored as they are, others as 0: a phase of 2 gives 2, a phase of 3
        // gives 0.
        scanProgressPhase.store (phaseValue == 1 || phaseValue == 2 ? phaseValue : 0);
    });
}

void LibraryOpen::logStartup()
{
    const auto file = PathProvider::forUser().getDatabaseFile();
    const bool known = file.getFullPathName().isNotEmpty() && file.existsAsFile();
    // Divides by 1024 * 1024, so 5242880 bytes are logged as 5.0 MB. A missing file gives 0.0 MB
    // and the epoch as its time.
    const double mib = known ? (double) file.getSize() / 1048576.0 : 0.0;
    const auto modified = known ? file.getLastModificationTime() : juce::Time (0);
    QuilloLog::write ("Quillo: " + owner.versionLine);
    QuilloLog::write ("DAW: " + owner.hostDescription);
    QuilloLog::write ("format: " + owner.formatName);
    QuilloLog::write ("DB path: " + file.getFullPathName());
    QuilloLog::write ("DB size: " + juce::String (mib, 1) + " MB");
    QuilloLog::write ("DB modified: " + modified.toString (true, true, false, false));
}

bool LibraryOpen::reopenDatabaseAfterSwap (bool announceChange, const std::function<void()>& reloadSettings)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return false;
    openDatabaseOnMessageThread();
    // Cleared whether or not the open succeeded, so a later open takes and releases a claim of its
    // own.
    swapHoldsMaintenance = false;
    if (context.connection == nullptr)
        return false;
    if (reloadSettings)
        reloadSettings();
    // The open filled these caches and passed on a genre snapshot before reloadSettings ran; they
    // are taken again to match what it loaded.
    refreshFlexibleCollectionDrumFolderPaths();
    refreshExcludedSubfolderCache();
    scanner->setGenreSnapshot (owner.genreSnapshot());

    context.signalLibraryChange (announceChange);

    bool queued = false;
    // An id of 0 means that nothing was queued; otherwise both bookkeeping fields get the same id.
    if (const auto id = scanner->requestRecomputeStale (true); id != 0)
    {
        backgroundRequestId = legacyRecomputeRequestId = id;
        QuilloLog::write ("legacy import: galaxy recompute queued (missing/stale vectors -> holds maintenance until done)");
        queued = true;
    }
    QuilloLog::write ("legacy import: plugin database runtime reopened");
    return queued;
}

void LibraryOpen::closeForShutdown()
{
    // The order matters: the rename service asks isLibraryScanning, which reads the scanner, so it
    // goes first, and the scanner's thread is joined before the connection closes.
    genreRedetectState->stopRequested.store (true);
    renameService.reset();
    {
        const QuilloLog::ScopedTiming timing ("master-dtor libraryScanner reset");
        scanner.reset();
    }
    {
        const QuilloLog::ScopedTiming timing ("master-dtor database close");
        context.connection.reset();
    }
}

void LibraryOpen::releaseDatabaseForSwap()
{
    swapHoldsMaintenance = true;
    // These lines only ask the two workers to stop and do not wait for them; the scanner's thread,
    // in contrast, is joined by its reset, before the connection closes.
    backfillProgress->cancelRequested.store (true);
    genreRedetectState->holdForMaintenance.store (true);
    genreRedetectState->stopRequested.store (true);
    backgroundRequestId = lastCancelledRequestId = legacyRecomputeRequestId = 0;
    scanner.reset();
    context.connection.reset();
    excludedSubfolders.clear();
}

void LibraryOpen::refreshFlexibleCollectionDrumFolderPaths()
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;
    // Stays empty without a ready connection, and is still handed on, so no folders of a closed
    // library linger.
    std::vector<juce::String> paths;
    if (context.connectionReady())
    {
        for (const auto& folder : WatchedFolderRows::getWatchedFolders (*context.connection, false))
            if (folder.isDrum)
                paths.push_back (absoluteWithoutTrailingSlash (folder.folderPath));
        for (const auto& path : WatchedFolderRows::getAllDrumSubfolderPaths (*context.connection))
            paths.push_back (absoluteWithoutTrailingSlash (path));
    }
    if (owner.setDrumFolderPaths)
        owner.setDrumFolderPaths (paths);
    drumFolderPaths = std::move (paths);
}

void LibraryOpen::refreshExcludedSubfolderCache()
{
    // Cleared before the connection test, so a closed library leaves no entries behind. Paths
    // gather in a set under their folder's id, so a repeated one is kept once.
    excludedSubfolders.clear();
    if (! context.connectionReady())
        return;
    for (const auto& [id, path] : WatchedFolderRows::getAllExcludedSubfolders (*context.connection))
        excludedSubfolders[id].insert (path);
}

void LibraryOpen::handleScanCompletion (const LibraryScanner::Completion& completion)
{
    ScanCompletions { context, *this }.handle (completion);
}

bool LibraryOpen::isLibraryScanning() const
{
    // The scanner pointer is replaced on the message thread, so other threads must not read it;
    // the false they get does not mean that no scan runs.
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        QuilloLog::write ("isLibraryScanning skipped: not on message thread");
        return false;
    }
    return scanner != nullptr && scanner->isWorkerActive();
}

bool LibraryOpen::cancelRunningScan()
{
    // Set before the scanner test, so the backfill is told even without a scanner. A true result
    // does not say that a job was running.
    backfillProgress->cancelRequested.store (true);
    if (scanner == nullptr)
        return false;
    scanner->cancelRunningJob();
    return true;
}
} // namespace quillo::master
