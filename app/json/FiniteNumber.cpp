#include "app/json/FiniteNumber.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace quillo::json
{
double finiteNumber (const juce::var& value, double fallback)
{
    const auto number = (double) value;
    return std::isfinite (number) ? number : fallback;
}

template <typename Integer>
std::optional<Integer> wholeNumber (const juce::var& value)
{
    static_assert (std::is_same_v<Integer, int> || std::is_same_v<Integer, juce::int64>);
    using Limits = std::numeric_limits<Integer>;
    if (value.isDouble())
    {
        // The lowest value is a power of two, exact as a double; its negation is one past the highest.
        constexpr auto lowest = (double) Limits::min();
        const auto number = std::trunc ((double) value);
        if (! (number >= lowest && number < -lowest)) // NaN fails too
            return std::nullopt;
        return (Integer) number;
    }
    if constexpr (sizeof (Integer) < sizeof (juce::int64))
    {
        if (value.isInt64())
        {
            const auto number = (juce::int64) value;
            if (number < (juce::int64) Limits::min() || number > (juce::int64) Limits::max())
                return std::nullopt;
            return (Integer) number;
        }
        // Whole numbers of the type, booleans, text and the rest: the framework's own conversion.
        return (int) value;
    }
    else
    {
        return (juce::int64) value;
    }
}

template std::optional<int> wholeNumber<int> (const juce::var&);
template std::optional<juce::int64> wholeNumber<juce::int64> (const juce::var&);
} // namespace quillo::json
