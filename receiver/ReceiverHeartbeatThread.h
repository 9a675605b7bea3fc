#pragma once

#include "receiver/LocalAuditionLoader.h"
#include "receiver/ReceiverDiagnostics.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

class SessionRegistry;
class QuilloReceiverProcessor;

// "QuilloReceiverHB": keeps a Receiver's slot alive and its own. Every 50 ms
// (250 ms after a repair, until the slot is found owned again) it services
// local-audition commands and logs the audio thread's diagnostic records, and at most once per 1000 ms it checks the slot, stamps
// it, and publishes the connection status the window shows. It does the registry
// locking and file reading that the audio thread must not do. The processor keeps
// the registry alive longer than this thread and stops it before releasing its slot.
class ReceiverHeartbeatThread : public juce::Thread
{
public:
    static constexpr int fastCycleMs = 50;
    static constexpr int slowCycleMs = 250;
    static constexpr int checkIntervalMs = 1000;

    ReceiverHeartbeatThread (SessionRegistry& registry, QuilloReceiverProcessor& processor,
                             std::shared_ptr<std::atomic<bool>> shutdownFlag);
    ~ReceiverHeartbeatThread() override;

    void run() override;

    void pollLocalAuditionCommand (int slot, const juce::String& uuid, const juce::String& ownerToken);

    // The wait the next cycle uses (for tests).
    bool isInSlowCycles() const noexcept { return slowCycles.load(); }

private:
    bool shouldStop() const;
    // False when the loop must end.
    bool checkOwnership (int slot, const juce::String& uuid, const juce::String& ownerToken);

    SessionRegistry& registry;
    QuilloReceiverProcessor& processor;
    std::shared_ptr<std::atomic<bool>> shutdownFlag;
    void writeDiagnosticLines (int slot);

    LocalAuditionLoader loader;
    ReceiverDiagnosticLog diagnosticLog;
    std::atomic<bool> slowCycles { false };
};
