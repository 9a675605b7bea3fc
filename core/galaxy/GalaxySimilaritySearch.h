#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The library files whose galaxy feature vectors lie nearest to one file's vector, by the
// weighted Manhattan distance of GalaxyVectorWeights. Static and without state; any thread.
struct GalaxySimilaritySearch
{
    // The vectors searched, in one block: a whole library's are one allocation, filled
    // row by row as they are read, and the search walks them in order. A vector that does
    // not hold exactly GalaxyVectorWeights::vectorSize values is kept as a row of NaN,
    // which no distance compares with.
    class Candidates
    {
    public:
        void reserve (size_t rows);
        // Appends the file's row and returns its values to be filled.
        float* addRow (std::int64_t fileId);
        void add (std::int64_t fileId, const std::vector<float>& vector);

        size_t size() const noexcept { return ids.size(); }
        bool empty() const noexcept { return ids.empty(); }
        std::int64_t fileId (size_t row) const noexcept { return ids[row]; }
        const float* values (size_t row) const noexcept;
        std::vector<float> vector (size_t row) const;
        // The first row of that file, if it has one.
        std::optional<size_t> find (std::int64_t fileId) const;

    private:
        std::vector<std::int64_t> ids;
        std::vector<float> rows;
    };

    struct Neighbor
    {
        std::int64_t fileId = 0;
        float distance = 0.0f;
    };

    // At most k neighbours, nearest first (equal distances by ascending id). The asking
    // file is left out by its id; vectors that do not hold exactly 58 values take no part.
    static std::vector<Neighbor> findNearest (std::int64_t fileId, const std::vector<float>& vector, const Candidates& candidates, int k);
};
