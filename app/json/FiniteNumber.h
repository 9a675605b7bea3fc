#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Numbers read from files and messages from outside: NaN, infinities and numbers
// past the range of the field's type never reach the arithmetic or a conversion.
// Pure; any thread.
namespace quillo::json
{
// Text read as a number as the framework reads it (leading blanks skipped, the longest
// decimal prefix taken, "inf" and "nan" known, 0 when there is none), without its
// exponent arithmetic, which
// overflows an int on texts such as "1e2147483648": a number past a double's range
// reads as an infinity (or 0 when it is too small).
double numberFromText (const juce::String& text);

// A value as a number: text through numberFromText, anything else as the framework converts it.
double numberOf (const juce::var& value);

// A stored value read as a number with the framework's conversion (numeric text
// parsed, true as 1), or the fallback when that number is NaN or infinite: a
// "nan" text or a literal too large for a double in a settings or state file
// leaves the field at its default instead of spreading through the arithmetic.
double finiteNumber (const juce::var& value, double fallback);

// A stored value as a whole number of the field's type (int or juce::int64), as the
// framework converts it (a fraction cut toward zero, numeric text parsed, true as
// 1), or nothing when it is a number that type cannot hold: NaN, an infinity, or a
// literal such as 1e300 (or 3000000000 for an int), whose conversion would be
// undefined or would wrap.
template <typename Integer>
std::optional<Integer> wholeNumber (const juce::var& value);

// The same, the field's default in place of nothing.
template <typename Integer>
Integer wholeNumberOr (const juce::var& value, Integer fallback)
{
    return wholeNumber<Integer> (value).value_or (fallback);
}
} // namespace quillo::json
