#pragma once

#include <juce_core/juce_core.h>

namespace quillo::json
{
// A stored value read as a number with the framework's conversion (numeric text
// parsed, true as 1), or the fallback when that number is NaN or infinite: a
// "nan" text or a literal too large for a double in a settings or state file
// leaves the field at its default instead of spreading through the arithmetic.
// Pure; any thread.
double finiteNumber (const juce::var& value, double fallback);
} // namespace quillo::json
