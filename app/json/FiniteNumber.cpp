#include "app/json/FiniteNumber.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>
#include <type_traits>

namespace quillo::json
{
double numberFromText (const juce::String& text)
{
    const std::string utf8 = text.toStdString();
    const char* begin = utf8.c_str();
    const char* end = begin + utf8.size();
    while (begin < end && juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) (unsigned char) *begin))
        ++begin;
    bool negative = false;
    if (begin < end && (*begin == '+' || *begin == '-'))
        negative = *begin++ == '-';
    // A second sign is no number; "inf" and "nan" are read as the framework reads them.
    if (begin == end || *begin == '+' || *begin == '-')
        return 0.0;
    double number = 0.0;
    const auto [stop, error] = std::from_chars (begin, end, number, std::chars_format::general);
    if (error == std::errc::result_out_of_range)
    {
        // Too large or too small for a double: the C library tells which, in the C locale.
        static const locale_t cLocale = newlocale (LC_ALL_MASK, "C", (locale_t) nullptr);
        number = strtod_l (std::string (begin, stop).c_str(), nullptr, cLocale);
    }
    else if (error != std::errc())
    {
        return 0.0;
    }
    return negative ? -number : number;
}

double numberOf (const juce::var& value)
{
    return value.isString() ? numberFromText (value.toString()) : (double) value;
}

double finiteNumber (const juce::var& value, double fallback)
{
    const auto number = numberOf (value);
    return std::isfinite (number) ? number : fallback;
}

template <typename Integer>
std::optional<Integer> wholeNumber (const juce::var& value)
{
    static_assert (std::is_same_v<Integer, int> || std::is_same_v<Integer, juce::int64>);
    using Limits = std::numeric_limits<Integer>;
    if (value.isDouble() || value.isString())
    {
        // The lowest value is a power of two, exact as a double; its negation is one past the highest.
        constexpr auto lowest = (double) Limits::min();
        const auto number = std::trunc (numberOf (value));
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
        // Whole numbers of the type, booleans and the rest: the framework's own conversion.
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
