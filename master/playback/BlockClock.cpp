/*
 * Works out where a block sits in musical time, from the host's position while it plays and from
 * an internal beat counter otherwise. begin() builds the host snapshot, the audition's sync values
 * and the effective timeline; publishTimeline() hands that timeline to readers, and
 * advanceInternal() moves the counter on for the next block. Readers take the newest snapshot
 * through triple buffers.
 */
#include "master/playback/BlockClock.h"

#include <cmath>

namespace quillo::master
{
namespace
{
    // One reader copy per buffer: refreshed only when the audio thread published since.
    const HostTimeline& takeNewest (TripleBuffer<HostTimeline>& buffer, HostTimeline& copy) noexcept
    {
        if (const auto* fresh = buffer.takeFresh())
            copy = *fresh;
        return copy;
    }
} // namespace

// The reference is to the reader's own copy, which a later call may overwrite; with nothing new
// published, the previous values come back.
const HostTimeline& BlockClock::newestHostTransport() noexcept
{
    return takeNewest (hostTransportSnapshots, lastTakenHostTransport);
}

const HostTimeline& BlockClock::newestTimeline() noexcept
{
    return takeNewest (clockTimelineSnapshots, lastTakenTimeline);
}

// The remembered tempo and time signature are left as they are, so the internal clock restarts at
// beat 0 with the last known ones.
void BlockClock::reset()
{
    internalPpq = 0.0;
    transportRestarted.store (true);
    wasHostPlaying = false;
    hadHostPpq = false;
    lastHostPpq = 0.0;
    hostWasPlayingBefore = false;
}

void BlockClock::begin (const juce::AudioPlayHead::PositionInfo* host, int numSamples, double sampleRate,
                        const Settings& settings)
{
    processBlockCount.fetch_add (1, std::memory_order_relaxed);
    hostPositionPresent = host != nullptr;
    hostPositionSeen.store (hostPositionPresent, std::memory_order_relaxed);

    // Tempo falls back in steps: the host's value if above zero, then the last one it gave, then
    // 120.
    blockTempo = 120.0;
    if (host != nullptr && host->getBpm().hasValue() && *host->getBpm() > 0.0)
    {
        blockTempo = *host->getBpm();
        lastHostBpm.store (blockTempo, std::memory_order_relaxed);
    }
    else if (const auto last = lastHostBpm.load (std::memory_order_relaxed); last > 0.0)
    {
        blockTempo = last;
    }

    // The exchange uses up the request, so one request resets one block. It comes before the
    // counter is read below, so this block already starts at 0.
    wasReset = internalClockResetRequested.exchange (false);
    if (wasReset)
        internalPpq = 0.0;

    const bool hasPpq = host != nullptr && host->getPpqPosition().hasValue();
    const double ppq = hasPpq ? *host->getPpqPosition() : 0.0;
    const bool hasLastBar = host != nullptr && host->getPpqPositionOfLastBarStart().hasValue();
    const bool playing = host != nullptr && host->getIsPlaying();
    const auto signature = host != nullptr ? host->getTimeSignature() : juce::Optional<juce::AudioPlayHead::TimeSignature>();
    if (signature.hasValue())
    {
        lastNumerator = signature->numerator;
        lastDenominator = signature->denominator;
    }
    // A host that gives no signature is reported as 4/4, while the internal clock keeps the last
    // signature it was given.
    const int hostNumerator = signature.hasValue() ? signature->numerator : 4;
    const int hostDenominator = signature.hasValue() ? signature->denominator : 4;
    // Beats in this block: 480 samples at 48000 Hz last 0.01 s, which at 120 BPM is 0.02 beats. A
    // sample rate of zero gives 0 instead of a division by zero.
    const double blockBeats = sampleRate > 0.0 ? numSamples / sampleRate * blockTempo / 60.0 : 0.0;

    // A restart is a stop, or a jump back while playing, such as a loop from beat 16 to beat 8;
    // the small margin ignores rounding. The test must run before the previous-block values are
    // overwritten below.
    if (wasHostPlaying && (! playing || (hasPpq && hadHostPpq && ppq + 0.000001 < lastHostPpq)))
        transportRestarted.store (true);
    hostWasPlayingBefore = wasHostPlaying;
    hostIsPlaying = playing;
    wasHostPlaying = playing;
    hadHostPpq = hasPpq;
    if (hasPpq)
        lastHostPpq = ppq;

    internalDrives = host == nullptr || ! playing;

    HostTimeline hostSnapshot;
    hostSnapshot.isPlaying = playing;
    hostSnapshot.hasPpq = hasPpq;
    hostSnapshot.ppq = ppq;
    hostSnapshot.hasBarStart = hasLastBar;
    hostSnapshot.barStartPpq = hasLastBar ? *host->getPpqPositionOfLastBarStart() : 0.0;
    hostSnapshot.hasTimeSignature = signature.hasValue();
    hostSnapshot.numerator = hostNumerator;
    hostSnapshot.denominator = hostDenominator;
    hostSnapshot.tempoBpm = blockTempo;
    hostSnapshot.blockPpq = blockBeats;
    hostTransportSnapshots.write (hostSnapshot);

    internalBpm = settings.customInternalBpm > 0.0 ? settings.customInternalBpm : blockTempo;
    const double internalBeats = sampleRate > 0.0 ? numSamples / sampleRate * internalBpm / 60.0 : 0.0;
    const double bar = AuditionHostSync::barBeats (lastNumerator, lastDenominator);
    // Start of the bar the counter is in: at beat 9.5 with bars of 4 beats, floor(2.375) * 4 gives
    // 8.
    const double internalLastBar = bar > 0.0 ? std::floor (internalPpq / bar) * bar : 0.0;

    juce::AudioPlayHead::PositionInfo hostInfo;
    if (host != nullptr)
        hostInfo = *host;
    sync = AuditionHostSync::fromHostPosition (hostInfo, numSamples, blockTempo, sampleRate);

    // Narrower than internalDrives: the audition takes the internal clock when a host is present
    // but stopped, sync is on and the mode is not Receiver. With no host the timeline still runs
    // internally, while the audition copies the host values.
    const bool auditionInternal = settings.dawSyncEnabled && host != nullptr && ! playing && ! settings.unifiedModeIsReceiver;
    sync.clockInternal = auditionInternal;
    if (auditionInternal)
    {
        const double beat = AuditionHostSync::beatBeats (lastDenominator);
        sync.clockPlaying = true;
        sync.clockHasPpq = true;
        sync.clockPpq = internalPpq;
        sync.clockPpqEnd = internalPpq + internalBeats;
        sync.clockNextBar = AuditionHostSync::launchLine (internalPpq, internalLastBar, internalBeats, bar);
        sync.clockNextBeat = AuditionHostSync::launchLine (internalPpq, std::floor (internalPpq / beat) * beat, internalBeats, beat);
    }
    else
    {
        sync.clockPlaying = sync.hostPlaying;
        sync.clockHasPpq = sync.hostHasPpq;
        sync.clockPpq = sync.hostPpq;
        sync.clockPpqEnd = sync.hostPpqEnd;
        sync.clockNextBar = sync.hostNextBar;
        sync.clockNextBeat = sync.hostNextBeat;
    }
    auditionOnInternalClock.store (auditionInternal ? 1 : 0, std::memory_order_relaxed);
    launchGridValid.store (sync.clockPlaying && sync.clockHasPpq && sync.clockNextBar > 0.0 && sync.clockNextBeat > 0.0,
                           std::memory_order_relaxed);

    // The host snapshot was already written, so replacing these fields changes the effective
    // timeline and leaves what hostTransportSnapshots reports untouched.
    timeline = hostSnapshot;
    if (internalDrives)
    {
        timeline.isPlaying = true;
        timeline.internalClock = true;
        timeline.hasPpq = true;
        timeline.ppq = internalPpq;
        timeline.hasBarStart = true;
        timeline.barStartPpq = internalLastBar;
        timeline.hasTimeSignature = true;
        timeline.numerator = lastNumerator;
        timeline.denominator = lastDenominator;
        timeline.tempoBpm = internalBpm;
        timeline.blockPpq = internalBeats;
    }
}

void BlockClock::publishTimeline() noexcept
{
    clockTimelineSnapshots.write (timeline);
    clockPpq.store (timeline.hasPpq ? timeline.ppq : 0.0, std::memory_order_relaxed);
}

// Belongs after the block, since begin() takes the counter as the block's start. It adds the same
// beats as the internal timeline's blockPpq, so the next block starts where this one ended. While
// the host plays the counter stands still.
void BlockClock::advanceInternal (int numSamples, double sampleRate) noexcept
{
    if (internalDrives && sampleRate > 0.0)
        internalPpq += internalBpm / 60.0 * numSamples / sampleRate;
}
} // namespace quillo::master
