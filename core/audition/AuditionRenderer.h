#pragma once

#include "app/threads/ThreadRole.h"
#include "core/audition/AuditionClipHandover.h"
#include "core/audition/AuditionControls.h"
#include "core/audition/AuditionHeldNotes.h"
#include "core/audition/AuditionHostSync.h"
#include "core/audition/AuditionPlayCursor.h"
#include "core/audition/AuditionPlaybackStatus.h"
#include "core/audition/AuditionSpanWriter.h"

// The audition engine's audio-thread half: adopts published clips, waits for
// their launch point, hands over quantised from one clip to the next, follows
// the host's song position and writes each block's messages. Audio thread
// only: no lock, no allocation, no system call; clips are only read here.
class AuditionRenderer
{
public:
    using RegionBounds = AuditionSpanWriter::RegionBounds;
    using HandoffRules = AuditionSpanWriter::HandoffRules;

    AuditionRenderer (AuditionClipHandover& handover, AuditionControls& controls, AuditionPlaybackStatus& status, AuditionHeldNotes& heldNotes) noexcept;

    void fillNextBlock (juce::MidiBuffer& buffer, int numSamples, double tempo, double sampleRate, const AuditionHostSync& sync, bool emitAllowed) noexcept;
    void discardQuantizedLaunchesOnClockSourceChange (bool internalNow, bool force) noexcept;
    bool rearmActiveTransportStart (juce::MidiBuffer& buffer) noexcept;

    bool isActive() const noexcept { return cursor.active; }
    bool isWaitingForLaunch() const noexcept { return waitingForLaunch; }
    bool isHandoverQueued() const noexcept { return queued; }

private:
    // The clock that launches follow in this block.
    struct LaunchClock
    {
        bool playing = false;
        bool hasPosition = false;
        bool internal = false;
        double p = 0.0;
        double pEnd = 0.0;
        double nextBar = 0.0;
        double nextBeat = 0.0;
    };

    bool adoptPublishedClip (juce::MidiBuffer& buffer, int sampleOffset, bool handover) noexcept;
    void publishLaunchArmed() noexcept;
    void rearmTransportStartClip (juce::MidiBuffer& buffer, const AuditionClip& clip) noexcept;
    RegionBounds computeRegionBounds (double lengthBeats, double samplesPerBeat) const noexcept;
    void alignToSongPosition (double positionPpq, const AuditionClip& clip, const RegionBounds& bounds) noexcept;
    bool handoffWillResumeInPlace() const noexcept;
    void stopOnAudioThread() noexcept;

    void takeOrQueuePublishedClip (juce::MidiBuffer& buffer) noexcept;
    // Step of a waiting clip: false while it keeps waiting, else its first sample.
    bool launchWaitingClip (const AuditionClip& clip, const LaunchClock& clock, const AuditionHostSync& sync, const RegionBounds& bounds,
                            int numSamples, int& startSample) noexcept;
    void realignToSongPosition (juce::MidiBuffer& buffer, const AuditionClip& clip, const LaunchClock& clock, const AuditionHostSync& sync,
                                const RegionBounds& bounds, bool continuing, double expected) noexcept;
    // The sample of the queued hand-over in this block, or -1 when it is not due.
    int queuedHandoverSample (const LaunchClock& clock, int numSamples) noexcept;
    void handOver (juce::MidiBuffer& buffer, int split, int numSamples, double samplesPerBeat, bool internal,
                   const AuditionSpanWriter::SpanResult& firstSpan) noexcept;

    void keepWaiting (const LaunchClock& clock) noexcept;
    void setCursor (double beats) noexcept;
    bool isOutsideRegion (const RegionBounds& bounds) const noexcept;
    const AuditionClip* adoptedClip() const noexcept;

    AuditionClipHandover& handover;
    AuditionControls& controls;
    AuditionPlaybackStatus& status;
    AuditionHeldNotes& heldNotes;
    AuditionPlayCursor cursor;
    AuditionSpanWriter writer { cursor, heldNotes };

    uint64_t activeGeneration = 0;
    bool resumedInPlace = false;
    bool waitingForLaunch = false;
    double launchTargetPpq = 0.0;
    double lastClockPpq = 0.0;
    bool lastClockPpqValid = false;
    bool launchJumpSeen = false;
    bool queued = false;
    int64_t queuedPublishSequence = 0;
    AuditionLaunchMode queuedLaunchMode = AuditionLaunchMode::Immediate;
    double queuedTargetPpq = 0.0;
    bool queuedJumpSeen = false;
    int64_t discardedPublishSequence = 0;
    bool clockSourceSeen = false;
    bool clockSourceInternal = false;
    bool songAlignedActive = false;
    double prevHostPpqEnd = 0.0;
    bool prevHostRunning = false;
    quillo::ThreadRole audioThread { "the audition renderer (audio thread)" }; // taken by the first block rendered
};
