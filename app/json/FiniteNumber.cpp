#include "app/json/FiniteNumber.h"

#include <cmath>

namespace quillo::json
{
double finiteNumber (const juce::var& value, double fallback)
{
    const auto number = (double) value;
    return std::isfinite (number) ? number : fallback;
}
} // namespace quillo::json
