/*
 * Checks chord detection on note lists and on MIDI files: roots, types, segment edges, confidence
 * and the exact log line. Most chords last 1920 ticks, which is four quarter notes at the usual
 * 480 ticks. Tests that read the log take a mark before the call and look only at the detector's
 * lines since then, so earlier output doesn't count. The file tests build their bytes in memory
 * and parse them with JUCE before detection.
 */
#include "core/chords/ChordDetector.h"

#include "tests/core/LogLines.h"
#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>

#include <limits>

using namespace MidiAlgorithms;

namespace
{
// Appends one note per pitch, with velocity 100 on channel 0. Calls need not be in time order.
void addChord (std::vector<NoteEvent>& notes, std::vector<int> pitches, int start, int length)
{
    for (const auto p : pitches)
        notes.push_back ({ p, start, length, 100, 0 });
}

std::vector<NoteEvent> fourBarProgression()
{
    std::vector<NoteEvent> notes;
    addChord (notes, { 60, 64, 67 }, 0, 1920);    // C
    addChord (notes, { 55, 59, 62 }, 1920, 1920); // G
    addChord (notes, { 57, 60, 64 }, 3840, 1920); // A minor
    addChord (notes, { 53, 57, 60 }, 5760, 1920); // F
    return notes;
}

juce::String segmentText (const MidiAlgorithms::ChordSegment& s)
{
    // The root is printed as a pitch class number, so a G major chord in the second bar reads
    // "7Major 1920-3840".
    return juce::String (s.root) + s.type + " " + juce::String (s.startTick) + "-" + juce::String (s.endTick);
}

juce::MidiFile readBuilt (const quillo::test::MidiFileBuilder& builder)
{
    const auto bytes = builder.toBytes();
    // The stream is told not to copy the data, so the bytes must outlive it.
    juce::MemoryInputStream in (bytes, false);
    juce::MidiFile file;
    // ASSERT_TRUE can't be used in a function that returns a value. After a failed read the test
    // goes on with whatever the file holds.
    EXPECT_TRUE (file.readFrom (in, true));
    return file;
}
} // namespace

TEST (ChordDetector, OneTriadLogLine)
{
    std::vector<NoteEvent> notes;
    // The pitches are given out of order on purpose of the check below, which expects them sorted
    // as 60, 64, 67.
    addChord (notes, { 67, 60, 64 }, 0, 1920);

    const auto mark = quillo::test::logLineCount();
    // The total length of 0 leaves the end to the notes, here tick 1920.
    const auto segments = ChordDetector::detect (notes, 480, 0, 4);

    ASSERT_EQ (segments.size(), 1u);
    EXPECT_EQ (segments[0].root, 0);
    EXPECT_EQ (segments[0].type, "Major");
    EXPECT_EQ (segments[0].startTick, 0);
    EXPECT_EQ (segments[0].endTick, 1920);
    EXPECT_FLOAT_EQ (segments[0].confidence, 0.5f);
    EXPECT_EQ (segments[0].notes, (std::vector<int> { 60, 64, 67 }));

    // D/G is note length against the distance between onsets. With a single onset a quarter note
    // takes the place of that distance: 1920 / 480 = 4.00.
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "[ChordDetector]"),
               juce::StringArray ("[ChordDetector] 1 segments (sustained, D/G=4.00): CMajor(0-1920 c=0.50)"));
}

TEST (ChordDetector, FourTriadLogLine)
{
    const auto mark = quillo::test::logLineCount();
    const auto segments = ChordDetector::detect (fourBarProgression(), 480, 0, 4);

    ASSERT_EQ (segments.size(), 4u);
    EXPECT_EQ (segmentText (segments[0]), "0Major 0-1920");
    EXPECT_EQ (segmentText (segments[1]), "7Major 1920-3840");
    EXPECT_EQ (segmentText (segments[2]), "9Minor 3840-5760");
    EXPECT_EQ (segmentText (segments[3]), "5Major 5760-7680");
    EXPECT_FLOAT_EQ (segments[3].confidence, 0.5f);

    // Here the chords are 1920 ticks long and start 1920 ticks apart, which gives 1.00.
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "[ChordDetector]"),
               juce::StringArray ("[ChordDetector] 4 segments (sustained, D/G=1.00): CMajor(0-1920 c=0.97) GMajor(1920-3840 c=0.98) "
                                  "AMinor(3840-5760 c=0.96) FMajor(5760-7680 c=0.50)"));
}

TEST (ChordDetector, TooLittleInputGivesNothingAndNoLogLine)
{
    std::vector<NoteEvent> triad;
    addChord (triad, { 60, 64, 67 }, 0, 1920);

    const auto mark = quillo::test::logLineCount();
    // No notes and a single note are both too few for a chord, and neither may write a log line.
    EXPECT_TRUE (ChordDetector::detect ({}, 480, 0, 4).empty());
    EXPECT_TRUE (ChordDetector::detect ({ { 60, 0, 480, 100, 0 } }, 480, 0, 4).empty());
    // A header with a frame-based (negative) or zero resolution has no beat.
    EXPECT_TRUE (ChordDetector::detect (triad, 0, 0, 4).empty());
    EXPECT_TRUE (ChordDetector::detect (triad, -6360, 0, 4).empty());
    EXPECT_TRUE (quillo::test::logMessagesSince (mark, "[ChordDetector]").isEmpty());
}

