/*
 * Smooths the host's playing flag and turns its edges into start and stop decisions. Each update
 * first debounces the flag, then compares it with the latched state, so a transition is reported
 * once. The switches decide only whether an action follows; the latch moves without them.
 */
#include "core/audition/TransportFollowState.h"

bool TransportFollowState::updateDebouncedPlaying (bool rawPlaying, double nowSeconds)
{
    if (rawPlaying != lastRaw)
    {
        lastRaw = rawPlaying;
        lastChangeSeconds = nowSeconds;
    }
    if (rawPlaying)
    {
        debouncedPlaying = true;
        return true;
    }
    // If the flag goes off at 10.0 s, the result is still playing at 10.2 s and stops at 10.3 s. A
    // start needs no wait.
    if (debouncedPlaying && nowSeconds - lastChangeSeconds < stopDebounceSeconds)
        return true;
    debouncedPlaying = false;
    return false;
}

TransportFollowState::Decision TransportFollowState::update (bool rawPlaying, double nowSeconds, bool syncToDaw, bool autoFollow, bool somethingPlays)
{
    Decision decision;
    decision.playing = updateDebouncedPlaying (rawPlaying, nowSeconds);

    const bool both = syncToDaw && autoFollow;
    const bool rising = both && ! lastSyncAndFollow;
    // Stored on every call, so rising is true for one update only.
    lastSyncAndFollow = both;

    // Which switch held the decision back.
    const int switchReason = syncToDaw && ! autoFollow ? 1 : (! syncToDaw && autoFollow ? 2 : 0);

    if (decision.playing && latchedPlaying)
    {
        // Turning on the second switch while the host already runs acts like a start, but not
        // during a drop-out.
        if (rawPlaying && rising)
        {
            decision.action = somethingPlays ? 0 : 1;
            decision.reason = somethingPlays ? 3 : 0;
        }
    }
    else if (decision.playing)
    {
        latchedPlaying = true;
        decision.transition = 1;
        decision.action = both && ! somethingPlays ? 1 : 0;
        decision.reason = both && somethingPlays ? 3 : switchReason;
    }
    else if (latchedPlaying)
    {
        latchedPlaying = false;
        decision.transition = 2;
        decision.action = both ? 2 : 0;
        decision.reason = switchReason;
    }
    return decision;
}

void TransportFollowState::reset()
{
    *this = TransportFollowState {};
}
