/*
 * Joins the message-thread side of clip playback: a clip or stop goes out through the hand-over
 * and the controls, and what the audio thread reports comes back as plain snapshots.
 */
#include "core/audition/AuditionEngine.h"

#include <cmath>

void AuditionEngine::playClip (std::unique_ptr<AuditionClip> clip)
{
    // A length that is no finite number of beats could never be played through.
    if (clip == nullptr || ! (clip->lengthBeats > 0.0) || ! std::isfinite (clip->lengthBeats))
    {
        stop();
        return;
    }
    handover.publish (std::move (clip));
    // Withdraws a stop issued earlier in the same turn: the new clip plays.
    controls.withdrawStop();
}

void AuditionEngine::stop()
{
    // This mark outlasts playClip withdrawing the flag: after clips 1..3 it holds 3, and the next
    // clip, 4, lies above it.
    handover.stopAllPublished();
    controls.requestStop();
}

AuditionEngine::State AuditionEngine::getState() const
{
    using Status = AuditionPlaybackStatus;
    State state;
    state.sounding = Status::get (status.sounding);
    state.dbId = Status::get (status.playingDbId);
    // A pending stop counts at once, before the audio thread has taken it.
    state.playing = state.sounding && state.dbId >= 0 && ! controls.isStopPending();
    state.positionBeats = Status::get (status.positionBeats);
    state.lengthBeats = Status::get (status.playingLengthBeats);
    const int armed = Status::get (status.armedModePlusOne);
    state.launchArmed = armed != 0;
    state.armedDbId = Status::get (status.armedDbId);
    state.armedLaunchMode = armed != 0 ? armed - 1 : 0;
    state.autoDrums = Status::get (status.playingAutoDrums);
    state.autoProgram = Status::get (status.playingAutoProgram);
    return state;
}

AuditionEngine::SongRealign AuditionEngine::getSongRealign() const
{
    SongRealign realign;
    // Read first with acquire, which pairs with the renderer's release, so the positions are at
    // least as new as the count.
    realign.count = status.realignCount.load (std::memory_order_acquire);
    realign.expectedPpq = AuditionPlaybackStatus::get (status.realignExpectedPpq);
    realign.hostPpq = AuditionPlaybackStatus::get (status.realignHostPpq);
    return realign;
}
