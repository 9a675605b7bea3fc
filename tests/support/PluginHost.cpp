/*
 * Hosts one VST3 plug-in in the test process and drives it block by block. After load succeeds,
 * processBlock prepares the instance when needed, runs it on silent input and moves the transport
 * on. State can be saved and restored once an instance exists.
 */
#include "tests/support/PluginHost.h"

namespace quillo::test
{
PluginHost::PluginHost()
{
    formats.addFormat (new juce::VST3PluginFormat());
}

PluginHost::~PluginHost()
{
    // Resources are released while the instance still lives, and the instance goes before the
    // transport it points to.
    release();
    instance.reset();
}

bool PluginHost::load (const juce::File& bundle, double rate, int size)
{
    sampleRate = rate;
    blockSize = size;

    if (! bundle.exists())
    {
        lastError = "no bundle at " + bundle.getFullPathName();
        return false;
    }

    juce::OwnedArray<juce::PluginDescription> found;
    juce::VST3PluginFormat vst3;
    vst3.findAllTypesForFile (found, bundle.getFullPathName());
    if (found.isEmpty())
    {
        lastError = "no plug-in found in " + bundle.getFullPathName();
        return false;
    }

    pluginDescription = *found.getFirst();
    instance = formats.createPluginInstance (pluginDescription, sampleRate, blockSize, lastError);
    if (instance == nullptr)
        return false;

    instance->setPlayHead (&transport);
    return true;
}

void PluginHost::prepare()
{
    jassert (instance != nullptr);
    // Input and output share one buffer, so it needs the larger count: 1 in and 2 out gives 2, and
    // a plug-in without audio still gets 1.
    const int channels = juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    audio.setSize (juce::jmax (1, channels), blockSize);
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    prepared = true;
}

juce::MidiBuffer PluginHost::processBlock (const std::function<void (juce::MidiBuffer&, int)>& midiIn)
{
    if (! prepared)
        prepare();

    juce::MidiBuffer midi;
    // The callback receives the block's first sample on the timeline, before the transport
    // advances.
    if (midiIn)
        midiIn (midi, (int) transport.timeInSamples);

    // The buffer still holds the last block's output, which would otherwise become input.
    audio.clear();
    instance->processBlock (audio, midi);
    transport.advance (blockSize, sampleRate);
    return midi;
}

void PluginHost::processBlocks (int count, const std::function<void (juce::MidiBuffer&, int)>& midiIn)
{
    for (int i = 0; i < count; ++i)
        processBlock (midiIn);
}

juce::MemoryBlock PluginHost::getState() const
{
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    return state;
}

void PluginHost::setState (const juce::MemoryBlock& state)
{
    instance->setStateInformation (state.getData(), (int) state.getSize());
}

void PluginHost::release()
{
    if (instance != nullptr && prepared)
        instance->releaseResources();
    // Makes the next processBlock prepare again.
    prepared = false;
}
} // namespace quillo::test
