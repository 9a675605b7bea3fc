#pragma once

#include "core/galaxy/VantagePointTree.h"

#include <vector>

// The fuzzy neighbour graph of a point set, as UMAP builds it: each point's k-nearest
// distances become membership strengths by the smooth-kNN calibration, and the directed
// graph is made symmetric by fuzzy set union. Static; any thread (build() may use more).
struct FuzzySimplicialSet
{
    struct Edge
    {
        int head = 0;
        int tail = 0;
        float weight = 0.0f;
    };

    struct Settings
    {
        double localConnectivity = 1.0;
        double bandwidth = 1.0;
        double mixRatio = 1.0; // 1 fuzzy union, 0 fuzzy intersection
    };

    struct Calibration
    {
        double rho = 0.0;   // distance to the nearest neighbour(s) that is fully trusted
        double sigma = 1.0; // scale of the membership decay beyond rho
    };

    // neighbours[i]: point i's neighbours, nearest first, itself not among them. The result
    // holds both directions of every connected pair, ordered by head, then tail.
    static std::vector<Edge> build (const std::vector<std::vector<VantagePointTree::Neighbour>>& neighbours,
                                    const Settings& settings, int threads);

    // rho and sigma of one point, so that its memberships sum to log2(k + 1) x bandwidth.
    static Calibration calibrate (const std::vector<VantagePointTree::Neighbour>& row, const Settings& settings,
                                  double meanDistance);
};
