#include "core/hooks/HookFinder.h"

#include "tests/core/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using MidiAlgorithms::NoteEvent;
using Notes = std::vector<NoteEvent>;

namespace
{
const HookFinder::Knobs exactRhythm { 3, 12, 0, 2 };

void sortByStart (Notes& notes)
{
    std::stable_sort (notes.begin(), notes.end(), [] (const NoteEvent& a, const NoteEvent& b) { return a.startTick < b.startTick; });
}

// Notes of one channel at the given starts and pitches.
void add (Notes& notes, int channel, const std::vector<int>& pitches, const std::vector<int>& starts, int duration = 200, int velocity = 100)
{
    for (size_t i = 0; i < pitches.size(); ++i)
        notes.push_back ({ pitches[i], starts[i], duration, velocity, channel });
}

std::vector<int> evenStarts (int first, int count, int step = 240)
{
    std::vector<int> starts;
    for (int i = 0; i < count; ++i)
        starts.push_back (first + i * step);
    return starts;
}

int cardChannel (const Notes& notes, const MotifExtraction::Pattern& card)
{
    return notes[(size_t) card.occurrences.front().noteIndices.front()].channel;
}

std::vector<int> channelsOf (const Notes& notes, const HookFinder::Result& result)
{
    std::vector<int> channels;
    for (const auto& card : result.patterns)
        channels.push_back (cardChannel (notes, card));
    return channels;
}

// Channel 1: `figures` three-note figures, each played twice in a bar of its own.
// Channel 0: a 48-note stepwise lead whose gaps never repeat but for one planted
// figure, which ranks below every channel-1 figure.
Notes leadScenario (int figures)
{
    Notes notes;
    const std::vector<std::vector<int>> shapes { { 60, 62, 66 }, { 62, 59, 66 }, { 64, 69, 68 }, { 70, 63, 61 } };
    for (int f = 0; f < figures; ++f)
    {
        const auto& s = shapes[(size_t) f];
        add (notes, 1, { s[0], s[1], s[2], s[0], s[1], s[2] }, evenStarts (f * 3840, 6));
    }

    const int leadStart = 40000;
    std::vector<int> pitches, starts;
    int tick = leadStart;
    const int walk[] = { 60, 62, 64, 65, 67, 69, 67, 65, 64, 62, 60, 59 };
    for (int i = 0; i < 48; ++i)
    {
        pitches.push_back (walk[i % 12]);
        starts.push_back (tick);
        tick += 150 + 3 * i;
    }
    // The planted figure +4 +1, twice, with gaps 245 that occur nowhere else.
    for (const int at : { 10, 30 })
    {
        pitches[(size_t) at + 1] = pitches[(size_t) at] + 4;
        pitches[(size_t) at + 2] = pitches[(size_t) at] + 5;
    }
    for (size_t i = 1; i < starts.size(); ++i)
    {
        const auto gap = (i == 11 || i == 12 || i == 31 || i == 32) ? 245 : 150 + 3 * (int) (i - 1);
        starts[i] = starts[i - 1] + gap;
    }
    add (notes, 0, pitches, starts, 100);
    sortByStart (notes);
    return notes;
}
} // namespace

TEST (HookFinder, NoResolutionOrNoNotesGiveTheEmptyResultSilently)
{
    Notes notes;
    add (notes, 0, { 60, 62, 64, 60, 62, 64, 60, 62, 64 }, evenStarts (0, 9));
    const auto mark = quillo::test::logLineCount();
    for (const auto& result : { HookFinder::find (notes, 0, {}, nullptr, {}), HookFinder::find (notes, -96, {}, nullptr, {}),
                                HookFinder::find ({}, 480, {}, nullptr, {}) })
    {
        EXPECT_TRUE (result.patterns.empty());
        EXPECT_TRUE (result.scores.empty());
        EXPECT_TRUE (result.clips.empty());
        EXPECT_TRUE (result.gemNotes.empty());
        EXPECT_FALSE (result.hasGem);
        EXPECT_EQ (result.gemScore, -1);
        EXPECT_EQ (result.gemStartTick, 0);
        EXPECT_EQ (result.gemClip.channel, -1);
    }
    EXPECT_TRUE (quillo::test::logMessagesSince (mark, "[Hooks]").isEmpty());
}

