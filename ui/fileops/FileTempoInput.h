#pragma once

#include <juce_core/juce_core.h>

namespace quillo::ui
{
// Whole BPM from 20 to 1000, digits only (spaces around are trimmed); empty when accepted.
juce::String tempoInputError (const juce::String& text);

// The setting that keeps the "also change the MIDI files" choice of the tempo input.
bool loadChangeTempoInMidiFile();
void saveChangeTempoInMidiFile (bool on);
} // namespace quillo::ui
