#include "library/scan/LibraryScanCore.h"

#include "app/log/QuilloLog.h"
#include "library/scan/ScanPipeline.h"

namespace LibraryScan
{
namespace
{
// Analyses one list on the analysis threads and queues each record into the write on
// this thread, which writes its batches while the analysis goes on. On a cancel the files
// not yet queued count as skipped. Returns false when cancelled, or when the write
// stopped (the rest is then not written).
bool buildRecords (const FileList& files, bool changed, const RecordInputs& inputs,
                   const std::function<bool()>& shouldCancel, BatchedScanWrite& write, int& skipped)
{
    if (! write.isWriting())
        return false;
    if (files.empty())
        return true;
    bool cancelled = false;
    int queued = 0;
    AnalysisPipeline pipeline;
    pipeline.deliver = [&] (MidiFileWrite&& record)
    {
        ++queued;
        write.add (std::move (record), changed);
    };
    // The cancel test is asked on this thread only, as the callers expect.
    pipeline.callerStop = [&] { return ! write.isWriting() || (cancelled = shouldCancel && shouldCancel()); };
    // While this thread writes a batch, the analysis goes on into the queue.
    pipeline.queueCapacity = (std::size_t) BatchedScanWrite::largestBatch;
    const auto counts = analyseFilesParallel (files, inputs, foregroundAnalysisThreads(), pipeline);
    if (cancelled)
    {
        skipped += (int) files.size() - queued;
        return false;
    }
    skipped += counts.failed;
    return ! counts.stopped;
}

SyncScanResult applyPlan (QuilloDatabase& db, const ScanPlan& plan, const juce::File& root, std::int64_t folderId,
                          const std::function<bool()>& shouldCancel, const juce::StringArray& drumPathPrefixes,
                          const GenreManager::MatchSnapshot& genreSnapshot, ScanRejectContext* callerRejects,
                          const WriteGate& gate)
{
    ScanRejectContext ownRejects;
    auto& rejects = callerRejects != nullptr ? *callerRejects : ownRejects;
    const int corruptedBefore = rejects.getCorruptedCount();
    recordUnnamable (plan, rejects);

    SyncScanResult result;
    BatchedScanWrite write (db, plan, folderId, shouldCancel, gate);
    int skipped = 0;
    const RecordInputs inputs { root, folderId, drumPathPrefixes, genreSnapshot, rejects };
    if (buildRecords (plan.newFiles, false, inputs, shouldCancel, write, skipped))
        buildRecords (plan.changedFiles, true, inputs, shouldCancel, write, skipped);
    // A cancelled scan writes nothing more: no queued record and no deletion. What earlier
    // batches wrote stays and is counted.
    const bool cancelled = shouldCancel && shouldCancel();
    if (! cancelled)
        write.finish();
    const auto& counts = write.getCounts();
    result.added = counts.added;
    result.updated = counts.updated;
    result.scanned = counts.added + counts.updated;
    result.removed = counts.removed;
    result.skipped = skipped + counts.vanished;
    if (cancelled)
        return result;
    result.corrupted = rejects.getCorruptedCount() - corruptedBefore;
    result.libraryFull = counts.libraryFull;
    result.refused = counts.refused;
    result.notWritten = (int) (plan.newFiles.size() + plan.changedFiles.size()) - result.scanned - result.skipped;
    result.refusedLinks = plan.refusedLinks;
    return result;
}
} // namespace

int recordUnnamable (const ScanPlan& plan, ScanRejectContext& rejects)
{
    for (const auto& file : plan.unnamable)
        rejects.recordCorrupted (file.path, file.reason);
    return (int) plan.unnamable.size();
}

SyncScanResult scanFolderSync (QuilloDatabase& db, const juce::File& folder, std::int64_t folderId, bool force,
                               const std::function<bool()>& shouldCancel, const juce::StringArray& drumPathPrefixes,
                               const GenreManager::MatchSnapshot& genreSnapshot, ScanRejectContext* rejects,
                               const WriteGate& gate)
{
    const auto plan = computeScanPlan (db, folder, folderId, force, shouldCancel, OutsideLinks::refuse);
    if (plan.cancelled)
        return {};
    if (plan.folderMissing)
    {
        db.setWatchedFolderOnline (folderId, false);
        QuilloLog::write ("scan: folder offline, skipped: " + folder.getFullPathName());
        SyncScanResult offline;
        offline.folderOffline = true;
        return offline;
    }
    return applyPlan (db, plan, folder, folderId, shouldCancel, drumPathPrefixes, genreSnapshot, rejects, gate);
}

SyncScanResult scanSubtreeAddOnlySync (QuilloDatabase& db, const juce::File& subFolder, const juce::File& watchedFolder,
                                       std::int64_t folderId, const juce::StringArray& drumPathPrefixes,
                                       const GenreManager::MatchSnapshot& genreSnapshot, ScanRejectContext* rejects,
                                       const WriteGate& gate)
{
    auto plan = computeSubtreeScanPlan (db, subFolder, folderId, false, {}, OutsideLinks::refuse);
    if (plan.folderMissing)
    {
        SyncScanResult offline;
        offline.folderOffline = true;
        return offline;
    }
    plan.removedPaths.clear(); // an add-only scan never removes rows
    return applyPlan (db, plan, watchedFolder, folderId, {}, drumPathPrefixes, genreSnapshot, rejects, gate);
}
} // namespace LibraryScan
