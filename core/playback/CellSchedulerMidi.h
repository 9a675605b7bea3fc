#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace quillo::playback
{
// The few raw MIDI writes the cell scheduler makes. They add three bytes straight
// into the buffer, so nothing is allocated beyond the buffer's own growth.
// Any thread; no lock, no allocation of their own.

// The status nibble of a channel 1-16 (below 1 gives 0, above 16 gives 15).
uint8_t channelNibble (int channel) noexcept;

void addNoteOn (juce::MidiBuffer& buffer, int channel, int pitch, int velocity, int sample);
void addNoteOff (juce::MidiBuffer& buffer, int channel, int pitch, int sample);
void addProgramChange (juce::MidiBuffer& buffer, int channel, int program, int sample);

// The sample of a timeline position inside a block: rounded half away from zero,
// clamped to 0 ... numSamples - 1.
int sampleOfPosition (double position, double blockStart, double samplesPerBeat, int numSamples) noexcept;

// Makes room for `events` more short events without growing once per event.
void reserveEvents (juce::MidiBuffer& buffer, int events);
} // namespace quillo::playback
