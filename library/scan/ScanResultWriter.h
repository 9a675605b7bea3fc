#pragma once

#include "library/scan/ApplyResult.h"
#include "library/scan/ApplyTiming.h"
#include "library/scan/DeleteGuardPolicy.h"
#include "library/scan/FailedWrite.h"
#include "library/scan/ScanPlan.h"
#include "library/scan/ScanWriteSteps.h"

#include <vector>

namespace LibraryScan
{
// Writes one folder's scan results in one immediate transaction: the new and changed
// records, the plan's deletions (its root, toDelete, existingPaths and existingCount are
// read) that the guard allows and the folder's file count. Contention is met
// with three batch attempts, then a per-record fallback that appends what it could not
// store to failedWrites (may be null). Scanner worker thread, over its own connection.
ApplyResult applyScanResults (QuilloDatabase& db, const std::vector<MidiFileWrite>& newWrites,
                              const std::vector<MidiFileWrite>& changedWrites,
                              const ScanPlan& plan, std::int64_t watchedFolderId,
                              std::vector<FailedWrite>* failedWrites, const StopTest& shouldCancel,
                              const DeleteGuardPolicy& policy, ApplyTiming* timing);
} // namespace LibraryScan
