/*
 * Places new vectors among files that already have a position. Identical anchors are merged first,
 * then each unique new vector either takes the position of an equal anchor or the weighted mean of
 * its nearest ones. Anchor positions are held in two orders, by group number for exact matches and
 * by matrix row for search results, and the two must not be mixed. One non-finite vector on either
 * side stops the whole call with an empty list.
 */
#include "core/galaxy/GalaxyLayoutEngine.h"

#include "app/log/QuilloLog.h"
#include "core/galaxy/GalaxyVectorGroups.h"
#include "core/galaxy/VantagePointTree.h"

#include <algorithm>
#include <exception>
#include <numeric>
#include <optional>

namespace
{
// Equal to 1 / 1e-6, so the weight does not jump at the distance where it takes over, and a
// distance of 0 causes no division by zero.
constexpr double nearWeight = 1000000.0;

struct Position
{
    float x = 0.5f;
    float y = 0.5f;
};

bool samePosition (const Position& a, float x, float y)
{
    return a.x == x && a.y == y; // false for NaN, which counts as different
}

// The weighted mean of the neighbours' positions, or nothing when no weight is positive.
std::optional<Position> inverseDistanceMean (const std::vector<VantagePointTree::Neighbour>& neighbours,
                                             const std::vector<Position>& anchorPositions)
{
    // Neighbours at distance 1 with x 0.2 and at distance 3 with x 0.6 weigh 1 and 0.333, giving
    // (0.2 + 0.2) / 1.333 = 0.3.
    double weights = 0.0, x = 0.0, y = 0.0;
    for (const auto& neighbour : neighbours)
    {
        const double weight = neighbour.distance > 1e-6 ? 1.0 / neighbour.distance : nearWeight;
        const auto& position = anchorPositions[(size_t) neighbour.index];
        weights += weight;
        x += weight * position.x;
        y += weight * position.y;
    }
    // Written as a negation so that a NaN sum is rejected too.
    if (! (weights > 0.0))
        return std::nullopt;
    return Position { (float) (x / weights), (float) (y / weights) };
}
} // namespace

std::vector<GalaxyLayoutEngine::LayoutPoint> GalaxyLayoutEngine::interpolateNewPoints (const std::vector<Anchor>& anchors,
                                                                                       const VectorList& newPoints) const
{
    if (anchors.empty() || newPoints.empty())
        return {};

    GalaxyVectorGroups anchorGroups;
    std::vector<Position> anchorPosition;
    bool positionsDisagree = false;
    for (const auto& anchor : anchors)
    {
        const auto prepared = GalaxyVectorGroups::prepare (anchor.vector);
        if (! prepared)
        {
            QuilloLog::write ("[Galaxy] non-finite anchor vector for file " + juce::String (anchor.fileId) + " - aborting interpolation");
            return {};
        }
        const auto added = anchorGroups.add (*prepared, anchor.fileId);
        if (added.isNew)
        {
            // Pushed once for each new group, which keeps this list indexed by group number.
            anchorPosition.push_back ({ anchor.x, anchor.y });
            continue;
        }
        auto& position = anchorPosition[(size_t) added.group];
        if (! samePosition (position, anchor.x, anchor.y))
            positionsDisagree = true;
        // The group follows its lowest file id, so the order of the anchors does not decide the
        // position. File 7 at x 0.2 followed by file 3 at x 0.4 leaves the group at 0.4.
        if (added.representativeLowered)
            position = { anchor.x, anchor.y };
    }
    // Reported once after the loop, however many groups are affected; the placement goes on.
    if (positionsDisagree)
        QuilloLog::write ("[Galaxy] interpolation: identical anchor vectors at differing coordinates (pre-dedup layout) - "
                          "using lowest-fileId representative coordinate");

    GalaxyVectorGroups newGroups;
    std::vector<int> groupOfNew;
    if (const auto failed = newGroups.addAll (newPoints, groupOfNew))
    {
        QuilloLog::write ("[Galaxy] non-finite new vector for file " + juce::String (*failed) + " - aborting interpolation");
        return {};
    }

    QuilloLog::write ("[Galaxy] kNN interpolation: " + juce::String ((juce::int64) newPoints.size()) + " new ("
                      + juce::String (newGroups.size()) + " unique) using " + juce::String ((juce::int64) anchors.size())
                      + " anchors (" + juce::String (anchorGroups.size()) + " unique)");

    // Starts with every group at the centre, which stays the answer when no weighted mean exists.
    std::vector<Position> newPosition ((size_t) newGroups.size());
    try
    {
        const auto anchorOrder = anchorGroups.orderByRepresentative();
        // Search results carry row numbers of the matrix, so the positions are rearranged into the
        // same order as its rows.
        std::vector<Position> orderedPosition;
        orderedPosition.reserve (anchorOrder.size());
        for (const auto group : anchorOrder)
            orderedPosition.push_back (anchorPosition[(size_t) group]);

        // Kept in a variable of its own, so the pointer given to the tree stays valid during all
        // searches.
        const auto matrix = anchorGroups.matrix (anchorOrder);
        const VantagePointTree tree (GalaxyVectorWeights::vectorSize, anchorGroups.size(), matrix.data());
        // With fewer unique anchors than numNeighbors, all of them are used.
        const int k = std::min (numNeighbors, anchorGroups.size());

        for (const auto group : newGroups.orderByRepresentative())
        {
            const auto& vector = newGroups[group].vector;
            // An equal anchor gives its position unchanged; averaging would let the other
            // neighbours pull the point slightly away. The result of find is a group number, hence
            // anchorPosition and not orderedPosition.
            if (const auto same = anchorGroups.find (vector))
            {
                newPosition[(size_t) group] = anchorPosition[(size_t) *same];
                continue;
            }
            if (const auto mean = inverseDistanceMean (tree.search (vector.data(), k), orderedPosition))
                newPosition[(size_t) group] = *mean;
        }

        std::vector<LayoutPoint> points;
        points.reserve (newPoints.size());
        // Going through the input again restores its order and gives duplicates a point each.
        for (size_t i = 0; i < newPoints.size(); ++i)
        {
            const auto& position = newPosition[(size_t) groupOfNew[i]];
            points.push_back ({ newPoints[i].first, position.x, position.y });
        }
        QuilloLog::write ("[Galaxy] kNN interpolation complete: " + juce::String ((juce::int64) points.size()) + " points placed");
        return points;
    }
    catch (const std::exception& error)
    {
        QuilloLog::write ("[Galaxy] kNN interpolation failed: " + juce::String (error.what()));
    }
    catch (...)
    {
        QuilloLog::write ("[Galaxy] kNN interpolation failed: unknown exception");
    }
    // Reached only after an exception; the points gathered until then are discarded.
    return {};
}
