/*
 * Checks how hits are recognised as drums and sorted into lanes, using small hand-made hit lists.
 * hitsOf turns pitch and tick pairs into a sequence and withMeter adds a time signature to a copy
 * of one; the tests pass these to looksLikeDrums or detectLanes and compare the lane lists and
 * confidences. The lanes follow from pitch alone, while the confidences also react to bar length
 * and to distance from the beat. The last test sends the same notes through a file and through one
 * merged sequence, and both routes must agree.
 */
#include "core/drums/DrumTrackClassifier.h"

#include "tests/core/MidiFixtures.h"
#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>

using quillo::test::noteSequence;
using quillo::test::SequenceNote;

namespace
{
// Hits differ in pitch and tick alone; the other three values are fixed, so no case can pass or
// fail because of them.
juce::MidiMessageSequence hitsOf (const std::vector<std::pair<int, int>>& noteAndTick)
{
    std::vector<SequenceNote> notes;
    for (const auto& [note, tick] : noteAndTick)
        notes.push_back ({ note, tick, 60, 10, 100 });
    return noteSequence (notes);
}

// The sequence is taken by value, so a base sequence shared by several cases stays without a
// meter. Calls can be nested to place a second time signature at a later tick.
juce::MidiMessageSequence withMeter (juce::MidiMessageSequence sequence, int numerator, int denominator, int tick = 0)
{
    sequence.addEvent (juce::MidiMessage::timeSignatureMetaEvent (numerator, denominator).withTimeStamp (tick));
    sequence.sort();
    return sequence;
}
} // namespace

TEST (DrumTrackClassifier, LooksLikeDrums)
{
    const auto five = hitsOf ({ { 36, 0 }, { 38, 0 }, { 42, 0 }, { 46, 0 }, { 48, 0 } });
    auto fourAndSilent = hitsOf ({ { 36, 0 }, { 38, 0 }, { 42, 0 }, { 46, 0 } });
    // JUCE treats a note-on with velocity 0 as a note-off. If it were counted, 48 would be the
    // fifth pitch within 36..48 and the case would wrongly come out true.
    fourAndSilent.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 0).withTimeStamp (10));
    struct Case
    {
        const char* name;
        // A reference is enough even for the sequence built inside the table: a temporary bound to
        // a reference member in braced aggregate initialisation lives as long as the array.
        const juce::MidiMessageSequence& events;
        // The range is passed in separately and not taken from the events, so the same five
        // pitches pass with 36..48, a span of 12, and fail with 36..49, a span of 13.
        int channel, lowest, highest;
        bool expected;
    };
    const juce::MidiMessageSequence empty;
    const Case cases[] {
        { "channel 10 needs no events", empty, 10, 0, 127, true },
        { "five pitches over 36..48", five, 1, 36, 48, true },
        { "five pitches over 36..49", five, 1, 36, 49, false },
        { "four pitches", hitsOf ({ { 36, 0 }, { 38, 0 }, { 42, 0 }, { 46, 0 } }), 1, 36, 46, false },
        { "a velocity-0 note-on adds no pitch", fourAndSilent, 1, 36, 48, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (DrumTrackClassifier::looksLikeDrums (c.events, c.channel, c.lowest, c.highest), c.expected) << c.name;
}

TEST (DrumTrackClassifier, NothingSoundingGivesTheDefault)
{
    juce::MidiMessageSequence silent;
    // This covers a sequence that has an event but no sounding note, next to the one that has no
    // events.
    silent.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 0));
    for (const auto& sequence : { juce::MidiMessageSequence(), silent })
    {
        const auto info = DrumTrackClassifier::detectLanes (sequence, 480);
        EXPECT_TRUE (info.kick.empty() && info.backbeat.empty() && info.timekeeper.empty() && info.ornament.empty()
                     && info.other.empty());
        EXPECT_EQ (info.kickConfidence + info.backbeatConfidence + info.timekeeperConfidence + info.ornamentConfidence, 0.0f);
    }
}

