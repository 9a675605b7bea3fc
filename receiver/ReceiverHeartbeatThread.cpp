/*
 * Runs a loop that takes the slot and its credentials from the registration, passes audition
 * commands to the loader, checks ownership when due and turns diagnostic records into log lines. A
 * pass without a slot only asks the processor for a repair. checkOwnership() either requests a
 * repair too or stamps the slot and publishes the connection status. Its result can end the loop,
 * and the slowCycles flag it shares with run() sets the next wait.
 */
#include "receiver/ReceiverHeartbeatThread.h"

#include "receiver/ReceiverLocalAudition.h"
#include "receiver/ReceiverProcessor.h"
#include "receiver/ReceiverStatus.h"
#include "registry/ReceiverRegistration.h"
#include "registry/SessionRegistry.h"

#include "app/log/QuilloLog.h"
#include "app/platform/WallClock.h"

ReceiverHeartbeatThread::ReceiverHeartbeatThread (SessionRegistry& r, QuilloReceiverProcessor& p,
                                                  std::shared_ptr<std::atomic<bool>> flag)
    : juce::Thread ("QuilloReceiverHB"),
      registry (r),
      processor (p),
      shutdownFlag (std::move (flag)),
      loader (r, p.getLocalAudition())
{
}

ReceiverHeartbeatThread::~ReceiverHeartbeatThread() = default;

// Either signal is enough. checkOwnership() asks again after its registry calls, so a stop that
// arrives during one of them prevents the later steps and the status writes.
bool ReceiverHeartbeatThread::shouldStop() const
{
    return threadShouldExit() || shutdownFlag->load();
}

void ReceiverHeartbeatThread::pollLocalAuditionCommand (int slot, const juce::String& uuid,
                                                        const juce::String& ownerToken)
{
    loader.poll (slot, uuid, ownerToken);
}

void ReceiverHeartbeatThread::run()
{
    auto& registration = processor.getRegistration();
    int lastSlot = -1;
    uint32_t lastGeneration = 0;
    // Zero makes the first pass with a slot check ownership at once instead of after a full
    // interval.
    int64_t nextCheck = 0;

    while (! shouldStop())
    {
        int waitMs = slowCycleMs;
        const int slot = registration.getSlotIndex();
        if (slot < 0)
        {
            processor.repairRegistration();
            slowCycles = true;
        }
        else
        {
            juce::String uuid, token;
            {
                // Both are copied under one lock so that they belong together; the registry calls
                // that follow run on the copies, without holding it.
                const juce::ScopedLock state (registration.getStateLock());
                uuid = registration.getReceiverUuid();
                token = registration.getOwnerToken();
            }

            // A new slot or a reset one may carry a command of a generation handled before.
            const auto generation = registry.streamGeneration (slot);
            if (slot != lastSlot || generation != lastGeneration)
                loader.forgetHandled();
            lastSlot = slot;
            lastGeneration = generation;

            pollLocalAuditionCommand (slot, uuid, token);

            const auto now = quillo::platform::wallClockMillis();
            if (now >= nextCheck)
            {
                if (! checkOwnership (slot, uuid, token))
                    break;
                nextCheck = now + checkIntervalMs;
            }
            writeDiagnosticLines (slot);
            waitMs = slowCycles ? slowCycleMs : fastCycleMs;
        }

        wait (waitMs);
    }
}

void ReceiverHeartbeatThread::writeDiagnosticLines (int slot)
{
    const auto& status = processor.getStatus();
    auto& local = processor.getLocalAudition();
    const auto realign = local.engine().getSongRealign();
    ReceiverDiagnosticLog::Context context;
    context.slot = slot;
    context.localLaunchMode = local.launchMode();
    context.lastPanicMask = status.lastPanicMask.load();
    context.panicCount = status.panicCount.load();
    context.songRealignCount = realign.count;
    context.songExpectedPpq = realign.expectedPpq;
    context.songHostPpq = realign.hostPpq;
    diagnosticLog.writeNewLines (processor.getDiagnostics(), context, [] (const juce::String& line) { QuilloLog::write (line); });
}

bool ReceiverHeartbeatThread::checkOwnership (int slot, const juce::String& uuid, const juce::String& ownerToken)
{
    // 1 leads to a repair and slow cycles. 2 ends the check but not the loop, leaving stamp,
    // status and pace as they were. Other results go on to the stamp.
    const int owned = registry.ownsSlotTri (slot, uuid, ownerToken);
    if (shouldStop())
        return false;
    if (owned == 1)
    {
        slowCycles = true;
        processor.repairRegistration();
        return true;
    }
    if (owned == 2)
        return true;

    registry.touchReceiver (slot, uuid, ownerToken);

    bool collected = false;
    juce::String ownSession;
    // The flag tells a failed collection from an empty one; after a failure the last published
    // status stays.
    const auto entries = registry.collect ([] (const auto&, const auto&) { return true; }, &collected);
    if (shouldStop())
        return false;
    if (collected)
    {
        // All three must match, so an entry of an earlier holder of the same slot is not taken for
        // this one.
        for (const auto& entry : entries)
            if (entry.slot == slot && entry.uuid == uuid && entry.ownerToken == ownerToken)
                ownSession = entry.sessionId;
        // The count includes this Receiver: two others in its session give 3. It is published as 0
        // when the master is not alive.
        int count = 0;
        for (const auto& entry : entries)
            count += entry.sessionId == ownSession ? 1 : 0;

        const bool alive = registry.isSessionMasterAlive (ownSession);
        if (shouldStop())
            return false;

        auto& status = processor.getStatus();
        status.assignedRow = registry.receiverRowId (slot);
        status.masterAlive = alive;
        status.sessionReceiverCount = alive ? count : 0;
        // Set last, once the three values it vouches for have been written.
        status.statusKnown = true;
    }
    slowCycles = false;
    return true;
}
