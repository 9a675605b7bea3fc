#pragma once

#include <juce_core/juce_core.h>

// library_export: library files chosen by metadata, copied or transformed offline into the
// caller's folder, never over another file; optionally scanned into the library after.
// Request thread.
namespace quillo::mcp
{
juce::var toolLibraryExport (const juce::var& arguments);
} // namespace quillo::mcp
