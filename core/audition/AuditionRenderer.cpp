/*
 * Plays the adopted clip into each audio block. fillNextBlock settles flushes and stops first,
 * then takes or queues a fresh clip, applies region and seek, and after that launches a waiting
 * clip or realigns a running one. When a queued clip's line falls in the block, the block is
 * split: the old clip plays up to that sample and handOver plays the new one from there. The
 * cursor, the waiting and queued flags and the last clock position carry over between blocks.
 */
#include "core/audition/AuditionRenderer.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double jumpTolerance = 1e-9;
// In quarter notes: 25 ms at 120 bpm, so small jitter in the host's position does not restart
// notes.
constexpr double realignTolerance = 0.05;

using Status = AuditionPlaybackStatus;

bool finite (double a, double b) noexcept
{
    return std::isfinite (a) && std::isfinite (b);
}

double lineOrNone (double line) noexcept
{
    return std::isfinite (line) ? line : 0.0;
}

// A host that reports positions that are not numbers reports no position.
AuditionHostSync sanitised (AuditionHostSync sync) noexcept
{
    if (! finite (sync.hostPpq, sync.hostPpqEnd))
        sync.hostHasPpq = false;
    if (! sync.hostHasPpq)
        sync.hostPpq = sync.hostPpqEnd = 0.0;
    if (! finite (sync.clockPpq, sync.clockPpqEnd))
        sync.clockHasPpq = false;
    sync.hostNextBar = lineOrNone (sync.hostNextBar);
    sync.hostNextBeat = lineOrNone (sync.hostNextBeat);
    sync.clockNextBar = lineOrNone (sync.clockNextBar);
    sync.clockNextBeat = lineOrNone (sync.clockNextBeat);
    return sync;
}

// The sample of the block at which the position `target` falls.
int sampleAt (double target, double from, double to, int numSamples) noexcept
{
    if (! (to > from))
        return 0;
    // Target 8 in a block from 7.99 to 8.01 of 480 samples gives sample 240. The limit numSamples
    // - 1 keeps the result inside the block, and a target already passed gives 0.
    const double sample = std::round (std::clamp (numSamples * (target - from) / (to - from), 0.0, (double) numSamples - 1));
    return (int) sample;
}

bool isQuantised (AuditionLaunchMode mode) noexcept
{
    return mode == AuditionLaunchMode::NextBeat || mode == AuditionLaunchMode::NextBar;
}
} // namespace

AuditionRenderer::AuditionRenderer (AuditionClipHandover& handover, AuditionControls& controls, AuditionPlaybackStatus& status,
                                    AuditionHeldNotes& heldNotes) noexcept
    : handover (handover), controls (controls), status (status), heldNotes (heldNotes)
{
}

const AuditionClip* AuditionRenderer::adoptedClip() const noexcept
{
    const auto* clip = handover.currentClip();
    // The read slot may hold a clip that is not the adopted one, so the generations must match.
    return clip != nullptr && clip->generation == activeGeneration && clip->lengthBeats > 0.0 ? clip : nullptr;
}

bool AuditionRenderer::isOutsideRegion (const RegionBounds& bounds) const noexcept
{
    // The end itself is outside: with region 4..8 a cursor at 8 goes back to 4.
    return bounds.hasRegion && (cursor.cursorBeats < bounds.startBeats || cursor.cursorBeats >= bounds.endBeats);
}

void AuditionRenderer::setCursor (double beats) noexcept
{
    cursor.cursorBeats = beats;
    cursor.eventCursor = 0;
}

