/*
 * Fixes the numbers scoreMotif gives for each term of a figure's score and for the rounded total.
 * Its arguments are intervals, gaps, a repeat count, pitches and an optional key; most cases fill
 * just the one under test and leave the others empty, so one term can be read alone. Changing a
 * threshold or a weight in the scorer means working these values out again.
 */
#include "core/hooks/HookScorer.h"

#include <gtest/gtest.h>

TEST (HookScorer, WorkedFigureWithAndWithoutKey)
{
    const HookScorer::KeyInfo cMajor { 0, false };
    // Pitches 60, 62, 64, 60 hold three pitch classes, the gaps are all alike, and two of the
    // three intervals are small (2 but not -4), a share of 0.67.
    const auto b = HookScorer::scoreMotif ({ 2, 2, -4 }, { 480, 480, 480 }, 3, { 60, 62, 64, 60 }, &cMajor);
    EXPECT_DOUBLE_EQ (b.pitchVariety, 1.0);
    EXPECT_DOUBLE_EQ (b.rhythmVariety, 0.3);
    EXPECT_DOUBLE_EQ (b.leaps, 0.3);
    EXPECT_DOUBLE_EQ (b.steps, 0.4);
    EXPECT_DOUBLE_EQ (b.repetition, 1.0);
    EXPECT_DOUBLE_EQ (b.smallIntervals, 1.0);
    EXPECT_DOUBLE_EQ (b.keyFit, 1.0);
    EXPECT_DOUBLE_EQ (b.total, 0.7); // 0.695 rounds up
    EXPECT_EQ (HookScorer::toScore (b), 70);

    // A null key gives the neutral 0.5 for keyFit, which lowers the total from 0.7 to 0.65; the
    // other inputs stay the same.
    const auto noKey = HookScorer::scoreMotif ({ 2, 2, -4 }, { 480, 480, 480 }, 3, { 60, 62, 64, 60 }, nullptr);
    EXPECT_DOUBLE_EQ (noKey.keyFit, 0.5);
    EXPECT_DOUBLE_EQ (noKey.total, 0.65);
}

TEST (HookScorer, EmptyFigureAndOddCounts)
{
    // Empty input must still give a value for every term; a count of 1 is the case that gives 0.2
    // for repetition.
    const auto empty = HookScorer::scoreMotif ({}, {}, 1, {}, nullptr);
    EXPECT_DOUBLE_EQ (empty.pitchVariety, 0.3);
    EXPECT_DOUBLE_EQ (empty.rhythmVariety, 0.5);
    EXPECT_DOUBLE_EQ (empty.leaps, 0.3);
    EXPECT_DOUBLE_EQ (empty.steps, 0.4);
    EXPECT_DOUBLE_EQ (empty.repetition, 0.2);
    EXPECT_DOUBLE_EQ (empty.smallIntervals, 0.5);
    EXPECT_DOUBLE_EQ (empty.keyFit, 0.5);
    EXPECT_DOUBLE_EQ (empty.total, 0.38);

    const struct
    {
        int count;
        double repetition;
    } counts[] = { { 0, 1.6 }, { 2, 1.0 }, { 4, 1.0 }, { 5, 0.7 }, { 6, 0.7 }, { 7, 0.9 }, { 13, 0.3 }, { 100, 0.3 }, { -5, 2.1 } };
    // From 7 up the rows fit 1.6 - 0.1 * count, but not below 0.3: 7 gives 0.9, 13 and 100 give
    // 0.3. Such sums are inexact in binary, hence EXPECT_NEAR.
    for (const auto& c : counts)
        EXPECT_NEAR (HookScorer::scoreMotif ({}, {}, c.count, {}, nullptr).repetition, c.repetition, 1e-12) << c.count;
}

