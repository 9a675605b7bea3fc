#pragma once

#include <vector>

// How faithfully a 2-D layout keeps the neighbourhoods of the original vectors: the
// trustworthiness of Venna and Kaski, 1 when every point's k nearest on the map are also
// among its k nearest in the original space (Manhattan distance there, Euclidean on the
// map), lower the further the intruders rank. Measured over an evenly spread sample of
// points. Static and without state; any thread.
struct LayoutTrustworthiness
{
    // vectors: count rows of dims floats; positions: count rows of 2 floats (x, y).
    static double measure (const std::vector<float>& vectors, int dims, const std::vector<float>& positions, int k,
                           int sampleCount);
};
