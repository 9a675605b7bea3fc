#pragma once

#include <juce_core/juce_core.h>

class GenerationsManager;

namespace quillo::master
{
class WatchedFolders;

// Keeps one generated file: copies it into the generation session and has the
// library pick it up by watching the generations root (or scanning the session
// folder when the root is watched already); the scanner writes the row.
// Message thread. True when the file was copied, whatever the scan step did.
bool saveVariationToLibrary (GenerationsManager& generations, WatchedFolders& folders, const juce::File& source,
                             const juce::String& suggestedName);
} // namespace quillo::master
