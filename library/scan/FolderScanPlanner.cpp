#include "library/scan/FolderScanPlanner.h"

#include "app/platform/FileTimes.h"
#include "library/db/LibraryChangeStamp.h"
#include "library/scan/FolderWalk.h"

#include <unordered_map>

namespace LibraryScan
{
namespace
{
struct StoredRow
{
    std::int64_t lastModified = 0;
    std::int64_t fileSize = 0;
};

struct PathHash
{
    std::size_t operator() (const juce::String& path) const noexcept { return (std::size_t) path.hashCode64(); }
};

// Leaves the rows below the links the walk did not follow out of the comparison.
void leaveOutRowsBelowRefusedLinks (ScanPlan& plan, std::unordered_map<juce::String, StoredRow, PathHash>& rows)
{
    if (plan.refusedLinks.empty())
        return;
    juce::StringArray linkPaths;
    for (const auto& link : plan.refusedLinks)
        linkPaths.add (link.path);
    juce::StringArray compared;
    for (const auto& path : plan.existingPaths)
    {
        if (isUnderExcludedFolder (path, linkPaths))
            rows.erase (path);
        else
            compared.add (path);
    }
    plan.existingPaths = compared;
    plan.existingCount = compared.size();
}

ScanPlan planFolder (QuilloDatabase& db, const juce::File& folder, std::int64_t folderId, bool wholeWatchedFolder,
                     bool force, const std::function<bool()>& shouldStop, OutsideLinks outsideLinks)
{
    auto stopped = [&shouldStop] { return shouldStop && shouldStop(); };
    ScanPlan plan;
    const auto path = folder.getFullPathName();
    if (path.isEmpty() || ! folder.isDirectory())
    {
        plan.folderMissing = true;
        return plan;
    }
    plan.libraryDataVersion = LibraryChangeStamp::of (db.connection()).dataVersion;
    const auto excluded = db.getExcludedSubfoldersForFolder (folderId);

    const double loadStart = juce::Time::getMillisecondCounterHiRes();
    // Hashed: a rescan looks up every file of a large library here.
    std::unordered_map<juce::String, StoredRow, PathHash> rows;
    bool queryCancelled = false;
    const auto stored = wholeWatchedFolder ? db.getFilesForFolder (folderId, shouldStop, &queryCancelled)
                                           : db.getFilesUnderPath (folderId, path, shouldStop, &queryCancelled);
    if (queryCancelled)
    {
        plan.cancelled = true;
        return plan;
    }
    // Sized once: a library of a million rows would otherwise be rehashed and copied over and over.
    rows.reserve (stored.size());
    plan.existingPaths.ensureStorageAllocated ((int) stored.size());
    for (const auto& row : stored)
    {
        if (stopped())
        {
            plan.cancelled = true;
            return plan;
        }
        if (isUnderExcludedFolder (row.path, excluded))
            continue;
        // The first row of a path wins.
        if (rows.emplace (row.path, StoredRow { row.lastModified, row.fileSize }).second)
            plan.existingPaths.add (row.path);
    }
    if (! wholeWatchedFolder)
        plan.dbQueryMs = juce::Time::getMillisecondCounterHiRes() - loadStart;
    plan.folder = folder;
    plan.existingCount = plan.existingPaths.size();

    const double walkStart = juce::Time::getMillisecondCounterHiRes();
    // Each file is compared as the walk meets it, so no list of every file found is held.
    const auto compare = [&] (const juce::File& file)
    {
        const auto found = rows.find (file.getFullPathName());
        if (found == rows.end())
        {
            plan.newFiles.push_back (file);
            return;
        }
        const auto status = quillo::platform::fileStatus (file);
        const auto timeMs = status.modificationTimeMs;
        const bool sameTime = found->second.lastModified == timeMs || found->second.lastModified == timeMs / 1000;
        if (! force && sameTime && found->second.fileSize == status.sizeBytes)
            ++plan.unchangedCount;
        else
            plan.changedFiles.push_back (file);
        rows.erase (found);
    };
    bool walkCancelled = false;
    walkMidiFiles (folder, shouldStop, walkCancelled, excluded, compare, &plan.unnamable, outsideLinks, &plan.refusedLinks);
    if (walkCancelled)
    {
        plan.cancelled = true;
        return plan;
    }
    if (! wholeWatchedFolder)
        plan.walkMs = juce::Time::getMillisecondCounterHiRes() - walkStart;
    // The walk never enters a refused link, so no file it met lies below one.
    leaveOutRowsBelowRefusedLinks (plan, rows);

    for (const auto& [rowPath, row] : rows)
        plan.removedPaths.add (rowPath);
    plan.removedPaths.sort (false); // path order
    return plan;
}
} // namespace

ScanPlan computeScanPlan (QuilloDatabase& db, const juce::File& folder, std::int64_t folderId, bool force,
                          const std::function<bool()>& shouldStop, OutsideLinks outsideLinks)
{
    return planFolder (db, folder, folderId, true, force, shouldStop, outsideLinks);
}

ScanPlan computeSubtreeScanPlan (QuilloDatabase& db, const juce::File& folder, std::int64_t folderId, bool force,
                                 const std::function<bool()>& shouldStop, OutsideLinks outsideLinks)
{
    return planFolder (db, folder, folderId, false, force, shouldStop, outsideLinks);
}
} // namespace LibraryScan
