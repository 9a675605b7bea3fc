#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace quillo::master
{
class SynthBackend;

// The Doruvu's built-in General MIDI synthesiser for previews and grid rows: a
// SynthBackend created and readied on the message thread, playable 100 ms later
// (the warm-up gate), then fed and rendered from the audio thread once per block.
// The first ready block sends every channel's bank and program and holds that
// block's notes back one block, so they sound on the new programs.
//
// Threads:
// - message thread: prepare (inside prepareToPlay), ensureReadyForAudition,
//   releaseResources, setForcedProgram, setChannelProgramOverrides, the warm-up
//   callback and the destructor;
// - audio thread: renderBlock only. It touches the backend only while the ready
//   flags (release/acquire) are all set, inside a render section that teardown
//   waits out before it destroys the backend.
// - Between them: the one-shot flags synthProgramsDirty and synthResetPending
//   (exchanged with false by the audio thread), forcedProgram, the program tables
//   (written before the dirty flag is raised) and the diagnostic counters.
class SystemSynthEngine
{
public:
    static constexpr int maxDeferred = 1024;
    static constexpr int maxBlockEvents = 8192;

    SystemSynthEngine();
    ~SystemSynthEngine();

    void prepare (double newSampleRate, int largestBlock);
    void ensureReadyForAudition();
    void releaseResources();
    // Whether a General MIDI SoundFont exists on this system (asked once per process).
    bool isAvailable() const;

    void setForcedProgram (int program);
    void setChannelProgramOverrides (const std::array<int, 16>& programs);
    void pushAllProgramChanges (const std::array<int, 16>& programs);
    void fullReset();

    // Audio thread.
    void renderBlock (const juce::MidiBuffer& input, int numSamples, juce::AudioBuffer<float>& output) noexcept;

    bool isReady() const noexcept
    {
        return auReady.load (std::memory_order_acquire) && instrumentReady.load (std::memory_order_acquire);
    }
    bool isPrepared() const noexcept { return prepared.load (std::memory_order_acquire); }
    int getMaxFramesPerSlice() const noexcept { return maxFramesPerSlice; }
    int getRenderBufferFrames() const noexcept { return renderBuffer.getNumSamples(); }
    double getSampleRate() const noexcept { return sampleRate; }
    // Message thread, tests and diagnostics: the backend's view of a channel.
    const SynthBackend* backend() const noexcept { return unit.get(); }

    std::atomic<int32_t> forcedProgram { -1 };
    std::atomic<bool> synthProgramsDirty { false };
    std::atomic<bool> synthResetPending { false };
    std::atomic<int32_t> generation { 0 };
    std::atomic<float> masterVolume { 1.0f };
    std::atomic<int32_t> firstRenderError { 0 };
    std::atomic<bool> blockTooLarge { false };
    std::atomic<int32_t> establishes { 0 }, deferredNotes { 0 }, flushedNotes { 0 }, overflowNotes { 0 },
        droppedByNextEstablish { 0 };
    std::atomic<int32_t> lastNote { -1 };
    std::array<std::atomic<int32_t>, 16> channelProgramOverrides;
    std::array<int32_t, 16> sentPrograms {};

private:
    struct Event
    {
        int32_t offset;
        uint8_t bytes[3];
        uint8_t length;
    };
    struct Deferred
    {
        uint8_t status, data1, data2;
        uint16_t offset;
    };

    void tearDown();
    void scheduleWarmupGate();
    void clearInputTables() noexcept;
    bool addEvent (int offset, const uint8_t* bytes, int length) noexcept;
    void addControllerSweep (std::initializer_list<int> controllers) noexcept;
    bool programPinned (int channel) const noexcept;
    // The backend's status of the first failing sub-block, 0 when all rendered.
    int renderEvents (int numSamples) noexcept;

    std::unique_ptr<SynthBackend> unit;
    double sampleRate = 44100.0;
    int32_t maxFramesPerSlice = 4096;
    std::atomic<bool> prepared { false };
    std::atomic<bool> initialized { false };
    juce::AudioBuffer<float> renderBuffer;
    // The block size the render buffer was last sized for; 0 before the first prepare.
    int preparedBlock = 0;
    int64_t sampleTime = 0;
    std::array<Deferred, maxDeferred> deferredEvents {};
    int32_t deferredCount = 0;
    std::atomic<bool> instrumentReady { false };
    std::atomic<bool> auReady { false };
    std::atomic<bool> warmupPending { false };
    // Set by the audio thread while it is inside the backend; teardown waits for it.
    std::atomic<bool> rendering { false };

    std::array<int32_t, 16> inputPrograms {};
    std::array<int32_t, 16> inputBankMsb {};
    std::array<int32_t, 16> inputBankLsb {};

    std::unique_ptr<std::array<Event, maxBlockEvents>> events;
    std::unique_ptr<std::array<Event, maxBlockEvents>> sortScratch;
    int eventCount = 0;

    std::shared_ptr<std::atomic<bool>> destroyed = std::make_shared<std::atomic<bool>> (false);
};

// Every line of the synthesiser goes to the shared log under one tag.
void logSystemSynth (const juce::String& message);
} // namespace quillo::master
