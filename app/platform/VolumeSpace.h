#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// The size and the free space of the volume that holds a folder. Any thread.
namespace quillo::platform
{
struct VolumeSpace
{
    std::uint64_t totalBytes = 0; // 0 when the size could not be read
    std::uint64_t freeBytes = 0;  // what an unprivileged user may still write
};

VolumeSpace volumeSpaceOf (const juce::File& folder);
} // namespace quillo::platform
