/*
 * Tests the classifier at three depths: tempo lookup and raw measurements, the yes-or-no rules
 * built on those measurements, and the type list for whole files. The rule tests fill in a single
 * metrics field by hand, so no sequence has to be built for them. Whole-file cases go through the
 * builder and are read back with times in seconds before analyzeMidiFile sees them.
 */
#include "core/analysis/MidiClassifier.h"

#include "tests/core/MidiFixtures.h"
#include "tests/core/analysis/AnalysisFixtures.h"

#include <gtest/gtest.h>

using namespace quillo::test;

namespace
{
// At 480 ticks per quarter and 120 bpm a beat is 0.5 s.
const auto bassLine = melodyNotes ({ 36, 38, 40, 41, 43, 41, 40, 38 }, 480);
const auto triads = chordNotes ({ { 60, 64, 67 }, { 65, 69, 72 }, { 67, 71, 74 }, { 60, 64, 67 } }, 960);
const auto risingTune = melodyNotes ({ 60, 62, 64, 67, 69, 72, 76, 79 }, 240);

// Two bars of a plain rock beat: hats on every eighth, kick on 1 and 3, snare on 2 and 4.
std::vector<TestNote> rockBeat()
{
    std::vector<TestNote> notes;
    for (int eighth = 0; eighth < 16; ++eighth)
    {
        // Eight eighths make a bar, so a remainder of 0 by four falls on beats 1 and 3 and a
        // remainder of 2 on beats 2 and 4.
        notes.push_back ({ 42, eighth * 240, 240 });
        if (eighth % 4 == 0)
            notes.push_back ({ 36, eighth * 240, 240 });
        if (eighth % 4 == 2)
            notes.push_back ({ 38, eighth * 240, 240 });
    }
    return notes;
}

MidiClassifier::AnalysisMetrics withSteps (std::vector<int> steps)
{
    // Only the steps are set; every other metric keeps its default, so a rule tested through this
    // helper must not need a note count or times.
    MidiClassifier::AnalysisMetrics m;
    m.pitchSteps = std::move (steps);
    return m;
}

MidiClassifier::AnalysisMetrics withPitches (std::vector<int> pitches)
{
    MidiClassifier::AnalysisMetrics m;
    m.pitches = std::move (pitches);
    return m;
}
} // namespace

TEST (MidiClassifier, TempoFromTheFirstTrackWithinRange)
{
    struct Case
    {
        std::vector<double> tempos;
        double expected;
    };
    // Out-of-range tempos are skipped, not clamped: 10 gives way to the 140 after it, and 500 with
    // nothing after it falls back to 120. Of two usable tempos the earlier wins.
    const Case cases[] { { {}, 120.0 }, { { 10.0, 140.0 }, 140.0 }, { { 500.0 }, 120.0 }, { { 95.0, 130.0 }, 95.0 } };
    for (const auto& c : cases)
    {
        MidiFileBuilder builder;
        for (size_t i = 0; i < c.tempos.size(); ++i)
            builder.tempo (c.tempos[i], (int) i * 480);
        builder.notes (0, bassLine);
        // The file stores whole microseconds per quarter, so 140 bpm comes back only approximately
        // and needs the tolerance.
        EXPECT_NEAR (MidiClassifier::getTempoFromFile (readFixture (builder)), c.expected, 0.01);
    }
    EXPECT_EQ (MidiClassifier::getTempoFromFile (juce::MidiFile()), 120.0);
}

TEST (MidiClassifier, MeasuresASequence)
{
    // Two overlapping notes, a gap, then a third: times in ticks as given.
    const auto sequence = noteSequence ({ { 60, 0, 100 }, { 64, 50, 100 }, { 67, 300, 100 } });
    const auto m = MidiClassifier::analyzeMidiSequence (sequence, 60.0); // one beat per time unit

    // The notes cover 0-100, 50-150 and 300-400. Sound fills 150 + 100 = 250, two notes overlap
    // for 50, and silence lasts from 150 to 300. Polyphony time weights each stretch by its
    // voices: 50 + 2 x 50 + 50 + 100 = 300.
    EXPECT_EQ (m.noteCount, 3);
    EXPECT_EQ (m.lowestPitch, 60);
    EXPECT_EQ (m.highestPitch, 67);
    EXPECT_DOUBLE_EQ (m.totalNoteBeats, 300.0);
    EXPECT_DOUBLE_EQ (m.soundingTime, 250.0);
    EXPECT_DOUBLE_EQ (m.overlapTime, 50.0);
    EXPECT_DOUBLE_EQ (m.polyphonyTime, 300.0);
    EXPECT_DOUBLE_EQ (m.silenceTime, 150.0);
    EXPECT_DOUBLE_EQ (m.span, 400.0);
    EXPECT_EQ (m.pitchSteps, (std::vector<int> { 4, 3 }));
    // The note at time 0 starts no interval: one interval for three notes.
    EXPECT_EQ (m.onsetIntervals, std::vector<double> { 250.0 });

    const auto empty = MidiClassifier::analyzeMidiSequence ({}, 120.0);
    // With no notes the lowest pitch lies above the highest, so the range of an empty result must
    // not be used as a real one.
    EXPECT_EQ (empty.lowestPitch, 127);
    EXPECT_EQ (empty.highestPitch, 0);
    EXPECT_EQ (empty.tempo, 120.0);
}