TEST (DrumTrackClassifier, LanesFollowTheTables)
{
    // Pitch 30 falls on all 16 beats to tempt a classifier that goes by rhythm. The hits are
    // listed out of time order, with 36 on the four downbeats 0, 1920, 3840 and 5760.
    std::vector<std::pair<int, int>> hits;
    for (int beat = 0; beat < 16; ++beat)
        hits.push_back ({ 30, beat * 480 });
    for (int bar = 0; bar < 4; ++bar)
        hits.push_back ({ 36, bar * 1920 });
    hits.push_back ({ 60, 960 });
    hits.push_back ({ 49, 2000 });
    hits.push_back ({ 42, 240 });
    hits.push_back ({ 38, 480 });

    const auto info = DrumTrackClassifier::detectLanes (hitsOf (hits), 480);
    EXPECT_EQ (info.kick, std::vector<int> { 36 });
    EXPECT_EQ (info.backbeat, std::vector<int> { 38 });
    EXPECT_EQ (info.timekeeper, std::vector<int> { 42 });
    // Lanes are listed by ascending pitch: 60 was added first and also sounds first, at 960
    // against 2000, yet 49 leads.
    EXPECT_EQ (info.ornament, (std::vector<int> { 49, 60 }));
    EXPECT_EQ (info.other, std::vector<int> { 30 }); // on every beat, yet in no table
    EXPECT_NEAR (info.kickConfidence, 1.0f, 1e-6f);  // every downbeat of every bar
}

TEST (DrumTrackClassifier, EveryNoteNumberTakesTheLaneOfItsTable)
{
    // One hit per note number, 120 ticks apart, so the pitches land on all sorts of positions in
    // the bar and position cannot explain the lanes.
    std::vector<std::pair<int, int>> hits;
    for (int note = 0; note < 128; ++note)
        hits.push_back ({ note, note * 120 });

    // Both ends are included.
    const auto range = [] (int first, int last) {
        std::vector<int> notes;
        for (int note = first; note <= last; ++note)
            notes.push_back (note);
        return notes;
    };
    // Joins the parts in the order given without sorting, so they must be written in ascending
    // order to equal a lane.
    const auto joined = [] (std::initializer_list<std::vector<int>> parts) {
        std::vector<int> notes;
        for (const auto& part : parts)
            notes.insert (notes.end(), part.begin(), part.end());
        return notes;
    };

    const auto info = DrumTrackClassifier::detectLanes (hitsOf (hits), 480);
    EXPECT_EQ (info.kick, (std::vector<int> { 35, 36 }));
    EXPECT_EQ (info.backbeat, range (37, 40));
    EXPECT_EQ (info.timekeeper, (std::vector<int> { 22, 24, 25, 26, 42, 44, 46, 69, 70 }));
    EXPECT_EQ (info.ornament, joined ({ { 41, 43, 45, 47 }, range (48, 68), range (71, 81) }));
    // The five lists split the 128 note numbers without gap or overlap: 2 + 4 + 9 + 36 + 77.
    // Moving a number between tables means changing two expectations here.
    EXPECT_EQ (info.other, joined ({ range (0, 21), { 23 }, range (27, 34), range (82, 127) }));
}

