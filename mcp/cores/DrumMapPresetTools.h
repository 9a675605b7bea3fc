#pragma once

#include <juce_core/juce_core.h>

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
} // namespace quillo::mcp
