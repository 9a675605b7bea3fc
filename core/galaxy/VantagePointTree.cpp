/*
 * Builds a binary tree that splits the points by their distance to a chosen point, and walks it to
 * find exact nearest neighbours under Manhattan distance. The constructor runs build() recursively
 * on the raw rows, then copies them, zero-padded, into node order and drops the raw copy. search()
 * and searchEveryPoint() both go through visit(), which keeps the best k in a heap and skips
 * subtrees the triangle inequality rules out; they then sort the heap. After construction the
 * members are just read, so searches share the tree without locks.
 */
#include "core/galaxy/VantagePointTree.h"

#include "core/galaxy/ParallelFor.h"
#include "core/galaxy/SplitMix64.h"
#include "core/galaxy/WideVectors.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numeric>

namespace
{
constexpr int lanes = 8;
constexpr int searchesPerChunk = 32;

// Serves as heap order and sort order alike: the heap's front is the worst neighbour kept, among
// equal distances the one with the larger index, and sort_heap leaves the nearest first.
bool nearer (const VantagePointTree::Neighbour& a, const VantagePointTree::Neighbour& b)
{
    return a.distance < b.distance || (a.distance == b.distance && a.index < b.index);
}

// Float rounding may bend the triangle inequality a little; the slack keeps the search exact.
float withSlack (float bound)
{
    // The absolute term leaves some slack even for a bound of 0. A bound of 100 becomes about
    // 100.001, and infinity stays infinity.
    return bound + 1e-5f * std::abs (bound) + 1e-6f;
}

// Takes rows of any length: with dims 10 the first loop covers elements 0 to 7 and the second puts
// 8 and 9 in lanes 0 and 1. Lanes and final additions match paddedManhattan(), where zero padding
// adds nothing, so thresholds computed here agree with the distances of a search. Change both
// together.
float laneManhattan (const float* a, const float* b, int dims) noexcept
{
    float sums[lanes] = {};
    int i = 0;
    for (; i + lanes <= dims; i += lanes)
        for (int lane = 0; lane < lanes; ++lane)
            sums[lane] += std::abs (a[i + lane] - b[i + lane]);
    for (int lane = 0; i + lane < dims; ++lane)
        sums[lane] += std::abs (a[i + lane] - b[i + lane]);
    return ((sums[0] + sums[1]) + (sums[2] + sums[3])) + ((sums[4] + sums[5]) + (sums[6] + sums[7]));
}

// Padded rows: whole lanes only, a fixed trip count the compiler unrolls.
float paddedManhattan (const float* a, const float* b, int stride) noexcept
{
    float sums[lanes] = {};
    for (int i = 0; i < stride; i += lanes)
        for (int lane = 0; lane < lanes; ++lane)
            sums[lane] += std::abs (a[i + lane] - b[i + lane]);
    return ((sums[0] + sums[1]) + (sums[2] + sums[3])) + ((sums[4] + sums[5]) + (sums[6] + sums[7]));
}
} // namespace

// The stride rounds up to whole lanes: 10 dimensions give (10 + 7) / 8 * 8 = 16 floats per row.
VantagePointTree::VantagePointTree (int dimensionCount, int count, const float* data)
    : dims (dimensionCount), stride ((dimensionCount + lanes - 1) / lanes * lanes)
{
    // Unusable input leaves nodes empty, so size() is 0 and the searches find nothing.
    if (dims <= 0 || count <= 0 || data == nullptr)
        return;

    inputData.assign (data, data + (size_t) count * (size_t) dims);
    std::vector<int> items ((size_t) count);
    std::iota (items.begin(), items.end(), 0);
    std::vector<float> scratch ((size_t) count);
    nodes.reserve ((size_t) count);
    // A fixed seed for the choice of vantage points: the same data gives the same tree.
    SplitMix64 random (0x5eedULL);
    build (items, 0, count, scratch, random);

    // The node order is known once build() has finished, and build() reads inputData, so the
    // padded copy is made last and the raw rows are freed after it.
    nodeData.assign (nodes.size() * (size_t) stride, 0.0f);
    for (size_t n = 0; n < nodes.size(); ++n)
        std::copy_n (inputData.data() + (size_t) nodes[n].item * (size_t) dims, dims, nodeData.data() + n * (size_t) stride);
    inputData.clear();
    inputData.shrink_to_fit();
}