TEST (HookFinder, ParametersFromTheKnobs)
{
    const struct
    {
        HookFinder::Knobs knobs;
        int minLength, maxLength, tolerance;
    } cases[] = {
        { { 3, 12, 2, 2 }, 2, 11, 120 }, { { 2, 6, 1, 3 }, 1, 5, 60 }, { { 7, 5, 3, 2 }, 6, 6, 240 },
        { { 0, 0, 0, 2 }, 1, 1, 0 },     { { 3, 12, 4, 2 }, 2, 11, 0 },
    };
    for (const auto& c : cases)
    {
        const auto params = HookFinder::buildParams (c.knobs, 480);
        EXPECT_EQ (params.minLength, c.minLength);
        EXPECT_EQ (params.maxLength, c.maxLength);
        EXPECT_EQ (params.toleranceTicks, c.tolerance);
        EXPECT_EQ (params.maxPatterns, 4);
        EXPECT_EQ (params.minOccurrences, c.knobs.minFrequency);
        EXPECT_TRUE (params.useSkyline);
        EXPECT_TRUE (params.rankByRepeats);
    }
}

TEST (HookFinder, ShortChannelsGiveNoCardsAndTheEmptyCardsLine)
{
    Notes notes;
    add (notes, 2, { 60, 62, 60, 62, 60 }, evenStarts (0, 5, 960));
    const auto mark = quillo::test::logLineCount();
    const auto result = HookFinder::find (notes, 480, {}, nullptr, exactRhythm);
    EXPECT_TRUE (result.patterns.empty());
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "[Hooks] cards="), juce::StringArray ("[Hooks] cards=0 channels=[]"));
}

TEST (HookFinder, LeadCardTakesTheSecondPlace)
{
    const auto notes = leadScenario (2);
    const auto result = HookFinder::find (notes, 480, {}, nullptr, exactRhythm);
    EXPECT_EQ (channelsOf (notes, result), (std::vector<int> { 1, 0, 1 }));
    ASSERT_EQ (result.scores.size(), 3u);
    ASSERT_EQ (result.clips.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (result.clips[i].channel, cardChannel (notes, result.patterns[i]));
        for (const auto& occurrence : result.patterns[i].occurrences)
            EXPECT_EQ (occurrence.position, -1);
    }
    EXPECT_EQ (result.patterns[1].intervals, (std::vector<int> { 4, 1 }));
}

TEST (HookFinder, LastPlaceIsKeptForTheLeadChannel)
{
    const auto notes = leadScenario (4);
    const auto mark = quillo::test::logLineCount();
    const auto result = HookFinder::find (notes, 480, {}, nullptr, exactRhythm);
    // Four channel-1 figures rank above the lead's, yet only three of them are cards.
    EXPECT_EQ (channelsOf (notes, result), (std::vector<int> { 1, 0, 1, 1 }));
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "[Hooks] cards="), juce::StringArray ("[Hooks] cards=4 channels=[1,0,1,1]"));
}

TEST (HookFinder, CandidatesSharingHalfTheirNotesAreRejected)
{
    // F = +2 +2 (gaps 240 240) at notes 0 and 4; G = +2 +5 (gaps 240 480) at notes 1
    // and 6 shares 3 of its 6 notes with F; moved away it shares 2.
    const auto build = [] (bool shareThird)
    {
        Notes notes;
        add (notes, 0, { 60, 62, 64, 69 }, { 0, 240, 480, 960 });
        if (shareThird)
            add (notes, 0, { 60, 62, 64, 66, 71 }, { 3840, 4080, 4320, 4560, 5040 });
        else
        {
            add (notes, 0, { 60, 62, 64 }, { 3840, 4080, 4320 });
            add (notes, 0, { 50, 52, 57 }, { 7680, 7920, 8400 });
        }
        return notes;
    };
    const HookFinder::Knobs shortFigures { 3, 3, 0, 2 };

    const auto half = build (true);
    EXPECT_EQ (HookFinder::find (half, 480, {}, nullptr, shortFigures).patterns.size(), 1u);

    const auto less = build (false);
    const auto result = HookFinder::find (less, 480, {}, nullptr, shortFigures);
    ASSERT_EQ (result.patterns.size(), 2u);
    std::set<std::vector<int>> figures;
    for (const auto& card : result.patterns)
        figures.insert (card.intervals);
    EXPECT_EQ (figures, (std::set<std::vector<int>> { { 2, 2 }, { 2, 5 } }));
}

