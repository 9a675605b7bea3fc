#pragma once

#include <juce_core/juce_core.h>

// What detection and import agree on about the earlier generation's folder.
// Any thread.
namespace quillo::LegacyLayout
{
// The playback keys of "config.json", in the order both read them.
const juce::StringArray& playbackKeys();

// A value read from "config.json" is there at all (neither void nor undefined).
bool isFound (const juce::var& value);

// Found and not empty: an array or object with at least one entry, or any other
// value whose text is not empty (every number and boolean counts).
bool hasNonEmptyValue (const juce::var& value);

// Exists, is not a folder and holds at least one byte.
bool isNonEmptyFile (const juce::File& file);

// The files (not folders) in `folder` matching the wildcard, sorted by path,
// following symbolic links but never round a cycle of them.
juce::Array<juce::File> listFiles (const juce::File& folder, const juce::String& wildcard, bool recursive);
} // namespace quillo::LegacyLayout
