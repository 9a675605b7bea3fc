#pragma once

#include <juce_core/juce_core.h>

namespace quillo::mcp
{
// Whether a tool may take the file as MIDI input: a .mid, .midi or .kar file of
// 1 byte to 5 MiB that the loader reads. The reason says why not. Reads only; any thread.
bool validateMidiReadable (const juce::File& file, juce::String& reason);

// The same checks without the one on the name, for a staged copy whose name is
// a temporary one.
bool validateMidiContent (const juce::File& file, juce::String& reason);
} // namespace quillo::mcp
