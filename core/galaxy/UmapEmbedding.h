#pragma once

#include "core/galaxy/FuzzySimplicialSet.h"
#include "core/galaxy/UmapCurve.h"
#include "core/galaxy/WideVectors.h"

#include <cstdint>
#include <vector>

// One UMAP run over a set of distinct points: initialize() does the exact neighbour search
// (vantage-point tree, Manhattan distance), builds the fuzzy graph and places every point at
// random; run() then continues the epoch-sampled gradient descent with negative sampling up
// to an epoch limit, so the caller can stop, report progress or cancel between chunks.
// Each epoch moves every point from the positions the previous epoch left: a point's own
// edges are applied in order, its neighbours and negative samples are read from the
// previous epoch, and its negative samples come from a random stream of its own for that
// epoch. So the points of an epoch are independent and run on settings.threads threads
// (the calling thread among them) without locks, and the same input and settings give the
// same coordinates bit for bit whatever the thread count. One object belongs to one
// thread at a time.
class UmapEmbedding
{
public:
    struct Settings
    {
        int numNeighbors = 15;
        double minDist = 0.1;
        double spread = 1.0;
        double localConnectivity = 1.0;
        double bandwidth = 1.0;
        double mixRatio = 1.0;
        double repulsionStrength = 1.0;
        double learningRate = 1.0;
        double negativeSampleRate = 5.0;
        int numEpochs = 0; // 0: by the number of points (defaultEpochCount)
        std::uint64_t initialiseSeed = 42;
        std::uint64_t optimiseSeed = 1234567890;
        double initialRange = 10.0; // initial coordinates uniform in [-range, range)
        int threads = 1;            // neighbour search, fuzzy graph and epochs
    };

    // data: count rows of dims floats, row-major, no two rows equal; the layout is 2-D.
    static UmapEmbedding initialize (int dims, int count, const float* data, const Settings& settings);

    // 500 up to 10,000 points, then 200 + ceil(3,000,000 / count).
    static int defaultEpochCount (int count);

    int totalEpochs() const noexcept { return epochTotal; }
    int epochsDone() const noexcept { return epochCurrent; }
    int neighbourCount() const noexcept { return neighbours; }
    const UmapCurve& curve() const noexcept { return fitted; }
    std::size_t edgeCount() const noexcept { return heads.size(); }

    // Runs the epochs from epochsDone() up to min(epochLimit, totalEpochs()).
    void run (int epochLimit);

    // count rows of (x, y), row-major.
    const std::vector<float>& coordinates() const noexcept { return embedding; }

private:
    UmapEmbedding() = default;
    void prepareSchedule (std::vector<FuzzySimplicialSet::Edge> edges);
    // Moves the points [begin, end) for one epoch from before into after (two points each).
    QUILLO_WIDE_VECTORS void movePoints (int epoch, int begin, int end, const float* before, float* after);

    int points = 0;
    int neighbours = 0;
    int epochTotal = 0;
    int epochCurrent = 0;
    Settings settings;
    UmapCurve fitted;
    std::vector<float> embedding;
    std::vector<float> nextEmbedding;

    std::vector<int> heads;          // edges ordered by head
    std::vector<std::size_t> firstEdge; // the edges of point i: [firstEdge[i], firstEdge[i + 1])
    std::vector<int> tails;
    std::vector<double> epochsPerSample;
    std::vector<double> nextSample;
    std::vector<double> epochsPerNegative;
    std::vector<double> nextNegative;
};
