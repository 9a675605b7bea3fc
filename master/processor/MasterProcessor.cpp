#include "master/processor/MasterProcessor.h"

QuilloMasterProcessor::QuilloMasterProcessor (Build b)
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      build (b)
{
}

QuilloMasterProcessor::~QuilloMasterProcessor() = default;

const juce::String QuilloMasterProcessor::getName() const
{
    // Both builds present themselves under one name.
    return "Quillo Doruvu";
}

void QuilloMasterProcessor::prepareToPlay (double, int) {}

void QuilloMasterProcessor::releaseResources() {}

void QuilloMasterProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();
    // Host MIDI is not an input of the Doruvu; controllers arrive through their own devices.
    midi.clear();
}

void QuilloMasterProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    destData.reset();
}

void QuilloMasterProcessor::setStateInformation (const void*, int) {}

bool QuilloMasterProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainInput = layouts.getMainInputChannelSet();
    const auto mainOutput = layouts.getMainOutputChannelSet();

    if (mainInput.size() > 0)
        return false;
    if (mainOutput == juce::AudioChannelSet::stereo())
        return true;
    return mainOutput == juce::AudioChannelSet::mono() && wrapperType == wrapperType_AAX;
}
