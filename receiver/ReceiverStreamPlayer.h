#pragma once

#include "registry/RegistryFileLayout.h"
#include "registry/audio/MidiStreamConsumer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <bitset>
#include <cstdint>

struct ReceiverStatus;
struct ReceiverDiagnostics;
struct ReceiverBlockTiming;

// Plays a Receiver slot's live MIDI stream: drains the ring each block, keeps the
// notes it switched on, and silences them all (a panic) when entries were lost,
// the stream restarted, a backlog came in, or the stream fell quiet with notes
// held while the Doruvu's block counter stood still. Audio thread only after
// prepare(): no lock, no allocation within the reserve, no system call.
class ReceiverStreamPlayer
{
public:
    // Panic reasons, combined in a mask.
    static constexpr int panicOverflow = 1;
    static constexpr int panicStale = 2;
    static constexpr int panicBacklog = 4;
    static constexpr int panicQuiet = 8;

    static constexpr int maxEntriesPerBlock = 128;
    // Stream quiet and Doruvu stalled this long (seconds) with notes held: panic.
    static constexpr double quietPanicSeconds = 0.2;

    // Preparing thread: forgets held notes and the quiet counters.
    void prepare() noexcept;

    // One block of the slot's stream into `out`. `registeredGeneration` is the
    // stream generation the Receiver's registration last obtained; a drain that
    // finds another one treats the stream as restarted.
    // `playing` and `timing` describe the host's block for the diagnostics.
    void drain (quillo::registry::RegistryFileLayout* file, int slot, uint32_t registeredGeneration,
                juce::MidiBuffer& out, int numSamples, double sampleRate, bool playing,
                const ReceiverBlockTiming& timing, ReceiverStatus& status, ReceiverDiagnostics& diagnostics) noexcept;

    // Silences every stream note at sample 0: sustain off, all notes off and all
    // sound off on each channel, then a note-off for every held stream note.
    void emitStreamPanic (juce::MidiBuffer& out, int reasonMask, ReceiverStatus& status,
                          ReceiverDiagnostics& diagnostics) noexcept;

    bool holdsNotes() const noexcept;

private:
    void captureFirstNoteOn (int numSamples, double sampleRate, bool discarded, const ReceiverBlockTiming& timing,
                             ReceiverDiagnostics& diagnostics) const noexcept;

    quillo::registry::MidiStreamConsumer consumer;
    quillo::registry::MidiStreamBatch batch;
    uint32_t knownRegisteredGeneration = 0;
    std::array<std::bitset<128>, 16> streamHeldNotes {};
    int64_t streamQuietSamples = 0;
    int32_t lastMasterBlockCount = 0;
    int64_t samplesSinceMasterBlock = 0;
    bool masterBlockCountSeen = false;
};
