/*
 * Checks how chord reference data is built, queried and reset. Detection runs on note sequences
 * first, and its result is compared as a short text; the later tests reach the same detection
 * through fromSequence and fromMidiFile, which add loop length, source name and log lines. Lookup
 * by tick and the conversion to labelled beat segments are tested on hand-made chord lists, so
 * they don't depend on detection. The log tests take a mark before the calls they watch, because
 * only messages after that mark are compared.
 */
#include "core/chords/ChordFitData.h"

#include "core/chords/ChordFitProcessor.h"

#include "tests/core/LogLines.h"
#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

using namespace MidiAlgorithms;
using quillo::test::MidiFileBuilder;
using quillo::test::noteSequence;
using quillo::test::SequenceNote;

namespace
{
// Every pitch gets the same start, length and channel, so the notes sound together and can be
// detected as one chord.
std::vector<SequenceNote> chordNotes (std::vector<int> pitches, int start, int length, int channel = 1)
{
    std::vector<SequenceNote> notes;
    for (const auto pitch : pitches)
        notes.push_back ({ pitch, start, length, channel });
    return notes;
}

// Parts are appended as they are, with no shift in time, so each one must already carry its
// absolute start tick.
std::vector<SequenceNote> joined (std::initializer_list<std::vector<SequenceNote>> parts)
{
    std::vector<SequenceNote> all;
    for (const auto& part : parts)
        all.insert (all.end(), part.begin(), part.end());
    return all;
}

const std::vector<int> cMajor { 60, 64, 67 }, gMajor { 55, 59, 62 }, aMinor { 57, 60, 64 };

// Writes each chord as root, type, start and duration, such as "0Major@0+1920", and an empty list
// as "". The chord's notes are left out, so a difference in them alone goes unnoticed by these
// comparisons.
juce::String describe (const std::vector<ChordInfo>& chords)
{
    juce::StringArray parts;
    for (const auto& chord : chords)
        parts.add (juce::String (chord.root) + chord.type + "@" + juce::String (chord.startTick) + "+" + juce::String (chord.durationTicks));
    return parts.joinIntoString (" ");
}

// The default notes stay C major whatever the root is. That suits tests that read only root, type
// and timing; pitch class tests must pass their own notes.
ChordInfo chordAt (int root, juce::String type, int start, int length, std::vector<int> notes = { 60, 64, 67 })
{
    return { root, std::move (type), start, length, std::move (notes) };
}
} // namespace

