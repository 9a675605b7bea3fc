#pragma once

#include "core/smf/MidiFile.h"

#include <juce_core/juce_core.h>

#include <string>

// Publishing a generated variant file without ever touching a file that already
// stands at its name: the bytes go to a hidden temporary beside the target, which
// is then renamed only if the name is still free. Any thread.
namespace VariantFile
{
// False (and nothing left behind) when the folder cannot be written or the
// name was taken meanwhile; an existing file at `target` is never changed.
bool publish (const juce::File& target, const juce::MemoryBlock& bytes);

// The neural encoders' reads and writes: a source file, or std::runtime_error
// "Failed to read MIDI file: " + path; the file published at `path` (absolute,
// never over an existing file), or "Failed to write MIDI file: " + path.
smf::MidiFile readMidi (const std::string& path);
void writeMidi (const smf::MidiFile& file, const std::string& path);
} // namespace VariantFile
