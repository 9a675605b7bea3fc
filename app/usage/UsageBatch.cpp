/*
 * Counts move from the running tally into a claim, and either of the two can be turned into JSON.
 * claim edits the state in memory only, and its outcome tells the caller whether to write it and
 * send. A sender can later ask holdsClaim whether the state still carries its own claim. Payload
 * and preview go through one builder, so they have the same members.
 */
#include "app/usage/UsageBatch.h"

#include "app/json/JsonString.h"
#include "app/platform/RandomBytes.h"

#include <climits>

namespace UsageBatch
{
namespace
{
    juce::String batchText (const Identity& identity, juce::int64 periodStart, juce::int64 periodEnd, int sessions,
                            const juce::String& batchId, const UsageDiskState::Counts& events)
    {
        auto* object = new juce::DynamicObject();
        // Takes shared ownership of the new object, which is freed with it.
        const juce::var json (object);
        object->setProperty ("installId", identity.installId);
        object->setProperty ("appVersion", identity.appVersion);
        object->setProperty ("os", identity.os);
        object->setProperty ("dawWrapper", identity.dawWrapper);
        object->setProperty ("periodStart", periodStart);
        object->setProperty ("periodEnd", periodEnd);
        object->setProperty ("sessions", sessions);
        object->setProperty ("batchId", batchId);
        object->setProperty ("events", UsageDiskState::countsToJson (events));
        return quillo::json::toOneLineText (json);
    }
} // namespace

ClaimOutcome claim (UsageDiskState& state, juce::int64 nowMs, int ownPid, const std::function<bool (int pid)>& isProcessAlive)
{
    if (state.hasClaim)
    {
        // An owner pid of 0 or less, or an age of ten minutes, makes the claim stale without
        // asking whether the process lives.
        const bool fresh = state.ownerPid > 0 && nowMs - state.claimedAt < claimTimeToLiveMs;
        if (fresh && isProcessAlive (state.ownerPid))
            return ClaimOutcome::none;
        if (state.claimEvents.empty())
        {
            // Counts gathered meanwhile stay where they are; a later call can claim them.
            state.clearClaim();
            return ClaimOutcome::removedStale;
        }
        // The same batch again: same id, events, sessions and period.
        if (state.attempt < INT_MAX)
            ++state.attempt;
    }
    else
    {
        // The spacing binds new batches only, as a takeover of a stale claim does not come through
        // here. 299999 ms after the last send is too early, 300000 is enough.
        if (state.counts.empty() || nowMs - state.lastSendMs < minimumSpacingMs)
            return ClaimOutcome::none;
        state.batchId = newBatchId();
        state.attempt = 1;
        state.claimEvents = std::move (state.counts);
        // A moved-from container has no guaranteed content, so it is emptied explicitly.
        state.counts.clear();
        state.claimSessions = state.sessions;
        state.claimPeriodStart = state.periodStart;
        // The claimed period ends at the moment the next one starts, so periods neither overlap
        // nor leave a gap. The old start has to be copied before it is overwritten below.
        state.claimPeriodEnd = nowMs;
        state.sessions = 0;
        state.periodStart = nowMs;
    }

    // A takeover also gets a new time and pid, which ends the former owner's hold.
    state.hasClaim = true;
    state.claimedAt = nowMs;
    state.ownerPid = ownPid;
    return ClaimOutcome::claimed;
}

bool holdsClaim (const UsageDiskState& state, const juce::String& batchId, juce::int64 claimedAt, int ownerPid)
{
    // The batch id alone would not do: a takeover keeps it and changes only the time and the pid.
    return state.hasClaim && state.batchId == batchId && state.claimedAt == claimedAt && state.ownerPid == ownerPid;
}

juce::String buildPayload (const UsageDiskState& claimed, const Identity& identity)
{
    return batchText (identity, claimed.claimPeriodStart, claimed.claimPeriodEnd, claimed.claimSessions, claimed.batchId,
                      claimed.claimEvents);
}

juce::String previewText (const UsageDiskState& state, const Identity& identity, juce::int64 nowMs)
{
    // Counts gathered since the claim are not shown while it is out.
    if (state.hasClaim)
        return buildPayload (state, identity);
    return batchText (identity, state.periodStart, nowMs, state.sessions, "(assigned at send time)", state.counts);
}

juce::String newInstallId()
{
    return quillo::platform::randomUuid().toDashedString();
}

juce::String newBatchId()
{
    return quillo::platform::randomUuid().toString();
}
} // namespace UsageBatch
