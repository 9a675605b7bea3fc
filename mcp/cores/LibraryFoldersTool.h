#pragma once

#include <juce_core/juce_core.h>

namespace quillo::mcp
{
// The library_folders tool: without "name" the watched folders with their counts, with
// "name" the folders anywhere under them whose name holds it (ignoring case and Unicode
// composition), best first. Opens its own read-only connection. Request thread.
juce::var toolLibraryFolders (const juce::File& databaseFile, const juce::var& arguments);
} // namespace quillo::mcp
