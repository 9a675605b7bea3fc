#pragma once

#include "master/processor/MasterProcessor.h"
#include "tests/support/ScriptedPlayHead.h"

#include <algorithm>

namespace quillo::test
{
// Runs the processor's audio callback for a few blocks on the calling thread, so an
// audition that was published starts (or ends) as a host would make it; returns the
// loudest sample magnitude the blocks rendered.
inline float runProcessorBlocks (QuilloMasterProcessor& processor, int blocks = 4, int blockSize = 512)
{
    juce::AudioBuffer<float> buffer (juce::jmax (2, processor.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;
    float loudest = 0.0f;
    for (int block = 0; block < blocks; ++block)
    {
        buffer.clear();
        midi.clear();
        processor.processBlock (buffer, midi);
        loudest = std::max (loudest, buffer.getMagnitude (0, blockSize));
    }
    return loudest;
}

// The same blocks with the host's play head moving on by each block, as a playing host does.
inline void runProcessorBlocks (QuilloMasterProcessor& processor, ScriptedPlayHead& head, int blocks, int blockSize = 512)
{
    juce::AudioBuffer<float> buffer (juce::jmax (2, processor.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < blocks; ++block)
    {
        midi.clear();
        processor.processBlock (buffer, midi);
        head.advance (blockSize, processor.getSampleRate() > 0.0 ? processor.getSampleRate() : 44100.0);
    }
}
} // namespace quillo::test
