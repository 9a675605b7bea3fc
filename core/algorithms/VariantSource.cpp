/*
 * Wraps the MIDI loader with the error texts its callers show, telling a file that did not open
 * from one that did not parse; on success the error string is left as it was.
 */
#include "core/algorithms/VariantSource.h"

namespace VariantSource
{
bool load (const juce::File& source, juce::MidiFile& input, juce::String& error, bool createMatchingNoteOffs)
{
    const auto loaded = MidiFileLoader::load (source, input, createMatchingNoteOffs);
    if (! loaded.ok)
        error = loaded.opened ? "Failed to parse MIDI file" : "Failed to open source file";
    return loaded.ok;
}

MidiFileLoader::LoadResult loadEvents (const juce::File& source, juce::MidiFile& input, juce::String& error)
{
    const auto loaded = MidiFileLoader::load (source, input, true);
    if (! loaded.ok)
        error = loaded.opened ? "Could not parse MIDI file" : "Could not open MIDI file";
    return loaded;
}

juce::MidiFile emptyCopy (const juce::MidiFile& input)
{
    // Copying and then clearing carries the raw time format over without interpreting it.
    juce::MidiFile output (input);
    output.clear();
    return output;
}
} // namespace VariantSource
