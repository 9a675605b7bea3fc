/*
 * Runs the two kinds of file scan on the library's worker thread: one requested folder, or the
 * watched folders in turn. Both plan first, let the disk estimate refuse before anything is
 * analysed, then analyse new files before changed ones while a folder writer takes the records as
 * they arrive. Finishing that writer yields the counts and a list of failed writes, which get one
 * more try at the end. The scans share the worker's connection and the stop test, which is asked
 * between steps so that a preempted scan ends as cancelled. A full disk or a locked library ends
 * the writing early, with the counts so far kept.
 */
#include "library/scan/LibraryScanner.h"

#include "app/log/QuilloLog.h"
#include "library/db/WatchedFolderRows.h"
#include "library/scan/CorruptedFilesReport.h"
#include "library/scan/DeferredWriteRetry.h"
#include "library/scan/DrumPathPrefixes.h"
#include "library/scan/FolderScanPlanner.h"
#include "library/scan/LibraryScanCore.h"
#include "library/scan/ScanPipeline.h"
#include "library/scan/ScanRejectContext.h"
#include "library/scan/StreamedFolderWrite.h"

// Full and folder scans; worker thread only.

namespace
{
using Outcome = LibraryScanner::ScanOutcome;

// Everything but the outcome keeps its default, so a scan that returns this directly, as the
// cancelled paths do, reports none of the counts it had gathered.
LibraryScanner::ScanResult withOutcome (Outcome outcome)
{
    LibraryScanner::ScanResult result;
    result.outcome = outcome;
    return result;
}

juce::String wholeMs (double ms)
{
    return juce::String (juce::roundToInt (ms));
}

// Sums only the row counts and the changed flag. Failed, corrupted, offline, locked and full
// states are not merged, so a caller has to carry those over itself.
void addCounts (LibraryScan::ApplyResult& into, const LibraryScan::ApplyResult& counts)
{
    into.written += counts.written;
    into.added += counts.added;
    into.updated += counts.updated;
    into.removed += counts.removed;
    into.changed = into.changed || counts.changed;
}

// A write found the library's disk full: one line, and the scan ends with what it
// committed so far.
void stopForFullLibrary (LibraryScanner::ScanResult& result, const juce::String& where)
{
    result.outcome = Outcome::LibraryFull;
    QuilloLog::write ("scan: stopped, the library's disk is full (" + where
                      + "); what was written is kept, the rest waits for the next scan");
}

// A write waited out the busy time-out on another connection's write lock: the scan writes
// nothing more (each write would wait all of it again), and what it did not write waits
// for the next scan.
void stopForLockedLibrary (LibraryScanner::ScanResult& result, int notWritten)
{
    // The outcome stays as it was, Done in both scans, because a locked library has no outcome of
    // its own: the flag and the count are what tell it apart from a complete scan.
    result.libraryLocked = true;
    result.notWritten = notWritten;
    QuilloLog::write ("scan: stopped, another connection kept the library locked; " + juce::String (notWritten)
                      + " file(s) wait for the next scan");
}

// The corrupted files of the run: counted, logged, and reported when asked.
void finishRejects (LibraryScanner::ScanResult& result, const LibraryScan::ScanRejectContext& rejects, bool report)
{
    // The count goes into the result even when no report is wanted; the report file is touched
    // only when at least one file was corrupted.
    result.corrupted = rejects.getCorruptedCount();
    if (result.corrupted <= 0)
        return;
    QuilloLog::write ("Scan complete: " + juce::String (result.corrupted) + " corrupted file(s)");
    if (report)
        LibraryScan::saveCorruptedFilesReport (rejects);
}

// Analysis inputs shared by every folder of one scan.
struct ScanInputs
{
    juce::StringArray drumPathPrefixes;
    GenreManager::MatchSnapshot snapshot;
    // Unlike the two inputs above, this one is filled during the scan: the walk's rejects and
    // those of the analysis gather here over all folders until finishRejects reads them.
    LibraryScan::ScanRejectContext rejects;
};
} // namespace

