#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace LibraryBrowse
{
// One file of a folder subtree, for folder drags, exports and batch renames. A plain
// value for any thread.
struct FolderFileItem
{
    std::int64_t id = 0;
    juce::String filePath;
    juce::String fileName;
    juce::String midiClassification;
    juce::String genre;
    int tempo = 0;
    int octaveOffset = 0;
    int semitoneOffset = 0;
};
} // namespace LibraryBrowse
