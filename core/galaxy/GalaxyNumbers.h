#pragma once

#include <cmath>
#include <cstdint>

// Small numeric guards shared by the galaxy computations, which read values
// from files that may hold anything. Pure; any thread.
namespace GalaxyNumbers
{
// Limited to 0..1; NaN gives 0.
inline float clamp01 (double value) noexcept
{
    return value > 0.0 ? (value < 1.0 ? (float) value : 1.0f) : 0.0f;
}

// The integer part of value limited to low..high; NaN gives low. Never converts
// a double that does not fit.
inline std::int64_t truncateWithin (double value, std::int64_t low, std::int64_t high) noexcept
{
    if (! (value > (double) low))
        return low;
    if (! (value < (double) high))
        return high;
    return (std::int64_t) value;
}
} // namespace GalaxyNumbers