TEST (HookFinder, NearDuplicatesWithinTheRhythmToleranceAreRejected)
{
    // F = +2 +2 (gaps 240 240) twice, then G = +1 +2 twice, a fifth higher: the same
    // interval classes, so G is a near duplicate of F when its gaps lie within T = 30.
    const auto build = [] (int secondGap)
    {
        Notes notes;
        for (const int at : { 0, 3840 })
            add (notes, 0, { 60, 62, 64 }, { at, at + 240, at + 480 });
        for (const int at : { 7680, 11520 })
            add (notes, 0, { 70, 71, 73 }, { at, at + 240, at + 240 + secondGap });
        return notes;
    };
    const HookFinder::Knobs shortFigures { 3, 3, 0, 2 };
    for (const auto& [secondGap, cards] : std::vector<std::pair<int, size_t>> { { 240, 1 }, { 270, 1 }, { 271, 2 } })
        EXPECT_EQ (HookFinder::find (build (secondGap), 480, {}, nullptr, shortFigures).patterns.size(), cards) << secondGap;
}

TEST (HookFinder, AFirstOccurrenceOverTwoBarsOfSilenceIsRejected)
{
    // +2 +2 twice, its last note far after the second: from the running end at 440 to
    // the third note, two bars (3840 ticks) or more reject it.
    const auto build = [] (int lastGap)
    {
        Notes notes;
        for (const int at : { 0, 20000 })
            add (notes, 0, { 60, 62, 64 }, { at, at + 240, at + 240 + lastGap });
        return notes;
    };
    const HookFinder::Knobs shortFigures { 3, 3, 0, 2 };
    for (const auto& [lastGap, cards] : std::vector<std::pair<int, size_t>> { { 4039, 1 }, { 4040, 0 } })
        EXPECT_EQ (HookFinder::find (build (lastGap), 480, {}, nullptr, shortFigures).patterns.size(), cards) << lastGap;
}

TEST (HookFinder, LargeFilesAreCutForExtractionOnly)
{
    // A filler of one pitch a second apart (no figure, no phrase) before the material.
    const auto filler = [] (int count)
    {
        Notes notes;
        for (int i = 0; i < count; ++i)
            notes.push_back ({ 60, i * 1000, 200, 100, 0 });
        return notes;
    };
    const int t = 1920 * 4200;

    // A five-note figure twice on channel 1; its very last note is note 8000.
    auto cut = filler (7991);
    add (cut, 1, { 60, 64, 62, 67, 65 }, evenStarts (t, 5));
    add (cut, 1, { 60, 64, 62, 67, 65 }, evenStarts (t + 1920, 5));
    ASSERT_EQ (cut.size(), 8001u);
    const auto mark = quillo::test::logLineCount();
    const auto result = HookFinder::find (cut, 480, {}, nullptr, exactRhythm);
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "[Hooks] large file"),
               juce::StringArray ("[Hooks] large file: limiting extraction to first 8000 of 8001 notes"));
    ASSERT_EQ (result.patterns.size(), 1u);
    EXPECT_EQ (result.patterns[0].length, 4); // the whole figure repeats only in all 8001
    for (const auto& occurrence : result.patterns[0].occurrences)
        for (const auto index : occurrence.noteIndices)
            EXPECT_LT (index, 8000);

    // The gem reads every note: a phrase ending on note 8000.
    auto gem = filler (7996);
    add (gem, 2, { 72, 74, 76, 79, 77 }, evenStarts (t, 5));
    const auto withGem = HookFinder::find (gem, 480, {}, nullptr, exactRhythm);
    EXPECT_TRUE (withGem.patterns.empty());
    ASSERT_TRUE (withGem.hasGem);
    EXPECT_EQ (withGem.gemNotes, (std::vector<int> { 7996, 7997, 7998, 7999, 8000 }));
    EXPECT_EQ (withGem.gemStartTick, t);
}

