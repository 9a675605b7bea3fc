#pragma once

#include <juce_core/juce_core.h>

// The one form of the system's JSON files (settings, stack sets, groove presets):
// the framework's multi-line layout (two-blank indent, one member per line),
// at most 15 decimal places, ASCII-only text (other characters as \u escapes),
// CR LF line ends, no byte-order mark, replaced atomically. Any thread.
namespace quillo::JsonFile
{
juce::String toText (const juce::var& value);

// Writes the text to a hidden temporary file beside `target` and renames it over
// the target, so a reader sees the old or the new file whole. False on failure,
// leaving the target as it was.
bool replaceWithText (const juce::File& target, const juce::String& text);

// toText, then replaceWithText.
bool write (const juce::File& target, const juce::var& value);
} // namespace quillo::JsonFile
