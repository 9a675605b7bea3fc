#pragma once

#include "app/threads/ThreadRole.h"
#include "master/routing/ReceiverRoutes.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class SessionRegistry;

namespace quillo::master
{
class AuditionReceiverLink;
class MasterConflictWarning;
class RowPublisher;

// The Doruvu's 500 ms registry poll: reaps what dead processes left, warns about a
// second live Doruvu, adopts live Receivers without a Doruvu with the rows this
// Doruvu remembers for them, heals routes and the audition Receiver by a unique
// display name, keeps the slots' row ids in step with the routes, resolves the
// audition target again and forgets the producer cursors of freed slots.
// Message thread only (the adopt timer). Each registry operation takes the registry
// lock by itself; the processor lock is held around snapshot publications and the
// audition target (processor lock, then registry lock; never the other way round).
class ReceiverAdoptionPoll
{
public:
    struct Owner
    {
        juce::CriticalSection& lock;
        std::unique_ptr<SessionRegistry>& registry;
        std::function<void()> ensureRegistered;
        std::function<juce::String()> sessionId;
        juce::String ownerToken;
        std::function<bool()> takeLaunchCancelRequest;
        std::function<void()> cancelAllPendingAndRepublishBaselines;
        std::function<bool()> unifiedModeIsReceiver;
        std::function<void()> stopAudition;
        ReceiverRoutes& routes;
        AuditionReceiverLink& audition;
        RowPublisher& publisher;
        MasterConflictWarning& conflict;
    };

    explicit ReceiverAdoptionPoll (Owner owner);

    void pollOnce();

    int liveReceiverCount = 0;
    juce::String lastAuditionTargetStatus;

private:
    // The row's last published snapshot into the slot, when the row has one.
    void republishRow (int slot, const juce::String& uuid, const juce::String& sessionId, int row);
    void adoptCandidates (const juce::String& sessionId, const Routes& routes);
    juce::String describeSlots (const juce::String& sessionId) const;
    void pruneCursors();

    Owner owner;
    ThreadRole messageThread { "Doruvu message thread" };
};
} // namespace quillo::master
