/*
 * Compares two lists in one of two ways: integer lists by their longest common subsequence, which
 * tolerates insertions and gaps, and float lists by position-by-position correlation. Both give 0
 * when either list is empty and penalise unequal lengths.
 */
#include "core/galaxy/FingerprintSimilarity.h"

#include <algorithm>
#include <cmath>

namespace
{
// For {2, 2, 1} and {2, 1} the common subsequence has length 2, so the score is 2 x 2 / 5 = 0.8.
float subsequenceScore (const std::vector<std::int8_t>& a, const std::vector<std::int8_t>& b)
{
    if (a.empty() || b.empty())
        return 0.0f;

    // Two rows of the usual table: memory linear in b's length.
    std::vector<int> previous (b.size() + 1, 0);
    std::vector<int> current (b.size() + 1, 0);
    for (const auto value : a)
    {
        for (size_t j = 1; j <= b.size(); ++j)
            current[j] = value == b[j - 1] ? previous[j - 1] + 1 : std::max (previous[j], current[j - 1]);
        // The finished row becomes previous, which is why the result is read from there after the
        // loop.
        std::swap (previous, current);
        std::fill (current.begin(), current.end(), 0);
    }

    const auto common = (float) previous[b.size()];
    return 2.0f * common / (float) (a.size() + b.size());
}
} // namespace

float FingerprintSimilarity::compareMelodyIntervals (const std::vector<std::int8_t>& a, const std::vector<std::int8_t>& b)
{
    return subsequenceScore (a, b);
}

float FingerprintSimilarity::compareChordDegrees (const std::vector<std::int8_t>& a, const std::vector<std::int8_t>& b)
{
    return subsequenceScore (a, b);
}

float FingerprintSimilarity::compareRhythmOnsets (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.empty() || b.empty())
        return 0.0f;

    // Means and products cover only the first n entries; the surplus of the longer list counts
    // only through n / m.
    const auto n = std::min (a.size(), b.size());
    const auto m = std::max (a.size(), b.size());

    float sumA = 0.0f, sumB = 0.0f;
    for (size_t i = 0; i < n; ++i)
    {
        sumA += a[i];
        sumB += b[i];
    }
    const float meanA = sumA / (float) n;
    const float meanB = sumB / (float) n;

    float squaresA = 0.0f, squaresB = 0.0f, products = 0.0f;
    for (size_t i = 0; i < n; ++i)
    {
        const float da = a[i] - meanA;
        const float db = b[i] - meanB;
        squaresA += da * da;
        squaresB += db * db;
        products += da * db;
    }

    // A flat list has no rhythm to correlate with; NaN values also end here.
    if (! (squaresA >= 0.000001f) || ! (squaresB >= 0.000001f))
        return 0.0f;

    const float r = products / std::sqrt (squaresA * squaresB);
    // Maps r from -1..1 to 0..1 before the length penalty: r = 0 with lengths 4 and 8 gives 0.5 x
    // 0.5 = 0.25.
    const float score = (r + 1.0f) * 0.5f * ((float) n / (float) m);
    if (! (score > 0.0f))
        return 0.0f;
    // Rounding can lift r slightly above 1.
    return std::min (score, 1.0f);
}
