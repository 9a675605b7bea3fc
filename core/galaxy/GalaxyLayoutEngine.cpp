/*
 * Lays out a whole set of vectors by merging identical ones into groups, running UMAP on one row
 * per group and copying each group's position back to its members. Group numbers, matrix rows and
 * input positions are three different orders, and the code translates between them at each step.
 * Failure and cancel look the same to the caller, an empty list, and the log tells them apart. No
 * partial layout is returned.
 */
#include "core/galaxy/GalaxyLayoutEngine.h"

#include "app/log/QuilloLog.h"
#include "core/galaxy/EpochChunks.h"
#include "core/galaxy/GalaxyVectorGroups.h"
#include "core/galaxy/UmapEmbedding.h"
#include "core/galaxy/VantagePointTree.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <thread>

namespace
{
constexpr int dims = GalaxyVectorWeights::vectorSize;

juce::String number (std::int64_t value)
{
    return juce::String (value);
}

// Each axis scaled to [0, 1]; an axis without extent collapses to 0.
bool normaliseAxes (std::vector<float>& coordinates)
{
    for (size_t axis = 0; axis < 2; ++axis)
    {
        float low = coordinates[axis], high = coordinates[axis];
        for (size_t i = axis; i < coordinates.size(); i += 2)
        {
            low = std::min (low, coordinates[i]);
            high = std::max (high, coordinates[i]);
        }
        const float range = high - low > 1e-6f ? high - low : 1.0f;
        for (size_t i = axis; i < coordinates.size(); i += 2)
            coordinates[i] = (coordinates[i] - low) / range;
    }
    // Testing after the scaling is enough: a NaN or an infinity in the input leaves at least one
    // non-finite result on its axis.
    return std::all_of (coordinates.begin(), coordinates.end(), [] (float value) { return std::isfinite (value); });
}
} // namespace

int GalaxyLayoutEngine::layoutThreadCount()
{
    // hardware_concurrency() may return 0 when the number is unknown; the lower limit covers that
    // and single-thread machines.
    return std::max ((int) std::thread::hardware_concurrency() / 2, 1);
}

std::vector<GalaxyLayoutEngine::LayoutPoint> GalaxyLayoutEngine::computeFullLayout (const VectorList& vectors,
                                                                                    ProgressFunction progress,
                                                                                    CancelFunction cancel) const
{
    if (vectors.empty())
        return {};

    GalaxyVectorGroups groups;
    std::vector<int> groupOfInput;
    if (const auto failed = groups.addAll (vectors, groupOfInput))
    {
        QuilloLog::write ("[Galaxy] non-finite vector for file " + number (*failed) + " - aborting full layout");
        return {};
    }

    const auto n = (std::int64_t) vectors.size();
    const int unique = groups.size();
    std::int64_t inLargeGroups = 0;
    // These sums serve the log alone. A group with more than numNeighbors members would fill the
    // neighbour list of each of its points with copies of the same vector if it were not merged.
    for (int g = 0; g < unique; ++g)
        if (groups[g].members > numNeighbors)
            inLargeGroups += groups[g].members;
    QuilloLog::write ("[Galaxy] UMAP starting: " + number (n) + " points, " + number (unique) + " unique, largest group="
                      + number (groups.largestGroup()) + ", " + number (100 * inLargeGroups / n) + "% in groups>="
                      + number (numNeighbors + 1) + ", " + number (dims) + " dims");

    const auto order = groups.orderByRepresentative();
    // The default puts a lone unique vector at the centre, since UMAP needs a neighbour and is
    // skipped for it.
    std::vector<float> groupPosition ((size_t) unique * 2, 0.5f);
    if (unique > 1)
    {
        const auto placed = layoutUnique (groups.matrix (order), unique, progress, cancel);
        if (placed.empty())
            return {};
        // Row r of the result belongs to group order[r], so with order 2, 0, 1 the first row fills
        // entries 4 and 5 of groupPosition.
        for (size_t row = 0; row < order.size(); ++row)
        {
            groupPosition[(size_t) order[row] * 2] = placed[row * 2];
            groupPosition[(size_t) order[row] * 2 + 1] = placed[row * 2 + 1];
        }
    }

    std::vector<LayoutPoint> points;
    points.reserve (vectors.size());
    for (size_t i = 0; i < vectors.size(); ++i)
    {
        // Members of one group read the same entry and so get exactly the same position.
        const auto group = (size_t) groupOfInput[i];
        points.push_back ({ vectors[i].first, groupPosition[group * 2], groupPosition[group * 2 + 1] });
    }
    QuilloLog::write ("[Galaxy] UMAP complete: " + number (n) + " points positioned (" + number (unique) + " unique)");
    return points;
}

std::vector<float> GalaxyLayoutEngine::layoutUnique (const std::vector<float>& matrix, int unique,
                                                     const ProgressFunction& progress, const CancelFunction& cancel) const
{
    UmapEmbedding::Settings settings;
    // A point cannot have more neighbours than there are other points. The caller guarantees at
    // least two rows; with one, the upper limit of the clamp would fall below the lower one.
    settings.numNeighbors = std::clamp (numNeighbors, 1, unique - 1);
    settings.minDist = (double) minDist;
    // A negative seed is sign-extended, so -1 becomes the largest 64-bit value.
    settings.initialiseSeed = (std::uint64_t) (std::int64_t) seed;
    settings.threads = layoutThreadCount();

    std::vector<float> coordinates;
    try
    {
        auto embedding = UmapEmbedding::initialize (dims, unique, matrix.data(), settings);
        const int total = embedding.totalEpochs();
        QuilloLog::write ("[Galaxy] UMAP optimization: " + number (total) + " epochs, step=" + number (EpochChunks::stepFor (total))
                          + ", num_neighbors=" + number (embedding.neighbourCount()));

        // The optimisation advances through these callbacks, which capture embedding by reference;
        // it must stay alive until run returns. The outcome is checked before the coordinates are
        // read, so a cancelled run never supplies positions.
        const auto outcome = EpochChunks::run (
            total, [&] { return embedding.epochsDone(); }, [&] (int limit) { embedding.run (limit); }, progress, cancel);
        if (outcome == EpochChunks::Outcome::CancelledBetweenChunks)
        {
            QuilloLog::write ("[Galaxy] UMAP cancelled at epoch " + number (embedding.epochsDone()) + "/" + number (total));
            return {};
        }
        if (outcome == EpochChunks::Outcome::CancelledBeforeCatchUp)
        {
            QuilloLog::write ("[Galaxy] UMAP cancelled before catch-up run");
            return {};
        }
        // Copied out inside the try block, so an exception here also ends in a logged, empty
        // result.
        coordinates = embedding.coordinates();
    }
    catch (const std::exception& error)
    {
        QuilloLog::write ("[Galaxy] UMAP failed: " + juce::String (error.what()));
        return {};
    }
    catch (...)
    {
        // Not a standard exception, but still no reason to take the worker thread down.
        QuilloLog::write ("[Galaxy] UMAP failed: unknown exception");
        return {};
    }

    // The raw UMAP coordinates have no fixed range; the scaling here is what gives callers values
    // from 0 to 1.
    if (! normaliseAxes (coordinates))
    {
        QuilloLog::write ("[Galaxy] non-finite UMAP coordinate - aborting full layout");
        return {};
    }
    return coordinates;
}