// At 480 ticks a quarter and four beats a bar, a bar is 1920 ticks. Starts round down and ends
// round up to that grid: notes from 1800 to 2040 cross the line at 1920, so the chord covers 0 to
// 3840.
TEST (ChordFitData, QuantisesDetectedChordsToBars)
{
    struct Case
    {
        const char* name;
        std::vector<SequenceNote> notes;
        const char* expected;
    };
    // Merging needs equal chords in neighbouring bars. Two chords inside one bar are both widened
    // to the whole bar, so C and G end up with the same start and duration, still in playing
    // order.
    const std::vector<Case> cases {
        { "covers every bar it touches", chordNotes (cMajor, 1800, 240), "0Major@0+3840" },
        { "at least one bar", chordNotes (cMajor, 0, 10), "0Major@0+1920" },
        { "equal bars merge", joined ({ chordNotes (cMajor, 0, 1920), chordNotes (cMajor, 1920, 1920) }), "0Major@0+3840" },
        { "a different chord between keeps three",
          joined ({ chordNotes (cMajor, 0, 1920), chordNotes (aMinor, 1920, 1920), chordNotes (cMajor, 3840, 1920) }),
          "0Major@0+1920 9Minor@1920+1920 0Major@3840+1920" },
        { "two chords in one bar overlap", joined ({ chordNotes (cMajor, 0, 960), chordNotes (gMajor, 960, 960) }),
          "0Major@0+1920 7Major@0+1920" },
        { "drum channel counts", chordNotes (cMajor, 0, 480, 10), "0Major@0+1920" },
        { "no notes", {}, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (describe (ChordFitProcessor::detectAndQuantizeChords (noteSequence (c.notes), 480, 4)), c.expected) << c.name;
}

TEST (ChordFitData, ResolutionOrGridBelowOneGivesNoChords)
{
    const auto sequence = noteSequence (chordNotes (cMajor, 0, 480));
    EXPECT_TRUE (ChordFitProcessor::detectAndQuantizeChords (sequence, 0, 4).empty());
    EXPECT_TRUE (ChordFitProcessor::detectAndQuantizeChords (sequence, 480, 0).empty());

    // A resolution of 0 leaves the default 480 in place, and the loop length stays 0 even though
    // the sequence lasts 480 ticks.
    const auto data = ChordFitData::fromSequence (sequence, 0, "anchor");
    EXPECT_TRUE (data.chords.empty());
    EXPECT_EQ (data.ppq, 480);
    EXPECT_EQ (data.loopLengthTicks, 0);
}

// The loop is four bars, with two chords sharing the first bar and one in the third. Wrapping
// subtracts whole loops: 8000 - 7680 = 320 and 11600 - 7680 = 3920.
TEST (ChordFitData, ChordAtTick)
{
    ChordFitData data;
    data.chords = { chordAt (0, "Major", 0, 1920), chordAt (7, "Major", 0, 1920), chordAt (9, "Minor", 3840, 1920) };
    data.loopLengthTicks = 7680;

    struct Case
    {
        int tick;
        bool wrap;
        int expectedRoot; // -1: no chord
    };
    const std::vector<Case> cases {
        { 1000, false, 0 },  // the earlier of two overlapping chords
        { 2500, false, -1 }, // a gap
        { 4000, false, 9 },
        { 8000, false, -1 }, // past the loop without wrapping
        { 8000, true, 0 },   // wraps to 320
        { 11600, true, 9 },  // wraps to 3920
        { -5, true, -1 },    // negative ticks are not wrapped
    };
    for (const auto& c : cases)
    {
        const auto* chord = data.getChordAtTick (c.tick, c.wrap);
        EXPECT_EQ (chord == nullptr ? -1 : chord->root, c.expectedRoot) << c.tick << (c.wrap ? " wrapped" : "");
    }

    // Tick 100 lies inside the first chord, yet a loop length of 0 gives no chord: without a
    // length there is nothing to wrap by.
    data.loopLengthTicks = 0;
    EXPECT_EQ (data.getChordAtTick (100, true), nullptr);
}

// Pitch classes are compared modulo 12 within a chord: 48 and 60 are both 0, while 48 and 55 give
// 0 and 7. One qualifying chord is enough, even after octave-only or empty ones.
TEST (ChordFitData, DistinctPitchClasses)
{
    struct Case
    {
        std::vector<std::vector<int>> chordNotes;
        bool expected;
    };
    const std::vector<Case> cases {
        { { { 48, 60 } }, false },
        { { { 48, 55 } }, true },
        { { {} }, false },
        { { { 36, 48, 60 }, {}, { 60, 67 } }, true },
        { {}, false },
    };
    for (const auto& c : cases)
    {
        ChordFitData data;
        for (const auto& notes : c.chordNotes)
            data.chords.push_back (chordAt (0, "Major", 0, 1920, notes));
        EXPECT_EQ (data.hasChordWithDistinctPitchClasses(), c.expected);
    }
}

// With the default 480 ticks a quarter, 1920 ticks are four beats. A limit of 6 beats cuts the
// second chord from 8 to 6 and drops the third, which would start at beat 8.
TEST (ChordFitData, SegmentsAreClippedAndLabelled)
{
    ChordFitData data;
    data.chords = { chordAt (0, "Major", 0, 1920), chordAt (10, "Minor7", 1920, 1920), chordAt (2, "Unknown", 3840, 1920) };

    const auto segments = ChordFitData::buildChordSegments (data, 6.0);
    ASSERT_EQ (segments.size(), 2u);
    EXPECT_DOUBLE_EQ (segments[0].startBeat, 0.0);
    EXPECT_DOUBLE_EQ (segments[0].endBeat, 4.0);
    EXPECT_EQ (segments[0].label, "CMajor");
    EXPECT_DOUBLE_EQ (segments[1].startBeat, 4.0);
    EXPECT_DOUBLE_EQ (segments[1].endBeat, 6.0);
    EXPECT_EQ (segments[1].label, "A#Minor7");
    EXPECT_EQ (segments[1].chordIndex, 1);

    const auto all = ChordFitData::buildChordSegments (data, 100.0);
    ASSERT_EQ (all.size(), 3u);
    EXPECT_EQ (all[2].label, "D?");
    EXPECT_EQ (all[2].chordIndex, 2);

    // chordIndex is the position in data.chords, so the A# chord becomes index 0 once the first
    // entry is gone, although it still starts at beat 4.
    data.chords.erase (data.chords.begin());
    const auto fromSecond = ChordFitData::buildChordSegments (data, 6.0);
    ASSERT_EQ (fromSecond.size(), 1u);
    EXPECT_EQ (fromSecond[0].chordIndex, 0);

    EXPECT_TRUE (ChordFitData::buildChordSegments (data, 0.0).empty());
    // The resolution is the divisor from ticks to beats, so 0 must be caught before any segment is
    // computed.
    data.ppq = 0;
    EXPECT_TRUE (ChordFitData::buildChordSegments (data, 6.0).empty());
}

TEST (ChordFitData, FromSequenceLogsOnlyForANamedAnchor)
{
    const auto mark = quillo::test::logLineCount();
    const auto unnamed = ChordFitData::fromSequence (noteSequence (chordNotes (cMajor, 0, 1920)), 480, {});
    EXPECT_TRUE (quillo::test::logMessagesSince (mark, "[ChordFit] anchor(").isEmpty());
    EXPECT_EQ (describe (unnamed.chords), "0Major@0+1920");
    EXPECT_EQ (unnamed.loopLengthTicks, 1920);
    EXPECT_TRUE (unnamed.sourceName.isEmpty());

    // The last note ends at 2880, but the A minor chord is widened to the end of its bar, giving a
    // loop of 3840. The lone note below makes no chord, so its loop is the plain note end, 480.
    const auto named = ChordFitData::fromSequence (noteSequence (joined ({ chordNotes (cMajor, 0, 960), chordNotes (aMinor, 1920, 960) })), 480, "Keys.mid");
    const auto empty = ChordFitData::fromSequence (noteSequence ({ { 60, 0, 480 } }), 480, "Lead.mid");
    // The mark dates from before the unnamed call, so an extra line from that call would also
    // break this comparison.
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "[ChordFit] anchor("),
               juce::StringArray ("[ChordFit] anchor(Keys.mid): CMajor AMinor", "[ChordFit] anchor(Lead.mid): no chords detected"));
    EXPECT_EQ (named.loopLengthTicks, 3840);
    EXPECT_TRUE (empty.chords.empty());
    EXPECT_EQ (empty.loopLengthTicks, 480);
}

