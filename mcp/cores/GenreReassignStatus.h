#pragma once

#include <juce_core/juce_core.h>

// The progress of a pending genre re-detection, for genre_list. Reads the journal
// without its lock: a torn read only shows older counters. Request thread.
namespace quillo::mcp
{
// Adds "reassigning" {"processed", "total", "note"} while the data folder's journal
// can be read; adds nothing otherwise.
void addGenreReassignStatus (juce::var& result, const juce::File& dataFolder);
} // namespace quillo::mcp
