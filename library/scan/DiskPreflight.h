#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

// No scan writes to a library whose disk is nearly full. Any thread (no state).
namespace LibraryScan
{
inline constexpr std::int64_t diskHardFloorBytes = 1073741824; // 1 GiB

struct DiskRefusal
{
    std::int64_t neededBytes = 0;
    std::int64_t freeBytes = 0;
};

// Free bytes of the volume holding the folder (block size x available blocks); 0 unknown.
std::int64_t freeBytesOnVolume (const juce::File& folder);

// Bytes the scan will add to the database files; every step saturates at INT64_MAX.
std::int64_t estimateScanWriteBytes (std::int64_t adds, std::int64_t updates, std::int64_t deletes,
                                     std::int64_t galaxyRows);

// A refusal (logged) when the free space is known and below 1 GiB.
std::optional<DiskRefusal> checkDiskHardFloor (std::int64_t freeBytes);

// A refusal (logged) when the free space is known and below the scan's estimate.
std::optional<DiskRefusal> fineDiskPreflight (std::int64_t galaxyRows, std::int64_t freeBytes, std::int64_t adds,
                                              std::int64_t updates, std::int64_t deletes);
} // namespace LibraryScan
