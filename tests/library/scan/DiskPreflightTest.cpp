/*
 * Pins the two disk-space gates a scan passes before it writes: a byte estimate built from the
 * planned work, and refusals from either a fixed floor or that estimate. The second test feeds the
 * estimator's own result back into the fine check, so both tests depend on the same formula.
 * Refusals are checked by their stored byte counts and by the exact text logged.
 */
#include "library/scan/DiskPreflight.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quillo::test;

TEST (DiskPreflight, EstimateExamples)
{
    constexpr std::int64_t base = 268435456;
    constexpr auto big = std::numeric_limits<std::int64_t>::max();
    struct Case
    {
        std::int64_t adds, updates, deletes, galaxyRows, expected;
    };
    // For 100 adds the middle term is 500 bytes for each add and each existing galaxy row: 50000
    // at 0 rows, 550000 at 1000, and nothing at 5000. Negative counts act as zero, and sums past
    // the 64-bit range stay at the maximum instead of wrapping.
    for (const auto& c : { Case { 100, 0, 0, 0, base + 90000 + 50000 + 22500 },
                           Case { 100, 0, 0, 1000, base + 90000 + 550000 + 22500 },
                           Case { 100, 0, 0, 5000, base + 90000 + 22500 },
                           Case { 0, 10, 10, 5000, base + 40960 },
                           Case { 0, 0, 0, 0, base },
                           Case { -5, -5, -5, -5, base },
                           Case { big, 0, 0, 0, big },
                           Case { 0, big, big, 0, big } })
        EXPECT_EQ (LibraryScan::estimateScanWriteBytes (c.adds, c.updates, c.deletes, c.galaxyRows), c.expected)
            << c.adds << " " << c.updates << " " << c.deletes << " " << c.galaxyRows;
}

TEST (DiskPreflight, HardFloorAndEstimateRefusals)
{
    const std::int64_t gib = 1073741824;
    struct Case
    {
        std::int64_t freeBytes;
        bool refused;
    };
    ScopedLogCapture log;
    // A free-space value of zero or below is not refused; exactly one GiB passes and one byte less
    // does not.
    for (const auto& c : { Case { gib * 9 / 10, true }, Case { 0, false }, Case { gib, false }, Case { gib - 1, true },
                           Case { -1, false } })
    {
        const auto refusal = LibraryScan::checkDiskHardFloor (c.freeBytes);
        ASSERT_EQ (refusal.has_value(), c.refused) << c.freeBytes;
        if (refusal)
        {
            EXPECT_EQ (refusal->neededBytes, gib);
            EXPECT_EQ (refusal->freeBytes, c.freeBytes);
        }
    }
    EXPECT_TRUE (log.contains ("scan: refused (disk hard-floor) need=1073741824 free=" + juce::String (gib * 9 / 10)));

    const auto estimate = LibraryScan::estimateScanWriteBytes (100, 0, 0, 0);
    const auto refused = LibraryScan::fineDiskPreflight (0, estimate - 1, 100, 0, 0);
    ASSERT_TRUE (refused.has_value());
    EXPECT_EQ (refused->neededBytes, estimate);
    EXPECT_TRUE (log.contains ("scan: refused (disk estimate) need=" + juce::String (estimate) + " free="
                               + juce::String (estimate - 1) + " add=100 upd=0 del=0 galaxyRows=0"));
    // Free space equal to the estimate is enough, and a reading of 0 again gives no refusal.
    EXPECT_FALSE (LibraryScan::fineDiskPreflight (0, estimate, 100, 0, 0).has_value());
    EXPECT_FALSE (LibraryScan::fineDiskPreflight (0, 0, 100, 0, 0).has_value());
}