// The lone note ends at 1920 + 1080 = 3000, past the last chord bar at 1920, so the file's end
// sets the loop. In bars of 960 ticks that is 3.125, logged as 3.1.
TEST (ChordFitData, FromFileOnDisk)
{
    MidiFileBuilder builder;
    builder.ticksPerQuarter (240).timeSignature (3, 4);
    builder.notes (0, { { 60, 0, 480 }, { 64, 0, 480 }, { 67, 0, 480 }, { 57, 960, 480 }, { 60, 960, 480 }, { 64, 960, 480 } });
    builder.notes (1, { { 40, 1920, 1080 } }); // a lone note: no chord, but the file's end
    const auto file = builder.writeTo (quillo::test::fixtureFile ("chordfit/Reference Keys.mid"));

    const auto mark = quillo::test::logLineCount();
    const auto data = ChordFitData::fromMidiFile (file);

    EXPECT_EQ (data.sourceName, file.getFullPathName());
    EXPECT_EQ (data.ppq, 240);
    EXPECT_EQ (data.ticksPerBar, 960); // four quarter notes whatever the metre
    EXPECT_EQ (describe (data.chords), "0Major@0+960 9Minor@960+960");
    EXPECT_EQ (data.loopLengthTicks, 3000);
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "[ChordFit]"),
               juce::StringArray ("[ChordFit] Reference Keys.mid: CMajor AMinor",
                                  "[ChordFit] fromMidiFile: chordBars=2.0 fileBars=3.1 -> finalBars=3.1"));
}

TEST (ChordFitData, UnusableReferencesGiveDefaultData)
{
    const auto missing = quillo::test::fixtureFile ("chordfit/missing.mid");
    const auto notMidi = quillo::test::fixtureFile ("chordfit/not-midi.mid");
    notMidi.replaceWithText ("hello");

    MidiFileBuilder smpte;
    // These three notes would form a C major chord, so the empty result comes from the time format
    // and not from a lack of notes. The same holds for the zero resolution file.
    smpte.ticksPerQuarter (0xE728).notes (0, { { 60, 0, 40 }, { 64, 0, 40 }, { 67, 0, 40 } }); // 25 fps, 40 ticks a frame
    MidiFileBuilder zero;
    zero.ticksPerQuarter (0).notes (0, { { 60, 0, 40 }, { 64, 0, 40 }, { 67, 0, 40 } });

    const auto mark = quillo::test::logLineCount();
    // Besides the bad files, the list holds a directory, which must be turned down just as
    // quietly.
    for (const auto& file : { missing, notMidi, quillo::test::fixtureFile ("chordfit").getParentDirectory(),
                              smpte.writeTo (quillo::test::fixtureFile ("chordfit/smpte.mid")),
                              zero.writeTo (quillo::test::fixtureFile ("chordfit/zero.mid")) })
    {
        const auto data = ChordFitData::fromMidiFile (file);
        EXPECT_TRUE (data.chords.empty()) << file.getFileName();
        EXPECT_EQ (data.ppq, 480);
        EXPECT_EQ (data.ticksPerBar, 1920);
        EXPECT_EQ (data.loopLengthTicks, 0);
        EXPECT_TRUE (data.sourceName.isEmpty());
    }
    EXPECT_TRUE (quillo::test::logMessagesSince (mark, "[ChordFit]").isEmpty());
}

TEST (ChordFitData, ClearRestoresDefaults)
{
    // Building at 960 instead of the default 480 gives clear() something to reset; at 480 the
    // resolution check would pass even if clear() skipped that field.
    auto data = ChordFitData::fromSequence (noteSequence (chordNotes (cMajor, 0, 960)), 960, {});
    data.sourceName = "x";
    data.clear();
    EXPECT_TRUE (data.chords.empty());
    EXPECT_TRUE (data.sourceName.isEmpty());
    EXPECT_EQ (data.ppq, 480);
    EXPECT_EQ (data.ticksPerBar, 1920);
    EXPECT_EQ (data.loopLengthTicks, 0);
}
