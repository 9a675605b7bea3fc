#pragma once

#include <juce_core/juce_core.h>

// The read-only library tools: library_query, library_similar and library_stats. Each
// opens the library read-only for the call and throws RpcError or ToolError for a
// refused call. Request thread.
namespace quillo::mcp
{
juce::var toolLibraryQuery (const juce::var& arguments);
juce::var toolLibrarySimilar (const juce::var& arguments);
juce::var toolLibraryStats (const juce::var& arguments);
} // namespace quillo::mcp