// Hands the list to one of the two pools and collects what comes back. The caller's done runs on
// across calls, so progress is counted over the whole scan: with 30 new and 10 changed files, the
// second call starts at 30, and its fourth file is reported as 34 of 40.
int LibraryScanner::parseFilesParallel (const LibraryScan::FileList& files, const juce::File& root, std::int64_t folderId,
                                        const juce::StringArray& drumPathPrefixes,
                                        const GenreManager::MatchSnapshot& snapshot, std::vector<MidiFileWrite>& out,
                                        int& done, int total, bool background,
                                        LibraryScan::ScanRejectContext& rejectContext,
                                        const std::function<bool (const MidiFileWrite&)>& written)
{
    worker.assertCurrentThread();
    if (files.empty())
        return 0;
    // A copy, because done itself moves only after the analysis has ended, while progress is
    // reported during it.
    const int doneAtStart = done;
    LibraryScan::AnalysisPipeline pipeline;
    pipeline.onProcessed = [&] (int processed) { postProgress (doneAtStart + processed, total, ScanPhase::Parsing, false); };
    pipeline.deliver = [&] (MidiFileWrite&& record)
    {
        // A record the callback has stored is dropped here, which keeps a large scan from holding
        // all its records in memory; a record it declines to let go moves to out for the later
        // finish.
        if (! written || written (record))
            out.push_back (std::move (record));
    };
    pipeline.stop = [this] { return stopRequested(); };

    const LibraryScan::RecordInputs inputs { root, folderId, drumPathPrefixes, snapshot, rejectContext };
    const auto counts = LibraryScan::analyseFilesParallel (files, inputs, background ? backgroundPool : parsePool,
                                                           pipeline);
    // After a stop done keeps its old value; the callers test stopRequested next and give up the
    // scan.
    if (! counts.stopped)
        done += counts.processed;
    return counts.failed;
}

// The returned function keeps references to both file lists, the drum prefixes and the snapshot,
// and copies only the root and the ids. It must therefore be called while the plan and the inputs
// of the calling scan are still alive, as they are during finish.
std::function<bool (std::vector<MidiFileWrite>&, std::vector<MidiFileWrite>&)>
LibraryScanner::analysisAgain (const LibraryScan::FileList& toAdd, const LibraryScan::FileList& toUpdate,
                               const juce::File& root, std::int64_t folderId, const juce::StringArray& drumPathPrefixes,
                               const GenreManager::MatchSnapshot& snapshot, bool background)
{
    return [this, &toAdd, &toUpdate, root, folderId, &drumPathPrefixes, &snapshot,
            background] (std::vector<MidiFileWrite>& newWrites, std::vector<MidiFileWrite>& changedWrites)
    {
        // The first analysis recorded the rejects already.
        LibraryScan::ScanRejectContext rejectContext;
        // Progress starts again at 0 here, since the files are analysed a second time. No callback
        // is passed below, so every record made is kept in the two vectors.
        int done = 0;
        const int total = (int) (toAdd.size() + toUpdate.size());
        parseFilesParallel (toAdd, root, folderId, drumPathPrefixes, snapshot, newWrites, done, total, background, rejectContext);
        parseFilesParallel (toUpdate, root, folderId, drumPathPrefixes, snapshot, changedWrites, done, total, background,
                            rejectContext);
        return ! stopRequested();
    };
}

LibraryScan::ApplyResult LibraryScanner::runDeferredWriteRetry (const std::vector<LibraryScan::FailedWrite>& failedWrites)
{
    return LibraryScan::runDeferredWriteRetry (scannerDb, failedWrites, stopTest());
}

