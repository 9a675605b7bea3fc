/*
 * Stamps one master slot on start and again after each wait, until the shared stop flag or the
 * thread's own exit request is seen. Both are checked on either side of the wait, so a stop raised
 * while waiting prevents the next stamp.
 */
#include "registry/MasterHeartbeatThread.h"

#include "registry/SessionRegistry.h"

MasterHeartbeatThread::MasterHeartbeatThread (SessionRegistry& r, int s, juce::String session, juce::String owner,
                                              std::shared_ptr<std::atomic<bool>> stop)
    : juce::Thread ("QuilloMasterHB"),
      registry (r),
      slot (s),
      sessionId (std::move (session)),
      ownerToken (std::move (owner)),
      stopFlag (std::move (stop))
{
}

MasterHeartbeatThread::~MasterHeartbeatThread()
{
    stopThread (2000);
}

bool MasterHeartbeatThread::shouldStop() const
{
    return (stopFlag != nullptr && stopFlag->load()) || threadShouldExit();
}

void MasterHeartbeatThread::run()
{
    if (stopFlag != nullptr && stopFlag->load())
        return;
    registry.touchMaster (slot, sessionId, ownerToken);

    for (;;)
    {
        if (shouldStop())
            return;
        // stopThread wakes this wait early; the shared flag alone is noticed only once the
        // interval has run out.
        wait (stampIntervalMs);
        if (shouldStop())
            return;
        registry.touchMaster (slot, sessionId, ownerToken);
    }
}
