#include "library/scan/LibraryScanCore.h"

#include "app/log/QuilloLog.h"
#include "library/scan/ScanAnalysis.h"
#include "library/scan/ScanResultWriter.h"

namespace LibraryScan
{
namespace
{
// Builds the records of one list; on a cancel the file at hand and the rest count as
// skipped. Returns false when cancelled.
bool buildRecords (const std::vector<juce::File>& files, const juce::File& root, std::int64_t folderId,
                   const juce::StringArray& drumPathPrefixes, const GenreManager::MatchSnapshot& genreSnapshot,
                   ScanRejectContext& rejects, const std::function<bool()>& shouldCancel,
                   std::vector<MidiFileWrite>& records, int& skipped)
{
    for (size_t i = 0; i < files.size(); ++i)
    {
        if (shouldCancel && shouldCancel())
        {
            skipped += (int) (files.size() - i);
            return false;
        }
        if (auto record = createWriteRecord (files[i], root, folderId, drumPathPrefixes, genreSnapshot, &rejects))
            records.push_back (std::move (*record));
        else
            ++skipped;
    }
    return true;
}

SyncScanResult applyPlan (QuilloDatabase& db, const ScanPlan& plan, const juce::File& root, std::int64_t folderId,
                          const std::function<bool()>& shouldCancel, const juce::StringArray& drumPathPrefixes,
                          const GenreManager::MatchSnapshot& genreSnapshot, ScanRejectContext* callerRejects)
{
    ScanRejectContext ownRejects;
    auto& rejects = callerRejects != nullptr ? *callerRejects : ownRejects;
    const int corruptedBefore = rejects.getCorruptedCount();
    recordUnnamable (plan, rejects);

    SyncScanResult result;
    std::vector<MidiFileWrite> newRecords, changedRecords;
    newRecords.reserve (plan.newFiles.size());
    changedRecords.reserve (plan.changedFiles.size());
    int skipped = 0;
    if (buildRecords (plan.newFiles, root, folderId, drumPathPrefixes, genreSnapshot, rejects, shouldCancel,
                      newRecords, skipped))
        buildRecords (plan.changedFiles, root, folderId, drumPathPrefixes, genreSnapshot, rejects, shouldCancel,
                      changedRecords, skipped);
    if (shouldCancel && shouldCancel())
    {
        result.skipped = skipped;
        return result;
    }
    const auto written = applyScanResults (db, newRecords, changedRecords, plan, folderId, nullptr, shouldCancel, {}, nullptr);
    result.scanned = written.written;
    result.added = written.added;
    result.updated = written.updated;
    result.removed = written.removed;
    result.skipped = skipped;
    result.corrupted = rejects.getCorruptedCount() - corruptedBefore;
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
                               const GenreManager::MatchSnapshot& genreSnapshot, ScanRejectContext* rejects)
{
    const auto plan = computeScanPlan (db, folder, folderId, force, shouldCancel);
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
    return applyPlan (db, plan, folder, folderId, shouldCancel, drumPathPrefixes, genreSnapshot, rejects);
}

SyncScanResult scanSubtreeAddOnlySync (QuilloDatabase& db, const juce::File& subFolder, const juce::File& watchedFolder,
                                       std::int64_t folderId, const juce::StringArray& drumPathPrefixes,
                                       const GenreManager::MatchSnapshot& genreSnapshot, ScanRejectContext* rejects)
{
    auto plan = computeSubtreeScanPlan (db, subFolder, folderId, false, {});
    if (plan.folderMissing)
    {
        SyncScanResult offline;
        offline.folderOffline = true;
        return offline;
    }
    plan.removedPaths.clear(); // an add-only scan never removes rows
    return applyPlan (db, plan, watchedFolder, folderId, {}, drumPathPrefixes, genreSnapshot, rejects);
}
} // namespace LibraryScan
