// The adoption, launch-state and stop steps of the audio-thread renderer.
#include "core/audition/AuditionRenderer.h"

#include <algorithm>
#include <cmath>

namespace
{
using Status = AuditionPlaybackStatus;

// Both resume-in-place tests below share this tolerance, in beats, so that rounding in a stored
// length does not make equal lengths differ.
constexpr double sameLengthTolerance = 1e-9;

// The start is a fraction of the clip: 0.25 of 16 beats gives beat 4. A fraction of 1 or more
// lands on the clip's end, which emitClipSpan treats as a finished pass and starts again.
double startBeatsOf (const AuditionClip& clip) noexcept
{
    const double start = clip.startNorm * clip.lengthBeats;
    // NaN is tested first because std::clamp would let it through to the cursor.
    return std::isnan (start) ? 0.0 : std::clamp (start, 0.0, clip.lengthBeats);
}
} // namespace

// Clears launch, queue and alignment state together, so nothing armed outlives the stop. It writes
// no note-offs: adoptPublishedClip flushes the held notes before it calls this.
void AuditionRenderer::stopOnAudioThread() noexcept
{
    cursor.active = false;
    waitingForLaunch = queued = queuedJumpSeen = songAlignedActive = lastClockPpqValid = launchJumpSeen = false;
    launchTargetPpq = queuedTargetPpq = 0.0;
    setCursor (0.0);

    Status::set (status.sounding, false);
    Status::set (status.playingAutoDrums, false);
    Status::set (status.positionBeats, 0.0);
    Status::set (status.playingLengthBeats, 0.0);
    // 0 means that no launch is armed, and -1 stands for no clip or no program.
    Status::set (status.armedModePlusOne, 0);
    Status::set (status.armedDbId, -1);
    Status::set (status.playingDbId, -1);
    Status::set (status.playingAutoProgram, -1);
    controls.dropSeekRequest();
}

// A queued clip takes precedence over a waiting one. It is not adopted yet, so its id and mode
// come from the handover, while a waiting clip is already the current one and its id is in
// playingDbId. That id must therefore be stored before this is called.
void AuditionRenderer::publishLaunchArmed() noexcept
{
    if (queued)
    {
        Status::set (status.armedDbId, handover.publishedDbId());
        Status::set (status.armedModePlusOne, (int32_t) handover.publishedLaunchMode() + 1);
    }
    else if (waitingForLaunch)
    {
        const auto* clip = handover.currentClip();
        Status::set (status.armedDbId, Status::get (status.playingDbId));
        Status::set (status.armedModePlusOne, clip != nullptr ? (int32_t) clip->launchMode + 1 : 1);
    }
    else
    {
        Status::set (status.armedModePlusOne, 0);
        Status::set (status.armedDbId, -1);
    }
}

// Returns true only when a new clip is in place, either playing or waiting for its launch. When
// nothing is newly published it returns before touching the notes or the cursor; a missing,
// stopped or zero-length clip ends in a full stop instead.
bool AuditionRenderer::adoptPublishedClip (juce::MidiBuffer& buffer, int sampleOffset, bool isHandover) noexcept
{
    resumedInPlace = false;
    const bool wasActive = cursor.active;
    const bool wasWaiting = waitingForLaunch;
    // The old clip's id, length and position are taken before readPublishedClip, since afterwards
    // currentClip is asked for the new clip and the resume test needs both.
    const auto previousDbId = Status::get (status.playingDbId);
    const auto* previous = handover.currentClip();
    const double previousLength = previous != nullptr ? previous->lengthBeats : 0.0;
    const double previousCursor = cursor.cursorBeats;

    if (! handover.readPublishedClip())
        return false;

    heldNotes.emitFlush (buffer, sampleOffset);
    // Those were the notes a wrap on this very sample left for the next block.
    cursor.flushPending = false;
    // The index counted the old clip's events. From 0, the span writer catches up to the cursor
    // and keeps the last programs and banks it passes.
    cursor.eventCursor = 0;
    queued = false;
    songAlignedActive = false;

    const auto* clip = handover.currentClip();
    if (clip == nullptr)
    {
        activeGeneration = 0;
        stopOnAudioThread();
        return false;
    }
    if (handover.isStopped (clip->generation))
    {
        stopOnAudioThread();
        return false;
    }

    activeGeneration = clip->generation;
    cursor.active = clip->lengthBeats > 0.0;
    controls.dropSeekRequest(); // a seek asked for before the adoption belongs to the old clip
    if (! cursor.active)
    {
        stopOnAudioThread();
        return false;
    }

    const double length = clip->lengthBeats;
    // Position carries over only when the same clip, at the same length, was already running
    // rather than waiting. A 16-beat clip republished at beat 6.5 goes on from 6.5; at 8 beats
    // long it would begin at its own start instead.
    const bool keepsPosition = clip->resumeInPlace && wasActive && ! wasWaiting && clip->dbId == previousDbId
                               && std::abs (length - previousLength) < sameLengthTolerance && previousCursor >= 0.0 && previousCursor < length;
    if (keepsPosition)
        resumedInPlace = true;
    else
        cursor.cursorBeats = startBeatsOf (*clip);

    Status::set (status.playingLengthBeats, length);
    Status::set (status.positionBeats, cursor.cursorBeats);
    Status::set (status.sounding, true);
    Status::set (status.playingAutoDrums, clip->autoDrums);
    Status::set (status.playingAutoProgram, clip->autoProgram);
    Status::set (status.playingDbId, clip->dbId);

    // A hand-over starts at once whatever the clip's launch mode, because its waiting was done
    // while it was queued.
    if (isHandover)
    {
        waitingForLaunch = false;
    }
    else
    {
        waitingForLaunch = clip->launchMode != AuditionLaunchMode::Immediate;
        // Only a clip waiting for the transport reports itself as not sounding; the other waiting
        // modes leave the flag set.
        if (clip->launchMode == AuditionLaunchMode::TransportStart)
            Status::set (status.sounding, false);
    }
    launchTargetPpq = 0.0;
    lastClockPpqValid = launchJumpSeen = false;

    publishLaunchArmed();
    return cursor.active;
}

