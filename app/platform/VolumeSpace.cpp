/*
 * Scales the block counts from statvfs to bytes; an empty path or a failed call gives zero for
 * both sizes.
 */
#include "app/platform/VolumeSpace.h"

#include <sys/statvfs.h>

namespace quillo::platform
{
VolumeSpace volumeSpaceOf (const juce::File& folder)
{
    struct statvfs info {};
    if (folder.getFullPathName().isEmpty() || ::statvfs (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return {};
    // The counts are in f_frsize units; f_bsize stands in when that is 0.
    const std::uint64_t block = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    return { block * (std::uint64_t) info.f_blocks, block * (std::uint64_t) info.f_bavail };
}
} // namespace quillo::platform
