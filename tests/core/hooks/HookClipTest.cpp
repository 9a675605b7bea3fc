#include "core/hooks/HookClip.h"

#include <gtest/gtest.h>

using MidiAlgorithms::NoteEvent;

namespace
{
const auto fourFour = BarGrid::normalise ({});

// A one-bar figure at 480 ppq in 4/4 starting at the given tick.
std::vector<NoteEvent> figureAt (int start, int transpose = 0, int channel = 0)
{
    std::vector<NoteEvent> notes;
    const int pitches[] = { 60, 62, 64, 67 };
    for (int i = 0; i < 4; ++i)
        notes.push_back ({ pitches[i] + transpose, start + i * 480, 400, 100, channel });
    return notes;
}

std::vector<int> range (int first, int count)
{
    std::vector<int> indices;
    for (int i = 0; i < count; ++i)
        indices.push_back (first + i);
    return indices;
}
} // namespace

TEST (HookClip, MakeCoversTheRepeatOrTheOccurrenceBars)
{
    auto notes = figureAt (0);
    for (const auto& n : figureAt (3840))
        notes.push_back (n);
    for (const auto& n : figureAt (9600))
        notes.push_back (n);

    // Repeats two bars later: two bars over the repeat.
    const auto repeat = HookClip::make (notes, 480, fourFour, range (0, 4), range (4, 4));
    EXPECT_EQ (repeat.channel, 0);
    EXPECT_EQ (repeat.startTick, 3840);
    EXPECT_EQ (repeat.endTick, 7680);
    EXPECT_EQ (repeat.numerator, 4);
    EXPECT_EQ (repeat.earlyTicks, 59);

    // Five bars apart: the bars of the first occurrence itself.
    const auto far = HookClip::make (notes, 480, fourFour, range (0, 4), range (8, 4));
    EXPECT_EQ (far.startTick, 0);
    EXPECT_EQ (far.endTick, 1920);

    // No following occurrence, indices out of range ignored.
    const auto alone = HookClip::make (notes, 480, fourFour, { -3, 4, 5, 99 }, {});
    EXPECT_EQ (alone.startTick, 3840);
    EXPECT_EQ (alone.endTick, 5760);
}

TEST (HookClip, BadInputGivesTheDefaultClip)
{
    const auto notes = figureAt (0);
    for (const auto& clip : { HookClip::make (notes, 0, fourFour, range (0, 4), {}), HookClip::make (notes, -480, fourFour, range (0, 4), {}),
                              HookClip::make (notes, 480, {}, range (0, 4), {}), HookClip::make (notes, 480, fourFour, { 7, -1 }, {}) })
    {
        EXPECT_EQ (clip.channel, -1);
        EXPECT_EQ (clip.startTick, 0);
        EXPECT_EQ (clip.endTick, 0);
        EXPECT_EQ (clip.numerator, 4);
        EXPECT_EQ (clip.denominator, 4);
        EXPECT_EQ (clip.earlyTicks, 0);
        EXPECT_FALSE (HookClip::isValid (clip));
        EXPECT_TRUE (HookClip::slice (notes, clip).empty());
        EXPECT_FALSE (HookClip::soundsSame (notes, 480, clip, clip));
    }
}

TEST (HookClip, SliceTakesEarlyNotesInAndLeavesLateOnesOut)
{
    const std::vector<NoteEvent> notes {
        { 60, 1890, 3000, 90, 0 }, // 30 ticks early: starts at the window
        { 62, 2400, 200, 90, 1 },  // other channel
        { 64, 3000, 2000, 90, 0 }, // cut at the window end
        { 65, 3800, 100, 90, 0 },  // within the allowance before the end: next bar's
        { 67, 1800, 50, 90, 0 },   // too early
    };
    const HookClip::Clip clip { 0, 1920, 3840, 4, 4, 59 };
    const auto sliced = HookClip::slice (notes, clip);
    ASSERT_EQ (sliced.size(), 2u);
    EXPECT_EQ (sliced[0].startTick, 1920);
    EXPECT_EQ (sliced[0].durationTicks, 1920);
    EXPECT_EQ (sliced[0].pitch, 60);
    EXPECT_EQ (sliced[1].startTick, 3000);
    EXPECT_EQ (sliced[1].durationTicks, 840);
}

TEST (HookClip, SoundsSameAfterRotationAndOctave)
{
    // Bar 0: the figure; bar 1: the figure an octave up rotated by one beat; bar 2:
    // a different figure; bar 3-4: a two-bar window.
    std::vector<NoteEvent> notes = figureAt (0);
    const int rotated[] = { 74, 76, 79, 72 }; // starts on the second note
    for (int i = 0; i < 4; ++i)
        notes.push_back ({ rotated[i], 1920 + i * 480 + (i == 2 ? 50 : 0), 400, 100, 1 });
    for (int i = 0; i < 4; ++i)
        notes.push_back ({ 60 + i, 3840 + i * 480, 400, 100, 0 });

    const HookClip::Clip a { 0, 0, 1920, 4, 4, 59 }, b { 1, 1920, 3840, 4, 4, 59 }, c { 0, 3840, 5760, 4, 4, 59 },
        wide { 0, 0, 3840, 4, 4, 59 };
    EXPECT_TRUE (HookClip::soundsSame (notes, 480, a, a));
    EXPECT_TRUE (HookClip::soundsSame (notes, 480, a, b)); // onset 50 ticks off is within 60
    EXPECT_TRUE (HookClip::soundsSame (notes, 480, b, a));
    EXPECT_FALSE (HookClip::soundsSame (notes, 480, a, c));
    EXPECT_FALSE (HookClip::soundsSame (notes, 480, a, wide)); // 1920 against 3840 ticks
    EXPECT_FALSE (HookClip::soundsSame (notes, 0, a, a));

    // A fifth apart is not an octave.
    auto fifth = notes;
    for (size_t i = 4; i < 8; ++i)
        fifth[i].pitch -= 5;
    EXPECT_FALSE (HookClip::soundsSame (fifth, 480, a, b));
}