// Puts the adopted clip back at its start to wait again, without reading the handover. The cursor
// stays active, and held notes end at the block's first sample.
void AuditionRenderer::rearmTransportStartClip (juce::MidiBuffer& buffer, const AuditionClip& clip) noexcept
{
    heldNotes.emitFlush (buffer, 0);
    setCursor (startBeatsOf (clip));
    songAlignedActive = false;
    waitingForLaunch = true;
    launchTargetPpq = 0.0;
    lastClockPpqValid = launchJumpSeen = false;
    Status::set (status.sounding, false);
    Status::set (status.positionBeats, cursor.cursorBeats);
    publishLaunchArmed();
}

// Acts only on a running TransportStart clip that is still the adopted generation. A second call
// in a row returns false, as the first one has set waitingForLaunch.
bool AuditionRenderer::rearmActiveTransportStart (juce::MidiBuffer& buffer) noexcept
{
    audioThread.assertCurrentThread();
    const auto* clip = handover.currentClip();
    if (! cursor.active || waitingForLaunch || clip == nullptr || clip->generation != activeGeneration
        || clip->launchMode != AuditionLaunchMode::TransportStart)
        return false;
    rearmTransportStartClip (buffer, *clip);
    return true;
}

AuditionRenderer::RegionBounds AuditionRenderer::computeRegionBounds (double lengthBeats, double samplesPerBeat) const noexcept
{
    RegionBounds bounds { 0.0, lengthBeats, false, false };
    // The start fraction sits in the high 32 bits and the end in the low 32, and a zero word means
    // no region. Fractions of a quarter and a half on a 16-beat clip give beats 4 to 8.
    if (const auto word = controls.loopRegion(); word != 0)
    {
        const double start = lengthBeats * std::min (1.0, (double) (word >> 32) / AuditionControls::fractionScale);
        const double end = lengthBeats * std::min (1.0, (double) (word & 0xffffffffu) / AuditionControls::fractionScale);
        // A region that rounds to less than one sample is ignored, since emitClipSpan would write
        // nothing for it.
        if (start < end && std::round ((end - start) * samplesPerBeat) >= 1.0)
            bounds = { start, end, true, false };
    }
    bounds.loop = bounds.hasRegion || controls.isLooping();
    return bounds;
}

// Song position 0 falls on the start of the region or clip. With a region from 4 to 8, position 10
// leaves 2 and gives beat 6.
void AuditionRenderer::alignToSongPosition (double positionPpq, const AuditionClip& clip, const RegionBounds& bounds) noexcept
{
    const double length = bounds.hasRegion ? bounds.endBeats - bounds.startBeats : clip.lengthBeats;
    if (length > 0.0)
    {
        double within = std::fmod (positionPpq, length);
        // fmod keeps the sign, so a position before the song's start is shifted up: -1 in a 4-beat
        // pass becomes 3.
        if (within < 0.0)
            within += length;
        cursor.cursorBeats = within + (bounds.hasRegion ? bounds.startBeats : 0.0);
        songAlignedActive = true;
    }
    else
    {
        cursor.cursorBeats = 0.0;
    }
    cursor.eventCursor = 0;
}

// Foretells, from the published values, what keepsPosition will decide in adoptPublishedClip. The
// two tests must change together.
bool AuditionRenderer::handoffWillResumeInPlace() const noexcept
{
    const auto* clip = handover.currentClip();
    const double publishedLength = handover.publishedLengthBeats();
    return clip != nullptr && cursor.active && ! waitingForLaunch && handover.publishedResumeInPlace()
           && handover.publishedDbId() == Status::get (status.playingDbId) && publishedLength > 0.0
           && std::abs (publishedLength - clip->lengthBeats) < sameLengthTolerance && cursor.cursorBeats >= 0.0
           && cursor.cursorBeats < publishedLength;
}

// The first call can only record the source, as there is nothing to compare it with, unless force
// is set.
void AuditionRenderer::discardQuantizedLaunchesOnClockSourceChange (bool internalNow, bool force) noexcept
{
    audioThread.assertCurrentThread();
    const bool changed = clockSourceSeen && internalNow != clockSourceInternal;
    clockSourceSeen = true;
    clockSourceInternal = internalNow;
    if (! force && ! changed)
        return;

    if (waitingForLaunch)
    {
        const auto* clip = handover.currentClip();
        // A clip waiting for the transport stays armed; one waiting in another mode is stopped.
        if (clip == nullptr || clip->launchMode != AuditionLaunchMode::TransportStart)
        {
            handover.stopAllPublished();
            stopOnAudioThread();
        }
        return;
    }

    if (queued)
    {
        // The old clip goes on; the discarded one stays published and is never started.
        handover.stopAllPublished();
        discardedPublishSequence = queuedPublishSequence;
        queued = queuedJumpSeen = false;
        queuedTargetPpq = 0.0;
        Status::set (status.armedModePlusOne, 0);
        Status::set (status.armedDbId, -1);
    }
}
