#pragma once

#include "library/db/QuilloDatabase.h"
#include "library/scan/MidiFileWrite.h"

#include <functional>

// Small write steps shared by the scan writer, its per-record fallback and the deferred
// retry. The thread that owns the connection (the scanner worker).
namespace LibraryScan
{
using StopTest = std::function<bool()>;

// Up to three attempts, asking the stop test before each (stop: failed). Waits 25 ms after
// the first failure and 50 ms after the second; with slicedWaits the waits are cut into
// slices of at most 20 ms with the stop test between them.
bool retryWriteStep (const std::function<bool()>& attempt, const StopTest& shouldStop, bool slicedWaits);

// One record in a transaction of its own; rolled back on any failure.
bool writeRecordInOwnTransaction (QuilloDatabase& db, const MidiFileWrite& record);

// Sleeps in slices of at most 20 ms; false as soon as the stop test holds.
bool sleepUnlessStopped (int milliseconds, const StopTest& shouldStop);
} // namespace LibraryScan
