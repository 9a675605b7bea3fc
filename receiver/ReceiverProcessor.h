#pragma once

#include "receiver/ReceiverDiagnostics.h"
#include "receiver/ReceiverStatus.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class SessionRegistry;
class ReceiverRegistration;
class ReceiverHeartbeatThread;
class ReceiverCellPlayer;
class ReceiverStreamPlayer;
class ReceiverLocalAudition;

// The Receiver's audio processor; one class for the effect and the instrument builds.
//
// Threads: the host's message thread (construction, destruction, state, display
// name, window); the thread the host prepares on (prepareToPlay, which creates the
// registry handle, claims the slot and starts the heartbeat thread); the audio
// thread (processBlock, which takes no lock and allocates nothing within the
// reserves prepareToPlay made); and "QuilloReceiverHB" (slot upkeep, status,
// local-audition loading). Identity, name and slot bookkeeping sit in the
// registration under its recursive state lock; the audio thread reads only its
// slot index and stream generation. The status, the local clip's generation and
// speed pass as single atomic words; the clip itself through the clip player's
// hand-over; the snapshot and the MIDI stream through the registry file.
class QuilloReceiverProcessor : public juce::AudioProcessor
{
public:
    enum class Build
    {
        effect,
        instrument
    };

    // "QuilloReceiver" plug-in state: magic "sRlQ" (0x516c5273 little-endian), then the tree.
    static constexpr uint32_t stateMagic = 0x516c5273;
    static constexpr int stateFormatVersion = 2;

    explicit QuilloReceiverProcessor (Build build = Build::effect);
    ~QuilloReceiverProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return build == Build::effect; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return getName(); }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Any thread but the audio thread. Blank: the default name ("Receiver N" in slot
    // N - 1, "Receiver" without a slot); anything else is kept exactly as given.
    void setDisplayName (const juce::String& name);

    // Claims a slot, or claims one again after the slot was lost. Preparing and
    // heartbeat threads.
    void repairRegistration();

    // Audio thread: silences every note the MIDI stream left on.
    void emitStreamPanic (juce::MidiBuffer& midi, int reasonMask);

    juce::String getReceiverUuid() const;
    juce::String getDisplayName() const;
    bool isNameDefault() const;
    int getSlotIndex() const noexcept;

    ReceiverStatus& getStatus() noexcept { return status; }
    const ReceiverDiagnostics& getDiagnostics() const noexcept { return diagnostics; }
    ReceiverRegistration& getRegistration() noexcept { return *registration; }
    ReceiverLocalAudition& getLocalAudition() noexcept { return *local; }
    // Null before the first prepareToPlay.
    SessionRegistry* getRegistry() const noexcept { return registry.get(); }
    bool hasHeartbeatThread() const noexcept { return heartbeat != nullptr; }

private:
    void startHeartbeatIfNeeded();

    const Build build;
    double currentSampleRate = 44100.0;
    bool isBitwigHost = false;
    bool wasPlaying = false;

    ReceiverStatus status;
    ReceiverDiagnostics diagnostics;
    std::shared_ptr<std::atomic<bool>> shutdownFlag;
    std::unique_ptr<ReceiverRegistration> registration;
    std::unique_ptr<ReceiverCellPlayer> cells;
    std::unique_ptr<ReceiverStreamPlayer> stream;
    std::unique_ptr<ReceiverLocalAudition> local;
    std::unique_ptr<SessionRegistry> registry;
    std::unique_ptr<ReceiverHeartbeatThread> heartbeat;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuilloReceiverProcessor)
};
