#pragma once

#include <cstdint>
#include <vector>

// Scores in 0..1 of how alike two files' fingerprint lists are: 0 unrelated (or nothing to
// compare), 1 identical. Static functions without state; any thread.
struct FingerprintSimilarity
{
    // 2 x (longest common subsequence) / (total length).
    static float compareMelodyIntervals (const std::vector<std::int8_t>& a, const std::vector<std::int8_t>& b);
    static float compareChordDegrees (const std::vector<std::int8_t>& a, const std::vector<std::int8_t>& b);

    // Correlation over the common length, scaled down by the ratio of the lengths.
    static float compareRhythmOnsets (const std::vector<float>& a, const std::vector<float>& b);
};
