#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The Doruvu's audio processor. One object per plug-in instance the host creates;
// the same class backs the music-device and the MIDI-effect builds.
class QuilloMasterProcessor : public juce::AudioProcessor
{
public:
    enum class Build
    {
        musicDevice,
        midiEffect
    };

    explicit QuilloMasterProcessor (Build build = Build::musicDevice);
    ~QuilloMasterProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return build == Build::midiEffect; }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return getName(); }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

private:
    const Build build;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuilloMasterProcessor)
};
