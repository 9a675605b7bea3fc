#pragma once

#include "core/audition/AuditionBarGrid.h"
#include "core/audition/AuditionClip.h"
#include "core/audition/AuditionClipBuilder.h"
#include "core/audition/AuditionClipEvents.h"
#include "core/audition/AuditionClipHandover.h"
#include "core/audition/AuditionControls.h"
#include "core/audition/AuditionHeldNotes.h"
#include "core/audition/AuditionHostSync.h"
#include "core/audition/AuditionPlaybackStatus.h"
#include "core/audition/AuditionRenderer.h"

#include <memory>

// The clip player of the Doruvu and of every Receiver: plays one prepared clip
// in time with the host. A plain member of its processor, with no thread and
// no lock of its own.
//
// Threads: the message thread publishes clips and sends controls (playClip,
// stop, seekToNorm, the loop setters) and polls getState and getSongRealign;
// the audio thread calls fillNextBlock and the other audio functions below.
// Everything between them passes through the clip hand-over's triple buffer
// and single atomic words. The static clip functions run on the message
// thread or a worker, never on the audio thread.
class AuditionEngine
{
public:
    using LaunchMode = AuditionLaunchMode;
    using Event = AuditionEvent;
    using AuditionClip = ::AuditionClip;
    using HostSync = AuditionHostSync;
    using HandoffRules = AuditionSpanWriter::HandoffRules;
    using RegionBounds = AuditionSpanWriter::RegionBounds;

    struct State
    {
        bool playing = false;  // sounding, with a library id and no stop pending
        bool sounding = false;
        int64_t dbId = -1;
        double positionBeats = 0.0;
        double lengthBeats = 0.0;
        bool launchArmed = false;
        int64_t armedDbId = -1;
        int armedLaunchMode = 0;
        bool autoDrums = false;
        int autoProgram = -1;
    };

    struct SongRealign
    {
        int count = 0;
        double expectedPpq = 0.0;
        double hostPpq = 0.0;
    };

    // Message thread. A null clip or one without length is a stop request.
    void playClip (std::unique_ptr<AuditionClip> clip);
    void stop();
    // A negative fraction withdraws a pending seek.
    void seekToNorm (double fraction) { controls.seekToNorm (fraction); }
    void setLoopRegion (double startFraction, double endFraction) { controls.setLoopRegion (startFraction, endFraction); }
    void clearLoopRegion() { controls.clearLoopRegion(); }
    // The word the audio thread reads: start in the upper 32 bits, end in the lower; 0 no loop.
    uint64_t getLoopRegionWord() const noexcept { return controls.loopRegion(); }
    void setLooping (bool shouldLoop) { controls.setLooping (shouldLoop); }
    bool isLooping() const { return controls.isLooping(); }
    State getState() const;
    SongRealign getSongRealign() const;

    // Audio thread. The buffer is added to, never cleared; the caller reserves it.
    void fillNextBlock (juce::MidiBuffer& buffer, int numSamples, double tempo, double sampleRate, const HostSync& sync, bool emitAllowed) noexcept
    {
        renderer.fillNextBlock (buffer, numSamples, tempo, sampleRate, sync, emitAllowed);
    }
    void discardQuantizedLaunchesOnClockSourceChange (bool internalNow, bool force) noexcept
    {
        renderer.discardQuantizedLaunchesOnClockSourceChange (internalNow, force);
    }
    bool rearmActiveTransportStart (juce::MidiBuffer& buffer) noexcept { return renderer.rearmActiveTransportStart (buffer); }
    void emitFlush (juce::MidiBuffer& buffer, int sampleOffset) noexcept { heldNotes.emitFlush (buffer, sampleOffset); }
    bool hasActiveNotes() const noexcept { return heldNotes.hasActiveNotes(); }
    void updateActiveFlags (const juce::MidiMessage& message) noexcept { heldNotes.updateActiveFlags (message); }
    bool readPublishedClip() noexcept { return handover.readPublishedClip(); }
    const AuditionClip* currentClip() const noexcept { return handover.currentClip(); }

    // Message thread or workers.
    static std::unique_ptr<AuditionClip> buildClipFromFile (const juce::String& path, const TransformChain& chain, int64_t dbId, double startNorm,
                                                            const std::array<int, 16>* programs, bool usePatternLength)
    {
        return AuditionClipBuilder::buildClipFromFile (path, chain, dbId, startNorm, programs, usePatternLength);
    }
    static void forceEventsToChannel (std::vector<Event>& events, int channel) { AuditionClipEvents::forceEventsToChannel (events, channel); }
    static void forceEventsToDrumChannel (std::vector<Event>& events) { AuditionClipEvents::forceEventsToDrumChannel (events); }
    static void setEventsToProgram (std::vector<Event>& events, int program) { AuditionClipEvents::setEventsToProgram (events, program); }
    static double snappedLoopBeats (double lengthBeats, double barBeats) { return AuditionBarGrid::snappedLoopBeats (lengthBeats, barBeats); }
    static double displayAxisBeats (double firstEnd, double fallbackEnd, double barBeats)
    {
        return AuditionBarGrid::displayAxisBeats (firstEnd, fallbackEnd, barBeats);
    }
    static double snapNormToLaunchGrid (double fraction, double lengthBeats, double gridBeats)
    {
        return AuditionBarGrid::snapNormToLaunchGrid (fraction, lengthBeats, gridBeats);
    }

private:
    AuditionClipHandover handover;
    AuditionControls controls;
    AuditionPlaybackStatus status;
    AuditionHeldNotes heldNotes;
    AuditionRenderer renderer { handover, controls, status, heldNotes };
};
