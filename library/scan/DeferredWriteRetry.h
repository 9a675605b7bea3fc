#pragma once

#include "library/scan/ApplyResult.h"
#include "library/scan/FailedWrite.h"
#include "library/scan/ScanWriteSteps.h"

#include <vector>

namespace LibraryScan
{
// Tries once more, after the contention has had 200 ms to settle, the records the
// per-record fallback could not store. A record whose file changed since its analysis is
// skipped as stale. Deletions are never retried here. A record that waits out the busy
// time-out on another connection's write lock ends it (libraryLocked): the rest waits for
// the next scan. Scanner worker thread.
ApplyResult runDeferredWriteRetry (LibraryConnection& db, const std::vector<FailedWrite>& failedWrites,
                                   const StopTest& shouldStop);
} // namespace LibraryScan
