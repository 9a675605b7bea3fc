#pragma once

#include "core/midi/MidiFileLoader.h"

#include <juce_audio_basics/juce_audio_basics.h>

// Reading a source file for variants that keep its tracks. Any thread.
namespace VariantSource
{
// Reads (without matching note-offs unless asked); on failure error is "Failed
// to parse MIDI file" (it opened) or "Failed to open source file".
bool load (const juce::File& source, juce::MidiFile& input, juce::String& error, bool createMatchingNoteOffs = false);

// Reads with matching note-offs for notes left hanging, for variants written
// from the raw events; on failure error is "Could not parse MIDI file" (it
// opened) or "Could not open MIDI file".
MidiFileLoader::LoadResult loadEvents (const juce::File& source, juce::MidiFile& input, juce::String& error);

// No tracks, and the source's time format exactly, SMPTE included.
juce::MidiFile emptyCopy (const juce::MidiFile& input);
} // namespace VariantSource
