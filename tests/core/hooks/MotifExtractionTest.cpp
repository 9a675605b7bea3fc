/*
 * Checks the motif search on small melodies whose results can be worked out by hand. Each test
 * builds a list of notes, runs MotifExtraction::extract with settings from params, and compares
 * the returned patterns: their intervals and gaps, where they occur and how they rank. The length
 * settings count intervals while a pattern's length field counts notes, so a setting of 2 gives
 * patterns of length 3. The tests share no state and can run in any order.
 */
#include "core/hooks/MotifExtraction.h"

#include <gtest/gtest.h>

using MidiAlgorithms::NoteEvent;
using MotifExtraction::Params;

namespace
{
// Notes follow each other without rests: note i starts at i * step and lasts step ticks. The gaps
// between onsets are therefore equal, and the pitches alone decide what repeats.
std::vector<NoteEvent> melody (const std::vector<int>& pitches, int step = 240, int channel = 0)
{
    std::vector<NoteEvent> notes;
    for (size_t i = 0; i < pitches.size(); ++i)
        notes.push_back ({ pitches[i], (int) i * step, step, 100, channel });
    return notes;
}

// The fields are filled by position, so this order must follow the declaration of Params. A
// maxPatterns of 0 sets no limit.
Params params (int minLength, int maxLength, bool rankByRepeats = true, int tolerance = 0, bool skyline = false, int maxPatterns = 0)
{
    return { minLength, maxLength, maxPatterns, 2, tolerance, 480, skyline, rankByRepeats };
}

std::vector<int> positionsOf (const MotifExtraction::Pattern& pattern)
{
    std::vector<int> positions;
    for (const auto& o : pattern.occurrences)
        positions.push_back (o.position);
    return positions;
}
} // namespace

TEST (MotifExtraction, WorkedExample)
{
    // The intervals are 4 3 5 -12 4 3 5 -12 4 3. The pair 4 3 starts at notes 0, 4 and 8. Pairs
    // such as 3 5 occur twice, each time inside a longer figure with the same count, and are left
    // out of the five results.
    const auto notes = melody ({ 60, 64, 67, 72, 60, 64, 67, 72, 60, 64, 67 });
    const auto result = MotifExtraction::extract (notes, params (2, 3));
    ASSERT_EQ (result.patterns.size(), 5u);

    const auto& top = result.patterns[0];
    EXPECT_EQ (top.intervals, (std::vector<int> { 4, 3 }));
    EXPECT_EQ (top.rhythm, (std::vector<int> { 240, 240 }));
    EXPECT_EQ (positionsOf (top), (std::vector<int> { 0, 4, 8 }));
    EXPECT_EQ (top.length, 3);
    EXPECT_EQ (top.count, 3);
    // Coverage is notes times occurrences, 3 * 3 = 9. Repeated notes leave out the first
    // occurrence, 3 * (3 - 1) = 6.
    EXPECT_EQ (top.coverage, 9);
    EXPECT_EQ (top.repeatedNotes, 6);
    EXPECT_EQ (top.occurrences[1].noteIndices, (std::vector<int> { 4, 5, 6 }));
    EXPECT_EQ (top.occurrences[1].startTick, 960);
    EXPECT_EQ (top.occurrences[1].firstPitch, 60);

    // These four tie at 2 occurrences of 4 notes, and the earlier start goes first: 0, 240, 480
    // and 720 ticks.
    const std::vector<std::vector<int>> longer { { 4, 3, 5 }, { 3, 5, -12 }, { 5, -12, 4 }, { -12, 4, 3 } };
    for (size_t i = 0; i < longer.size(); ++i)
    {
        const auto& p = result.patterns[i + 1];
        EXPECT_EQ (p.intervals, longer[i]);
        EXPECT_EQ (p.rhythm, (std::vector<int> { 240, 240, 240 }));
        EXPECT_EQ (p.length, 4);
        EXPECT_EQ (p.count, 2);
        EXPECT_EQ (p.coverage, 8);
        EXPECT_EQ (p.repeatedNotes, 4);
        EXPECT_EQ (p.occurrences[0].startTick, (int) i * 240);
    }
}

TEST (MotifExtraction, OverlappingOccurrencesAreThinned)
{
    // A steady rise has the same two intervals at positions 0 to 6. A window takes 3 notes, so
    // dropping those that share a note with the one kept before leaves 0, 3 and 6.
    const auto notes = melody ({ 60, 61, 62, 63, 64, 65, 66, 67, 68 });
    const auto result = MotifExtraction::extract (notes, params (2, 2));
    ASSERT_EQ (result.patterns.size(), 1u);
    EXPECT_EQ (positionsOf (result.patterns[0]), (std::vector<int> { 0, 3, 6 }));
    EXPECT_EQ (result.patterns[0].count, 3);
}

TEST (MotifExtraction, TooFewNotesAndOnePitchGiveNothing)
{
    // Five notes are below the minimum although 60 62 repeats; a sixth is enough. Twenty notes of
    // one pitch pass that minimum and still give nothing.
    EXPECT_TRUE (MotifExtraction::extract (melody ({ 60, 62, 60, 62, 60 }), params (1, 4)).patterns.empty());
    EXPECT_FALSE (MotifExtraction::extract (melody ({ 60, 62, 60, 62, 60, 62 }), params (1, 4)).patterns.empty());
    EXPECT_TRUE (MotifExtraction::extract (melody (std::vector<int> (20, 64)), params (1, 5)).patterns.empty());
    // Lengths that leave no window.
    EXPECT_TRUE (MotifExtraction::extract (melody ({ 60, 62, 60, 62, 60, 62 }), params (6, 9)).patterns.empty());
}