// Scans the requested folder, which may lie inside a watched one: the plan covers the requested
// folder alone, while records are made relative to the watched folder with the request's id.
LibraryScanner::ScanResult LibraryScanner::scanFolderContents (const ScanRequest& request)
{
    const auto stop = stopTest();
    const double start = juce::Time::getMillisecondCounterHiRes();
    // Falls back to the requested folder itself when no listed watched folder has the id.
    auto root = request.folder;
    for (const auto& folder : WatchedFolderRows::getWatchedFolders (scannerDb, true))
        if (folder.id == request.folderId)
            root = juce::File (folder.folderPath);
    const double rootMs = juce::Time::getMillisecondCounterHiRes() - start;

    const double planStart = juce::Time::getMillisecondCounterHiRes();
    const auto plan = LibraryScan::computeSubtreeScanPlan (scannerDb, request.folder, request.folderId, false, stop,
                                                           LibraryScan::OutsideLinks::follow, LibraryScan::PlanThreads::statusReaders);
    const double planMs = juce::Time::getMillisecondCounterHiRes() - planStart;
    // A plan cut short must not be used, so this test comes before its lists are read.
    if (plan.cancelled)
        return withOutcome (Outcome::Cancelled);
    if (plan.rootMissing)
    {
        // A missing root only marks the folder offline. Returning here keeps an unplugged drive
        // from being treated as a folder whose files were all deleted.
        WatchedFolderRows::setWatchedFolderOnline (scannerDb, request.folderId, false);
        QuilloLog::write ("scan: subtree offline, skipped: " + request.folder.getFullPathName());
        auto result = withOutcome (Outcome::Done);
        result.folderOffline = true;
        return result;
    }

    const double preflightStart = juce::Time::getMillisecondCounterHiRes();
    // Asked before the analysis, so a refused scan has cost only the planning. The refusal comes
    // back as a finished result and is passed on unchanged.
    if (auto refused = checkDiskEstimate ((std::int64_t) plan.toAdd.size(), (std::int64_t) plan.toUpdate.size(),
                                          plan.toDelete.size()))
        return *refused;
    const double preflightMs = juce::Time::getMillisecondCounterHiRes() - preflightStart;

    const double prepStart = juce::Time::getMillisecondCounterHiRes();
    // Taken once, so all files of the scan are matched against the same genres and prefixes even
    // if the owner sets a new snapshot meanwhile.
    ScanInputs inputs { LibraryScan::buildDrumPathPrefixes (scannerDb), copyGenreSnapshot(), {} };
    const double prepMs = juce::Time::getMillisecondCounterHiRes() - prepStart;

    const double parseStart = juce::Time::getMillisecondCounterHiRes();
    // Deletions need no analysis and so are left out of the progress total.
    const int total = (int) (plan.toAdd.size() + plan.toUpdate.size());
    int done = 0;
    const bool background = request.origin == LibraryScan::ScanOrigin::Background;
    // Only the records the write asks for are kept (an unstreamed write's, or those after
    // its streamed attempt failed).
    std::vector<MidiFileWrite> newWrites, changedWrites;
    // The records are written while the analysis goes on; a stop rolls the folder back.
    LibraryScan::StreamedFolderWrite write (scannerDb, plan, request.folderId, {}, ! background);
    int failed = LibraryScan::recordWalkRejects (plan, inputs.rejects);
    failed += parseFilesParallel (plan.toAdd, root, request.folderId, inputs.drumPathPrefixes, inputs.snapshot,
                                  newWrites, done, total, background, inputs.rejects,
                                  [&write] (const MidiFileWrite& record) { return write.write (record, false); });
    // Leaving before finish gives up the records streamed so far; the test here also saves
    // starting on the changed files.
    if (stopRequested())
        return withOutcome (Outcome::Cancelled);
    failed += parseFilesParallel (plan.toUpdate, root, request.folderId, inputs.drumPathPrefixes, inputs.snapshot,
                                  changedWrites, done, total, background, inputs.rejects,
                                  [&write] (const MidiFileWrite& record) { return write.write (record, true); });
    if (stopRequested())
        return withOutcome (Outcome::Cancelled);
    const double parseMs = juce::Time::getMillisecondCounterHiRes() - parseStart;

    std::vector<LibraryScan::FailedWrite> failedWrites;
    LibraryScan::ApplyTiming timing;
    // Completes the folder's write. The vectors hold only records the writer asked to keep, and
    // the last argument lets it make the others again if it has to start over.
    const auto applied = write.finish (newWrites, changedWrites, &failedWrites, stop, &timing,
                                       analysisAgain (plan.toAdd, plan.toUpdate, root, request.folderId,
                                                      inputs.drumPathPrefixes, inputs.snapshot, background));
    auto result = withOutcome (Outcome::Done);
    addCounts (result, applied);
    result.failed = failed;
    // Removed files lower the cached galaxy row count, which later disk estimates use.
    lowerGalaxyCount (applied.removed);

    // Files seen on disk: new, changed, unnamable and unchanged. Deleted ones are not among them.
    const auto found = (int) (plan.toAdd.size() + plan.toUpdate.size() + plan.unnamable.size()) + plan.unchangedCount;
    QuilloLog::write ("scan '" + request.folder.getFileName() + "': " + juce::String (found) + " files, "
                      + wholeMs (juce::Time::getMillisecondCounterHiRes() - start) + " ms" + " | root=" + wholeMs (rootMs)
                      + " preflight=" + wholeMs (preflightMs) + " plan=" + wholeMs (planMs) + " (dbread="
                      + wholeMs (plan.dbLoadMs) + " walk=" + wholeMs (plan.walkMs) + ")" + " prep=" + wholeMs (prepMs)
                      + " parse=" + wholeMs (parseMs) + " (+" + juce::String (total) + ")" + " write="
                      + wholeMs (timing.writeMs) + " wal=" + wholeMs (timing.checkpointMs) + " tries="
                      + juce::String (timing.attempts) + (timing.usedFallback ? " fallback" : ""));
    if (applied.libraryFull)
    {
        stopForFullLibrary (result, "folder " + request.folder.getFullPathName());
        return result;
    }

    if (applied.libraryLocked)
    {
        // No retry follows a lock, so every failed write counts as not written. The corrupted
        // files are still reported below.
        stopForLockedLibrary (result, (int) failedWrites.size());
    }
    else if (! stopRequested() && ! failedWrites.empty())
    {
        const auto retried = runDeferredWriteRetry (failedWrites);
        addCounts (result, retried);
        // What the retry could not store either: 5 failed writes of which 3 are now written leave
        // 2.
        result.notWritten = (int) failedWrites.size() - retried.written;
        if (retried.libraryFull)
        {
            stopForFullLibrary (result, "folder " + request.folder.getFullPathName());
            return result;
        }
    }
    if (! stopRequested())
        finishRejects (result, inputs.rejects, request.reportCorrupted);
    return result;
}

