#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// The few questions the library asks of the file system that the framework does not
// answer the same way on every platform. Any thread may call them.
namespace LibraryPlatform
{
struct FileStat
{
    bool ok = false;
    std::int64_t device = 0;
    std::uint64_t inode = 0;
};

// Device and inode of the file (following links); ok false when it cannot be read.
FileStat statFile (const juce::File& file);

// Replaces the file by its link target while it is a symbolic link, at most maxLinks
// times; after that the path reached is returned even when it is still a link.
juce::File followSymbolicLinks (const juce::File& file, int maxLinks);
} // namespace LibraryPlatform
