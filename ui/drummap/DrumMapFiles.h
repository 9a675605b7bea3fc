#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The drum-map panel's folders and the listing of its mapping files. Stateless;
// message thread (they touch the disk).
namespace quillo::ui::DrumMapFiles
{
// "drum_mappings" of the data folder, and its "presets".
juce::File mappingFolder();
juce::File presetFolder();

// Seeds the built-in ".csv" presets into the preset folder when it is missing;
// the number written (0 when nothing was done).
int seedBuiltInPresets (const juce::File& mappings);

// The "*.csv" files (any case) directly in the folder, ordered by name without
// regard to case; empty for a missing or unreadable folder.
juce::Array<juce::File> listMappingFiles (const juce::File& folder);

// The mapping called fileName in the folder when it is a plain ".csv" file name
// naming an existing file (not a folder); empty otherwise.
juce::File existingMapping (const juce::File& folder, const juce::String& fileName);

// fileName, or its stem with "_2", "_3"... when a file of that name (any letter
// case) is already in the folder, so a new mapping never replaces another.
juce::String freeMappingName (const juce::File& folder, const juce::String& fileName);

// The file's text, or nothing when it cannot be opened.
std::optional<juce::String> readText (const juce::File& file);
} // namespace quillo::ui::DrumMapFiles
