#include "library/scan/LibraryScanCore.h"

#include "app/log/QuilloLog.h"
#include "library/db/WatchedFolderRows.h"
#include "library/scan/ScanAnalysis.h"
#include "library/scan/ScanPipeline.h"

namespace LibraryScan
{
namespace
{
// Analyses one list on this thread, file after file, and queues each record into the
// write, which writes a batch as it fills. On a cancel this file and the ones after it
// count as skipped. Returns false when cancelled, or when the write stopped (the rest is
// then not written).
bool buildRecords (const FileList& files, bool changed, const RecordInputs& inputs,
                   const std::function<bool()>& shouldCancel, BatchedScanWrite& write, int& skipped)
{
    int failed = 0;
    for (std::size_t index = 0; index < files.size(); ++index)
    {
        if (! write.isWriting())
            break;
        if (shouldCancel && shouldCancel())
        {
            skipped += failed + (int) (files.size() - index);
            return false;
        }
        if (auto record = createWriteRecord (files[index], inputs.root, inputs.folderId, inputs.drumPathPrefixes,
                                             inputs.genreSnapshot, &inputs.rejects))
            write.add (std::move (*record), changed);
        else
            ++failed;
    }
    skipped += failed;
    return write.isWriting();
}

SyncScanResult applyPlan (LibraryConnection& db, const ScanPlan& plan, const juce::File& root, std::int64_t folderId,
                          const std::function<bool()>& shouldCancel, const juce::StringArray& drumPathPrefixes,
                          const GenreManager::MatchSnapshot& genreSnapshot, ScanRejectContext* callerRejects,
                          const WriteGate& gate)
{
    ScanRejectContext ownRejects;
    auto& rejects = callerRejects != nullptr ? *callerRejects : ownRejects;
    const int corruptedBefore = rejects.getCorruptedCount();
    recordWalkRejects (plan, rejects);

    SyncScanResult result;
    BatchedScanWrite write (db, plan, folderId, shouldCancel, gate);
    int skipped = 0;
    const RecordInputs inputs { root, folderId, drumPathPrefixes, genreSnapshot, rejects };
    if (buildRecords (plan.toAdd, false, inputs, shouldCancel, write, skipped))
        buildRecords (plan.toUpdate, true, inputs, shouldCancel, write, skipped);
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
    result.libraryLocked = counts.libraryLocked;
    result.refused = counts.refused;
    result.notWritten = (int) (plan.toAdd.size() + plan.toUpdate.size()) - result.scanned - result.skipped;
    result.refusedLinks = plan.refusedLinks;
    return result;
}
} // namespace

namespace
{
// A scan's cancel test that also stops once the scanned folder is gone (moved, renamed or
// unplugged under the scan): the files left would all read as missing, and the ones
// still to be analysed would be written under a path that no longer holds them.
class VanishWatch
{
public:
    VanishWatch (const juce::File& watchedFolder, const std::function<bool()>& callerCancel)
        : folder (watchedFolder), cancel (callerCancel)
    {
    }

    std::function<bool()> test()
    {
        return [this]
        {
            if (cancel && cancel())
                return true;
            if (! vanished)
                vanished = ! folder.isDirectory();
            return vanished;
        };
    }

    // Whether the folder went during the scan, asked once more at its end: a folder gone
    // after the last test still leaves rows under a path that holds nothing.
    bool folderVanished()
    {
        if (! vanished)
            vanished = ! folder.isDirectory();
        return vanished;
    }

private:
    const juce::File& folder;
    const std::function<bool()>& cancel;
    bool vanished = false;
};

// The watched folder is offline now: the Doruvu shows it missing, and a scan once it is
// back (or its relocation) brings its rows up to date.
SyncScanResult vanishedResult (LibraryConnection& db, SyncScanResult result, const juce::File& folder, std::int64_t folderId)
{
    WatchedFolderRows::setWatchedFolderOnline (db, folderId, false);
    QuilloLog::write ("scan: folder vanished during the scan, marked offline: " + folder.getFullPathName());
    result.folderOffline = true;
    return result;
}
} // namespace

int recordWalkRejects (const ScanPlan& plan, ScanRejectContext& rejects)
{
    for (const auto& file : plan.unnamable)
        rejects.recordCorrupted (file.path, file.reason);
    for (const auto& folder : plan.unreadableFolders)
        rejects.recordCorrupted (folder.path, folder.reason);
    return (int) plan.unnamable.size();
}

SyncScanResult scanFolderSync (LibraryConnection& db, const juce::File& folder, std::int64_t folderId, bool force,
                               const std::function<bool()>& shouldCancel, const juce::StringArray& drumPathPrefixes,
                               const GenreManager::MatchSnapshot& genreSnapshot, ScanRejectContext* rejects,
                               const WriteGate& gate)
{
    const auto plan = computeScanPlan (db, folder, folderId, force, shouldCancel, OutsideLinks::refuse);
    if (plan.cancelled)
        return {};
    if (plan.rootMissing)
    {
        WatchedFolderRows::setWatchedFolderOnline (db, folderId, false);
        QuilloLog::write ("scan: folder offline, skipped: " + folder.getFullPathName());
        SyncScanResult offline;
        offline.folderOffline = true;
        return offline;
    }
    VanishWatch watch (folder, shouldCancel);
    // A walk cut short by the move found too little: nothing of its plan is written.
    if (watch.folderVanished())
        return vanishedResult (db, {}, folder, folderId);
    const auto result = applyPlan (db, plan, folder, folderId, watch.test(), drumPathPrefixes, genreSnapshot, rejects, gate);
    return watch.folderVanished() ? vanishedResult (db, result, folder, folderId) : result;
}

SyncScanResult scanSubtreeAddOnlySync (LibraryConnection& db, const juce::File& subFolder, const juce::File& watchedFolder,
                                       std::int64_t folderId, const juce::StringArray& drumPathPrefixes,
                                       const GenreManager::MatchSnapshot& genreSnapshot, ScanRejectContext* rejects,
                                       const WriteGate& gate)
{
    auto plan = computeSubtreeScanPlan (db, subFolder, folderId, false, {}, OutsideLinks::refuse);
    if (plan.rootMissing)
    {
        SyncScanResult offline;
        offline.folderOffline = true;
        return offline;
    }
    plan.toDelete.clear(); // an add-only scan never removes rows
    const std::function<bool()> noCancel;
    VanishWatch watch (subFolder, noCancel);
    auto result = watch.folderVanished()
                      ? SyncScanResult {}
                      : applyPlan (db, plan, watchedFolder, folderId, watch.test(), drumPathPrefixes, genreSnapshot, rejects, gate);
    if (! watch.folderVanished())
        return result;
    // Only the watched folder's own going makes it offline.
    if (! watchedFolder.isDirectory())
        return vanishedResult (db, result, watchedFolder, folderId);
    result.folderOffline = true;
    return result;
}
} // namespace LibraryScan
