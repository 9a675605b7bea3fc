#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Reading a source file for variants that keep its tracks. Any thread.
namespace VariantSource
{
// Reads (without matching note-offs unless asked); on failure error is "Failed
// to parse MIDI file" (it opened) or "Failed to open source file".
bool load (const juce::File& source, juce::MidiFile& input, juce::String& error, bool createMatchingNoteOffs = false);

// No tracks, and the source's time format exactly, SMPTE included.
juce::MidiFile emptyCopy (const juce::MidiFile& input);
} // namespace VariantSource
