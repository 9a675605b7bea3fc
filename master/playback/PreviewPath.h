#pragma once

#include "master/midiout/MidiOutputSink.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>

namespace quillo::master
{
class SystemSynthEngine;

// The preview's end of the Doruvu's block: the one-shot preview notes the message
// thread queues, and the feed of the built-in synthesiser (audition, preview notes,
// grid rows, flushes and panics) or, while the synthesiser is gated to it, of the
// MIDI output device. The gate moves the preview to an open device only once the
// synthesiser has fallen silent; the tail keeps the synthesiser rendering for a
// while after the grid last used it, so release tails sound out.
//
// Threads: prepare() and reset() on the preparing thread while no block runs;
// queuePreviewNote() on the message thread (the ring's only producer); the rest on
// the audio thread (no lock, no allocation past the reserve, no system call).
class PreviewPath
{
public:
    static constexpr int ringSize = 64;
    static constexpr int tailBlocks = 24;

    enum class Target
    {
        host = 0,
        receiver = 1,
        preview = 2
    };

    // What the block decided before the preview section runs.
    struct Block
    {
        int numSamples = 0;
        double sampleRate = 0.0;
        Target target = Target::host;
        bool receiverStreaming = false; // Receiver target with a stream target, not playing the clip itself
        bool synthReady = false;
        bool deviceOpen = false;
    };

    void prepare (int maximumBlockSize);
    void reset();

    // Message thread: a drum-map one-shot (note-on, channel 10, velocity 100); false when the ring is full.
    bool queuePreviewNote (int note) noexcept;
    // Message thread: any three-byte message; false (and counted) when the ring is full.
    bool queuePreviewMessage (uint8_t status, uint8_t data1, uint8_t data2) noexcept;
    int previewOverflows() const noexcept { return previewRingOverflows.load(); }

    // Audio thread, before the audition render: drains the ring when the notes can be played.
    void takePreviewNotes (const Block& block) noexcept;
    // Audio thread, after the audition render: the notes join the audition when it carries them.
    void appendPreviewToAudition (juce::MidiBuffer& audition, int numSamples) noexcept;
    // Audio thread: the note-offs of a clip that left the synthesiser reach it next.
    void queueSynthFlush (const juce::MidiBuffer& flush, int numSamples) noexcept;

    // Audio thread: panic and gate, the preview's input, the device path, the grid's
    // input and the tail; renders the synthesiser into `audio` when it has work.
    void feedSynth (const Block& block, bool panic, bool synthTestActive, bool gmDrums, const juce::MidiBuffer& audition,
                    const juce::MidiBuffer& gridSynth, bool rowsOnSynth, MidiOutputSink::Engine& device,
                    SystemSynthEngine& synth, juce::AudioBuffer<float>& audio) noexcept;

    bool gatedToDevice() const noexcept { return synthGatedToDevice; }
    bool lastBlockRendered() const noexcept { return rendered; }
    int heldAuditionNotes() const noexcept { return synthAuditionHeldCount; }

    std::atomic<bool> auditionDrumsChannelChanged { false };
    std::atomic<int32_t> gridNotesBeforeSynthReady { 0 };

private:
    void trackSynthAudition() noexcept;
    void copyAuditionForSynth (const juce::MidiBuffer& audition, bool gmDrums, int numSamples) noexcept;

    std::array<std::array<uint8_t, 3>, ringSize> previewNoteRing {};
    std::atomic<int> previewRingWrite { 0 }, previewRingRead { 0 };
    std::atomic<int> previewRingOverflows { 0 };
    bool previewToAudition = false;
    int previewSynthCountdown = 0;

    juce::MidiBuffer synthAuditionBuffer, synthInputBuffer, synthFlushBuffer, previewNoteBuffer;
    bool synthFlushPending = false;
    bool synthGatedToDevice = false;
    std::array<std::bitset<128>, 16> synthAuditionHeld {};
    int synthAuditionHeldCount = 0;
    uint16_t synthSustainMask = 0;
    int synthTailBlocks = 0;
    bool rendered = false;
};
} // namespace quillo::master