TEST (HookFinder, HiddenGemPhrases)
{
    const struct
    {
        const char* name;
        int phraseNotes;
        bool landing;
        bool isGem;
    } cases[] = {
        { "8 notes and a landing note", 8, true, true },
        { "3 notes and a landing note", 3, true, false },
        { "9 notes without landing", 9, false, false },
        { "4 notes", 4, false, true },
    };
    for (const auto& c : cases)
    {
        Notes notes;
        // 9 notes in one bar need closer onsets.
        const auto step = c.phraseNotes > 8 ? 200 : 240;
        // No two steps in a row repeat, so no card takes the notes.
        const std::vector<int> line { 60, 62, 65, 64, 67, 71, 69, 72, 74 };
        const std::vector<int> pitches (line.begin(), line.begin() + c.phraseNotes);
        add (notes, 4, pitches, evenStarts (0, c.phraseNotes, step), 150);
        if (c.landing)
            add (notes, 4, { 67 }, { 1920 + 30 }, 400);
        const auto result = HookFinder::find (notes, 480, {}, nullptr, exactRhythm);
        EXPECT_EQ (result.hasGem, c.isGem) << c.name;
        if (! c.isGem)
            continue;
        EXPECT_EQ ((int) result.gemNotes.size(), c.phraseNotes + (c.landing ? 1 : 0)) << c.name;
        EXPECT_EQ (result.gemClip.channel, 4);
        EXPECT_EQ (result.gemClip.startTick, 0);
        EXPECT_EQ (result.gemClip.endTick, c.landing ? 3840 : 1920) << c.name; // the landing note's bar too
        EXPECT_GE (result.gemScore, 0);
    }
}

TEST (HookFinder, GemTiesGoToTheLowerChannelAndQuietPhrasesAreNoGems)
{
    // One phrase on channels 5 and 3, channel 5's first in the list.
    Notes notes;
    add (notes, 5, { 60, 62, 64, 67, 65 }, evenStarts (0, 5));
    add (notes, 3, { 60, 62, 64, 67, 65 }, evenStarts (0, 5));
    sortByStart (notes);
    const auto result = HookFinder::find (notes, 480, {}, nullptr, exactRhythm);
    ASSERT_TRUE (result.hasGem);
    EXPECT_EQ (notes[(size_t) result.gemNotes.front()].channel, 3);
    EXPECT_EQ (result.gemClip.channel, 3);
    EXPECT_EQ (result.gemStartTick, 0);

    // Repeated, the phrase is a card, whose notes no gem may use.
    add (notes, 3, { 60, 62, 64, 67, 65 }, evenStarts (3840, 5));
    const auto withCard = HookFinder::find (notes, 480, {}, nullptr, exactRhythm);
    ASSERT_EQ (withCard.patterns.size(), 1u);
    EXPECT_EQ (cardChannel (notes, withCard.patterns[0]), 3);
    ASSERT_TRUE (withCard.hasGem);
    EXPECT_EQ (notes[(size_t) withCard.gemNotes.front()].channel, 5);

    // Under 0.3 times the median velocity: no gem.
    Notes quiet;
    add (quiet, 0, { 60, 62, 64, 67, 65 }, evenStarts (0, 5), 200, 20);
    add (quiet, 1, { 40, 40, 40, 40, 40, 40 }, evenStarts (0, 6, 1000), 200, 100);
    sortByStart (quiet);
    EXPECT_FALSE (HookFinder::find (quiet, 480, {}, nullptr, exactRhythm).hasGem);
}
