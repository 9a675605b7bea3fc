#include "library/scan/BatchedScanWrite.h"

#include "app/platform/FileTimes.h"
#include "library/db/LibraryChangeStamp.h"
#include "library/db/LibraryStatement.h"
#include "library/db/LibraryConnection.h"
#include "library/db/SchemaSetAside.h"
#include "library/scan/ScanResultWriter.h"

#include <limits>

namespace LibraryScan
{
namespace
{
// A batch that keeps the indexes holds the other writers off for about this long; its size
// follows the time the last one took. Smaller batches cost the scan more (each commit
// writes the indexes and the full-text segments again).
constexpr double batchTargetMs = 100.0;
constexpr int firstBatchSize = 64;
constexpr int smallestBatch = 8;
} // namespace

int nextWriteBatchSize (int size, double tookMs, std::int64_t libraryRows, std::int64_t newFilesLeft)
{
    if (libraryRows <= BatchedScanWrite::largestBatch && newFilesLeft >= libraryRows
        && SchemaSetAside::worthSettingIndexesAside (libraryRows, libraryRows))
        return (int) libraryRows;
    if (tookMs > batchTargetMs)
        return juce::jmax (smallestBatch, size / 2);
    if (tookMs < batchTargetMs / 2)
        return juce::jmin (BatchedScanWrite::largestBatch, size * 2);
    return size;
}

BatchedScanWrite::BatchedScanWrite (LibraryConnection& database, const ScanPlan& scanPlan, std::int64_t watchedFolderId,
                                    const StopTest& stop, const WriteGate& writeGate)
    : db (database),
      plan (scanPlan),
      folderId (watchedFolderId),
      shouldCancel (stop),
      gate (writeGate),
      batchSize (writeGate ? firstBatchSize : std::numeric_limits<int>::max()),
      newFilesLeft ((std::int64_t) scanPlan.toAdd.size())
{
    // A commit would otherwise checkpoint by itself, waiting for the disk while it holds
    // the other writers off; each batch's checkpoint follows once they are let in again.
    if (gate && db.isOpen())
    {
        logHold.emplace (db);
        LibraryStatement rows (db.connection(), "SELECT COUNT(*) FROM midi_files");
        if (rows && rows.stepRow())
            libraryRows = rows.columnInt64 (0);
        // Paths inside the folder sort between its name followed by "/" and by "0".
        const auto inside = plan.root.getFullPathName() + "/";
        LibraryStatement others (db.connection(), "SELECT EXISTS (SELECT 1 FROM midi_files WHERE file_path >= ?1"
                                                           " AND file_path < ?2 AND watched_folder_id != ?3)");
        if (others && plan.libraryDataVersion >= 0 && plan.root.getFullPathName().isNotEmpty())
        {
            others.bind (1, inside);
            others.bind (2, plan.root.getFullPathName() + "0");
            others.bind (3, folderId);
            rowsOnlyOfThisFolder = others.stepRow() && others.columnInt (0) == 0;
        }
    }
}

BatchedScanWrite::~BatchedScanWrite() = default;

void BatchedScanWrite::add (MidiFileWrite&& record, bool changed)
{
    if (! isWriting())
        return;
    if (! changed)
        --newFilesLeft;
    (changed ? queuedChanged : queuedNew).push_back (std::move (record));
    if ((int) (queuedNew.size() + queuedChanged.size()) >= batchSize)
        flush (false);
}

void BatchedScanWrite::finish()
{
    flush (true);
}

void BatchedScanWrite::flush (bool last)
{
    if (isWriting())
    {
        const auto batch = [this, last] { writeQueued (last); };
        if (! gate)
            batch();
        else if (! gate (batch))
            counts.refused = true;
        // As often as the connection would have checkpointed by itself: each checkpoint
        // copies the pages every batch touches again (the indexes) and waits for the disk.
        if (! counts.refused && db.isOpen() && (last || ! logHold || logHold->pagesInLog() >= logHold->ownCopyPages()))
        {
            db.execute ("PRAGMA wal_checkpoint(PASSIVE)");
            if (logHold)
                logHold->noteCopied();
        }
    }
    queuedNew.clear();
    queuedChanged.clear();
}

bool BatchedScanWrite::hasRow (const juce::String& path, bool inThisFolder)
{
    auto* query = db.reusableStatement (inThisFolder ? "SELECT 1 FROM midi_files WHERE file_path = ?1 AND watched_folder_id = ?2"
                                                     : "SELECT 1 FROM midi_files WHERE file_path = ?1");
    if (query == nullptr)
        return ! inThisFolder; // unknown: an upsert counts as an update, a row is not deleted
    query->bind (1, path);
    if (inThisFolder)
        query->bind (2, folderId);
    const bool found = query->stepRow();
    query->resetAndClear(); // a kept statement must not hold its read open
    return found;
}

bool BatchedScanWrite::planStillCurrent()
{
    return rowsOnlyOfThisFolder && LibraryChangeStamp::of (db.connection()).dataVersion == plan.libraryDataVersion;
}

void BatchedScanWrite::writeQueued (bool last)
{
    const double start = juce::Time::getMillisecondCounterHiRes();

    // Other writers may have renamed, added or deleted rows and files since the plan; while
    // none has written, the plan's rows are still the library's and need no look again.
    const bool current = planStillCurrent();
    const auto inside = plan.root.getFullPathName() + "/";
    std::vector<MidiFileWrite> newWrites, changedWrites;
    for (auto* queue : { &queuedNew, &queuedChanged })
        for (auto& record : *queue)
        {
            // One status read per record: the batch holds the other writers off meanwhile.
            if (! quillo::platform::fileStatus (juce::File (record.filePath)).isFile)
                ++counts.vanished;
            else if (current && record.filePath.startsWith (inside))
                (queue == &queuedChanged ? changedWrites : newWrites).push_back (std::move (record));
            else
                (hasRow (record.filePath, false) ? changedWrites : newWrites).push_back (std::move (record));
        }

    ScanPlan deletes;
    deletes.root = plan.root;
    if (last)
    {
        for (const auto& path : plan.toDelete)
            if (current || hasRow (path, true))
                deletes.toDelete.add (path);
        deletes.existingPaths = plan.existingPaths;
        deletes.existingCount = plan.existingCount;
    }

    std::vector<FailedWrite> failed;
    // The closing checkpoint follows once the gate let the other writers in again.
    const auto applied = applyScanResults (db, newWrites, changedWrites, deletes, folderId, &failed, shouldCancel, {}, nullptr,
                                           false);
    counts.added += applied.added;
    counts.updated += applied.updated;
    counts.removed += applied.removed;
    counts.notWritten += (int) failed.size();
    counts.libraryFull = counts.libraryFull || applied.libraryFull;
    counts.libraryLocked = counts.libraryLocked || applied.libraryLocked;

    if (! gate)
        return;
    // Other writers' rows are not counted: the batch itself decides what it sets aside.
    libraryRows += applied.added;
    batchSize = nextWriteBatchSize (batchSize, juce::Time::getMillisecondCounterHiRes() - start, libraryRows, newFilesLeft);
}
} // namespace LibraryScan
