#pragma once

#include "library/scan/ApplyResult.h"
#include "library/scan/ApplyTiming.h"
#include "library/scan/DeleteGuardPolicy.h"
#include "library/scan/FailedWrite.h"
#include "library/scan/FolderBulkLoad.h"
#include "library/scan/ScanPlan.h"
#include "library/scan/ScanWriteSteps.h"

#include <vector>

namespace LibraryScan
{
// Writes one folder's scan results in one immediate transaction: the new and changed
// records, the plan's deletions (its root, toDelete, existingPaths and existingCount are
// read) that the guard allows and the folder's file count. Contention is met
// with three batch attempts, then a per-record fallback that appends what it could not
// store to failedWrites (may be null). A step that waited out the busy time-out on
// another connection's write lock ends the call at once, with libraryLocked set and the
// records not written appended to failedWrites as well, so the busy time-out is waited
// at most once. It ends with a passive checkpoint unless
// `checkpoint` is false (the caller copies the log later: after it let the other writers
// in again, or once nothing waits for the write). A caller whose own first attempt lost
// starts at firstAttempt 2, so a folder still gets three attempts in all.
// Scanner worker thread, over its own connection (or the tool program's request thread).
ApplyResult applyScanResults (LibraryConnection& db, const std::vector<MidiFileWrite>& newWrites,
                              const std::vector<MidiFileWrite>& changedWrites,
                              const ScanPlan& plan, std::int64_t watchedFolderId,
                              std::vector<FailedWrite>* failedWrites, const StopTest& shouldCancel,
                              const DeleteGuardPolicy& policy, ApplyTiming* timing, bool checkpoint = true,
                              int firstAttempt = 1);

// A folder's write that met the library locked (WriteAttempt::locked) before it stored a
// record: every record (but those under the excluded folders) goes to failedWrites (may be
// null) for the next scan, and the result says libraryLocked.
ApplyResult leaveForNextScan (const std::vector<MidiFileWrite>& newWrites, const std::vector<MidiFileWrite>& changedWrites,
                              const juce::StringArray& excluded, std::int64_t watchedFolderId,
                              std::vector<FailedWrite>* failedWrites);

// The end of one batch attempt inside its open transaction: what the bulk load set aside,
// the deletions the guard allows, the folder's file count and COMMIT; rolled back on any
// failure. removed is set only when it committed.
WriteAttempt finishBatch (LibraryConnection& db, FolderBulkLoad& bulkLoad, const ScanPlan& deletes, std::int64_t watchedFolderId,
                          const DeleteGuardPolicy& policy, bool deletesAllowed, int& removed);

// Closes every write of a folder: the passive checkpoint unless copyLog is false (its
// owner copies the log once nothing waits for the write), and the timing (may be null)
// from startMs, the high-resolution counter when the write began.
void closingCheckpoint (LibraryConnection& db, double startMs, ApplyTiming* timing, bool copyLog);
} // namespace LibraryScan
