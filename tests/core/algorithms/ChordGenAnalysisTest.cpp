/*
 * Checks how a MIDI file becomes the context that chords are chosen from: a one-voice melody, the
 * meter, the chord slots, the key, and a channel and velocity for the chords. The skyline test
 * passes notes straight in; the others go through analyseSource with a file on disk, so parsing is
 * tested too. Failures come back in the error field, and the refused sources checked here leave
 * the context at its defaults. Positions are in ticks: at the usual 480 per quarter, a 4/4 bar has
 * 1920.
 */
#include "core/algorithms/ChordGenAnalysis.h"

#include "tests/core/MidiFixtures.h"
#include "tests/core/algorithms/ChordGenFixtures.h"

#include <gtest/gtest.h>

using ChordGen::Note;
using quillo::test::fixtureFile;
using quillo::test::MidiFileBuilder;
using quillo::test::melodyNote;
using quillo::test::TestNote;
using quillo::test::TestTrack;

namespace
{
constexpr int drumChannel = 9; // the builder's 0-based channel 10

// pitch, start, end, onset of each piece
std::vector<std::tuple<int, int, int, int>> shapeOf (const std::vector<Note>& pieces)
{
    std::vector<std::tuple<int, int, int, int>> shape;
    for (const auto& p : pieces)
        shape.push_back ({ p.pitch, p.start, p.end, p.onset });
    return shape;
}

ChordGen::Analysis analyse (const MidiFileBuilder& builder, const juce::String& rhythm = "1bar")
{
    // Numbers the files (1.mid, 2.mid and so on), so that two analyses in one test do not share a
    // path.
    static int counter = 0;
    return ChordGen::analyseSource (builder.writeTo (fixtureFile ("chordgen_analysis/" + juce::String (++counter) + ".mid")), rhythm);
}
} // namespace

TEST (ChordGenAnalysis, SkylineKeepsTheHighestSoundingNote)
{
    using Shape = std::vector<std::tuple<int, int, int, int>>;
    // melodyNote takes an end tick, while the builder's notes take a length. The 76 cuts the 72 in
    // two, and the piece from 720 keeps onset 0, the start of the note it came from; the slot
    // weights depend on that.
    EXPECT_EQ (shapeOf (ChordGen::skyline ({ melodyNote (72, 0, 960), melodyNote (76, 480, 720) })),
               (Shape { { 72, 0, 480, 0 }, { 76, 480, 720, 480 }, { 72, 720, 960, 0 } }));
    // Equal starts: the higher while both sound, then the lower goes on.
    EXPECT_EQ (shapeOf (ChordGen::skyline ({ melodyNote (60, 0, 960), melodyNote (64, 0, 480) })), (Shape { { 64, 0, 480, 0 }, { 60, 480, 960, 0 } }));
    // Rests stay rests; a later lower note starts its own piece.
    EXPECT_EQ (shapeOf (ChordGen::skyline ({ melodyNote (60, 0, 480), melodyNote (55, 960, 1200), melodyNote (67, 100, 300) })),
               (Shape { { 60, 0, 100, 0 }, { 67, 100, 300, 100 }, { 60, 300, 480, 0 }, { 55, 960, 1200, 960 } }));
    EXPECT_TRUE (ChordGen::skyline ({}).empty());
}

TEST (ChordGenAnalysis, MelodyLeavesOutDrumsAndNotesWithoutLength)
{
    MidiFileBuilder builder;
    builder.notes (0, { { 60, 0, 480 }, { 64, 480, 0 } });
    // Lies above the melody for the whole bar, so if drums counted, the skyline would be this note
    // alone.
    builder.notes (drumChannel, { { 90, 0, 1920 } });
    const auto analysis = analyse (builder);
    EXPECT_TRUE (analysis.error.isEmpty());
    EXPECT_EQ (shapeOf (analysis.context.melody), (std::vector<std::tuple<int, int, int, int>> { { 60, 0, 480, 0 } }));

    MidiFileBuilder drumsOnly;
    drumsOnly.notes (drumChannel, { { 36, 0, 120 }, { 38, 480, 120 } });
    const auto empty = analyse (drumsOnly);
    EXPECT_TRUE (empty.error.isEmpty());
    EXPECT_TRUE (empty.context.melody.empty());
    EXPECT_TRUE (empty.context.slots.empty());
    // With no melody to measure, the chords fall back to velocity 80 on channel 1. Drums alone
    // plan no slot, though beside a melody they do lengthen the plan.
    EXPECT_EQ (empty.context.velocity, 80);
    EXPECT_EQ (empty.context.channel, 1);
}