TEST (MotifExtraction, SkylineWorksOnChordTops)
{
    // 8 notes on 5 onsets: too few for the skyline.
    std::vector<NoteEvent> few;
    for (int onset = 0; onset < 5; ++onset)
    {
        few.push_back ({ 48, onset * 480, 400, 90, 0 });
        if (onset < 3)
            few.push_back ({ 55, onset * 480, 400, 90, 0 });
    }
    // The minimum of six applies after the chords are reduced to their tops, so these 8 notes
    // count as 5.
    EXPECT_TRUE (MotifExtraction::extract (few, params (1, 3, true, 0, true)).patterns.empty());

    // Chords under a repeating top line: indices point at the tops in the full list.
    std::vector<NoteEvent> chords;
    // Each chord stores its top second, so the top of onset i has index 3 * i + 1 in the full
    // list.
    const int tops[] = { 72, 74, 76, 72, 74, 76, 72, 74, 76 };
    for (int i = 0; i < 9; ++i)
    {
        chords.push_back ({ 48, i * 480, 400, 90, 0 });
        chords.push_back ({ tops[i], i * 480, 400, 90, 0 });
        chords.push_back ({ 55, i * 480, 400, 90, 0 });
    }
    EXPECT_EQ (MotifExtraction::skylineViewIndices (chords).size(), 9u);
    EXPECT_EQ (MotifExtraction::skylineViewIndices (chords)[1], 4);
    const auto result = MotifExtraction::extract (chords, params (2, 2, true, 0, true));
    ASSERT_FALSE (result.patterns.empty());
    const auto& top = result.patterns[0];
    EXPECT_EQ (top.intervals, (std::vector<int> { 2, 2 }));
    EXPECT_EQ (top.occurrences[1].position, 3); // in the skyline
    EXPECT_EQ (top.occurrences[1].noteIndices, (std::vector<int> { 10, 13, 16 }));
}

TEST (MotifExtraction, SkylineKeepsTheEarliestOfEqualTopsAndOnlyAdjacentRuns)
{
    // Of the two notes at pitch 67 the first, index 1, is kept. The last note starts at tick 0
    // again, but the note at tick 10 lies between, so it forms a group of its own.
    const std::vector<NoteEvent> notes { { 60, 0, 10, 90, 0 }, { 67, 0, 10, 90, 0 }, { 67, 0, 10, 90, 0 }, { 50, 10, 10, 90, 0 },
                                         { 70, 0, 10, 90, 0 } };
    EXPECT_EQ (MotifExtraction::skylineViewIndices (notes), (std::vector<int> { 1, 3, 4 }));
    EXPECT_TRUE (MotifExtraction::skylineViewIndices ({}).empty());
}

TEST (MotifExtraction, ToleranceGridMergesNearGaps)
{
    // The figure +2 +2 twice, the second time with gaps of 240 and 239.
    std::vector<NoteEvent> notes;
    const int pitches[] = { 60, 62, 64, 60, 62, 64, 60, 62 };
    const int starts[] = { 0, 240, 480, 720, 960, 1199, 1439, 1679 };
    for (int i = 0; i < 8; ++i)
        notes.push_back ({ pitches[i], starts[i], 200, 90, 0 });

    const auto hasRise = [] (const MotifExtraction::ExtractionResult& result)
    {
        for (const auto& p : result.patterns)
            if (p.intervals == std::vector<int> { 2, 2 })
                return p.count == 2 && p.rhythm == std::vector<int> { 240, 240 };
        return false;
    };
    // The second rise has gaps 240 and 239, so an exact comparison sees two different rhythms. On
    // a grid of 120, 239 rounds to 240 and both rises fall together.
    const auto exact = MotifExtraction::extract (notes, params (2, 2, true, 0));
    const auto merged = MotifExtraction::extract (notes, params (2, 2, true, 120));
    EXPECT_FALSE (hasRise (exact));
    EXPECT_EQ (exact.patterns.size(), 1u); // only -4 +2, whose gaps agree exactly
    EXPECT_TRUE (hasRise (merged));
    EXPECT_EQ (merged.patterns.size(), 3u);
}

TEST (MotifExtraction, RankingAndLimit)
{
    const auto notes = melody ({ 60, 64, 67, 72, 60, 64, 67, 72, 60, 64, 67 });
    // Coverage alone: the 3-note figure (9) first, then the four of 8.
    const auto byCoverage = MotifExtraction::extract (notes, params (2, 3, false));
    ASSERT_EQ (byCoverage.patterns.size(), 5u);
    EXPECT_EQ (byCoverage.patterns[0].coverage, 9);
    // The limit cuts the list after ranking, so 4 3 stays with its 6 repeated notes, followed by
    // the two earliest figures with 4.
    const auto limited = MotifExtraction::extract (notes, params (2, 3, true, 0, false, 3));
    ASSERT_EQ (limited.patterns.size(), 3u);
    EXPECT_EQ (limited.patterns[2].intervals, (std::vector<int> { 3, 5, -12 }));
}
