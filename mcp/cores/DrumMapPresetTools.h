#pragma once

#include "core/drummaps/DrumMapProcessor.h"

#include <juce_core/juce_core.h>

#include <vector>

// The drum-template tools: listing the templates in the "presets" folder of the
// DrumMap folder, and writing a mapping from one template to another. Files
// only; the tool program's request thread.
namespace quillo::mcp
{
// {"ok", "status": "listed", "presets"} or, with "name", the one template's rows.
juce::var toolDrummapPresets (const juce::File& drumMapFolder, const juce::var& arguments);

// Writes "<name>.csv" into the DrumMap folder from "source_preset" to "target_preset".
juce::var toolDrummapCreate (const juce::File& drumMapFolder, const juce::var& arguments);

// "<legal stem>.csv" for a mapping name, or empty with the refusal in error
// (also for a stem that would be hidden or holds a character that cannot be shown).
juce::String drumMapFileNameFromArg (const juce::String& name, juce::String& error);

// Writes the mapping file; false with error "could not write mapping file: <path>" and
// why it could not be ("(read-only volume)", "(disk full)").
bool writeToolMappingFile (const juce::File& file, const std::vector<DrumMapProcessor::DrumMapRow>& rows, juce::String& error);
} // namespace quillo::mcp
