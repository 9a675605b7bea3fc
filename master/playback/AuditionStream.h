#pragma once

#include "registry/RegistryFileLayout.h"
#include "registry/audio/MidiStreamProducer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace quillo::master
{
// The browser audition streamed into the preview Receiver's MIDI ring: one pass over
// the block's audition events in batches of 256, the notes it left sounding kept
// per channel, and a flush (sustain off, all notes off, all sound off, then a
// note-off per sounding note, written in place) when the target changes or a stop
// asks for it.
// Threads: the target word is written by the message thread; everything else runs
// on the audio thread only (no lock, no allocation, no system call).
class AuditionStream
{
public:
    static constexpr uint64_t noTarget = quillo::registry::MidiStreamProducer::noTarget;

    // The preview Receiver's stream target (slot and epoch), none by default.
    std::atomic<uint64_t> auditionStreamTarget { noTarget };

    // At the start of a block: `target` is the word above while the audition goes to a
    // Receiver, else none. A change silences the last target; so does a stop request.
    void beginBlock (uint64_t target, bool flushRequested, quillo::registry::RegistryFileLayout* registry) noexcept;

    // What the first-streamed-note record and a Receiver's own audition need of the block.
    struct BlockContext
    {
        int64_t blockNumber = 0;
        double sampleRate = 0.0;
        bool hostPlaying = false;     // the host half of the timeline
        bool timelinePlaying = false; // the effective timeline
        double hostPpq = 0.0, hostPpqEnd = 0.0;
        bool receiverLocalAudition = false; // the Receiver plays the clip itself
    };
    // At the start of a block, before beginBlock: a stopped host re-arms the record.
    void describeBlock (const BlockContext& context) noexcept;

    // Streams the block's audition events to the current target.
    void stream (const juce::MidiBuffer& audition, int numSamples, quillo::registry::RegistryFileLayout* registry) noexcept;

    // The first note-on streamed after the host last stopped, for the state report.
    struct FirstStreamedNote
    {
        std::atomic<uint32_t> ringSequence { 0 };
        std::atomic<int32_t> slot { -1 };
        std::atomic<uint32_t> epoch { 0 };
        std::atomic<int32_t> status { 0 }, channel { 0 }, pitch { 0 }, velocity { 0 }, sampleOffset { 0 };
        std::atomic<int64_t> blockNumber { 0 };
        std::atomic<double> sampleRate { 0.0 }, hostPpq { 0.0 }, hostPpqEnd { 0.0 };
        std::atomic<int32_t> count { 0 }; // raised last, with release
    };
    FirstStreamedNote firstStreamedNote;

    void flushStreamTarget (uint64_t target, quillo::registry::RegistryFileLayout* registry) noexcept;

    uint64_t currentTarget() const noexcept { return lastTarget; }
    bool holds (int channel, int pitch) const noexcept { return held[(size_t) (channel - 1)].test ((size_t) pitch); }

private:
    void pushBatch (quillo::registry::RegistryFileLayout* registry) noexcept;

    BlockContext context;
    bool firstNoteArmed = true;
    bool streamFlushed = false;
    int batchFirstNoteOn = -1;
    uint64_t lastTarget = noTarget;
    quillo::registry::MidiStreamProducer::SoundingNotes held {};
    std::array<quillo::registry::MidiRingEntry, 256> batch {};
    size_t batched = 0;
};
} // namespace quillo::master
