/*
 * Checks the similarity scores between two fingerprints, from 0 for nothing in common to 1 for a
 * match. Melody intervals and chord degrees are scored by their longest common subsequence, rhythm
 * onsets by correlation and length. Each table row is one pair with its expected score.
 */
#include "core/galaxy/FingerprintSimilarity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Bytes = std::vector<std::int8_t>;
using Floats = std::vector<float>;

struct SubsequenceCase
{
    Bytes a;
    Bytes b;
    float expected;
};

struct RhythmCase
{
    Floats a;
    Floats b;
    float expected;
};
} // namespace

TEST (FingerprintSimilarity, SubsequenceScoresOfMelodyAndChords)
{
    // The score is twice the common length over the sum of both lengths: 1, 2, 3 against 1, 3
    // shares two values, so 4 / 5. An empty side scores 0.
    const SubsequenceCase cases[] = {
        { { 1, 2, 3 }, { 1, 3 }, 0.8f },
        { { 4, -2, 7 }, { 4, -2, 7 }, 1.0f },
        { { 0, 7, 5 }, { 5, 0, 7 }, 4.0f / 6.0f }, // common subsequence 0, 7
        { {}, { 1, 2 }, 0.0f },
        { { 1, 2 }, {}, 0.0f },
        { { -127, 127 }, { 127, -127 }, 0.5f },
        { { 1, 1, 1, 1 }, { 1 }, 0.4f },
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (FingerprintSimilarity::compareMelodyIntervals (c.a, c.b), c.expected);
        EXPECT_FLOAT_EQ (FingerprintSimilarity::compareChordDegrees (c.a, c.b), c.expected);
    }
}

TEST (FingerprintSimilarity, RhythmIsCorrelationScaledByLengthRatio)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    // The correlation r is mapped to (r + 1) / 2 and multiplied by the shorter length over the
    // longer. A flat part has no correlation and scores 0, not the 0.5 of r = 0.
    const RhythmCase cases[] = {
        { { 1, 2, 3, 4 }, { 1, 2 }, 0.5f },      // perfect over the first two, times 2 / 4
        { { 1, 2 }, { 2, 1 }, 0.0f },            // r = -1
        { { 0.5f, 0.5f, 0.5f }, { 1, 2, 3 }, 0.0f }, // flat common part
        { { 1, 2, 3 }, { 0.5f, 0.5f, 0.5f }, 0.0f },
        { { 480, 960 }, { 1, 2 }, 1.0f },        // a common scale factor does not matter
        { {}, { 1, 2 }, 0.0f },
        { { 1, nan, 3 }, { 1, 2, 3 }, 0.0f },    // unusable values score nothing
        { { 1, inf, 3 }, { 1, 2, 3 }, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (FingerprintSimilarity::compareRhythmOnsets (c.a, c.b), c.expected);

    // Around the mean 1.5 the products are 0.25, -0.25, -0.25 and 0.25, which add up to r = 0.
    const auto uncorrelated = FingerprintSimilarity::compareRhythmOnsets ({ 1, 2, 1, 2 }, { 1, 1, 2, 2 });
    EXPECT_FLOAT_EQ (uncorrelated, 0.5f) << "r = 0 sits in the middle of the scale";
}
