#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace LibraryBrowse
{
// One watched folder's row. A plain value for any thread.
struct WatchedFolder
{
    std::int64_t id = 0;
    juce::String folderPath;
    juce::String displayName;
    bool enabled = true;
    bool isDrum = false;
    bool isOnline = true;
    int fileCount = 0; // live count of the folder's midi_files rows
};
} // namespace LibraryBrowse