TEST (HookScorer, TermTables)
{
    // Pitch classes: 8 gives 0.85, 12 gives 0.25; pitches rebuilt from intervals when empty.
    EXPECT_DOUBLE_EQ (HookScorer::scoreMotif ({}, {}, 2, { 60, 61, 62, 63, 64, 65, 66, 67 }, nullptr).pitchVariety, 0.85);
    EXPECT_DOUBLE_EQ (HookScorer::scoreMotif ({}, {}, 2, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, nullptr).pitchVariety, 0.25);
    // Up and down an octave stays in one pitch class, 0.3; a single interval of 7 makes two
    // classes, 0.7.
    EXPECT_DOUBLE_EQ (HookScorer::scoreMotif ({ 12, -12 }, {}, 2, {}, nullptr).pitchVariety, 0.3);
    EXPECT_DOUBLE_EQ (HookScorer::scoreMotif ({ 7 }, {}, 2, {}, nullptr).pitchVariety, 0.7);

    // Rhythm: 2 distinct of 4 gives 0.9; 6 distinct gives 0.8.
    EXPECT_DOUBLE_EQ (HookScorer::scoreMotif ({}, { 240, 480, 240, 240 }, 2, {}, nullptr).rhythmVariety, 0.9);
    EXPECT_DOUBLE_EQ (HookScorer::scoreMotif ({}, { 1, 2, 3, 4, 5, 6 }, 2, {}, nullptr).rhythmVariety, 0.8);

    // Leaps and steps by share, boundaries included.
    const auto twenty = [] (int special, int specialCount)
    {
        // An interval of 3 counts as neither leap, step nor small interval, so specialCount / 20
        // alone is the share under test.
        std::vector<int> intervals (20, 3);
        for (int i = 0; i < specialCount; ++i)
            intervals[(size_t) i] = special;
        return intervals;
    };
    // The sign is ignored, so -5 is a leap too. Past 0.4 the term falls: 9 of 20 (0.45) gives 0.6,
    // 11 of 20 (0.55) gives 0.5.
    EXPECT_DOUBLE_EQ (HookScorer::scoreMotif (twenty (-5, 3), {}, 2, {}, nullptr).leaps, 1.0); // 0.15
    EXPECT_DOUBLE_EQ (HookScorer::scoreMotif (twenty (12, 8), {}, 2, {}, nullptr).leaps, 1.0); // 0.4
    EXPECT_DOUBLE_EQ (HookScorer::scoreMotif (twenty (7, 9), {}, 2, {}, nullptr).leaps, 0.6);
    EXPECT_DOUBLE_EQ (HookScorer::scoreMotif (twenty (7, 11), {}, 2, {}, nullptr).leaps, 0.5);
    // Only a semitone either way is a step here. 1 of 20 (0.05) is under the best range and 11 of
    // 20 (0.55) over it.
    EXPECT_DOUBLE_EQ (HookScorer::scoreMotif (twenty (-1, 2), {}, 2, {}, nullptr).steps, 1.0); // 0.1
    EXPECT_DOUBLE_EQ (HookScorer::scoreMotif (twenty (1, 11), {}, 2, {}, nullptr).steps, 0.3);
    EXPECT_DOUBLE_EQ (HookScorer::scoreMotif (twenty (1, 1), {}, 2, {}, nullptr).steps, 0.6);

    // Small intervals: 0.5 and 0.8 included, above 0.9 gives 0.5.
    EXPECT_DOUBLE_EQ (HookScorer::scoreMotif (twenty (2, 10), {}, 2, {}, nullptr).smallIntervals, 1.0);
    EXPECT_DOUBLE_EQ (HookScorer::scoreMotif (twenty (0, 16), {}, 2, {}, nullptr).smallIntervals, 1.0);
    // A repeated pitch, interval 0, counts as small: 17 of 20 is 0.85, 19 of 20 is 0.95.
    EXPECT_DOUBLE_EQ (HookScorer::scoreMotif (twenty (0, 17), {}, 2, {}, nullptr).smallIntervals, 0.7);
    EXPECT_DOUBLE_EQ (HookScorer::scoreMotif (twenty (0, 19), {}, 2, {}, nullptr).smallIntervals, 0.5);
    EXPECT_DOUBLE_EQ (HookScorer::scoreMotif (twenty (0, 5), {}, 2, {}, nullptr).smallIntervals, 0.4);

    // Key fit: A minor's triad is A, C, E; the root is taken modulo 12.
    const HookScorer::KeyInfo aMinor { 21, true };
    // Root 21 modulo 12 is 9, an A. 57 and 64 are A and E, 60 is C, while 61 and 62 lie outside
    // the triad.
    EXPECT_DOUBLE_EQ (HookScorer::scoreMotif ({}, {}, 2, { 57, 62, 64 }, &aMinor).keyFit, 1.0);
    EXPECT_DOUBLE_EQ (HookScorer::scoreMotif ({}, {}, 2, { 60, 62 }, &aMinor).keyFit, 0.7);
    EXPECT_DOUBLE_EQ (HookScorer::scoreMotif ({}, {}, 2, { 61, 62 }, &aMinor).keyFit, 0.4);
    // With no pitches a key changes nothing: the term is 0.5, as with a null key.
    EXPECT_DOUBLE_EQ (HookScorer::scoreMotif ({}, {}, 2, {}, &aMinor).keyFit, 0.5);
}
