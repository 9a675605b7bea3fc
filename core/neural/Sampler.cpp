/*
 * Turns one row of logits into a class index. The logits are scaled by temperature, cut by top-k,
 * turned into probabilities and cut by top-p; then one random draw is matched against their
 * cumulative sum. An empty or greedy call returns early and takes nothing from the engine.
 */
#include "core/neural/Sampler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace
{
// Strictly greater keeps the first of equal maxima: 1, 3, 3 gives index 1. Needs a count of at
// least 1.
int firstMaximum (const double* values, int count)
{
    int best = 0;
    for (int i = 1; i < count; ++i)
        if (values[i] > values[best])
            best = i;
    return best;
}
} // namespace

int Sampler::sample (const float* logits, int count, double temperature, int topK, double topP, std::mt19937* engine)
{
    if (count < 1)
        return 0;

    std::vector<double> values (logits, logits + count);
    if (temperature <= 0.0)
        return count < 2 ? 0 : firstMaximum (values.data(), count);

    for (auto& value : values)
        value /= temperature;

    if (topK >= 1 && topK < count)
    {
        auto sorted = values;
        std::sort (sorted.begin(), sorted.end());
        // The topK-th largest value: 1, 4, 2, 3 with topK 2 gives 3. Values equal to it stay, so
        // ties can leave more than topK.
        const auto threshold = sorted[(size_t) (count - topK)];
        for (auto& value : values)
            if (value < threshold)
                value = -std::numeric_limits<double>::infinity();
    }

    // Softmax after subtracting the maximum, so large logits cannot overflow.
    const auto maximum = values[(size_t) firstMaximum (values.data(), count)];
    double sum = 0.0;
    for (auto& value : values)
    {
        // The maximum becomes exp(0) = 1, so the sum cannot be zero; values cut by top-k become 0.
        value = std::exp (value - maximum);
        sum += value;
    }
    for (auto& value : values)
        value /= sum;

    if (topP > 0.0 && topP < 1.0)
    {
        std::vector<int> order ((size_t) count);
        std::iota (order.begin(), order.end(), 0);
        std::stable_sort (order.begin(), order.end(), [&values] (int a, int b) { return values[(size_t) a] > values[(size_t) b]; });

        std::vector<double> kept ((size_t) count, 0.0);
        double running = 0.0;
        // The class that reaches topP is kept too: 0.5, 0.3, 0.2 with topP 0.7 keeps the first
        // two, rescaled to 0.625 and 0.375.
        for (const auto index : order)
        {
            running += values[(size_t) index];
            kept[(size_t) index] = values[(size_t) index];
            if (running >= topP)
                break;
        }
        for (auto& value : kept)
            value /= running;
        values = std::move (kept);
    }

    std::mt19937 local (0);
    auto& source = engine != nullptr ? *engine : local;
    // One 32-bit draw as a uniform number in [0, 1): the same on every platform.
    const auto u = (double) source() / 4294967296.0;

    double cumulative = 0.0;
    int lastPossible = 0;
    for (int i = 0; i < count; ++i)
    {
        // Without this skip, the fallback at the end could return a class that was cut.
        if (values[(size_t) i] <= 0.0)
            continue;
        lastPossible = i;
        cumulative += values[(size_t) i];
        if (cumulative > u)
            return i;
    }
    return lastPossible; // rounding left the sum a hair below u
}
