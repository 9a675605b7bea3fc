#pragma once

#include "core/audition/AuditionEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

struct ReceiverStatus;
struct ReceiverDiagnostics;

// A Receiver's own clip player for local auditions. The heartbeat thread loads a
// clip (load, stop) and publishes the command generation, speed and launch mode as
// single words; the audio thread renders the clip once the Doruvu has activated
// that generation in the slot. The clip itself passes through the engine's own
// hand-over. render() allocates nothing (the scratch buffer is reserved by prepare).
class ReceiverLocalAudition
{
public:
    // Heartbeat thread: hands a loaded clip to the player. `speed` is applied as given.
    void load (std::unique_ptr<AuditionEngine::AuditionClip> clip, uint64_t commandGeneration, double speed,
               bool loop, bool region, double regionStart, double regionEnd);
    void stop (uint64_t commandGeneration);

    // The generation of the command last loaded or stopped (0 none). Any thread.
    uint64_t commandGeneration() const noexcept { return localCommandGen.load(); }
    double speed() const noexcept { return localSpeed.load(); }
    int launchMode() const noexcept { return localLaunchMode.load(); }
    AuditionEngine& engine() noexcept { return auditionEngine; }

    // Preparing thread, before the audio thread runs.
    void prepare (int maximumBlockSize);

    // Audio thread, one block with a host position. `activatedGeneration` is the
    // slot's (0 without a slot); `cellNotesPending` the cell scheduler's held notes,
    // for the first-note record.
    void render (juce::MidiBuffer& out, int numSamples, double sampleRate,
                 const juce::AudioPlayHead::PositionInfo& position, uint64_t activatedGeneration,
                 ReceiverStatus& status, ReceiverDiagnostics& diagnostics, int cellNotesPending) noexcept;

private:
    void recordTransportEdges (const AuditionHostSync& sync, const juce::AudioPlayHead::PositionInfo& position,
                               int numSamples, double sampleRate, uint64_t generation,
                               ReceiverDiagnostics& diagnostics) noexcept;
    void recordFirstNote (const AuditionHostSync& sync, const juce::AudioPlayHead::PositionInfo& position,
                          int numSamples, uint64_t generation, ReceiverDiagnostics& diagnostics,
                          int cellNotesPending) noexcept;

    AuditionEngine auditionEngine;
    juce::MidiBuffer auditionScratch;
    std::atomic<uint64_t> localCommandGen { 0 };
    std::atomic<double> localSpeed { 1.0 };
    std::atomic<int32_t> localLaunchMode { 0 };

    // Audio thread only.
    uint64_t lastLocalCommandGen = 0;
    bool localRanWithTransport = false;
    double localLastPpq = 0.0;
};