TEST (ChordDetector, IntervalRule)
{
    struct Case
    {
        std::vector<int> pitches;
        int root;
        const char* type;
    };
    // The lowest note is the root in each case, and the intervals above it choose the type;
    // inversions aren't resolved. For 57, 60, 64 the root is 57 mod 12 = 9, and 3 and 7 above it
    // make a minor chord. The diminished seventh has 3, 6 and 9 above the bass, and Dim takes it.
    const std::vector<Case> cases {
        { { 57, 60, 64 }, 9, "Minor" },        // A minor in root position
        { { 60, 64, 69 }, 0, "Major" },        // A minor over C: only 4 and 9 above the bass
        { { 60, 67 }, 0, "5" },
        { { 60, 64 }, 0, "Major" },            // nothing matches: Major on the bass
        { { 60, 63, 66, 69 }, 0, "Dim" },      // diminished seventh: Dim first
        { { 60, 63, 67, 70 }, 0, "Min7" },
        { { 60, 64, 67, 71 }, 0, "Maj7" },
        { { 60, 64, 67, 70 }, 0, "Dom7" },
    };

    for (const auto& c : cases)
    {
        std::vector<NoteEvent> notes;
        addChord (notes, c.pitches, 0, 1920);
        const auto segments = ChordDetector::detect (notes, 480, 0, 4);
        // Guards the index below. A failure here ends the whole test, so the remaining cases
        // aren't run.
        ASSERT_EQ (segments.size(), 1u);
        EXPECT_EQ (segments[0].root, c.root) << c.type;
        EXPECT_EQ (segments[0].type, c.type) << c.pitches.back();
    }
}

TEST (ChordDetector, OuterEdgesAreForced)
{
    // Only the second half of a two-bar length holds notes.
    std::vector<NoteEvent> notes;
    addChord (notes, { 62, 65, 69 }, 1920, 1920);
    const auto segments = ChordDetector::detect (notes, 480, 3840, 4);
    ASSERT_EQ (segments.size(), 1u);
    // The first start is pulled to 0 although the first note comes at 1920, so the chord also
    // covers the empty bar before it.
    EXPECT_EQ (segments[0].startTick, 0);
    EXPECT_EQ (segments[0].endTick, 3840);

    // A given total length past the notes moves the last end.
    const auto longer = ChordDetector::detect (fourBarProgression(), 480, 9600, 4);
    // The notes end at 7680. Only the last segment is stretched to 9600, and no extra one is made
    // for the silence.
    ASSERT_EQ (longer.size(), 4u);
    EXPECT_EQ (longer.back().endTick, 9600);
}

TEST (ChordDetector, EmptyCutsLeaveGaps)
{
    // D starts 90 ticks before the beat: its cluster start snaps to 1920 and
    // makes a second cut there, after which nothing starts until 5760.
    std::vector<NoteEvent> notes;
    addChord (notes, { 60, 64, 67 }, 0, 1830);
    addChord (notes, { 62, 66, 69 }, 1830, 1830);
    addChord (notes, { 64, 67, 71 }, 5760, 1920);

    const auto segments = ChordDetector::detect (notes, 480, 0, 4);
    // The stretch from 1920 to 5760 gives no segment although the D chord sounds until 3660,
    // because a segment needs notes that start in it. Segments therefore need not touch, and a
    // caller can't take one's end as the next one's start.
    ASSERT_EQ (segments.size(), 3u);
    EXPECT_EQ (segmentText (segments[0]), "0Major 0-1830");
    EXPECT_EQ (segmentText (segments[1]), "2Major 1830-1920");
    EXPECT_EQ (segmentText (segments[2]), "4Minor 5760-7680");
}

