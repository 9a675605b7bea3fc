/*
 * Packs channel messages into raw status and data bytes for a MidiBuffer, and turns timeline
 * positions into sample offsets within a block. Channels out of range are clamped, while data
 * bytes are cut to seven bits, so 200 would become 72.
 */
#include "core/playback/CellSchedulerMidi.h"

#include <algorithm>
#include <cmath>

namespace quillo::playback
{
namespace
{
    void addThreeBytes (juce::MidiBuffer& buffer, uint8_t status, int data1, int data2, int sample)
    {
        const uint8_t bytes[3] = { status, (uint8_t) (data1 & 0x7f), (uint8_t) (data2 & 0x7f) };
        buffer.addEvent (bytes, 3, sample);
    }
} // namespace

uint8_t channelNibble (int channel) noexcept
{
    return (uint8_t) std::clamp (channel - 1, 0, 15);
}

void addNoteOn (juce::MidiBuffer& buffer, int channel, int pitch, int velocity, int sample)
{
    addThreeBytes (buffer, (uint8_t) (0x90 | channelNibble (channel)), pitch, velocity, sample);
}

void addNoteOff (juce::MidiBuffer& buffer, int channel, int pitch, int sample)
{
    addThreeBytes (buffer, (uint8_t) (0x80 | channelNibble (channel)), pitch, 0, sample);
}

void addProgramChange (juce::MidiBuffer& buffer, int channel, int program, int sample)
{
    const uint8_t bytes[2] = { (uint8_t) (0xc0 | channelNibble (channel)), (uint8_t) (program & 0x7f) };
    buffer.addEvent (bytes, 2, sample);
}

int sampleOfPosition (double position, double blockStart, double samplesPerBeat, int numSamples) noexcept
{
    const auto sample = std::round ((position - blockStart) * samplesPerBeat);
    // A NaN also fails this test and gives 0. At 24000 samples per beat, 0.01 beats past the block
    // start is sample 240.
    if (! (sample > 0.0))
        return 0;
    return (int) std::min (sample, (double) std::max (numSamples - 1, 0));
}

void reserveEvents (juce::MidiBuffer& buffer, int events)
{
    // JUCE stores a three-byte event in 9 bytes, with a sample number and a size ahead of the
    // data, so 12 leaves room to spare.
    if (events > 0)
        buffer.ensureSize ((size_t) buffer.data.size() + (size_t) events * 12u);
}
} // namespace quillo::playback
