/*
 * Asks stat for a path's device and inode, and separately follows links one hop at a time.
 */
#include "app/platform/FileIdentity.h"
#include "app/platform/FileSystem.h"

#include <sys/stat.h>

namespace quillo::platform
{
FileIdentity identityOf (const juce::File& file)
{
    struct stat info {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};
    return { true, (std::int64_t) info.st_dev, (std::uint64_t) info.st_ino };
}

juce::File followSymbolicLinks (const juce::File& file, int maxLinks)
{
    auto current = file;
    // The limit ends a loop of links: with a and b pointing at each other and maxLinks 3, starting
    // at a stops at b.
    for (int hop = 0; hop < maxLinks && current.isSymbolicLink(); ++hop)
        current = linkedTarget (current);
    return current;
}
} // namespace quillo::platform
