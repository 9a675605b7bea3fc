#pragma once

#include <juce_core/juce_core.h>

// The genre list stored per library file: genre names joined by ";". Read
// leniently (items trimmed, blank items ignored, names compared ignoring case).
// Pure functions; any thread.
namespace GenreUtils
{
// The items, trimmed, blank ones dropped; order and repeats kept.
juce::StringArray splitGenres (const juce::String& list);
// Adds the trimmed genre unless present, then returns the list sorted ignoring case.
juce::String addGenre (const juce::String& list, const juce::String& genre);
// Whether some trimmed item equals the genre ignoring case; allocates nothing,
// for per-row filters over many files.
bool hasGenre (const juce::String& list, const juce::String& genre);
// Drops every item equal to the trimmed genre ignoring case; order kept.
juce::String removeGenre (const juce::String& list, const juce::String& genre);
} // namespace GenreUtils
