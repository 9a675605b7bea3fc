#pragma once

#include "core/playback/CellSchedulerMidi.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstdint>

namespace quillo
{
// Renders one row's looping cell snapshot into a block's MIDI: queued launches,
// transport-start arms, note-offs carried across blocks, and silence when the
// pattern, the clock or the transport changes. Static functions over a State the
// caller owns and embeds (it holds three snapshots and a 16,384-entry table, so it
// never lives on a stack).
//
// The snapshot record is the registry file's, which this layer cannot see, so it
// comes in as a parameter with the function that gives its empty value. Fields
// read: snapshotId, cellKey, hasNotes, muted, startWithTransport, program, channel,
// loopLengthBeats, transpose, tempoBpm, launchPpq, launchOnHost (the clock a launch
// position is measured on: set for the host's, clear for the internal clock),
// realign, anchorPosition and realignOnHost (a restart of the loop from that
// timeline position, on the clock the flag names), noteCount and notes (start,
// length, note, velocity, channel).
//
// Threads: only the audio thread that owns a State calls these (the Doruvu's for
// its four grid rows, a Receiver's for its row). No lock, no allocation beyond the
// output buffer's growth, no system call.
template <typename Snapshot, const Snapshot& (*emptySnapshot)() noexcept>
struct CellScheduler
{
    static constexpr int maxHeldNotes = 16384;
    static constexpr int maxNotes = 4096;
    static constexpr int maxOccurrencesPerNote = 64;

    struct HeldNote
    {
        double offPpq = 0.0;
        int32_t pitch = 0;
        int32_t channel = 1;
        bool inUse = false;
    };

    struct State
    {
        bool sounding = false;
        std::array<HeldNote, maxHeldNotes> heldNotes {};
        int32_t heldCount = 0;
        Snapshot current = emptySnapshot();
        bool hasCurrent = false;
        double anchorPpq = 0.0;
        Snapshot pending = emptySnapshot();
        bool hasPending = false;
        Snapshot armed = emptySnapshot();
        bool armedValid = false;
        bool startFired = false;
        bool startedAtTransportStart = false;
        bool lastClockDomain = false;
        bool clockDomainKnown = false;
        bool playingLastBlock = false;
        double lastPlayingPpq = 0.0;
        bool rewoundThisBlock = false;
        int32_t notesThisBlock = 0;
        int32_t lastVelocity = 0;
        double rewindFromPpq = 0.0;
        double rewindToPpq = 0.0;
        bool startedThisBlock = false;
        double startedPpq = 0.0;
        uint64_t startedSnapshotId = 0;
        uint64_t lastSeenSnapshotId = 0;
        uint64_t lastProgramSnapshotId = 0;
        int32_t lastProgram = -9999;
        int32_t lastProgramChannel = -1;
        bool wasPlaying = false;
    };

    // The Receiver re-arms its transport-start pattern when the playhead jumps back
    // into a pre-roll while playing; the Doruvu does not.
    enum class Variant
    {
        doruvu,
        receiver
    };

    // Built once (first call, off the audio thread) and shared; reset a row by
    // copying it over the row's State.
    static const State& emptyState()
    {
        static const State empty;
        return empty;
    }

    static void schedule (const Snapshot& incoming, const juce::AudioPlayHead::PositionInfo& position, int numSamples,
                          double sampleRate, juce::MidiBuffer& out, State& state, bool tombstones, bool internalClock,
                          Variant variant = Variant::doruvu);

    // Every held note-off at `sample`.
    static void flushAllPending (juce::MidiBuffer& out, int sample, State& state);

    static void renderActive (juce::MidiBuffer& out, const Snapshot& snapshot, double anchor, double blockStart,
                              double blockEnd, int numSamples, double samplesPerBeat, State& state);

    static void emitNote (juce::MidiBuffer& out, double at, double length, int pitch, int velocity, int channel,
                          double blockStart, double blockEnd, int numSamples, double samplesPerBeat, State& state);

    // Note-offs for every pitch of a pattern replaced by a different cell.
    static void emitOutgoingPitchTombstone (juce::MidiBuffer& out, const Snapshot& outgoing, const Snapshot& incoming,
                                            int sample, bool enabled);

    static bool audible (const Snapshot& s) noexcept { return s.hasNotes != 0 && s.muted == 0; }
    static bool launchesOnInternalClock (const Snapshot& s) noexcept { return s.launchOnHost == 0; }
    static bool realignsOnInternalClock (const Snapshot& s) noexcept { return s.realignOnHost == 0; }
    static int noteCountOf (const Snapshot& s) noexcept { return std::clamp ((int) s.noteCount, 0, maxNotes); }
};
} // namespace quillo

#include "core/playback/CellSchedulerImpl.h"