// The confidences show which bar length and tolerance the statistics used.
TEST (DrumTrackClassifier, MeterResolutionAndTolerance)
{
    // The kick at 1440 tells the meters apart. In 6/8 an eighth is 240 ticks and six of them make
    // 1440, so it opens bar 2; in 4/4 it is beat 4 of bar 1. A 3/4 meter taking effect at 1440
    // would also make it a downbeat, so 0.925 there shows that the later meter is ignored.
    const auto kicksAt0And1440 = hitsOf ({ { 36, 0 }, { 36, 1440 } });
    struct Case
    {
        const char* name;
        juce::MidiMessageSequence sequence;
        int ppq;
        // A lane without hits has confidence 0, hence the 0.0f for the lane that a case leaves
        // out.
        float kick, backbeat;
    };
    const Case cases[] {
        // 6/8 at 480: bars of 1440, so both kicks are downbeats of their own bar.
        { "6/8 bars of 1440", withMeter (kicksAt0And1440, 6, 8), 480, 1.0f, 0.0f },
        // 4/4: 1440 is the fourth beat, one bar of coverage.
        { "no meter is 4/4", kicksAt0And1440, 480, 0.925f, 0.0f },
        { "only the first meter counts", withMeter (withMeter (kicksAt0And1440, 4, 4), 3, 4, 1440), 480, 0.925f, 0.0f },
        { "resolution 0 is 480", kicksAt0And1440, 0, 0.925f, 0.0f },
        { "30 ticks after beat 2 counts", hitsOf ({ { 38, 510 } }), 480, 0.0f, 1.0f },
        { "31 ticks after beat 2 does not", hitsOf ({ { 38, 511 } }), 480, 0.0f, 0.85f },
    };
    for (const auto& c : cases)
    {
        const auto info = DrumTrackClassifier::detectLanes (c.sequence, c.ppq);
        EXPECT_NEAR (info.kickConfidence, c.kick, 1e-5f) << c.name;
        EXPECT_NEAR (info.backbeatConfidence, c.backbeat, 1e-5f) << c.name;
    }
}

TEST (DrumTrackClassifier, ZeroNumeratorLeavesOnlyMembership)
{
    // A numerator of 0 gives a bar without length, so no position can earn anything and each lane
    // keeps its base value. The 38 at 480 shows the difference: a lone 38 near beat 2 reaches 1.0
    // in 4/4 but stays at 0.8 here.
    const auto info = DrumTrackClassifier::detectLanes (withMeter (hitsOf ({ { 36, 0 }, { 38, 480 }, { 42, 240 }, { 50, 960 } }), 0, 4), 480);
    EXPECT_NEAR (info.kickConfidence, 0.75f, 1e-6f);
    EXPECT_NEAR (info.backbeatConfidence, 0.8f, 1e-6f);
    EXPECT_NEAR (info.timekeeperConfidence, 0.75f, 1e-6f);
    EXPECT_NEAR (info.ornamentConfidence, 0.9f, 1e-6f);
}

TEST (DrumTrackClassifier, FileLanesEqualTheMergedTracks)
{
    // Pitch 38 is split over the two tracks, at 480 and 1440, so statistics taken per track would
    // not see both backbeats together.
    quillo::test::MidiFileBuilder builder;
    builder.ticksPerQuarter (480)
        .notes (9, { { 36, 0, 60 }, { 36, 1920, 60 }, { 38, 480, 60 } })
        .notes (9, { { 42, 0, 30 }, { 42, 240, 30 }, { 38, 1440, 60 }, { 50, 100, 60 } });
    const auto file = quillo::test::readFixture (builder);

    // The reference result: the tracks are laid over each other with a time offset of 0, which
    // keeps their ticks, and are read at the file's own 480 ticks per quarter.
    juce::MidiMessageSequence merged;
    for (int t = 0; t < file.getNumTracks(); ++t)
        merged.addSequence (*file.getTrack (t), 0.0);
    const auto fromFile = DrumTrackClassifier::detectLanesFromFile (file);
    const auto direct = DrumTrackClassifier::detectLanes (merged, 480);
    EXPECT_EQ (fromFile.kick, direct.kick);
    EXPECT_EQ (fromFile.timekeeper, direct.timekeeper);
    EXPECT_EQ (fromFile.ornament, std::vector<int> { 50 });
    EXPECT_FLOAT_EQ (fromFile.backbeatConfidence, direct.backbeatConfidence);
    EXPECT_FLOAT_EQ (fromFile.timekeeperConfidence, direct.timekeeperConfidence);
}
