#pragma once

#include "library/db/LogCopy.h"
#include "library/scan/FailedWrite.h"
#include "library/scan/MidiFileWrite.h"
#include "library/scan/ScanPlan.h"
#include "library/scan/ScanWriteSteps.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class LibraryConnection;

namespace LibraryScan
{
// Runs one write batch of a scan while the library's other writers are held off (the
// library lock); false, with the batch not run, when they could not be. Empty: every batch
// just runs.
using WriteGate = std::function<bool (const std::function<void()>& batch)>;

// The size of a gated scan's next write batch, after one of `size` records took tookMs, with
// about libraryRows rows in the library now and newFilesLeft of the plan's new files not
// yet queued. A batch of at least as many new records as the library holds sets
// midi_files' indexes aside and builds them again at its end, so it takes about as long as
// building them over the whole library, whatever its size; a smaller one keeps every index
// current row by row, about three times the cost per row. So while the library is small
// enough and the new files left fill such a batch, the next batch is as large as the
// library (it doubles it); otherwise its size follows the time the last one took.
int nextWriteBatchSize (int size, double tookMs, std::int64_t libraryRows, std::int64_t newFilesLeft);

// A synchronous scan's writes, one gated batch after another as the analysis fills them,
// so other writers wait for one batch instead of the whole scan. With no gate everything
// is written in one batch at the end. A batch looks again, under the gate, at what may have
// changed since the plan: a record whose file is gone is dropped, a record whose path has a
// row by now updates it, and the last batch deletes only rows that are still there and
// whose files are still missing. The caller's thread and connection.
class BatchedScanWrite
{
public:
    struct Counts
    {
        int added = 0, updated = 0, removed = 0;
        int vanished = 0;   // records dropped because their file was gone at the write
        int notWritten = 0; // records the write step could not store
        bool libraryFull = false;   // the library's disk was full: nothing more was written
        bool libraryLocked = false; // a batch waited out another connection's write lock: nothing more was written
        bool refused = false;       // the gate refused a batch: nothing more was written
    };

    // The most records one batch writes.
    static constexpr int largestBatch = 4096;

    BatchedScanWrite (LibraryConnection& db, const ScanPlan& plan, std::int64_t folderId, const StopTest& shouldCancel,
                      const WriteGate& gate);
    ~BatchedScanWrite();
    BatchedScanWrite (const BatchedScanWrite&) = delete;
    BatchedScanWrite& operator= (const BatchedScanWrite&) = delete;

    // Queues one analysed record (changed: of the plan's changed files); writes a batch
    // when enough are queued.
    void add (MidiFileWrite&& record, bool changed);
    // Writes what is queued and the plan's deletions.
    void finish();
    // False once a batch found the library full or locked, or was refused: later records
    // are dropped (they wait for the next scan).
    bool isWriting() const { return ! counts.libraryFull && ! counts.libraryLocked && ! counts.refused; }
    const Counts& getCounts() const { return counts; }

private:
    void flush (bool last);
    void writeQueued (bool last);
    bool hasRow (const juce::String& path, bool inThisFolder);
    bool planStillCurrent();

    LibraryConnection& db;
    const ScanPlan& plan;
    const std::int64_t folderId;
    const StopTest& shouldCancel;
    const WriteGate& gate;
    std::vector<MidiFileWrite> queuedNew, queuedChanged;
    int batchSize;
    std::int64_t libraryRows = 0; // at the start, with the rows the batches added since
    std::int64_t newFilesLeft = 0; // the plan's new files not yet queued
    Counts counts;
    std::optional<LogCopyHold> logHold; // gated: each batch's copy follows once the others are let in
    // No row of another folder lies inside the plan's folder, so while no other connection
    // has written, a path has a row exactly when the plan found one.
    bool rowsOnlyOfThisFolder = false;
};
} // namespace LibraryScan
