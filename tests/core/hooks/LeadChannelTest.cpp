#include "core/hooks/LeadChannel.h"

#include <gtest/gtest.h>

#include <algorithm>

using MidiAlgorithms::NoteEvent;

namespace
{
// A stepwise line of `count` eighth notes cycling through `pitches`.
std::vector<NoteEvent> line (int channel, int count, std::vector<int> pitches, int duration = 200)
{
    std::vector<NoteEvent> notes;
    for (int i = 0; i < count; ++i)
        notes.push_back ({ pitches[(size_t) i % pitches.size()], i * 240, duration, 100, channel });
    return notes;
}

std::vector<NoteEvent> merged (std::vector<NoteEvent> a, const std::vector<NoteEvent>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    std::stable_sort (a.begin(), a.end(), [] (const NoteEvent& x, const NoteEvent& y) { return x.startTick < y.startTick; });
    return a;
}

const std::vector<int> scale { 60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65, 64, 62 };
} // namespace

TEST (LeadChannel, ShortOrNarrowChannelsNeverQualify)
{
    EXPECT_EQ (LeadChannel::pick ({}, 480), -1);
    EXPECT_EQ (LeadChannel::pick (line (0, 39, scale), 480), -1);
    EXPECT_EQ (LeadChannel::pick (line (3, 40, { 60, 62, 64, 65 }), 480), -1); // 4 distinct pitches
    EXPECT_EQ (LeadChannel::pick (line (3, 40, { 60, 62, 64, 65, 67 }), 480), 3);
    EXPECT_EQ (LeadChannel::pick (line (16, 100, scale), 480), -1); // no such channel
}

TEST (LeadChannel, TiesGoToTheLowerChannelAndTheMelodyBeatsChordsBassAndLongNotes)
{
    EXPECT_EQ (LeadChannel::pick (merged (line (5, 60, scale), line (2, 60, scale)), 480), 2);

    // Channel 4: the melody. Channel 1: the same line two octaves down. Channel 0:
    // long notes. Channel 3: block chords with the melody on top.
    auto chords = line (3, 60, scale);
    for (const auto& n : line (3, 60, scale))
    {
        chords.push_back ({ n.pitch - 4, n.startTick, n.durationTicks, 90, 3 });
        chords.push_back ({ n.pitch - 7, n.startTick, n.durationTicks, 90, 3 });
    }
    auto bass = line (1, 60, scale);
    for (auto& n : bass)
        n.pitch -= 24;
    auto all = merged (merged (merged (line (4, 60, scale), bass), line (0, 60, scale, 1920)), chords);
    EXPECT_EQ (LeadChannel::pick (all, 480), 4);
    // A ppq of 0 is taken as 1: every length penalty grows, the choice still holds.
    EXPECT_EQ (LeadChannel::pick (all, 0), 4);
}
