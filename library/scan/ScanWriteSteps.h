#pragma once

#include "library/scan/MidiFileWrite.h"

#include <functional>

class LibraryConnection;

// Small write steps shared by the scan writer, its per-record fallback and the deferred
// retry. The thread that owns the connection (the scanner worker).
namespace LibraryScan
{
using StopTest = std::function<bool()>;

// How a write ended. noRoom: SQLite answered SQLITE_FULL (the disk, or the file's page
// limit): unlike contention, waiting and trying again cannot help. locked: another
// connection held the write lock for all of the busy time-out: trying again would wait
// all of it again, so the write leaves the rest for the next scan.
enum class WriteAttempt
{
    written,
    failed,
    noRoom,
    locked
};

// The attempt of a step that just returned; asked once, before anything else runs on the
// connection, since a rollback or the next statement replaces its error (and telling a
// lock wait runs a statement itself).
WriteAttempt attemptOf (LibraryConnection& db, bool succeeded);

// Rolls back the open transaction after a failed step, telling a full library apart.
WriteAttempt rollBackFailedWrite (LibraryConnection& db);

// Up to three attempts, asking the stop test before each (stop: failed); a write that
// found no room or the library locked is not tried again. Waits 25 ms after the first failure and 50 ms after
// the second; with slicedWaits the waits are cut into slices of at most 20 ms with the
// stop test between them.
WriteAttempt retryWriteStep (const std::function<WriteAttempt()>& attempt, const StopTest& shouldStop, bool slicedWaits);

// One record in a transaction of its own; rolled back on any failure.
WriteAttempt writeRecordInOwnTransaction (LibraryConnection& db, const MidiFileWrite& record);

// Sleeps in slices of at most 20 ms; false as soon as the stop test holds.
bool sleepUnlessStopped (int milliseconds, const StopTest& shouldStop);
} // namespace LibraryScan
