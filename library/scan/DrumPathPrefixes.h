#pragma once

#include <juce_core/juce_core.h>

class LibraryConnection;

namespace LibraryScan
{
// The folders whose files count as drum material: every enabled watched folder marked as
// a drum folder, then every drum subfolder, each as its absolute path ending in exactly
// one "/" (duplicates kept). A file is in a drum folder when its path starts with one.
// The connection's thread.
juce::StringArray buildDrumPathPrefixes (const LibraryConnection& db);

// The prefix of one folder path; empty when nothing is left.
juce::String drumPathPrefix (const juce::String& folderPath);

bool isInDrumFolder (const juce::String& filePath, const juce::StringArray& drumPathPrefixes);
} // namespace LibraryScan
