#pragma once

#include <juce_core/juce_core.h>

// The drum-map tools that need no running Quillo window: listing the notes a
// file plays and writing a mapping file from given rows. Request thread only.
namespace quillo::mcp
{
// QUILLO_MCP_DRUMMAP_DIR when set and not empty, else "drum_mappings" in the
// data folder. Creates nothing.
juce::File drummapWriteDir();

// The ".csv" file name of a mapping name, or empty with the refusal in error.
juce::String drumMapFileNameFromArg (const juce::String& name, juce::String& error);

juce::var toolDrummapAnalyze (const juce::var& arguments);
juce::var toolDrummapWrite (const juce::File& mappingFolder, const juce::var& arguments);
} // namespace quillo::mcp
