#pragma once

#include "tests/support/ScriptedPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace quillo::test
{
// Loads a built VST3 bundle through JUCE's own VST3 hosting and drives it the way a
// host does: prepare, blocks of audio and MIDI under a scripted transport, state.
// Message thread only.
class PluginHost
{
public:
    PluginHost();
    ~PluginHost();

    // Loads the first plug-in of the bundle; false with `error()` set on failure.
    bool load (const juce::File& bundle, double sampleRate = 44100.0, int blockSize = 512);

    juce::AudioPluginInstance* plugin() const { return instance.get(); }
    const juce::PluginDescription& description() const { return pluginDescription; }
    const juce::String& error() const { return lastError; }
    ScriptedPlayHead& playHead() { return transport; }

    void prepare();
    // Runs one block; `midiIn` (may be null) fills the block's input MIDI, the
    // plug-in's output MIDI is returned.
    juce::MidiBuffer processBlock (const std::function<void (juce::MidiBuffer&, int blockStart)>& midiIn = {});
    void processBlocks (int count, const std::function<void (juce::MidiBuffer&, int blockStart)>& midiIn = {});
    const juce::AudioBuffer<float>& lastAudio() const { return audio; }

    juce::MemoryBlock getState() const;
    void setState (const juce::MemoryBlock& state);

    void release();

private:
    juce::AudioPluginFormatManager formats;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::PluginDescription pluginDescription;
    juce::String lastError;
    ScriptedPlayHead transport;
    juce::AudioBuffer<float> audio;
    double sampleRate = 44100.0;
    int blockSize = 512;
    bool prepared = false;
};
} // namespace quillo::test
