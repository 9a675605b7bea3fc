/*
 * Estimates how many bytes a scan will write and refuses it when the volume has less room. There
 * are two tests: a fixed floor, and an estimate from the planned row counts. In both, free space
 * of zero or less counts as unknown and lets the scan proceed. The arithmetic stops at the largest
 * 64-bit value, so huge counts cannot wrap round to a small need.
 */
#include "library/scan/DiskPreflight.h"

#include "app/log/QuilloLog.h"

#include <limits>

namespace LibraryScan
{
namespace
{
constexpr std::int64_t maxBytes = std::numeric_limits<std::int64_t>::max();

std::int64_t positive (std::int64_t value)
{
    return value > 0 ? value : 0;
}

// Needs b not to be negative, or the subtraction in the test would itself overflow.
std::int64_t add (std::int64_t a, std::int64_t b)
{
    return a > maxBytes - b ? maxBytes : a + b;
}

// Both factors are not negative.
std::int64_t multiply (std::int64_t a, std::int64_t b)
{
    return (a != 0 && b > maxBytes / a) ? maxBytes : a * b;
}
} // namespace

std::int64_t freeBytesOnVolume (const juce::File& folder)
{
    const std::int64_t freeBytes = folder.getBytesFreeOnVolume();
    return freeBytes > 0 ? freeBytes : 0;
}

// With 1000 adds, 100 updates, no deletes and 10000 galaxy rows: 204800 for the updates, 900000
// for the adds, 5500000 for the galaxy, 225000 as a quarter of the add term, and the fixed
// 268435456, in all 275265256 bytes.
std::int64_t estimateScanWriteBytes (std::int64_t adds, std::int64_t updates, std::int64_t deletes,
                                     std::int64_t galaxyRows)
{
    const auto a = positive (adds);
    const auto addTerm = multiply (900, a);
    // While the galaxy table is small next to the adds, its index grows with them.
    const bool galaxySmall = galaxyRows <= 0 || (adds >= 1 && multiply (5, positive (galaxyRows)) < multiply (100, a));
    const auto galaxyTerm = galaxySmall ? multiply (500, add (a, positive (galaxyRows))) : 0;
    const auto rowTerm = multiply (2048, add (positive (deletes), positive (updates)));
    return add (add (add (add (rowTerm, addTerm), galaxyTerm), addTerm / 4), 268435456);
}

std::optional<DiskRefusal> checkDiskHardFloor (std::int64_t freeBytes)
{
    // Exactly the floor is enough; only less is refused.
    if (freeBytes <= 0 || freeBytes >= diskHardFloorBytes)
        return std::nullopt;
    QuilloLog::write ("scan: refused (disk hard-floor) need=" + juce::String (diskHardFloorBytes)
                      + " free=" + juce::String (freeBytes));
    return DiskRefusal { diskHardFloorBytes, freeBytes };
}

std::optional<DiskRefusal> fineDiskPreflight (std::int64_t galaxyRows, std::int64_t freeBytes, std::int64_t adds,
                                              std::int64_t updates, std::int64_t deletes)
{
    const auto estimate = estimateScanWriteBytes (adds, updates, deletes, galaxyRows);
    if (freeBytes <= 0 || freeBytes >= estimate)
        return std::nullopt;
    QuilloLog::write ("scan: refused (disk estimate) need=" + juce::String (estimate) + " free=" + juce::String (freeBytes)
                      + " add=" + juce::String (adds) + " upd=" + juce::String (updates) + " del="
                      + juce::String (deletes) + " galaxyRows=" + juce::String (galaxyRows));
    return DiskRefusal { estimate, freeBytes };
}
} // namespace LibraryScan