TEST (MidiClassifier, ContourAndVariety)
{
    // Three of the four steps climbing is enough for a contour, two up and two down is not. A run
    // of three steps fails both rules, even when all three differ.
    EXPECT_FALSE (withSteps ({ 1, 1, 1 }).hasMelodicContour());
    EXPECT_TRUE (withSteps ({ 1, 2, 1, -1 }).hasMelodicContour());
    EXPECT_FALSE (withSteps ({ 1, -2, 1, -1 }).hasMelodicContour());
    EXPECT_TRUE (withSteps ({ 1, -2, 3, 4 }).hasIntervalVariety());
    EXPECT_FALSE (withSteps ({ 0, 7, 12, -5 }).hasIntervalVariety()); // octaves, fifths and repeats do not count
    EXPECT_FALSE (withSteps ({ 1, 2, 3 }).hasIntervalVariety());
}

TEST (MidiClassifier, DrumKitPitchProfile)
{
    // D, F# and A# (38, 42 and 46) never occur together in a major scale, which sets this kit
    // apart from the scale run in the last case.
    const std::vector<int> rockKit { 36, 42, 38, 42, 36, 42, 38, 46 };
    EXPECT_TRUE (withPitches (rockKit).hasDrumKitPitchProfile());
    EXPECT_FALSE (withPitches ({ 36, 42, 38, 42, 36, 42, 38 }).hasDrumKitPitchProfile()); // fewer than 8
    EXPECT_FALSE (withPitches ({ 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45 }).hasDrumKitPitchProfile()); // 11 distinct
    EXPECT_FALSE (withPitches ({ 36, 38, 40, 41, 43, 41, 40, 38 }).hasDrumKitPitchProfile()); // one major scale
}

TEST (MidiClassifier, MelodicScore)
{
    EXPECT_EQ (MidiClassifier::calculateMelodicScore (nullptr, 120.0), 0.0f);

    auto drums = noteSequence ({ { 36, 0, 10, 10 }, { 38, 480, 10, 10 } });
    EXPECT_EQ (MidiClassifier::calculateMelodicScore (&drums, 120.0), 0.0f);

    // Four notes a beat apart (seconds at 60 bpm): density 1.33, mean 62, single onsets, three distinct steps.
    const auto tune = noteSequence ({ { 60, 0, 1 }, { 62, 1, 1 }, { 61, 2, 1 }, { 65, 3, 1 } });
    // Density is four notes over the three seconds between first and last onset. Density, mean
    // pitch and single onsets earn 1.0 each, and the steps +2, -1 and +4 earn the remaining 0.3.
    EXPECT_FLOAT_EQ (MidiClassifier::calculateMelodicScore (&tune, 60.0), 1.0f + 1.0f + 1.0f + 0.3f);
}

TEST (MidiClassifier, TypesOfWholeFiles)
{
    struct Case
    {
        const char* description;
        std::vector<std::pair<int, std::vector<TestNote>>> tracks; // channel index, notes
        const char* expected;
    };
    // Channel index 9 is the drum channel: bass lines there report only drums, while triads keep
    // chord as well. Two bass tracks still list bass once. Three tracks do not by themselves make
    // a song, as the drum tracks and the single-note tracks show.
    const Case cases[] {
        { "bass", { { 0, bassLine } }, "bass" },
        { "chords", { { 0, triads } }, "chord" },
        { "tune", { { 0, risingTune } }, "melody" },
        { "three parts", { { 0, bassLine }, { 1, triads }, { 2, bassLine } }, "bass;chord;song" },
        { "three drum tracks", { { 9, bassLine }, { 9, bassLine }, { 9, bassLine } }, "drums" },
        { "chords on the drum channel", { { 9, triads } }, "drums;chord" },
        { "a textbook beat off the drum channel", { { 0, rockBeat() } }, "drums" }, // not a kit profile: one major scale holds it
        { "one note per track", { { 0, { { 36, 0, 480 } } }, { 1, { { 38, 480, 480 } } }, { 2, { { 41, 960, 480 } } } }, "bass" },
        { "no notes", { { 0, {} } }, "" },
    };
    for (const auto& c : cases)
    {
        MidiFileBuilder builder;
        for (const auto& [channel, notes] : c.tracks)
            builder.notes (channel, notes);
        EXPECT_EQ (MidiClassifier::analyzeMidiFile (readInSeconds (builder), 120.0), c.expected) << c.description;
    }
}
