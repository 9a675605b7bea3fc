#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace MidiAlgorithms
{
// A tick sum worked out in 64 bits, brought back into the int range.
inline int saturateToInt (int64_t value) noexcept
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return (int) value;
}

// A sequence time stamp as whole ticks, truncated towards zero. Stamps outside
// the int range (a damaged file can sum huge delta times) saturate rather than
// overflow.
inline int truncateToTick (double timeStamp) noexcept
{
    if (std::isnan (timeStamp))
        return 0;
    if (timeStamp >= (double) std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (timeStamp <= (double) std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return (int) timeStamp;
}
} // namespace MidiAlgorithms
