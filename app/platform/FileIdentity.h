#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// Which file a path names, as the system identifies it. Any thread.
namespace quillo::platform
{
struct FileIdentity
{
    bool ok = false;
    std::int64_t device = 0;
    std::uint64_t inode = 0;
};

// Device and inode of the file (following links); ok false when it cannot be read.
FileIdentity identityOf (const juce::File& file);

// Replaces the file by its link target while it is a symbolic link, at most maxLinks
// times; after that the path reached is returned even when it is still a link.
juce::File followSymbolicLinks (const juce::File& file, int maxLinks);
} // namespace quillo::platform