double VantagePointTree::manhattan (const float* a, const float* b, int dimensionCount) noexcept
{
    return laneManhattan (a, b, dimensionCount);
}

// Turns items[begin, end) into a subtree and returns its node index, or -1 for an empty range. A
// node is appended before its children, so the root is node 0, where searches start, and an inside
// child directly follows its parent.
int VantagePointTree::build (std::vector<int>& items, int begin, int end, std::vector<float>& scratch, SplitMix64& random)
{
    if (begin >= end)
        return -1;

    const auto pick = begin + (int) random.below ((std::uint64_t) (end - begin));
    std::swap (items[(size_t) begin], items[(size_t) pick]);

    const int node = (int) nodes.size();
    nodes.push_back ({ items[(size_t) begin], 0.0f, -1, -1 });
    if (end - begin == 1)
        return node;

    const float* vantage = inputData.data() + (size_t) items[(size_t) begin] * (size_t) dims;
    // Distances are stored by point index, not by position in items, so they stay valid while
    // nth_element reorders items.
    for (int i = begin + 1; i < end; ++i)
        scratch[(size_t) items[(size_t) i]] = laneManhattan (vantage, inputData.data() + (size_t) items[(size_t) i] * (size_t) dims, dims);

    // With 6 items from begin 0, median is 1 + 5 / 2 = 3: positions 1 to 3 go inside, 4 and 5
    // outside. With 2 or 3 items the outside range is empty.
    const int median = begin + 1 + (end - begin - 1) / 2;
    auto byDistance = [&scratch] (int a, int b)
    { return scratch[(size_t) a] < scratch[(size_t) b] || (scratch[(size_t) a] == scratch[(size_t) b] && a < b); };
    std::nth_element (items.begin() + begin + 1, items.begin() + median, items.begin() + end, byDistance);

    // Read before the recursion, which reorders items and overwrites scratch. Points exactly at
    // the threshold can end up on both sides, hence the <= and >= in visit().
    const float threshold = scratch[(size_t) items[(size_t) median]];
    const int inside = build (items, begin + 1, median + 1, scratch, random);
    const int outside = build (items, median + 1, end, scratch, random);
    nodes[(size_t) node].threshold = threshold;
    nodes[(size_t) node].inside = inside;
    nodes[(size_t) node].outside = outside;
    return node;
}

std::vector<VantagePointTree::Neighbour> VantagePointTree::search (const float* query, int k, int excludeIndex) const
{
    std::vector<Neighbour> heap;
    if (k <= 0 || nodes.empty() || query == nullptr)
        return heap;

    // The query padded like the rows, so every distance runs over whole lanes.
    std::vector<float> padded ((size_t) stride, 0.0f);
    std::copy_n (query, dims, padded.begin());
    heap.reserve ((size_t) k + 1);
    visit (0, padded.data(), k, excludeIndex, std::numeric_limits<float>::infinity(), heap);
    std::sort_heap (heap.begin(), heap.end(), nearer);
    return heap;
}

