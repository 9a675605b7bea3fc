#include "library/scan/ScanWriteSteps.h"

#include "library/scan/ScanRecordUpsert.h"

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
        const int slice = juce::jmin (20, milliseconds);
        juce::Thread::sleep (slice);
        milliseconds -= slice;
    }
    return ! stopped (shouldStop);
}

bool retryWriteStep (const std::function<bool()>& attempt, const StopTest& shouldStop, bool slicedWaits)
{
    for (int i = 1; i <= 3; ++i)
    {
        if (stopped (shouldStop))
            return false;
        if (attempt())
            return true;
        if (i == 3)
            break;
        const int waitMs = i * 25;
        if (slicedWaits)
        {
            if (! sleepUnlessStopped (waitMs, shouldStop))
                return false;
        }
        else
        {
            juce::Thread::sleep (waitMs);
        }
    }
    return false;
}

bool writeRecordInOwnTransaction (QuilloDatabase& db, const MidiFileWrite& record)
{
    if (! db.execute ("BEGIN IMMEDIATE TRANSACTION"))
        return false;
    if (upsertAndStoreFingerprint (db, record) && db.execute ("COMMIT"))
        return true;
    db.execute ("ROLLBACK");
    return false;
}
} // namespace LibraryScan
