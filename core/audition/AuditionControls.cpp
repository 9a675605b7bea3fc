/*
 * Limits and packs the message thread's seek and loop requests into single atomic words, so the
 * audio thread reads a region's start and end together.
 */
#include "core/audition/AuditionControls.h"

#include <algorithm>
#include <cmath>

namespace
{
double clampFraction (double fraction) noexcept
{
    return std::isnan (fraction) ? 0.0 : std::clamp (fraction, 0.0, 1.0);
}
} // namespace

void AuditionControls::seekToNorm (double fraction) noexcept
{
    // NaN is no target at all; negative values withdraw a pending seek.
    seekRequest.store (std::isnan (fraction) ? noSeek : fraction, std::memory_order_release);
}

uint64_t AuditionControls::encodeLoopRegion (double startFraction, double endFraction) noexcept
{
    const double start = clampFraction (startFraction);
    const double end = clampFraction (endFraction);
    if (end - start < 0.0001)
        return 0;
    // For 0 to 0.5 the halves are 0 and 2147483648. The end is at least 0.0001 here, so its half
    // is above 0 and no real region encodes as 0.
    const auto high = (uint64_t) std::llround (start * fractionScale);
    const auto low = (uint64_t) std::llround (end * fractionScale);
    return (high << 32) | low;
}

void AuditionControls::setLoopRegion (double startFraction, double endFraction) noexcept
{
    loopRegionWord.store (encodeLoopRegion (startFraction, endFraction), std::memory_order_relaxed);
}
