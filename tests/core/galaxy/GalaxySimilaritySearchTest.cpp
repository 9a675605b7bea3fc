/*
 * Checks the search for the files most similar to a given one. Candidates are gathered first and
 * then ranked by findNearest, which uses a weighted sum of absolute differences over 58 slots.
 * Unusable candidates are skipped one by one, while an unusable query or a k of zero gives an
 * empty result.
 */
#include "core/galaxy/GalaxySimilaritySearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

namespace
{
using Candidates = GalaxySimilaritySearch::Candidates;

Candidates candidatesOf (const std::vector<std::pair<std::int64_t, std::vector<float>>>& vectors)
{
    Candidates candidates;
    for (const auto& [fileId, vector] : vectors)
        candidates.add (fileId, vector);
    return candidates;
}

// A change in one slot makes the distance to the plain 0.25 vector equal to the offset times that
// slot's weight.
std::vector<float> offsetVector (int slot, float offset)
{
    std::vector<float> vector (58, 0.25f);
    vector[(size_t) slot] += offset;
    return vector;
}
} // namespace

TEST (GalaxySimilaritySearch, NearestFirstWithTiesByIdAndDrumsWeighted)
{
    const std::vector<float> asking (58, 0.25f);
    std::vector<std::pair<std::int64_t, std::vector<float>>> vectors;
    // Ids fall from 100 to 91 while offsets grow from 0.05 to 0.5, so sorting by id alone would
    // give the opposite order.
    for (int i = 0; i < 10; ++i)
        vectors.push_back ({ 100 - i, offsetVector (0, 0.05f * (float) (i + 1)) });
    // Doubling 0.05f gives exactly 0.1f, so the tie with id 99 is a true one. Id 5 is added later
    // but has to come first.
    vectors.push_back ({ 5, offsetVector (1, 0.1f) }); // ties with id 99
    vectors.push_back ({ 7, offsetVector (30, 1.0f) });
    const auto candidates = candidatesOf (vectors);

    const auto nearest = GalaxySimilaritySearch::findNearest (1, asking, candidates, 3);
    ASSERT_EQ (nearest.size(), 3u);
    EXPECT_EQ (nearest[0].fileId, 100);
    EXPECT_EQ (nearest[1].fileId, 5) << "equal distances come in ascending id order";
    EXPECT_EQ (nearest[2].fileId, 99);
    EXPECT_FLOAT_EQ (nearest[0].distance, 0.05f);

    // k = 50 exceeds the 12 candidates. Id 7 differs by 1.0 in slot 30 and comes last at 1.0 * 25.
    const auto all = GalaxySimilaritySearch::findNearest (1, asking, candidates, 50);
    ASSERT_EQ (all.size(), candidates.size()) << "k above the candidates returns all of them";
    EXPECT_EQ (all.back().fileId, 7);
    EXPECT_FLOAT_EQ (all.back().distance, 25.0f) << "the drums flag weighs 25";
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_LE (all[i - 1].distance, all[i].distance);
}

TEST (GalaxySimilaritySearch, UnusableInputGivesNothingOrIsLeftOut)
{
    const std::vector<float> asking (58, 0.5f);
    // Only id 4 survives. Its 58 slots each differ by 0.25: 57 plain ones give 14.25 and slot 30
    // gives 6.25, 20.5 in total.
    const std::vector<std::pair<std::int64_t, std::vector<float>>> vectors {
        { 1, std::vector<float> (58, 0.5f) },  // the asking file itself
        { 2, std::vector<float> (57, 0.5f) },  // wrong length
        { 3, offsetVector (4, std::numeric_limits<float>::quiet_NaN()) },
        { 4, std::vector<float> (58, 0.75f) },
    };
    const auto candidates = candidatesOf (vectors);

    const auto nearest = GalaxySimilaritySearch::findNearest (1, asking, candidates, 5);
    ASSERT_EQ (nearest.size(), 1u);
    EXPECT_EQ (nearest[0].fileId, 4);
    EXPECT_FLOAT_EQ (nearest[0].distance, 57 * 0.25f + 25 * 0.25f) << "slot 30 weighs 25";

    EXPECT_TRUE (GalaxySimilaritySearch::findNearest (1, asking, candidates, 0).empty());
    // The asking vector needs exactly 58 values; a longer one is refused, not cut.
    EXPECT_TRUE (GalaxySimilaritySearch::findNearest (1, std::vector<float> (59, 0.5f), candidates, 5).empty());
    EXPECT_TRUE (GalaxySimilaritySearch::findNearest (1, asking, {}, 5).empty());
    // Here candidates exist but all are left out, one as the asking file and one for its length.
    EXPECT_TRUE (GalaxySimilaritySearch::findNearest (1, asking, candidatesOf ({ vectors[0], vectors[1] }), 5).empty());
}
