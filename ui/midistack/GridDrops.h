#pragma once

#include <juce_core/juce_core.h>

#include <utility>

// What the grid reads from the things dropped on it: its own cell drags
// ("midistack_cell:row,column"), the browser's file drags ({"paths", "dbIds"})
// and file lists from the desktop. Pure; any thread.
namespace GridDrops
{
inline constexpr const char* cellDragPrefix = "midistack_cell:";

// The extension, lower-cased, is ".mid", ".midi" or ".kar".
bool isMidiFilePath (const juce::String& path);
// An object whose "paths" is an array with at least one element.
bool descriptionHasPaths (const juce::var& description);
bool isCellDragDescription (const juce::var& description);

juce::String cellDragDescription (int row, int column);
// The source (row, column) after the prefix; (-1, -1) without a comma. Each number
// is read like C's atoi (blanks, a sign, digits; 0 for none); values that do not
// fit an int come back out of range, never wrapped.
std::pair<int, int> parseCellDrag (const juce::String& description);

struct BrowserFile
{
    juce::String path;  // empty when "paths" is missing, not an array or empty
    juce::int64 dbId = -1; // -1 when "dbIds" is missing, not an array or empty
};
// Only the first path and id count.
BrowserFile firstBrowserFile (const juce::var& description);

// The first path in list order that names a MIDI file; empty when none does.
juce::String firstMidiPath (const juce::StringArray& paths);
} // namespace GridDrops
