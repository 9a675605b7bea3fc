#pragma once

#include <cstdint>
#include <vector>

// The library files whose galaxy feature vectors lie nearest to one file's vector, by the
// weighted Manhattan distance of GalaxyVectorWeights. Static and without state; any thread.
struct GalaxySimilaritySearch
{
    struct Candidate
    {
        std::int64_t fileId = 0;
        std::vector<float> vector;
    };

    struct Neighbor
    {
        std::int64_t fileId = 0;
        float distance = 0.0f;
    };

    // At most k neighbours, nearest first (equal distances by ascending id). The asking
    // file is left out by its id; vectors that do not hold exactly 58 values take no part.
    static std::vector<Neighbor> findNearest (std::int64_t fileId, const std::vector<float>& vector,
                                              const std::vector<Candidate>& candidates, int k);
};