// Plans every folder before writing any, because the disk estimate and the progress total have to
// cover the whole scan. The plans stay in memory until the end, and the folders are then written
// one by one, each with its own writer.
LibraryScanner::ScanResult LibraryScanner::scanWatchedFolders (bool force)
{
    const auto stop = stopTest();
    ScanInputs inputs { LibraryScan::buildDrumPathPrefixes (scannerDb), copyGenreSnapshot(), {} };

    struct Planned
    {
        LibraryBrowse::WatchedFolder folder;
        LibraryScan::ScanPlan plan;
    };
    std::vector<Planned> planned;
    int total = 0;
    std::int64_t adds = 0, updates = 0, deletes = 0;
    for (const auto& folder : WatchedFolderRows::getWatchedFolders (scannerDb, true))
    {
        if (stopRequested())
            return withOutcome (Outcome::Cancelled);
        auto plan = LibraryScan::computeScanPlan (scannerDb, juce::File (folder.folderPath), folder.id, force, stop,
                                                  LibraryScan::OutsideLinks::follow, LibraryScan::PlanThreads::statusReaders);
        if (plan.cancelled)
            return withOutcome (Outcome::Cancelled);
        total += (int) (plan.toAdd.size() + plan.toUpdate.size());
        adds += (std::int64_t) plan.toAdd.size();
        updates += (std::int64_t) plan.toUpdate.size();
        deletes += plan.toDelete.size();
        planned.push_back ({ folder, std::move (plan) });
    }
    if (auto refused = checkDiskEstimate (adds, updates, deletes))
        return *refused;

    auto result = withOutcome (Outcome::Done);
    std::vector<LibraryScan::FailedWrite> failedWrites;
    int done = 0;
    // Planned files of the folders not yet reached, needed only if a lock ends the loop early.
    int filesInLaterFolders = total;
    bool locked = false;
    for (const auto& [folder, plan] : planned)
    {
        if (stopRequested())
            return withOutcome (Outcome::Cancelled);
        // Lowered before the offline test, so a skipped folder's files do not stay in the count.
        filesInLaterFolders -= (int) (plan.toAdd.size() + plan.toUpdate.size());
        if (plan.rootMissing)
        {
            WatchedFolderRows::setWatchedFolderOnline (scannerDb, folder.id, false);
            QuilloLog::write ("scan: folder offline, skipped: " + folder.folderPath);
            result.folderOffline = true;
            continue;
        }
        const double start = juce::Time::getMillisecondCounterHiRes();
        const juce::File root (folder.folderPath);
        std::vector<MidiFileWrite> newWrites, changedWrites; // what the write asks to keep
        LibraryScan::StreamedFolderWrite write (scannerDb, plan, folder.id, {}, true);
        int failed = LibraryScan::recordWalkRejects (plan, inputs.rejects);
        failed += parseFilesParallel (plan.toAdd, root, folder.id, inputs.drumPathPrefixes, inputs.snapshot, newWrites,
                                      done, total, false, inputs.rejects,
                                      [&write] (const MidiFileWrite& record) { return write.write (record, false); });
        failed += parseFilesParallel (plan.toUpdate, root, folder.id, inputs.drumPathPrefixes, inputs.snapshot,
                                      changedWrites, done, total, false, inputs.rejects,
                                      [&write] (const MidiFileWrite& record) { return write.write (record, true); });
        if (stopRequested())
            return withOutcome (Outcome::Cancelled);

        // Failed writes of all folders gather in one list, retried once after the last folder.
        const auto applied = write.finish (newWrites, changedWrites, &failedWrites, stop, nullptr,
                                           analysisAgain (plan.toAdd, plan.toUpdate, root, folder.id,
                                                          inputs.drumPathPrefixes, inputs.snapshot, false));
        lowerGalaxyCount (applied.removed);
        const auto found = (int) (plan.toAdd.size() + plan.toUpdate.size() + plan.unnamable.size()) + plan.unchangedCount;
        QuilloLog::write ("scan '" + root.getFileName() + "': " + juce::String (found) + " files, "
                          + wholeMs (juce::Time::getMillisecondCounterHiRes() - start) + " ms");
        addCounts (result, applied);
        result.failed += failed;
        if (applied.libraryFull)
        {
            stopForFullLibrary (result, "folder " + folder.folderPath);
            return result;
        }
        if (applied.libraryLocked)
        {
            // With folders of 10, 5 and 20 planned files, a lock in the second leaves 35 - 10 - 5
            // = 20 for later; with 3 failed writes so far, 23 files are reported as waiting.
            stopForLockedLibrary (result, (int) failedWrites.size() + filesInLaterFolders);
            locked = true;
            break;
        }
    }

    if (! locked && ! stopRequested() && ! failedWrites.empty())
    {
        const auto retried = runDeferredWriteRetry (failedWrites);
        addCounts (result, retried);
        result.notWritten = (int) failedWrites.size() - retried.written;
        if (retried.libraryFull)
        {
            stopForFullLibrary (result, "retrying deferred writes");
            return result;
        }
    }
    // Also reached after a lock, with the locked flag set in the result for it to see; a full
    // library has returned before this point.
    buildGalaxyAfterFullScan (result);
    if (! stopRequested())
        finishRejects (result, inputs.rejects, true);
    return result;
}
