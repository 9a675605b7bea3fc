#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string_view>

namespace LibraryBrowse
{
// A watched folder's stored row as a scan compares it with the disk.
struct ExistingFile
{
    std::int64_t id = 0;
    juce::String path;
    std::int64_t lastModified = 0;
    std::int64_t fileSize = 0;
};

// One stored row as it is read: its path the UTF-8 bytes of the text the list would
// hold, valid during the call only.
struct ExistingFileRow
{
    std::int64_t id = 0;
    std::string_view path;
    std::int64_t lastModified = 0;
    std::int64_t fileSize = 0;
};
} // namespace LibraryBrowse
