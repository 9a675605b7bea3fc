/*
 * Turns the outcome of a SQLite write into a WriteAttempt and repeats the step where that can
 * help. attemptOf reads the connection's error state, rollBackFailedWrite asks it before ROLLBACK
 * can replace that state, and retryWriteStep goes round again only on failed.
 */
#include "library/scan/ScanWriteSteps.h"

#include "library/db/LibraryConnection.h"
#include "library/scan/ScanRecordUpsert.h"

#include <sqlite3.h>

namespace LibraryScan
{
namespace
{
bool stopped (const StopTest& shouldStop)
{
    return shouldStop && shouldStop();
}
} // namespace

bool sleepUnlessStopped (int milliseconds, const StopTest& shouldStop)
{
    while (milliseconds > 0)
    {
        if (stopped (shouldStop))
            return false;
        // A wait of 50 ms becomes slices of 20, 20 and 10.
        const int slice = juce::jmin (20, milliseconds);
        juce::Thread::sleep (slice);
        milliseconds -= slice;
    }
    return ! stopped (shouldStop);
}

WriteAttempt attemptOf (LibraryConnection& db, bool succeeded)
{
    if (succeeded)
        return WriteAttempt::written;
    if (! db.isOpen())
        return WriteAttempt::failed;
    // The low byte of a SQLite result code is the primary code, so the test also holds with
    // extended codes turned on.
    if ((sqlite3_errcode (db.connection()) & 0xff) == SQLITE_FULL)
        return WriteAttempt::noRoom;
    return db.lastStepWaitedOutLock() ? WriteAttempt::locked : WriteAttempt::failed;
}

WriteAttempt rollBackFailedWrite (LibraryConnection& db)
{
    const auto attempt = attemptOf (db, false);
    // SQLite may have rolled a full transaction back itself already.
    if (db.isOpen() && sqlite3_get_autocommit (db.connection()) == 0)
        db.execute ("ROLLBACK");
    return attempt;
}

WriteAttempt retryWriteStep (const std::function<WriteAttempt()>& attempt, const StopTest& shouldStop, bool slicedWaits)
{
    for (int i = 1; i <= 3; ++i)
    {
        // A stop answers failed even if no attempt was made, so failed alone does not prove a
        // database error.
        if (stopped (shouldStop))
            return WriteAttempt::failed;
        const auto outcome = attempt();
        if (outcome != WriteAttempt::failed)
            return outcome;
        if (i == 3)
            break;
        const int waitMs = i * 25;
        if (slicedWaits)
        {
            if (! sleepUnlessStopped (waitMs, shouldStop))
                return WriteAttempt::failed;
        }
        else
        {
            juce::Thread::sleep (waitMs);
        }
    }
    return WriteAttempt::failed;
}

WriteAttempt writeRecordInOwnTransaction (LibraryConnection& db, const MidiFileWrite& record)
{
    if (! db.execute ("BEGIN IMMEDIATE TRANSACTION"))
        return attemptOf (db, false);
    // likelyNew keeps its default of false, so even a new record goes straight to the upsert.
    if (upsertAndStoreFingerprint (db, record) && db.execute ("COMMIT"))
        return WriteAttempt::written;
    return rollBackFailedWrite (db);
}
} // namespace LibraryScan
