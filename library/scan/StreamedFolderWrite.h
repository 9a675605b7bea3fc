#pragma once

#include "library/db/LogCopy.h"
#include "library/scan/ApplyResult.h"
#include "library/scan/ApplyTiming.h"
#include "library/scan/DeleteGuardPolicy.h"
#include "library/scan/FailedWrite.h"
#include "library/scan/FolderBulkLoad.h"
#include "library/scan/ScanPlan.h"
#include "library/scan/ScanWriteSteps.h"

#include <functional>
#include <vector>

namespace LibraryScan
{
// The first batch attempt of one folder's write, made while the folder's files are still
// being analysed: the immediate transaction begins with the first record, and each record
// is upserted as it arrives (new files first, then changed ones, each in completion
// order). finish adds the plan's deletions and the folder's file count and commits, so
// the folder is still written in one transaction; when any step of the attempt failed it
// hands both lists to applyScanResults (its batch attempts and per-record fallback), unless
// it found no room or waited out the busy time-out on another connection's write lock
// (then the folder waits for the next scan, its records listed in failedWrites). The
// caller keeps only the records write asks it to keep, so a large folder's records are not
// all held at once; when the fallback needs records it let go, they are made again from
// the files. A stopped scan abandons it, which rolls the folder back: nothing is written.
// Unstreamed (background scans, whose few analysis threads would hold the write lock for
// long), write keeps every record and finish is applyScanResults. Its commits leave the
// log to be copied into the library file by the caller, once nothing waits for the write
// (a large folder's log takes seconds to copy). Scanner worker thread, over its own
// connection.
class StreamedFolderWrite
{
public:
    StreamedFolderWrite (LibraryConnection& db, const ScanPlan& plan, std::int64_t watchedFolderId,
                         const DeleteGuardPolicy& policy, bool streamed);
    ~StreamedFolderWrite();
    StreamedFolderWrite (const StreamedFolderWrite&) = delete;
    StreamedFolderWrite& operator= (const StreamedFolderWrite&) = delete;

    // Fills both lists with the records of the folder's new and changed files again, from
    // the files; false when stopped.
    using RecordSource = std::function<bool (std::vector<MidiFileWrite>& newWrites, std::vector<MidiFileWrite>& changedWrites)>;

    // Upserts one record of the new-files list (changed false) or the changed-files list;
    // true when the caller is to keep it in its list for finish (the write is unstreamed,
    // or its streamed attempt failed).
    bool write (const MidiFileWrite& record, bool changed);
    // Ends the folder's write. The lists hold the records write asked to keep; when the
    // fallback needs records it let go, recordsAgain gives all of them (empty: the lists
    // hold every record given to write).
    ApplyResult finish (const std::vector<MidiFileWrite>& newWrites, const std::vector<MidiFileWrite>& changedWrites,
                        std::vector<FailedWrite>* failedWrites, const StopTest& shouldCancel, ApplyTiming* timing,
                        const RecordSource& recordsAgain = {});
    // Rolls back what was written.
    void abandon();

private:
    bool begin();
    bool feedFullTextNowAndThen (bool changed);
    void rollBack();

    LibraryConnection& db;
    LogCopyHold logHold; // destroyed after the transaction is rolled back
    const ScanPlan& plan;
    std::int64_t folderId;
    const DeleteGuardPolicy policy;
    juce::StringArray excluded;
    FolderBulkLoad bulkLoad;
    bool streamed = true;
    bool deletesAllowed = false;
    bool open = false;
    bool failed = false;
    // Why the streamed attempt did not write: failed, unless it found no room or the
    // library locked (then no attempt follows).
    WriteAttempt lostTo = WriteAttempt::failed;
    int added = 0, updated = 0;
    int letGo = 0; // records the caller was not asked to keep
    int unfedRows = 0; // new rows written since the last full-text chunk
    double writeMs = 0.0;
};
} // namespace LibraryScan