void AuditionRenderer::fillNextBlock (juce::MidiBuffer& buffer, int numSamples, double tempo, double sampleRate, const AuditionHostSync& rawSync,
                                      bool emitAllowed) noexcept
{
    audioThread.assertCurrentThread();
    const double s = sampleRate * 60.0 / tempo;
    // Returns before any playback state is touched, so pending flushes, stops and seeks wait for
    // the next usable block. A tempo of 0 is caught here, after the division.
    if (numSamples <= 0 || ! (tempo > 0.0) || ! (sampleRate > 0.0) || ! std::isfinite (s) || ! (s > 0.0))
        return;

    const auto sync = sanitised (rawSync);
    LaunchClock clock;
    if (sync.clockHasPpq)
        clock = { sync.clockPlaying, true, sync.clockInternal, sync.clockPpq, sync.clockPpqEnd, sync.clockNextBar, sync.clockNextBeat };
    else
        clock = { sync.hostPlaying, sync.hostHasPpq, false, sync.hostPpq, sync.hostPpqEnd, sync.hostNextBar, sync.hostNextBeat };

    // Continuity is judged on the host's own position, whatever clock launches follow.
    const bool continuing = prevHostRunning && sync.hostPlaying && sync.hostHasPpq;
    const double expected = prevHostPpqEnd;
    prevHostRunning = sync.hostPlaying && sync.hostHasPpq;
    prevHostPpqEnd = sync.hostPpqEnd;

    if (cursor.flushPending)
    {
        heldNotes.emitFlush (buffer, 0);
        cursor.flushPending = false;
    }

    // A stop returns before the check for a fresh clip, which then stays published for a later
    // block.
    if (controls.takeStopRequest())
    {
        heldNotes.emitFlush (buffer, 0);
        stopOnAudioThread();
        return;
    }

    if (handover.hasFreshClip())
        takeOrQueuePublishedClip (buffer);

    const auto* clip = adoptedClip();
    if (! cursor.active || clip == nullptr)
        return;

    // A launched transport-start clip is armed again when the host stops, not ended; one still
    // waiting needs nothing here.
    if (clip->launchMode == AuditionLaunchMode::TransportStart && ! waitingForLaunch && ! sync.hostRunning)
    {
        rearmTransportStartClip (buffer, *clip);
        return;
    }

    const double length = clip->lengthBeats;
    const auto bounds = computeRegionBounds (length, s);
    if (isOutsideRegion (bounds))
    {
        // A region set while notes sound must not leave them hanging.
        heldNotes.emitFlush (buffer, 0);
        setCursor (bounds.startBeats);
    }

    // Taken only with an adopted clip, so this code leaves an earlier request pending until there
    // is one. 0.25 of 16 beats gives beat 4; a target outside the region goes to its start.
    if (const double seek = controls.takeSeekRequest(); seek >= 0.0)
    {
        setCursor (std::clamp (std::min (seek, 1.0) * length, 0.0, length));
        if (isOutsideRegion (bounds))
            setCursor (bounds.startBeats);
        // A seek leaves the song's position, and with this flag still set realignToSongPosition
        // could pull the clip back.
        songAlignedActive = false;
        heldNotes.emitFlush (buffer, 0);
        Status::set (status.positionBeats, cursor.cursorBeats);
    }

    if (! emitAllowed)
    {
        keepWaiting (clock);
        return;
    }

    int start = 0;
    if (waitingForLaunch)
    {
        if (! launchWaitingClip (*clip, clock, sync, bounds, numSamples, start))
            return;
    }
    else
    {
        realignToSongPosition (buffer, *clip, clock, sync, bounds, continuing, expected);
    }

    const int handoverSample = queued ? queuedHandoverSample (clock, numSamples) : -1;
    const bool isHandover = handoverSample >= 0;
    const int split = isHandover ? handoverSample : numSamples;

    // Comes after both jump checks, which compare this block's position with the previous one.
    if (clock.hasPosition)
    {
        lastClockPpq = clock.p;
        lastClockPpqValid = true;
    }

    AuditionSpanWriter::SpanResult firstSpan;
    if (split > start)
    {
        HandoffRules rules;
        rules.cutAtHandover = isHandover;
        rules.willResumeInPlace = isHandover && handoffWillResumeInPlace();
        firstSpan = writer.emitClipSpan (*clip, buffer, start, split - start, s, bounds, rules);
        if (firstSpan.ended)
            stopOnAudioThread();
    }

    if (isHandover)
        handOver (buffer, split, numSamples, s, clock.internal, firstSpan);

    if (cursor.active)
        Status::set (status.positionBeats, cursor.cursorBeats);
}