TEST (ChordGenAnalysis, MeterFromTheEarliestTimeSignatureOfTheFirstTrack)
{
    MidiFileBuilder builder;
    TestTrack second { "Second", 1, -1, { { 60, 0, 480 } }, {} };
    second.events.push_back ({ 0, { 0xff, 0x58, 0x04, 2, 2, 24, 8 } }); // 2/4
    builder.timeSignature (3, 4).notes (0, { { 64, 0, 480 } }).track (second);
    EXPECT_EQ (analyse (builder).context.barTicks, 1440);

    MidiFileBuilder waltz;
    // The note ends one tick past the first bar of 3 x 96 = 288 ticks, which is enough for a
    // second slot. That slot runs to the end of its bar, 576, not to the end of the note.
    waltz.ticksPerQuarter (96).timeSignature (3, 4).notes (0, { { 60, 0, 289 } });
    const auto analysis = analyse (waltz);
    EXPECT_EQ (analysis.context.ticksPerQuarter, 96);
    EXPECT_EQ (analysis.context.barTicks, 288);
    ASSERT_EQ (analysis.context.slots.size(), 2u);
    EXPECT_EQ (analysis.context.slots[1].start, 288);
    EXPECT_EQ (analysis.context.slots[1].end, 576);

    MidiFileBuilder eighths;
    eighths.timeSignature (6, 8).notes (0, { { 60, 0, 480 } });
    EXPECT_EQ (analyse (eighths).context.barTicks, 1440);
}

TEST (ChordGenAnalysis, SlotLengthsFollowTheRhythm)
{
    MidiFileBuilder tiny;
    tiny.ticksPerQuarter (1).timeSignature (3, 4).notes (0, { { 60, 0, 3 } }); // bars of 3 ticks
    // Half of 3 ticks rounds down to 1, so the bar splits into 0-1, 1-2 and 2-3, and the remainder
    // gets a slot of its own.
    const auto halfbar = analyse (tiny, "halfbar");
    EXPECT_EQ (halfbar.context.barTicks, 3);
    ASSERT_EQ (halfbar.context.slots.size(), 3u);
    EXPECT_EQ (halfbar.context.slots[2].start, 2);
    EXPECT_EQ (halfbar.context.slots[2].end, 3);

    MidiFileBuilder threeBars;
    threeBars.notes (0, { { 60, 0, 5760 } });
    const auto twoBar = analyse (threeBars, "2bar");
    // Three bars do not divide into pairs: the second slot stops where the last bar ends, at 5760
    // instead of 7680.
    ASSERT_EQ (twoBar.context.slots.size(), 2u);
    EXPECT_EQ (twoBar.context.slots[0].end, 3840);
    EXPECT_EQ (twoBar.context.slots[1].end, 5760);
}

TEST (ChordGenAnalysis, SlotWeightsFavourOnBeatOnsets)
{
    // 2/4: half-bar slots of one beat pair, 0-480 first.
    MidiFileBuilder onBeat;
    onBeat.timeSignature (2, 4).notes (0, { { 72, 0, 580 }, { 76, 0, 100 } });
    const auto a = analyse (onBeat, "halfbar");
    ASSERT_FALSE (a.context.slots.empty());
    // The slot ends at 480, which leaves 380 ticks of the 72. The factor 1.5 goes by the onset, 0,
    // which is on a beat; judged by the piece's start, 100, it would be 1.0. Weights are indexed
    // by pitch class, so 72 counts at 0 and 76 at 4.
    EXPECT_DOUBLE_EQ (a.context.slots[0].weights[0], 380 * 1.5); // the piece 100-580 of a note from 0
    EXPECT_DOUBLE_EQ (a.context.slots[0].weights[4], 100 * 1.5);
    EXPECT_EQ (a.context.slots[0].lowestPitch, 72);
    EXPECT_TRUE (a.context.slots[0].hasNotes);

    MidiFileBuilder offBeat;
    offBeat.timeSignature (2, 4).notes (0, { { 72, 100, 380 } });
    const auto b = analyse (offBeat, "halfbar");
    ASSERT_FALSE (b.context.slots.empty());
    EXPECT_DOUBLE_EQ (b.context.slots[0].weights[0], 380 * 1.0);
    EXPECT_EQ (b.context.slots[1].lowestPitch, 127);
    EXPECT_FALSE (b.context.slots[1].hasNotes);
}

TEST (ChordGenAnalysis, ChannelAndVelocityOfTheChords)
{
    // The velocity is held between 40 and 100. Both notes of a case share one velocity, so the
    // cases do not show how differing ones are combined.
    const struct
    {
        int velocity;
        int expected;
    } velocities[] = { { 30, 40 }, { 112, 100 }, { 77, 77 } };
    for (const auto& v : velocities)
    {
        MidiFileBuilder builder;
        builder.notes (0, { { 60, 0, 480, v.velocity }, { 64, 480, 480, v.velocity } });
        EXPECT_EQ (analyse (builder).context.velocity, v.expected) << v.velocity;
    }

    MidiFileBuilder tied;
    // Channel 3 is written first and sounds first, so neither order can explain a result of 2.
    tied.notes (2, { { 72, 0, 480 } }).notes (1, { { 71, 960, 480 } });
    EXPECT_EQ (analyse (tied).context.channel, 2); // channels 3 and 2, one piece each: the lower
}

