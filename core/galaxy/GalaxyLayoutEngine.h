#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Turns galaxy feature vectors into positions on a 2-D map: a full layout of every vector
// by UMAP, or the placement of new files by inverse-distance weighting of their nearest
// placed files (anchors). A plain value with its three settings; both operations run to
// completion on the calling thread (the neighbour search, the fuzzy graph and the epochs of
// a full layout use more threads while it waits; progress and cancel are called on it
// alone), share nothing between calls apart from the shared log, and report failure by
// returning an empty list. The same input gives the same output, bit for bit, whatever
// the thread count.
class GalaxyLayoutEngine
{
public:
    struct LayoutPoint
    {
        std::int64_t fileId = 0;
        float x = 0.0f;
        float y = 0.0f;
    };

    struct Anchor
    {
        std::int64_t fileId = 0;
        std::vector<float> vector;
        float x = 0.0f;
        float y = 0.0f;
    };

    // (file id, feature vector), normally in ascending file id.
    using VectorList = std::vector<std::pair<std::int64_t, std::vector<float>>>;
    using ProgressFunction = std::function<void (int epochsDone, int totalEpochs)>;
    using CancelFunction = std::function<bool()>;

    int numNeighbors = 15;
    float minDist = 0.3f;
    int seed = 42;

    // One point per input, in input order, both coordinates in [0, 1]; identical vectors
    // share one position. Empty on empty input, failure or cancel.
    std::vector<LayoutPoint> computeFullLayout (const VectorList& vectors, ProgressFunction progress,
                                                CancelFunction cancel) const;

    // One point per new vector, in input order; empty when either input is empty or on failure.
    std::vector<LayoutPoint> interpolateNewPoints (const std::vector<Anchor>& anchors, const VectorList& newPoints) const;

    // Half the hardware threads, at least one.
    static int layoutThreadCount();

private:
    // The UMAP run over the unique vectors: 2 coordinates per row, normalised to [0, 1];
    // empty on failure or cancel (already logged).
    std::vector<float> layoutUnique (const std::vector<float>& matrix, int unique, const ProgressFunction& progress,
                                     const CancelFunction& cancel) const;
};