void AuditionRenderer::takeOrQueuePublishedClip (juce::MidiBuffer& buffer) noexcept
{
    const auto mode = handover.publishedLaunchMode();
    if (! (cursor.active && ! waitingForLaunch && isQuantised (mode)))
    {
        // Nothing plays, a launch waits, or the new clip starts at once: cut at sample 0.
        adoptPublishedClip (buffer, 0, false);
        return;
    }

    const auto sequence = handover.publishSequence();
    // A queued clip is not taken from its slot, so it stays fresh and arrives here each block;
    // without this test its target would be reset every time.
    if (sequence == discardedPublishSequence || (queued && queuedPublishSequence == sequence))
        return;

    // A newer publication replaces a queued one and chooses its own hand-over point.
    queued = true;
    queuedPublishSequence = sequence;
    queuedLaunchMode = mode;
    queuedTargetPpq = 0.0;
    queuedJumpSeen = false;
    publishLaunchArmed();
}

void AuditionRenderer::keepWaiting (const LaunchClock& clock) noexcept
{
    if (clock.hasPosition)
    {
        lastClockPpq = clock.p;
        lastClockPpqValid = true;
    }
    Status::set (status.positionBeats, cursor.cursorBeats);
}

bool AuditionRenderer::launchWaitingClip (const AuditionClip& clip, const LaunchClock& clock, const AuditionHostSync& sync,
                                          const RegionBounds& bounds, int numSamples, int& startSample) noexcept
{
    const bool alignable = clip.alignToSongPosition && ! clock.internal;

    if (clip.launchMode == AuditionLaunchMode::TransportStart)
    {
        // A pre-roll block ending at or before 0 keeps waiting; one from -0.01 to 0.01 with 480
        // samples starts the clip at sample 240.
        if (! sync.hostPlaying || ! sync.hostHasPpq || sync.hostPpqEnd <= 0.0)
        {
            // Transport-start clips wait on the host's own position, not the launch clock.
            if (sync.hostHasPpq)
            {
                lastClockPpq = sync.hostPpq;
                lastClockPpqValid = true;
            }
            Status::set (status.positionBeats, cursor.cursorBeats);
            return false;
        }
        // A pre-roll block that crosses position 0 starts the clip where 0 falls.
        const double q = std::max (sync.hostPpq, 0.0);
        startSample = sampleAt (q, sync.hostPpq, sync.hostPpqEnd, numSamples);
        waitingForLaunch = false;
        if (alignable)
            alignToSongPosition (q, clip, bounds);
        Status::set (status.sounding, true);
        publishLaunchArmed();
        return true;
    }

    if (lastClockPpqValid && clock.hasPosition && clock.p < lastClockPpq - jumpTolerance)
    {
        // The first jump back (a loop of the host) re-targets; a second one launches at once.
        if (launchJumpSeen)
        {
            waitingForLaunch = false;
            if (alignable)
                alignToSongPosition (clock.p, clip, bounds);
            publishLaunchArmed();
            startSample = 0;
            return true;
        }
        launchTargetPpq = 0.0;
        launchJumpSeen = true;
    }

    const double line = clip.launchMode == AuditionLaunchMode::NextBar ? clock.nextBar : clock.nextBeat;
    // Fixed once and kept: launchLine yields lines more than two blocks ahead, so choosing anew in
    // each block would keep moving the target out of reach.
    if (launchTargetPpq <= 0.0 && clock.playing && clock.hasPosition && line > 0.0)
        launchTargetPpq = line;

    // A target exactly at the block's end belongs to the next block, at its sample 0.
    if (launchTargetPpq <= 0.0 || ! clock.playing || ! clock.hasPosition || launchTargetPpq >= clock.pEnd)
    {
        keepWaiting (clock);
        return false;
    }

    startSample = sampleAt (launchTargetPpq, clock.p, clock.pEnd, numSamples);
    waitingForLaunch = false;
    // Aligned to the line, not the block's start, because the first sample played is the one on
    // the line.
    if (alignable)
        alignToSongPosition (launchTargetPpq, clip, bounds);
    publishLaunchArmed();
    return true;
}