std::vector<std::vector<VantagePointTree::Neighbour>> VantagePointTree::searchEveryPoint (int k, int threads) const
{
    const int count = size();
    std::vector<std::vector<Neighbour>> answers ((size_t) count);
    if (k <= 0 || count == 0)
        return answers;

    // Points are taken in tree order, so consecutive searches walk the same branches, and
    // threads take small chunks in turn, as dense clusters cost more.
    const int seeds = 2 * k;
    // Workers ignore the range they are handed and draw chunks from this counter until it reaches
    // count, so no node is searched twice and each answers slot has a single writer.
    std::atomic<int> nextChunk { 0 };
    auto work = [&] (int, int)
    {
        std::vector<float> seedDistances;
        for (int begin; (begin = nextChunk.fetch_add (searchesPerChunk)) < count;)
            for (int node = begin; node < std::min (begin + searchesPerChunk, count); ++node)
            {
                const float* query = nodeData.data() + (size_t) node * (size_t) stride;
                // Points next to this one in tree order lie in the same small branch: the
                // k-th nearest of them bounds the search from the start.
                float bound = std::numeric_limits<float>::infinity();
                if (count > seeds)
                {
                    // The window spans 2k + 1 nodes, this one included, and is shifted inwards at
                    // the ends: for k = 3, count = 100 and node 98, first is 93 and nodes 93 to 99
                    // are used. That leaves 2k distances, enough to pick the k-th smallest.
                    // Smaller sets keep the infinite bound.
                    const int first = std::clamp (node - k, 0, count - 1 - seeds);
                    seedDistances.clear();
                    for (int other = first; other <= first + seeds; ++other)
                        if (other != node)
                            seedDistances.push_back (paddedManhattan (query, nodeData.data() + (size_t) other * (size_t) stride, stride));
                    std::nth_element (seedDistances.begin(), seedDistances.begin() + (k - 1), seedDistances.end());
                    bound = withSlack (seedDistances[(size_t) k - 1]);
                }

                auto& heap = answers[(size_t) nodes[(size_t) node].item];
                heap.reserve ((size_t) k + 1);
                visit (0, query, k, nodes[(size_t) node].item, bound, heap);
                std::sort_heap (heap.begin(), heap.end(), nearer);
            }
    };
    parallelFor (std::clamp (threads, 1, count), threads, work);
    return answers;
}

// Recurses into the first side and loops on the second. The bound prunes subtrees but does not
// filter candidates: a point beyond it may enter a heap that is not yet full and is displaced
// later by nearer ones.
QUILLO_WIDE_VECTORS void VantagePointTree::visit (int node, const float* query, int k, int excludeIndex, float bound,
                              std::vector<Neighbour>& heap) const
{
    while (node >= 0)
    {
        const auto& current = nodes[(size_t) node];
        const float d = paddedManhattan (query, nodeData.data() + (size_t) node * (size_t) stride, stride);

        // An excluded point stays out of the heap, yet its distance still steers the descent
        // below.
        if (current.item != excludeIndex)
        {
            const Neighbour candidate { current.item, (double) d };
            if ((int) heap.size() < k)
            {
                heap.push_back (candidate);
                std::push_heap (heap.begin(), heap.end(), nearer);
            }
            else if (nearer (candidate, heap.front()))
            {
                // pop_heap moves the worst neighbour to the back, where the candidate overwrites
                // it, so the size stays k.
                std::pop_heap (heap.begin(), heap.end(), nearer);
                heap.back() = candidate;
                std::push_heap (heap.begin(), heap.end(), nearer);
            }
        }

        auto tau = [&] { return (int) heap.size() < k ? bound : std::min (bound, withSlack ((float) heap.front().distance)); };
        const bool nearSide = d < current.threshold;
        const int first = nearSide ? current.inside : current.outside;
        const int second = nearSide ? current.outside : current.inside;

        // The nearer side first, so tau shrinks before the other side is judged.
        auto worthVisiting = [&] (int side)
        {
            if (side < 0)
                return false;
            // An inside point is at least d - threshold away from the query, an outside one at
            // least threshold - d. With d = 10, threshold = 4 and tau = 5, inside points are at
            // least 6 away and that side is skipped. Equality still counts as worth visiting,
            // since an equally distant point with a smaller index can displace the current worst.
            return side == current.inside ? d - tau() <= current.threshold : d + tau() >= current.threshold;
        };

        if (worthVisiting (first))
            visit (first, query, k, excludeIndex, bound, heap);
        node = worthVisiting (second) ? second : -1;
    }
}
