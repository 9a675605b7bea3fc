/*
 * Checks pure functions on note lists built in memory: finding a repeating opening section,
 * turning events into a pattern in beats, and cutting notes at a tick. Two table-like checks
 * follow, for the moment a tool panel's playback starts and for the score that counts as strong.
 * The detection cases describe each bar as a list of sixteenth steps, which the helpers turn into
 * ticks at 480 per beat. No files, windows or threads are involved.
 */
#include "ui/hooks/HookLoopSuggestion.h"

#include "master/processor/ToolPanelLaunch.h"
#include "ui/hooks/HookCard.h"

#include <gtest/gtest.h>

namespace
{
using namespace quillo::ui;
using Note = MidiAlgorithms::NoteEvent;
// Four beats of 480 ticks make a bar of 1920, and a sixteenth step is 480 / 4 = 120 ticks.
constexpr int ppq = 480, bar = 4 * ppq;

// One bar of notes at the given sixteenth steps, all on pitch.
std::vector<Note> barOf (int barIndex, std::vector<int> steps, int pitch = 60)
{
    // The step also shifts the pitch by s % 3, so steps 0, 4, 8 and 12 at pitch 60 give 60, 61, 62
    // and 60. Bars with different steps can therefore differ in pitch as well as in time.
    std::vector<Note> notes;
    for (const int s : steps)
        notes.push_back ({ pitch + s % 3, barIndex * bar + s * (ppq / 4), ppq / 4, 100, 0 });
    return notes;
}

std::vector<Note> bars (std::vector<std::vector<int>> perBar)
{
    std::vector<Note> notes;
    // An empty entry adds no notes but still uses up its index, so the bars after it keep their
    // place in time.
    for (size_t b = 0; b < perBar.size(); ++b)
    {
        if (perBar[b].empty())
            continue;
        auto one = barOf ((int) b, perBar[b]);
        notes.insert (notes.end(), one.begin(), one.end());
    }
    // The file lasts all its bars even when the last ones are silent.
    if (! perBar.empty() && perBar.back().empty())
        notes.push_back ({ 30, (int) perBar.size() * bar - 1, 1, 100, 0 });
    return notes;
}

TEST (HookLoopSuggestion, BarCountsAndTheThreshold)
{
    const std::vector<int> a { 0, 4, 8, 12 }, b { 0, 2, 6, 10 }, five { 0, 2, 4, 6, 8 }, four { 0, 2, 4, 6 };
    struct Case
    {
        const char* name;
        std::vector<std::vector<int>> perBar;
        bool valid;
        int bars, repeats, score;
    };
    // Four repeats win over two where both fit: four equal bars give 1 bar x4, not 2 x2. AB AB
    // fails as quarters, because A differs from B, and then passes as halves. Three bars divide by
    // neither 4 nor 2. In the 0.8 row four of the first bar's five notes recur, 4 / 5 = 80
    // percent, so the limit itself still counts.
    const std::vector<Case> cases {
        { "two equal bars", { a, a }, true, 1, 2, 100 },
        { "four equal bars", { a, a, a, a }, true, 1, 4, 100 },
        { "four bars AB AB fall back to two repeats", { a, b, a, b }, true, 2, 2, 100 },
        { "eight bars AB x4", { a, b, a, b, a, b, a, b }, true, 2, 4, 100 },
        { "six bars try only two repeats", { a, b, a, a, b, a }, true, 3, 2, 100 },
        { "odd bar count", { a, a, a }, false, 0, 0, 0 },
        { "one bar", { a }, false, 0, 0, 0 },
        { "similarity exactly 0.8", { five, four }, true, 1, 2, 80 },
        { "below 0.8", { a, b }, false, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        const auto s = detectLoopSuggestion (bars (c.perBar), ppq, 4.0);
        EXPECT_EQ (s.valid, c.valid) << c.name;
        // Without a suggestion only the valid flag is compared; the zeros in those rows are not
        // checked.
        if (! c.valid)
            continue;
        EXPECT_EQ (s.bars, c.bars) << c.name;
        EXPECT_EQ (s.repeats, c.repeats) << c.name;
        EXPECT_EQ (s.ticks, c.bars * bar) << c.name;
        EXPECT_EQ (s.scorePercent, c.score) << c.name;
    }
}

TEST (HookLoopSuggestion, ASilentOpeningGivesNoSuggestion)
{
    // Bars 1-2 silent: the two-repeat test sees no notes in its first half.
    auto notes = bars ({ {}, {}, { 0, 4 }, { 0, 4 } });
    EXPECT_FALSE (detectLoopSuggestion (notes, ppq, 4.0).valid);
    EXPECT_FALSE (detectLoopSuggestion ({}, ppq, 4.0).valid);
    // A resolution of 0 would make a bar zero ticks long, so it must give no suggestion even
    // though there is a note.
    EXPECT_FALSE (detectLoopSuggestion (barOf (0, { 0 }), 0, 4.0).valid);
}

TEST (HookLoopSuggestion, PatternKeepsTheNoteOrderAndNotesBeforeCut)
{
    // The later note comes first on purpose, to show that nothing sorts the list. The second one
    // breaks three ranges at once: length 0 becomes one tick, velocity 200 becomes 127 and channel
    // 20 becomes 15. The end is (960 + 480) / 480 = 3 beats, taken from the first entry.
    const std::vector<Note> notes { { 64, 960, 480, 90, 2 }, { 60, 0, 0, 200, 20 } };
    const auto p = patternFromEvents (notes, ppq, 3.0);
    ASSERT_EQ (p.notes.size(), 2u);
    EXPECT_EQ (p.notes[0].pitch, 64);
    EXPECT_DOUBLE_EQ (p.notes[1].lengthBeats, 1.0 / ppq);
    EXPECT_EQ (p.notes[1].velocity, 127);
    EXPECT_EQ (p.notes[1].channel, 15);
    EXPECT_DOUBLE_EQ (p.lastNoteEndBeats, 3.0);
    EXPECT_DOUBLE_EQ (p.beatsPerBar, 3.0);
    EXPECT_TRUE (patternFromEvents ({}, ppq, 4.0).notes.empty());

    // The limit is exclusive. A note from 0 lasting 2000 is shortened to 1920, one from 1919 keeps
    // a single tick, and one starting on 1920 is dropped.
    const auto cut = notesBefore ({ { 60, 0, 2000, 100, 0 }, { 62, 1919, 10, 100, 0 }, { 64, 1920, 10, 100, 0 } }, 1920);
    ASSERT_EQ (cut.size(), 2u);
    EXPECT_EQ (cut[0].durationTicks, 1920);
    EXPECT_EQ (cut[1].durationTicks, 1);
}

TEST (ToolPanelLaunch, LaunchModeTable)
{
    using quillo::master::ToolPanelLaunchInputs;
    struct Case
    {
        bool sync, running, receiver, hostSeen, beat;
        AuditionLaunchMode expected;
    };
    // Sync off or a stopped transport starts at once. Otherwise the last flag picks beat or bar,
    // except that with a receiver and no host seen the start is immediate again. Without a
    // receiver, hostSeen does not hold the launch back.
    const std::vector<Case> cases {
        { false, true, false, true, true, AuditionLaunchMode::Immediate },
        { true, false, false, true, true, AuditionLaunchMode::Immediate },
        { true, true, false, false, true, AuditionLaunchMode::NextBeat },
        { true, true, false, true, false, AuditionLaunchMode::NextBar },
        { true, true, true, false, true, AuditionLaunchMode::Immediate },
        { true, true, true, true, true, AuditionLaunchMode::NextBeat },
        { true, true, true, true, false, AuditionLaunchMode::NextBar },
    };
    for (const auto& c : cases)
        EXPECT_EQ (quillo::master::toolPanelLaunchMode (ToolPanelLaunchInputs { c.sync, c.running, c.receiver, c.hostSeen, c.beat }),
                   c.expected)
            << c.sync << c.running << c.receiver << c.hostSeen << c.beat;
}

TEST (HookCardLook, TheScorePillTurnsStrongFrom80)
{
    // 79 and 80 stand on either side of the limit, which therefore includes 80.
    EXPECT_FALSE (HookCard::scoreIsStrong (79));
    EXPECT_TRUE (HookCard::scoreIsStrong (80));
    EXPECT_TRUE (HookCard::scoreIsStrong (100));
}
} // namespace
