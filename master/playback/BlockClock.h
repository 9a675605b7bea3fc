#pragma once

#include "core/audition/AuditionHostSync.h"
#include "master/playback/TripleBuffer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

namespace quillo::master
{
// The timeline record the audio thread hands the message thread every block.
struct HostTimeline
{
    bool isPlaying = false;
    bool internalClock = false;
    bool hasPpq = false;
    double ppq = 0.0;
    bool hasBarStart = false;
    double barStartPpq = 0.0;
    bool hasTimeSignature = false;
    int32_t numerator = 4;
    int32_t denominator = 4;
    double tempoBpm = 120.0;
    double blockPpq = 0.0;
};

// The Doruvu's clocks for one block: the host's timeline when the host plays, else
// an internal clock that runs at the host's last tempo (120 before any) in the
// host's last time signature. It notices stops and jumps back (transportRestarted)
// and fills the audition's HostSync.
//
// Threads: reset() on the preparing thread while no block runs; begin() and
// advanceInternal() on the audio thread; the atomics and the snapshot buffers'
// read side on the message thread.
class BlockClock
{
public:
    struct Settings
    {
        bool dawSyncEnabled = false;
        bool unifiedModeIsReceiver = false;
        double customInternalBpm = 0.0; // > 0 only when the audition goes to the preview path
    };

    void reset();

    // Reads the host position (null: no play head or no position) for a block.
    void begin (const juce::AudioPlayHead::PositionInfo* host, int numSamples, double sampleRate, const Settings& settings);

    // The block's timeline (the internal clock's while it drives the grid, else the host's)
    // reaches the message thread once the audition of the block has been rendered.
    void publishTimeline() noexcept;

    // The internal clock moves on after the grid rows used it.
    void advanceInternal (int numSamples, double sampleRate) noexcept;

    //==== This block ===========================================================
    double tempo() const noexcept { return blockTempo; }
    double internalTempo() const noexcept { return internalBpm; }
    bool gridOnInternalClock() const noexcept { return internalDrives; }
    bool internalClockWasReset() const noexcept { return wasReset; }
    bool hasHostPosition() const noexcept { return hostPositionPresent; }
    bool hostPlaying() const noexcept { return hostIsPlaying; }
    bool hostStartedThisBlock() const noexcept { return hostIsPlaying && ! hostWasPlayingBefore; }
    const AuditionHostSync& hostSync() const noexcept { return sync; }
    int numerator() const noexcept { return lastNumerator; }
    int denominator() const noexcept { return lastDenominator; }
    double internalClockPpq() const noexcept { return internalPpq; }

    //==== Shared ===============================================================
    std::atomic<int32_t> processBlockCount { 0 };
    std::atomic<bool> internalClockResetRequested { false };
    std::atomic<bool> transportRestarted { true };
    std::atomic<double> lastHostBpm { 0.0 };
    std::atomic<double> clockPpq { 0.0 };
    std::atomic<int32_t> auditionOnInternalClock { 0 };
    std::atomic<int32_t> launchGridValid { 0 };
    // Whether the last block had a host play head; the transport-start arm needs one.
    std::atomic<bool> hostPositionSeen { false };
    TripleBuffer<HostTimeline> hostTransportSnapshots;
    TripleBuffer<HostTimeline> clockTimelineSnapshots;

    // Message thread: the newest host snapshot the audio thread has published.
    const HostTimeline& newestHostTransport() noexcept;
    // Message thread: the newest timeline the grid plays against (all zero before the first block).
    const HostTimeline& newestTimeline() noexcept;

private:
    double internalPpq = 0.0;
    int lastNumerator = 4;
    int lastDenominator = 4;
    bool wasHostPlaying = false;
    bool hadHostPpq = false;
    double lastHostPpq = 0.0;

    double blockTempo = 120.0;
    double internalBpm = 120.0;
    bool internalDrives = true;
    bool wasReset = false;
    bool hostPositionPresent = false;
    bool hostIsPlaying = false;
    bool hostWasPlayingBefore = false;
    AuditionHostSync sync;
    HostTimeline timeline;
    HostTimeline lastTakenHostTransport;
    HostTimeline lastTakenTimeline { false, false, false, 0.0, false, 0.0, false, 0, 0, 0.0, 0.0 };
};
} // namespace quillo::master