void AuditionRenderer::realignToSongPosition (juce::MidiBuffer& buffer, const AuditionClip& clip, const LaunchClock& clock,
                                              const AuditionHostSync& sync, const RegionBounds& bounds, bool continuing, double expected) noexcept
{
    // With 8.0 expected, a host at 8.03 is tolerated and one at 4.0 realigns. A queued clip
    // suspends this until its hand-over.
    if (! continuing || ! songAlignedActive || queued || clock.internal || std::abs (sync.hostPpq - expected) <= realignTolerance)
        return;

    heldNotes.emitFlush (buffer, 0);
    alignToSongPosition (sync.hostPpq, clip, bounds);
    Status::set (status.realignExpectedPpq, expected);
    Status::set (status.realignHostPpq, sync.hostPpq);
    // Raised last with release, so a reader that sees the new count also sees both positions.
    status.realignCount.fetch_add (1, std::memory_order_release);
}

int AuditionRenderer::queuedHandoverSample (const LaunchClock& clock, int numSamples) noexcept
{
    if (lastClockPpqValid && clock.hasPosition && clock.p < lastClockPpq - jumpTolerance)
    {
        if (queuedJumpSeen)
        {
            // handOver aligns the new clip to this target, so it must be the position of sample 0.
            queuedTargetPpq = clock.p;
            return 0;
        }
        queuedTargetPpq = 0.0;
        queuedJumpSeen = true;
    }

    const double line = queuedLaunchMode == AuditionLaunchMode::NextBar ? clock.nextBar : clock.nextBeat;
    if (queuedTargetPpq <= 0.0 && clock.playing && clock.hasPosition && line > 0.0)
        queuedTargetPpq = line;

    if (queuedTargetPpq > 0.0 && clock.playing && clock.hasPosition && queuedTargetPpq < clock.pEnd)
        return sampleAt (queuedTargetPpq, clock.p, clock.pEnd, numSamples);
    return -1;
}

void AuditionRenderer::handOver (juce::MidiBuffer& buffer, int split, int numSamples, double samplesPerBeat, bool internal,
                                 const AuditionSpanWriter::SpanResult& firstSpan) noexcept
{
    const double handoverPpq = queuedTargetPpq;
    if (! adoptPublishedClip (buffer, split, true))
        return;

    const auto* clip = adoptedClip();
    if (clip == nullptr)
        return;

    const auto bounds = computeRegionBounds (clip->lengthBeats, samplesPerBeat);
    bool resumed = resumedInPlace;
    bool resumeFrom = firstSpan.tailSuppressed && resumedInPlace;
    if (isOutsideRegion (bounds))
    {
        setCursor (bounds.startBeats);
        // The jump to the region's start breaks continuity with the old clip, so nothing is
        // resumed.
        resumed = resumeFrom = false;
    }
    // Tests the member, not the local flag: a clip resumed in place and then moved to the region's
    // start is left there instead of being aligned.
    if (! resumedInPlace && ! internal && clip->alignToSongPosition)
        alignToSongPosition (handoverPpq, *clip, bounds);

    HandoffRules rules;
    rules.resumedInPlace = resumed;
    rules.resumeFromValid = resumeFrom;
    rules.resumeFromBeats = firstSpan.tailStartBeats;
    // The split is at most numSamples - 1, so the new clip gets at least one sample in this block.
    if (numSamples > split && writer.emitClipSpan (*clip, buffer, split, numSamples - split, samplesPerBeat, bounds, rules).ended)
        stopOnAudioThread();
}
