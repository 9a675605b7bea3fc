#include "library/scan/FolderScanPlanner.h"

#include "app/platform/FileTimes.h"
#include "library/browse/FileRecordReads.h"
#include "library/db/LibraryChangeStamp.h"
#include "library/db/PageCacheBound.h"
#include "library/db/LibraryConnection.h"
#include "library/db/WatchedFolderRows.h"
#include "library/scan/FolderWalk.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace LibraryScan
{
namespace
{
std::string_view utf8Of (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

// The rows a walk is compared with: their paths as a compact list (which the plan keeps
// as its compared rows), each row's time and size, and an index of the paths' hashes. A
// rescan looks up every file of a large library here, and a million rows held so take a
// fraction of what a juce::String key each would.
class StoredRows
{
public:
    struct Row
    {
        std::int64_t lastModified = 0;
        std::int64_t fileSize = 0;
    };

    // False, and nothing held, when a row of the path is held already: the first row of a path wins.
    bool add (std::string_view path, std::int64_t lastModified, std::int64_t fileSize)
    {
        if ((rows.size() + 1) * 2 > slots.size())
            growIndex();
        const auto parts = PathList::partsOf (path);
        auto slot = firstSlot (parts);
        for (; slots[slot] != 0; slot = (slot + 1) & (slots.size() - 1))
            if (paths.holdsAt (slots[slot] - 1, path))
                return false;
        paths.add (path);
        rows.push_back ({ lastModified, fileSize });
        metRows.push_back (false);
        slots[slot] = (std::uint32_t) rows.size();
        return true;
    }

    // The row of the path not met yet, now met; null when there is none.
    const Row* meet (std::string_view path)
    {
        if (slots.empty())
            return nullptr;
        for (auto slot = firstSlot (PathList::partsOf (path)); slots[slot] != 0; slot = (slot + 1) & (slots.size() - 1))
        {
            const auto index = slots[slot] - 1;
            if (paths.holdsAt (index, path))
            {
                if (metRows[index])
                    return nullptr;
                metRows[index] = true;
                return &rows[index];
            }
        }
        return nullptr;
    }

    std::size_t size() const noexcept { return rows.size(); }
    bool met (std::size_t index) const { return metRows[index]; }
    void leaveOut (std::size_t index) { metRows[index] = true; }
    const PathList& heldPaths() const noexcept { return paths; }
    PathList takePaths() { return std::move (paths); }

private:
    // The folder and the name hashed apart: the list holds them apart.
    std::size_t firstSlot (const PathList::Parts& parts) const
    {
        const std::hash<std::string_view> hash;
        auto folderHash = hash (parts.folder);
        folderHash ^= hash (parts.name) + 0x9e3779b97f4a7c15ULL + (folderHash << 6) + (folderHash >> 2);
        return folderHash & (slots.size() - 1);
    }

    void growIndex()
    {
        slots.assign (juce::jmax ((std::size_t) 1024, slots.size() * 2), 0);
        for (std::size_t index = 0; index < rows.size(); ++index)
        {
            auto slot = firstSlot (paths.partsAt (index));
            while (slots[slot] != 0)
                slot = (slot + 1) & (slots.size() - 1);
            slots[slot] = (std::uint32_t) (index + 1);
        }
    }

    PathList paths;
    std::vector<Row> rows;
    std::vector<bool> metRows;
    std::vector<std::uint32_t> slots; // row index + 1; 0 is an empty slot
};

// The status of every file met that has a row, read a batch at a time: on the planning
// thread alone, or on a few threads at once, since an unchanged rescan of a large library
// spends most of its walk waiting on them. Owned by the planning thread; the reading
// threads are joined before read() returns.
class StatusReads
{
public:
    explicit StatusReads (PlanThreads threads) : readingThreads (threads == PlanThreads::statusReaders ? 4 : 1) {}

    struct Met
    {
        juce::File file;
        const StoredRows::Row* row = nullptr;
        quillo::platform::FileStatus status;
    };

    // True when the batch is full and waits to be read.
    bool add (const juce::File& file, const StoredRows::Row& row)
    {
        batch.push_back ({ file, &row, {} });
        return batch.size() >= batchSize;
    }

    void read()
    {
        std::atomic<std::size_t> next { 0 };
        const auto readSome = [this, &next]
        {
            for (auto index = next++; index < batch.size(); index = next++)
                batch[index].status = quillo::platform::fileStatus (batch[index].file);
        };
        std::vector<std::thread> readers;
        try
        {
            for (auto more = juce::jmin (readingThreads, batch.size() / 64); more > 1; --more)
                readers.emplace_back (readSome);
        }
        catch (const std::system_error&)
        {
            // Fewer threads read the rest; this one reads whatever they do not.
        }
        readSome();
        for (auto& reader : readers)
            reader.join();
    }

    const std::vector<Met>& files() const noexcept { return batch; }
    void clear() { batch.clear(); }

private:
    static constexpr std::size_t batchSize = 8192;
    const std::size_t readingThreads;
    std::vector<Met> batch;
};

// The folders in the plan's folder that the walk did not enter: the links it refused and
// the folders it could not list. Nothing is known of the files below them.
juce::StringArray unwalkedFolders (const ScanPlan& plan)
{
    juce::StringArray folders;
    for (const auto& link : plan.refusedLinks)
        folders.add (link.path);
    for (const auto& folder : plan.unreadableFolders)
        folders.add (folder.path);
    return folders;
}

// Leaves the rows below the folders the walk did not enter out of the comparison, and
// keeps the paths of the rows compared in the plan; false, keeping nothing, when the walk
// entered every folder.
bool leaveOutRowsBelowUnwalkedFolders (ScanPlan& plan, StoredRows& rows)
{
    const auto unwalked = unwalkedFolders (plan);
    if (unwalked.isEmpty())
        return false;
    PathList compared;
    for (std::size_t index = 0; index < rows.size(); ++index)
    {
        const auto path = rows.heldPaths()[index];
        if (isUnderExcludedFolder (path, unwalked))
            rows.leaveOut (index);
        else
            compared.add (path);
    }
    plan.existingPaths = std::move (compared);
    return true;
}

ScanPlan planFolder (LibraryConnection& db, const juce::File& folder, std::int64_t folderId, bool wholeWatchedFolder,
                     bool force, const std::function<bool()>& shouldStop, OutsideLinks outsideLinks, PlanThreads threads)
{
    auto stopped = [&shouldStop] { return shouldStop && shouldStop(); };
    ScanPlan plan;
    const auto path = folder.getFullPathName();
    if (path.isEmpty() || ! folder.isDirectory())
    {
        plan.rootMissing = true;
        return plan;
    }
    plan.libraryDataVersion = LibraryChangeStamp::of (db.connection()).dataVersion;
    const auto excluded = WatchedFolderRows::getExcludedSubfoldersForFolder (db, folderId);

    // The rows are read in one pass: a full-size cache would only keep a large folder's pages.
    const PageCacheBound onePass (db.connection());
    const double loadStart = juce::Time::getMillisecondCounterHiRes();
    StoredRows rows;
    bool loadStopped = false;
    const auto keep = [&] (const LibraryBrowse::ExistingFileRow& row)
    {
        if (stopped())
        {
            loadStopped = true;
            return false;
        }
        if (excluded.isEmpty() || ! isUnderExcludedFolder (juce::String::fromUTF8 (row.path.data(), (int) row.path.size()), excluded))
            rows.add (row.path, row.lastModified, row.fileSize);
        return true;
    };
    const bool loaded = wholeWatchedFolder ? FileRecordReads::visitFilesForFolder (db, folderId, shouldStop, keep)
                                           : FileRecordReads::visitFilesUnderPath (db, folderId, path, shouldStop, keep);
    if (! loaded || loadStopped)
    {
        plan.cancelled = true;
        return plan;
    }
    if (! wholeWatchedFolder)
        plan.dbLoadMs = juce::Time::getMillisecondCounterHiRes() - loadStart;
    plan.root = folder;

    const double walkStart = juce::Time::getMillisecondCounterHiRes();
    // Each file is compared soon after the walk meets it, so no list of every file found is held.
    StatusReads statuses (threads);
    const auto compareStatuses = [&]
    {
        statuses.read();
        for (const auto& met : statuses.files())
        {
            const auto timeMs = met.status.modificationTimeMs;
            const bool sameTime = met.row->lastModified == timeMs || met.row->lastModified == timeMs / 1000;
            if (! force && sameTime && met.row->fileSize == met.status.sizeBytes)
                ++plan.unchangedCount;
            else
                plan.toUpdate.push_back (met.file);
        }
        statuses.clear();
    };
    const auto compare = [&] (const juce::File& file)
    {
        const auto* found = rows.meet (utf8Of (file.getFullPathName()));
        if (found == nullptr)
        {
            plan.toAdd.push_back (file);
            return;
        }
        if (statuses.add (file, *found))
            compareStatuses();
    };
    bool walkCancelled = false;
    walkMidiFiles (folder, shouldStop, walkCancelled, excluded, compare, &plan.unnamable, outsideLinks, &plan.refusedLinks,
                   &plan.unreadableFolders);
    if (! walkCancelled)
        compareStatuses();
    if (walkCancelled)
    {
        plan.cancelled = true;
        return plan;
    }
    if (! wholeWatchedFolder)
        plan.walkMs = juce::Time::getMillisecondCounterHiRes() - walkStart;

    // The walk never enters a refused link or an unreadable folder, so no file it met lies
    // below one.
    const bool leftOut = leaveOutRowsBelowUnwalkedFolders (plan, rows);
    for (std::size_t index = 0; index < rows.size(); ++index)
        if (! rows.met (index))
            plan.toDelete.add (rows.heldPaths()[index]);
    if (! leftOut)
        plan.existingPaths = rows.takePaths();
    plan.existingCount = (int) plan.existingPaths.size();
    plan.toDelete.sort (false); // path order
    return plan;
}
} // namespace

ScanPlan computeScanPlan (LibraryConnection& db, const juce::File& folder, std::int64_t folderId, bool force,
                          const std::function<bool()>& shouldStop, OutsideLinks outsideLinks, PlanThreads threads)
{
    return planFolder (db, folder, folderId, true, force, shouldStop, outsideLinks, threads);
}

ScanPlan computeSubtreeScanPlan (LibraryConnection& db, const juce::File& folder, std::int64_t folderId, bool force,
                                 const std::function<bool()>& shouldStop, OutsideLinks outsideLinks, PlanThreads threads)
{
    return planFolder (db, folder, folderId, false, force, shouldStop, outsideLinks, threads);
}
} // namespace LibraryScan
