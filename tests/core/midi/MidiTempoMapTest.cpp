#include "core/midi/MidiTempoMap.h"

#include <gtest/gtest.h>

namespace
{
juce::MidiMessage tempoAt (double bpm, double tick)
{
    auto m = juce::MidiMessage::tempoMetaEvent (juce::roundToInt (60000000.0 / bpm));
    m.setTimeStamp (tick);
    return m;
}

std::vector<std::pair<int, int>> tempoEventsOf (const juce::MidiFile& file)
{
    std::vector<std::pair<int, int>> events; // track, microseconds
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* e : *file.getTrack (t))
            if (e->message.isTempoMetaEvent())
                events.emplace_back (t, juce::roundToInt (e->message.getTempoSecondsPerQuarterNote() * 1e6));
    return events;
}
} // namespace

TEST (MidiTempoMap, FirstTempo)
{
    juce::MidiFile file;
    EXPECT_FALSE (MidiTempoMap::firstTempoBpm (file).has_value());

    juce::MidiMessageSequence a, b;
    a.addEvent (tempoAt (90.0, 480));
    b.addEvent (tempoAt (140.0, 0));
    b.addEvent (tempoAt (60.0, 960));
    file.addTrack (a);
    file.addTrack (b);
    EXPECT_NEAR (*MidiTempoMap::firstTempoBpm (file), 140.0, 1e-3);

    // On equal times the lower track wins.
    juce::MidiMessageSequence c;
    c.addEvent (tempoAt (75.0, 0));
    juce::MidiFile tie;
    tie.addTrack (c);
    tie.addTrack (b);
    EXPECT_NEAR (*MidiTempoMap::firstTempoBpm (tie), 75.0, 1e-3);

    juce::MidiMessageSequence zero;
    zero.addEvent (juce::MidiMessage::tempoMetaEvent (0));
    juce::MidiFile broken;
    broken.addTrack (zero);
    EXPECT_FALSE (MidiTempoMap::firstTempoBpm (broken).has_value());
}

TEST (MidiTempoMap, ScaleKeepsRatios)
{
    juce::MidiMessageSequence track;
    track.addEvent (tempoAt (100.0, 0));
    track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    track.addEvent (tempoAt (150.0, 960));
    juce::MidiFile file;
    file.setTicksPerQuarterNote (96);
    file.addTrack (track);

    MidiTempoMap::scaleTempoMap (file, 120.0);
    EXPECT_EQ (file.getTimeFormat(), 96);
    EXPECT_EQ (tempoEventsOf (file), (std::vector<std::pair<int, int>> { { 0, 500000 }, { 0, 333333 } }));
    EXPECT_EQ (file.getTrack (0)->getEventPointer (2)->message.getTimeStamp(), 960.0);
    EXPECT_EQ (file.getTrack (0)->getNumEvents(), 3);

    // A target of 0 or less counts as 120.
    MidiTempoMap::scaleTempoMap (file, 60.0);
    MidiTempoMap::scaleTempoMap (file, -5.0);
    EXPECT_EQ (tempoEventsOf (file), (std::vector<std::pair<int, int>> { { 0, 500000 }, { 0, 333333 } }));
}

TEST (MidiTempoMap, ScaleAddsATempoWhenThereIsNone)
{
    juce::MidiMessageSequence notes;
    notes.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    juce::MidiFile file;
    file.addTrack (notes);
    file.addTrack (notes);
    MidiTempoMap::scaleTempoMap (file, 90.0);
    EXPECT_EQ (tempoEventsOf (file), (std::vector<std::pair<int, int>> { { 0, 666667 } }));

    juce::MidiFile empty;
    MidiTempoMap::scaleTempoMap (empty, 0.0);
    ASSERT_EQ (empty.getNumTracks(), 1);
    EXPECT_EQ (empty.getTrack (0)->getNumEvents(), 1);
    EXPECT_EQ (tempoEventsOf (empty), (std::vector<std::pair<int, int>> { { 0, 500000 } }));
}

TEST (MidiTempoMap, MicrosecondsStayInTheTempoField)
{
    using R = MidiTempoMap::Rounding;
    EXPECT_EQ (MidiTempoMap::microsecondsPerQuarter (120.0, R::truncate), 500000);
    EXPECT_EQ (MidiTempoMap::microsecondsPerQuarter (90.0, R::truncate), 666666);
    EXPECT_EQ (MidiTempoMap::microsecondsPerQuarter (90.0, R::nearest), 666667);
    EXPECT_EQ (MidiTempoMap::microsecondsPerQuarter (0.0, R::nearest), 500000);
    EXPECT_EQ (MidiTempoMap::microsecondsPerQuarter (1.0, R::nearest), 16777215);
    EXPECT_EQ (MidiTempoMap::microsecondsPerQuarter (1e12, R::nearest), 1);
}
