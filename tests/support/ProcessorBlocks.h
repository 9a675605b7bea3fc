#pragma once

#include "master/processor/MasterProcessor.h"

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
} // namespace quillo::test
