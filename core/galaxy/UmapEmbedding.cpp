#include "core/galaxy/UmapEmbedding.h"

#include "core/galaxy/ParallelFor.h"
#include "core/galaxy/SplitMix64.h"
#include "core/galaxy/VantagePointTree.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float gradientClip = 4.0f;

// A NaN gradient (from a distance too small for the curve) moves nothing.
float clip (float value)
{
    if (value > gradientClip)
        return gradientClip;
    if (value < -gradientClip)
        return -gradientClip;
    return value == value ? value : 0.0f;
}

} // namespace

int UmapEmbedding::defaultEpochCount (int count)
{
    if (count <= 10000)
        return 500;
    return 200 + (int) ((3000000LL + count - 1) / count);
}

UmapEmbedding UmapEmbedding::initialize (int dims, int count, const float* data, const Settings& settings)
{
    UmapEmbedding result;
    result.settings = settings;
    result.points = std::max (count, 0);
    result.epochTotal = settings.numEpochs > 0 ? settings.numEpochs : defaultEpochCount (result.points);
    result.neighbours = std::clamp (settings.numNeighbors, 1, std::max (result.points - 1, 1));
    result.fitted = UmapCurve::fit (settings.spread, settings.minDist);
    result.negativeRandom = SplitMix64 (settings.optimiseSeed);

    SplitMix64 initial (settings.initialiseSeed);
    result.embedding.resize ((size_t) result.points * 2);
    for (auto& coordinate : result.embedding)
        coordinate = (float) (settings.initialRange * (2.0 * initial.unit() - 1.0));

    if (result.points < 2 || data == nullptr)
        return result;

    const VantagePointTree tree (dims, result.points, data);
    std::vector<std::vector<VantagePointTree::Neighbour>> nearest ((size_t) result.points);
    parallelFor (result.points, settings.threads,
                 [&] (int begin, int end)
                 {
                     for (int i = begin; i < end; ++i)
                         nearest[(size_t) i] = tree.search (data + (size_t) i * (size_t) dims, result.neighbours, i);
                 });

    const FuzzySimplicialSet::Settings graph { settings.localConnectivity, settings.bandwidth, settings.mixRatio };
    result.prepareSchedule (FuzzySimplicialSet::build (nearest, graph, settings.threads));
    return result;
}

void UmapEmbedding::prepareSchedule (std::vector<FuzzySimplicialSet::Edge> edges)
{
    float strongest = 0.0f;
    for (const auto& edge : edges)
        strongest = std::max (strongest, edge.weight);

    // Edges too weak to be sampled once in the whole run are dropped, as UMAP does.
    const float weakest = strongest / (float) epochTotal;
    for (const auto& edge : edges)
    {
        if (! (edge.weight >= weakest) || edge.weight <= 0.0f)
            continue;
        const double perSample = (double) strongest / (double) edge.weight;
        heads.push_back (edge.head);
        tails.push_back (edge.tail);
        epochsPerSample.push_back (perSample);
        epochsPerNegative.push_back (perSample / settings.negativeSampleRate);
    }
    nextSample = epochsPerSample;
    nextNegative = epochsPerNegative;
}

void UmapEmbedding::run (int epochLimit)
{
    const int limit = std::min (epochLimit, epochTotal);
    for (; epochCurrent < limit; ++epochCurrent)
        runEpoch (epochCurrent);
}

void UmapEmbedding::runEpoch (int epoch)
{
    const auto a = (float) fitted.a;
    const auto b = (float) fitted.b;
    const auto repulsion = (float) settings.repulsionStrength;
    const auto alpha = (float) (settings.learningRate * (1.0 - (double) epoch / (double) epochTotal));
    const auto vertexCount = (std::uint64_t) points;
    float* coordinates = embedding.data();

    for (size_t e = 0; e < heads.size(); ++e)
    {
        if (nextSample[e] > (double) epoch)
            continue;

        // The head's position is kept in registers and written back once; no other point
        // shares its memory (a negative sample of the head itself is skipped).
        const int head = heads[e];
        float* other = coordinates + (size_t) tails[e] * 2;
        float x = coordinates[(size_t) head * 2];
        float y = coordinates[(size_t) head * 2 + 1];

        // Attraction along the edge, moving both ends.
        float dx = x - other[0], dy = y - other[1];
        float distance = dx * dx + dy * dy;
        if (distance > 0.0f)
        {
            const float powered = std::pow (distance, b);
            const float coefficient = -2.0f * a * b * (powered / distance) / (a * powered + 1.0f);
            const float gx = clip (coefficient * dx), gy = clip (coefficient * dy);
            x += gx * alpha;
            y += gy * alpha;
            other[0] -= gx * alpha;
            other[1] -= gy * alpha;
        }
        nextSample[e] += epochsPerSample[e];

        // Repulsion from random points, moving this end only.
        const auto negatives = (int) (((double) epoch - nextNegative[e]) / epochsPerNegative[e]);
        for (int n = 0; n < negatives; ++n)
        {
            const auto target = (int) negativeRandom.below (vertexCount);
            if (target == head)
                continue;
            other = coordinates + (size_t) target * 2;
            dx = x - other[0];
            dy = y - other[1];
            distance = dx * dx + dy * dy;
            if (distance > 0.0f)
            {
                const float coefficient = 2.0f * repulsion * b / ((0.001f + distance) * (a * std::pow (distance, b) + 1.0f));
                x += clip (coefficient * dx) * alpha;
                y += clip (coefficient * dy) * alpha;
            }
            else
            {
                // Two points on one spot: pushed apart by the largest step.
                x += gradientClip * alpha;
                y += gradientClip * alpha;
            }
        }
        nextNegative[e] += negatives * epochsPerNegative[e];
        coordinates[(size_t) head * 2] = x;
        coordinates[(size_t) head * 2 + 1] = y;
    }
}
