#pragma once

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

    static double manhattan (const float* a, const float* b, int dims) noexcept;

private:
    struct Node
    {
        int item = 0;           // index of the point in the input
        double threshold = 0.0; // inside: distance to this point at most the threshold
        int inside = -1;
        int outside = -1;
    };

    int build (std::vector<int>& items, int begin, int end, std::vector<double>& scratch, SplitMix64& random);
    void visit (int node, const float* query, int k, int excludeIndex, std::vector<Neighbour>& heap) const;

    int dims = 0;
    std::vector<Node> nodes;
    std::vector<float> nodeData; // one row per node, in node order, for locality
    std::vector<float> inputData;
};