TEST (ChordDetector, ChordProgressionTolerance)
{
    struct Case
    {
        const char* name;
        std::vector<int> starts;
        bool flag;
        float ratio;
    };
    // The tolerance at 480 is 60 ticks. The ratio is the number of onset groups with two or more
    // notes divided by all groups. Starts 0, 0, 480, 960, 960, 1440 make four groups, two of them
    // doubled: 0.5, which is enough. Starts 0, 0, 480, 960 make three groups with one doubled: a
    // third, which isn't.
    const std::vector<Case> cases {
        { "within the tolerance", { 0, 60 }, true, 1.0f },
        { "one tick past it", { 0, 61 }, false, 0.0f },
        { "block chords", { 0, 0, 0, 480, 480, 480, 960, 960 }, true, 1.0f },
        { "melodic line", { 0, 240, 480, 720 }, false, 0.0f },
        { "doubled on half the onsets", { 0, 0, 480, 960, 960, 1440 }, true, 0.5f },
        { "doubled on a third", { 0, 0, 480, 960 }, false, 1.0f / 3.0f },
        { "empty", {}, false, 0.0f },
    };

    for (const auto& c : cases)
    {
        std::vector<NoteEvent> notes;
        // The pitch rises with each note, so equal starts are different notes and not repeats of
        // one.
        for (const auto s : c.starts)
            notes.push_back ({ 60 + (int) notes.size(), s, 100, 100, 0 });
        const auto [flag, ratio] = ChordDetector::isChordProgression (notes, 480);
        EXPECT_EQ (flag, c.flag) << c.name;
        EXPECT_FLOAT_EQ (ratio, c.ratio) << c.name;
    }

    const std::vector<NoteEvent> pair { { 60, 0, 100, 100, 0 }, { 64, 0, 100, 100, 0 } };
    // Without a resolution the tolerance is 0: notes that start together still group.
    EXPECT_TRUE (ChordDetector::isChordProgression (pair, 0).first);
    // A frame-based resolution gives a negative tolerance: every note is its own group.
    EXPECT_FALSE (ChordDetector::isChordProgression (pair, -6360).first);
}

TEST (ChordDetector, FromMidiFileSkipsDrumsAndClosesOpenNotes)
{
    quillo::test::TestTrack drums;
    drums.channel = 9;
    // The drums start together with the keys, so if they were counted they would show up in the
    // list of notes checked below.
    drums.notes = { { 36, 0, 120 }, { 38, 0, 120 }, { 42, 0, 120 } };

    quillo::test::TestTrack keys;
    keys.channel = 0;
    keys.notes = { { 60, 0, 1920 }, { 64, 0, 1920 } };
    // An unpaired note-on: one quarter note long.
    keys.events = { { 0, { 0x90, 67, 100 } } };

    quillo::test::MidiFileBuilder builder;
    builder.ticksPerQuarter (480).track (drums).track (keys);
    const auto segments = ChordDetector::detectFromMidiFile (readBuilt (builder), 4);
    ASSERT_EQ (segments.size(), 1u);
    EXPECT_EQ (segments[0].type, "Major");
    EXPECT_EQ (segments[0].notes, (std::vector<int> { 60, 64, 67 }));
    // The end comes from the two held notes. The unpaired G is closed at 480, yet it belongs to
    // the triad because it starts with them.
    EXPECT_EQ (segments[0].endTick, 1920);

    quillo::test::MidiFileBuilder drumsOnly;
    drumsOnly.track (drums);
    const auto mark = quillo::test::logLineCount();
    // Once the drum notes are skipped nothing is left, so this behaves like empty input.
    EXPECT_TRUE (ChordDetector::detectFromMidiFile (readBuilt (drumsOnly), 4).empty());
    EXPECT_TRUE (quillo::test::logMessagesSince (mark, "[ChordDetector]").isEmpty());

    // Drum notes handed to detect directly count like any others.
    std::vector<NoteEvent> drumNotes { { 36, 0, 480, 100, 9 }, { 43, 0, 480, 100, 9 } };
    EXPECT_EQ (ChordDetector::detect (drumNotes, 480, 0, 4).size(), 1u);
}

TEST (ChordDetector, FromMidiFileWithFrameBasedTimeGivesNothing)
{
    quillo::test::MidiFileBuilder builder;
    // Read as a signed 16-bit number, 0xE728 is 59176 - 65536 = -6360. In a MIDI header a set top
    // bit means time in frames rather than in ticks per quarter note.
    builder.ticksPerQuarter (0xE728).notes (0, { { 60, 0, 1920 }, { 64, 0, 1920 }, { 67, 0, 1920 } });
    const auto file = readBuilt (builder);
    // Makes sure the header really reads as negative; otherwise the check below would not be
    // testing frame-based time.
    ASSERT_LT (file.getTimeFormat(), 0);
    EXPECT_TRUE (ChordDetector::detectFromMidiFile (file, 4).empty());
}

TEST (ChordDetector, ExtremeTicksStayInRange)
{
    // Ticks near the int limit (a damaged file's summed delta times) must not overflow.
    const int late = std::numeric_limits<int>::max() - 1000;
    std::vector<NoteEvent> notes;
    // The end, late + 5000, lies 4000 ticks past the largest int, so it has to be held at the
    // limit, as the check on the last end shows.
    addChord (notes, { 60, 64, 67 }, late, 5000);
    // Added second but played first, and it ends exactly where the other chord starts.
    addChord (notes, { 62, 65, 69 }, late - 1920, 1920);

    const auto segments = ChordDetector::detect (notes, 480, 0, 4);
    // back() on an empty vector is undefined, so the test must stop here if nothing was found.
    ASSERT_FALSE (segments.empty());
    EXPECT_EQ (segments.back().endTick, std::numeric_limits<int>::max());
    // A sum that wrapped around would turn negative and put an end before its start.
    for (const auto& s : segments)
        EXPECT_LE (s.startTick, s.endTick);
    EXPECT_TRUE (ChordDetector::isChordProgression (notes, 480).first);
}
