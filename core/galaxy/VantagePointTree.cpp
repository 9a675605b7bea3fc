#include "core/galaxy/VantagePointTree.h"

#include "core/galaxy/SplitMix64.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace
{
bool nearer (const VantagePointTree::Neighbour& a, const VantagePointTree::Neighbour& b)
{
    return a.distance < b.distance || (a.distance == b.distance && a.index < b.index);
}

// Rounding may bend the triangle inequality by a hair; a little slack keeps exact ties.
double withSlack (double bound)
{
    return bound + 1e-9 * std::abs (bound) + 1e-12;
}
} // namespace

VantagePointTree::VantagePointTree (int dimensionCount, int count, const float* data)
    : dims (dimensionCount)
{
    if (dims <= 0 || count <= 0 || data == nullptr)
        return;

    inputData.assign (data, data + (size_t) count * (size_t) dims);
    std::vector<int> items ((size_t) count);
    std::iota (items.begin(), items.end(), 0);
    std::vector<double> scratch ((size_t) count);
    nodes.reserve ((size_t) count);
    // A fixed seed for the choice of vantage points: the same data gives the same tree.
    SplitMix64 random (0x5eedULL);
    build (items, 0, count, scratch, random);

    nodeData.resize (inputData.size());
    for (size_t n = 0; n < nodes.size(); ++n)
        std::copy_n (inputData.data() + (size_t) nodes[n].item * (size_t) dims, dims, nodeData.data() + n * (size_t) dims);
    inputData.clear();
    inputData.shrink_to_fit();
}

double VantagePointTree::manhattan (const float* a, const float* b, int dimensionCount) noexcept
{
    double sum = 0.0;
    for (int i = 0; i < dimensionCount; ++i)
        sum += std::abs ((double) a[i] - (double) b[i]);
    return sum;
}

int VantagePointTree::build (std::vector<int>& items, int begin, int end, std::vector<double>& scratch,
                             SplitMix64& random)
{
    if (begin >= end)
        return -1;

    const auto pick = begin + (int) random.below ((std::uint64_t) (end - begin));
    std::swap (items[(size_t) begin], items[(size_t) pick]);

    const int node = (int) nodes.size();
    nodes.push_back ({ items[(size_t) begin], 0.0, -1, -1 });
    if (end - begin == 1)
        return node;

    const float* vantage = inputData.data() + (size_t) items[(size_t) begin] * (size_t) dims;
    for (int i = begin + 1; i < end; ++i)
        scratch[(size_t) items[(size_t) i]] = manhattan (vantage, inputData.data() + (size_t) items[(size_t) i] * (size_t) dims, dims);

    const int median = begin + 1 + (end - begin - 1) / 2;
    auto byDistance = [&scratch] (int a, int b)
    { return scratch[(size_t) a] < scratch[(size_t) b] || (scratch[(size_t) a] == scratch[(size_t) b] && a < b); };
    std::nth_element (items.begin() + begin + 1, items.begin() + median, items.begin() + end, byDistance);

    const double threshold = scratch[(size_t) items[(size_t) median]];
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

    heap.reserve ((size_t) k + 1);
    visit (0, query, k, excludeIndex, heap);
    std::sort_heap (heap.begin(), heap.end(), nearer);
    return heap;
}

void VantagePointTree::visit (int node, const float* query, int k, int excludeIndex, std::vector<Neighbour>& heap) const
{
    while (node >= 0)
    {
        const auto& current = nodes[(size_t) node];
        const double d = manhattan (query, nodeData.data() + (size_t) node * (size_t) dims, dims);

        if (current.item != excludeIndex)
        {
            const Neighbour candidate { current.item, d };
            if ((int) heap.size() < k)
            {
                heap.push_back (candidate);
                std::push_heap (heap.begin(), heap.end(), nearer);
            }
            else if (nearer (candidate, heap.front()))
            {
                std::pop_heap (heap.begin(), heap.end(), nearer);
                heap.back() = candidate;
                std::push_heap (heap.begin(), heap.end(), nearer);
            }
        }

        auto tau = [&] { return (int) heap.size() < k ? std::numeric_limits<double>::infinity() : withSlack (heap.front().distance); };
        const bool nearSide = d < current.threshold;
        const int first = nearSide ? current.inside : current.outside;
        const int second = nearSide ? current.outside : current.inside;

        // The nearer side first, so tau shrinks before the other side is judged.
        auto worthVisiting = [&] (int side)
        {
            if (side < 0)
                return false;
            return side == current.inside ? d - tau() <= current.threshold : d + tau() >= current.threshold;
        };

        if (worthVisiting (first))
            visit (first, query, k, excludeIndex, heap);
        node = worthVisiting (second) ? second : -1;
    }
}
