#include "receiver/ReceiverProcessor.h"

QuilloReceiverProcessor::QuilloReceiverProcessor (Build b)
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      build (b)
{
}

QuilloReceiverProcessor::~QuilloReceiverProcessor() = default;

const juce::String QuilloReceiverProcessor::getName() const
{
    return build == Build::effect ? "Quillo Receiver" : "Quillo Receiver Instrument";
}

void QuilloReceiverProcessor::prepareToPlay (double sampleRate, int)
{
    currentSampleRate = sampleRate;
}

void QuilloReceiverProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();
    midi.clear();
}

void QuilloReceiverProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    destData.reset();
}

void QuilloReceiverProcessor::setStateInformation (const void*, int) {}

bool QuilloReceiverProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.getMainInputChannelSet().size() > 0)
        return false;

    // The effect build runs without audio buses under AAX.
    if (build == Build::effect && wrapperType == wrapperType_AAX)
        return layouts.getMainOutputChannelSet().isDisabled();

    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}
