#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The writing library tools: library_rate, library_genre and library_scan. The edits hold
// the library lock for the whole call; the scan holds it for its registration and then for
// each write batch only. Each opens the library writable, checks that the file is still the
// library before and after writing, and raises the change signal when it changed
// something. Request thread.
namespace quillo::mcp
{
juce::var toolLibraryRate (const juce::var& arguments);
juce::var toolLibraryGenre (const juce::var& arguments);
juce::var toolLibraryScan (const juce::var& arguments);
} // namespace quillo::mcp
