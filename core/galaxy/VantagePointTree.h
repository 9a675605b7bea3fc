#pragma once

#include "core/galaxy/WideVectors.h"

#include <vector>

class SplitMix64;

// Exact k-nearest-neighbour search under Manhattan (L1) distance over a fixed set of
// points. Built once on one thread; afterwards search() may run on many threads at once.
class VantagePointTree
{
public:
    struct Neighbour
    {
        int index = 0;
        double distance = 0.0;
    };

    // data: count rows of dims floats each, row-major; copied.
    VantagePointTree (int dims, int count, const float* data);

    int size() const noexcept { return (int) nodes.size(); }
    int dimensions() const noexcept { return dims; }

    // The k nearest points to the query (excludeIndex, when given, is left out), nearest
    // first; equal distances come in ascending index order, so the answer never depends
    // on the tree's shape.
    std::vector<Neighbour> search (const float* query, int k, int excludeIndex = -1) const;

    // search (point i, k, i) for every point i, on up to threads threads (the calling one
    // among them); the answers do not depend on the thread count.
    std::vector<std::vector<Neighbour>> searchEveryPoint (int k, int threads) const;

    // Summed in float in eight fixed lanes (element i in lane i mod 8), so the compiler
    // vectorises it and every caller gets the same value for the same rows.
    static double manhattan (const float* a, const float* b, int dims) noexcept;

private:
    struct Node
    {
        int item = 0;          // index of the point in the input
        float threshold = 0.0f; // inside: distance to this point at most the threshold
        int inside = -1;
        int outside = -1;
    };

    int build (std::vector<int>& items, int begin, int end, std::vector<float>& scratch, SplitMix64& random);
    // bound: a distance that at least k points (other than excludeIndex) lie within.
    QUILLO_WIDE_VECTORS void visit (int node, const float* query, int k, int excludeIndex, float bound, std::vector<Neighbour>& heap) const;

    int dims = 0;
    int stride = 0; // dims rounded up to whole lanes; the padding is zero
    std::vector<Node> nodes;
    std::vector<float> nodeData; // one padded row per node, in node order, for locality
    std::vector<float> inputData;
};