TEST (ChordGenAnalysis, LeadingToneOnlyInAMinorKey)
{
    // A natural minor with a raised seventh (G#) in the second bar.
    MidiFileBuilder builder;
    builder.notes (0, { { 69, 0, 960 }, { 72, 960, 480 }, { 76, 1440, 480 }, { 69, 1920, 480 }, { 68, 2400, 240 }, { 69, 2640, 1200 } });
    const auto analysis = analyse (builder);
    // The leading tone is counted from the key, so the key has to be right first: root 9 plus 11
    // semitones, modulo 12, is 8, the pitch class of the 68 at tick 2400.
    ASSERT_TRUE (analysis.context.minor);
    ASSERT_EQ (analysis.context.keyRoot, 9);
    ASSERT_EQ (analysis.context.slots.size(), 2u);
    EXPECT_FALSE (analysis.context.slots[0].hasLeadingTone);
    EXPECT_TRUE (analysis.context.slots[1].hasLeadingTone);
    EXPECT_EQ (analysis.context.slots[1].lowestPitch, 68);
}

TEST (ChordGenAnalysis, UnreadableAndSmpteSources)
{
    EXPECT_EQ (ChordGen::analyseSource (fixtureFile ("chordgen_analysis/missing.mid"), "1bar").error, "Could not open MIDI file");

    const auto garbage = fixtureFile ("chordgen_analysis/garbage.mid");
    garbage.replaceWithText ("MThd but not really");
    EXPECT_EQ (ChordGen::analyseSource (garbage, "1bar").error, "Could not parse MIDI file");

    MidiFileBuilder smpte;
    // In a MIDI header, a division with its top bit set means SMPTE time, not ticks per quarter.
    // The file does hold a note, so the empty melody below shows that nothing of it reaches the
    // context.
    smpte.ticksPerQuarter (0xe728).notes (0, { { 60, 0, 40 } });
    const auto analysis = analyse (smpte);
    EXPECT_EQ (analysis.error, "SMPTE time format is not supported");
    EXPECT_TRUE (analysis.context.melody.empty());
    EXPECT_EQ (analysis.context.ticksPerQuarter, 480);
    EXPECT_EQ (analysis.context.barTicks, 1920);
}

// A few notes and one event far out once planned a slot for every tick up to it:
// a source longer than any real piece is refused before any slot is planned.
TEST (ChordGenAnalysis, SourcesLongerThanAnyRealPieceAreRefused)
{
    // The first two rows stand on either side of a limit of 20,000 slots, the last two on either
    // side of 40,000 quarter notes (19,200,000 / 480, or 10,000 bars). One limit does not cover
    // the other: 20,001 one-tick slots span just 20,001 quarter notes.
    const struct
    {
        const char* name;
        int ticksPerQuarter, numerator, denominator;
        int lastTick; // where a drum note ends
        const char* rhythm;
        size_t slots; // 0: refused
    } cases[] = {
        { "bars of one tick, 20,000 slots", 1, 1, 8, 20000, "halfbar", 20000 },
        { "bars of one tick, 20,001 slots", 1, 1, 8, 20001, "halfbar", 0 },
        { "bars of one tick, far out", 1, 1, 8, 200000000, "1bar", 0 },
        { "40,000 quarter notes", 480, 4, 4, 19200000, "1bar", 10000 },
        { "a bar past 40,000 quarter notes", 480, 4, 4, 19200001, "block", 0 },
    };
    for (const auto& c : cases)
    {
        MidiFileBuilder builder;
        builder.ticksPerQuarter (c.ticksPerQuarter).timeSignature (c.numerator, c.denominator);
        // The melody is one tick long; it is the drum note, ending at lastTick, that sets the
        // length of the source.
        builder.notes (0, { { 60, 0, 1 } }).notes (drumChannel, { { 36, c.lastTick - 1, 1 } });
        const auto analysis = analyse (builder, c.rhythm);
        if (c.slots > 0)
        {
            EXPECT_TRUE (analysis.error.isEmpty()) << c.name;
            EXPECT_EQ (analysis.context.slots.size(), c.slots) << c.name;
            continue;
        }
        EXPECT_EQ (analysis.error, "MIDI file is too long for chord generation") << c.name;
        EXPECT_TRUE (analysis.context.melody.empty()) << c.name;
        EXPECT_TRUE (analysis.context.slots.empty()) << c.name;
        EXPECT_EQ (analysis.context.ticksPerQuarter, 480) << c.name;
        EXPECT_EQ (analysis.context.barTicks, 1920) << c.name;
    }
}
