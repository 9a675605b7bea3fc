/*
 * Checks how a MIDI file is rearranged into shuffled variants, first in pieces and then as a
 * whole. The segmentation tests cut notes into phrase or bar slots and judge which tracks are
 * drums; the chord path tests merge neighbouring bars of the same chord into blocks and reorder
 * them. The last group runs process on files and looks at counts, names, untouched tracks and
 * failures. Random choices come from explicit seeds, so a result can be repeated, and some tests
 * count log lines from a mark taken just before the run.
 */
#include "core/algorithms/ChordMelodyShuffleAlgorithm.h"
#include "core/midi/MidiConverter.h"

#include "tests/core/LogLines.h"
#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

using Shuffle = ChordMelodyShuffleAlgorithm;
using MidiAlgorithms::NoteEvent;
using quillo::test::MidiFileBuilder;
using quillo::test::TestNote;
using quillo::test::TestTrack;

namespace
{
std::vector<NoteEvent> notesAt (const std::vector<std::pair<int, int>>& startsAndLengths, int pitch = 60)
{
    std::vector<NoteEvent> notes;
    for (const auto& [start, length] : startsAndLengths)
        notes.push_back ({ pitch, start, length, 100, 0 });
    return notes;
}

// Reduces segments to start and end ticks, so that they can be compared with plain pairs.
std::vector<std::pair<int, int>> slotsOf (const Shuffle::Segments& segments)
{
    std::vector<std::pair<int, int>> slots;
    for (const auto& segment : segments)
        slots.push_back ({ segment.startTick, segment.endTick });
    return slots;
}

// Whole-bar triads, one chord per bar, and a pattern built from them.
MidiAlgorithms::MidiPattern chordBars (const std::vector<std::vector<int>>& bars)
{
    MidiAlgorithms::MidiPattern pattern;
    pattern.ticksPerQuarter = 480;
    // Each bar is four quarters of 480 ticks, so bar 2 starts at 3840. The notes fill their bar
    // exactly and none rings into the next one.
    for (size_t bar = 0; bar < bars.size(); ++bar)
        for (const auto pitch : bars[bar])
            pattern.notes.push_back ({ pitch, (int) bar * 1920, 1920, 90, 0 });
    pattern.lengthTicks = (int) bars.size() * 1920;
    return pattern;
}

// C major is the only chord here with 67. Tones 57, 60 and 64 are shared between chords, so a test
// that tracks a chord by one pitch must choose it with care.
const std::vector<int> cMajor { 60, 64, 67 }, aMinor { 57, 60, 64 }, fMajor { 53, 57, 60 }, gMajor { 55, 59, 62 };

// Gathers the return value and both output arguments of one chord path call.
struct ChordRun
{
    bool reordered = false;
    Shuffle::Order order;
    std::vector<NoteEvent> notes;
};

ChordRun runChordPath (const MidiAlgorithms::MidiPattern& pattern, uint64_t seed, int intensity, const std::vector<Shuffle::Order>& earlier = {})
{
    // A new generator for each call makes the result depend on the seed and arguments alone, not
    // on earlier runs.
    MidiAlgorithms::RandomGenerator random (seed);
    ChordRun run;
    run.reordered = Shuffle().shuffleChordPathByBarBlocks (pattern, 480, MidiAlgorithms::MidiConverter::toJuce (pattern), random, intensity,
                                                           earlier, run.order, run.notes);
    return run;
}

std::vector<NoteEvent> trackNotes (const juce::MidiFile& file, int track)
{
    auto* sequence = file.getTrack (track);
    return sequence == nullptr ? std::vector<NoteEvent>() : MidiAlgorithms::MidiConverter::fromJuce (*sequence, file.getTimeFormat()).notes;
}

// Compares pitch, start, length and velocity in order and leaves the channel out. The
// four-iterator form of equal also fails when the lengths differ.
bool sameNotes (const std::vector<NoteEvent>& a, const std::vector<NoteEvent>& b)
{
    return std::equal (a.begin(), a.end(), b.begin(), b.end(), [] (const NoteEvent& x, const NoteEvent& y)
    {
        return x.pitch == y.pitch && x.startTick == y.startTick && x.durationTicks == y.durationTicks && x.velocity == y.velocity;
    });
}

// Stricter than sameNotes: time stamps and raw bytes must match for each event, meta events
// included.
bool sameEvents (const juce::MidiMessageSequence& a, const juce::MidiMessageSequence& b)
{
    if (a.getNumEvents() != b.getNumEvents())
        return false;
    for (int e = 0; e < a.getNumEvents(); ++e)
    {
        const auto& x = a.getEventPointer (e)->message;
        const auto& y = b.getEventPointer (e)->message;
        // The sizes are compared before memcmp, which reads x's size from both messages.
        if (x.getTimeStamp() != y.getTimeStamp() || x.getRawDataSize() != y.getRawDataSize()
            || std::memcmp (x.getRawData(), y.getRawData(), (size_t) x.getRawDataSize()) != 0)
            return false;
    }
    return true;
}

// A tempo track, a two-bar drum track whose hat rings over the bar line, and a three-note lead.
MidiFileBuilder mixedFile (int division = 480)
{
    // Tick positions are fixed whatever the division, so the same notes can be written under a
    // division that has no beats. Each bar holds four beats and one hat, ten notes in all.
    std::vector<TestNote> drums;
    for (int bar = 0; bar < 2; ++bar)
    {
        for (int beat = 0; beat < 4; ++beat)
            drums.push_back ({ beat % 2 == 0 ? 36 : 38, bar * 1920 + beat * 480, 60, 100 });
        // The hat starts 120 ticks before the bar line and lasts 600, so it rings 480 ticks into
        // the next bar.
        drums.push_back ({ 42, bar * 1920 + 1800, 600, 80 });
    }
    MidiFileBuilder builder;
    builder.ticksPerQuarter (division).tempo (96);
    // The tests address tracks by index: this empty one is 0, the drums are 1 and the lead is 2.
    builder.track (TestTrack { "Conductor", 0, -1, {}, {} });
    builder.track (TestTrack { "Drums", 9, -1, drums, {} });
    builder.notes (1, { { 72, 0, 400, 90 }, { 74, 3000, 400, 90 }, { 76, 7000, 400, 90 } }, "Lead");
    return builder;
}
} // namespace

TEST (ChordMelodyShuffleSegmentation, PhrasesAndTheirBarFallback)
{
    const Shuffle shuffle;
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> notes;
        std::vector<std::pair<int, int>> slots;
    };
    // In the first case the onsets 1440 and 5760 are 4320 ticks apart, against 480 elsewhere, so a
    // phrase ends there and its slot runs on to the next onset. Even spacing has no such gap and
    // falls back to bars, where a slot ends with its last note: 1440 + 240 = 1680 and 3360 + 100 =
    // 3460. Three notes stay in one slot however far apart they are.
    const Case cases[] {
        { "two phrases at T 1542", { { 0, 240 }, { 480, 240 }, { 960, 240 }, { 1440, 240 }, { 5760, 240 }, { 6240, 240 }, { 6720, 240 }, { 7200, 300 } },
          { { 0, 5760 }, { 5760, 7500 } } },
        { "even notes fall back to bars", { { 0, 240 }, { 480, 240 }, { 960, 240 }, { 1440, 240 }, { 1920, 240 }, { 2400, 240 }, { 2880, 240 }, { 3360, 100 } },
          { { 0, 1680 }, { 1920, 3460 } } },
        { "even notes in one bar", { { 0, 100 }, { 480, 100 }, { 960, 100 }, { 1440, 100 } }, { { 0, 1540 } } },
        { "three notes far apart", { { 0, 100 }, { 9000, 100 }, { 30000, 50 } }, { { 0, 30050 } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (slotsOf (shuffle.detectPhraseSegments (notesAt (c.notes), 480)), c.slots) << c.name;

    // Played bars keep their true positions across empty ones; a ringing note stays in its own bar.
    EXPECT_EQ (slotsOf (shuffle.detectDrumSegments (notesAt ({ { 5800, 60 }, { 100, 3000 }, { 0, 60 } }), 480)),
               (std::vector<std::pair<int, int>> { { 0, 1920 }, { 5760, 7680 } }));

    // Zero or frame-based divisions cut nothing.
    for (const auto resolution : { 0, -6360 })
    {
        // The last onset is far from the others, yet the result is empty because no bar or beat
        // length can be taken from these divisions.
        EXPECT_TRUE (shuffle.detectPhraseSegments (notesAt ({ { 0, 10 }, { 10, 10 }, { 20, 10 }, { 5000, 10 } }), resolution).empty());
        EXPECT_TRUE (shuffle.detectDrumSegments (notesAt ({ { 0, 10 }, { 5000, 10 } }), resolution).empty());
    }
}

TEST (ChordMelodyShuffleSegmentation, DrumJudgement)
{
    // Sixteenths of kick, snare and hats; "pitches" cycles through that many kit notes.
    const auto groove = [] (int pitches, int longEveryTenth)
    {
        const int kit[] { 36, 38, 42, 46, 49, 51, 45, 47 };
        std::vector<NoteEvent> notes;
        // Of each ten notes the first longEveryTenth last a full beat and the others half a
        // sixteenth. With 3 that makes 12 of 40 notes, or 30 %.
        for (int i = 0; i < 40; ++i)
            notes.push_back ({ kit[i % pitches], i * 120, i % 10 < longEveryTenth ? 480 : 60, 100, 9 });
        return notes;
    };
    const Shuffle shuffle;
    struct Case
    {
        const char* name;
        std::vector<NoteEvent> notes;
        int resolution;
        bool drums;
    };
    // The pairs bracket the limits: six pitches pass and seven do not, 30 % long notes pass and 40
    // % do not. The groove notes are on channel 9 even in the rejected cases, so the channel alone
    // does not make a drum track.
    const Case cases[] {
        { "three short pitches", groove (3, 0), 480, true },  { "six pitches", groove (6, 0), 480, true },
        { "seven pitches", groove (7, 0), 480, false },       { "30 % long notes", groove (3, 3), 480, true },
        { "40 % long notes", groove (3, 4), 480, false },     { "no notes", {}, 480, false },
        { "melodic pitches", notesAt ({ { 0, 60 }, { 120, 60 } }, 72), 480, false },
        { "zero division", groove (3, 0), 0, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (shuffle.isDrumTrack (c.notes, c.resolution), c.drums) << c.name;
}

TEST (ChordMelodyShuffleChordPath, BlocksOfOneChordMoveTogether)
{
    const auto pattern = chordBars ({ cMajor, cMajor, cMajor, cMajor, aMinor, aMinor, aMinor, aMinor });
    // The mark must be taken before the run, because only lines logged after it are searched.
    const auto mark = quillo::test::logLineCount();
    const auto run = runChordPath (pattern, 5, 40);
    ASSERT_TRUE (run.reordered);
    // An order lists each block by its first bar in the source. The eight bars merge into blocks
    // starting at 0 and 4, so { 4, 0 } plays bars 4-7 first.
    EXPECT_EQ (run.order, (Shuffle::Order { 4, 0 }));
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "ChordMelodyShuffle: bar-block"),
               juce::StringArray ({ "ChordMelodyShuffle: bar-block totalBars=8 preMerge=8 postMerge=2", "ChordMelodyShuffle: bar-block order=[4-7,0-3]" }));
    ASSERT_EQ (run.notes.size(), 24u);
    // A minor now fills bars 0-3 and C major bars 4-7.
    for (const auto& note : run.notes)
    {
        // 57 occurs only in the A minor bars and 67 only in the C major ones, so these pitches
        // show where each block went. 60 and 64 are in both chords and would tell nothing.
        if (note.pitch == 57)
        {
            EXPECT_LT (note.startTick, 4 * 1920);
        }
        if (note.pitch == 67)
        {
            EXPECT_GE (note.startTick, 4 * 1920);
        }
    }

    // One chord throughout is declined; so are a zero division and a one-bar track.
    const auto mark2 = quillo::test::logLineCount();
    // Three equal bars merge into one block, which has nothing to trade places with. The single
    // postMerge line shows that merging was reached before the pattern was declined.
    const auto single = runChordPath (chordBars ({ cMajor, cMajor, cMajor }), 5, 100);
    EXPECT_FALSE (single.reordered);
    EXPECT_TRUE (single.order.empty() && single.notes.empty());
    EXPECT_EQ (quillo::test::logMessagesSince (mark2, "postMerge=").size(), 1);
    MidiAlgorithms::RandomGenerator random (1);
    Shuffle::Order order;
    std::vector<NoteEvent> notes;
    EXPECT_FALSE (Shuffle().shuffleChordPathByBarBlocks (pattern, 0, {}, random, 100, {}, order, notes));
    EXPECT_FALSE (runChordPath (chordBars ({ cMajor }), 5, 100).reordered);
}

TEST (ChordMelodyShuffleChordPath, TwoBlocksAlwaysSwap)
{
    // Two blocks have one order besides the original, so neither the seed nor the intensity may
    // change the result, even at intensity 0.
    for (uint64_t seed = 1; seed <= 20; ++seed)
        for (const auto intensity : { 0, 40, 100 })
            EXPECT_EQ (runChordPath (chordBars ({ cMajor, aMinor }), seed, intensity).order, (Shuffle::Order { 1, 0 }))
                << seed << " " << intensity;
}

TEST (ChordMelodyShuffleChordPath, LaterVariantsAvoidEarlierOrders)
{
    const auto pattern = chordBars ({ cMajor, fMajor, gMajor, aMinor });
    for (uint64_t seed = 1; seed <= 10; ++seed)
    {
        std::vector<Shuffle::Order> earlier;
        // Each run is given the orders found before it, as successive variants would be. The
        // seeds, such as 140 and 170 for the first round, differ from the one used for the third
        // run.
        for (const auto intensity : { 40, 70 })
            earlier.push_back (runChordPath (pattern, seed * 100 + (uint64_t) intensity, intensity, earlier).order);
        const auto mark = quillo::test::logLineCount();
        const auto third = runChordPath (pattern, seed, 100, earlier);
        const bool repeated = std::find (earlier.begin(), earlier.end(), third.order) != earlier.end();
        // A repeated order is allowed when the retries run out, but it must then be logged exactly
        // once; a new order must log nothing of the kind.
        EXPECT_EQ (quillo::test::logMessagesSince (mark, "duplicate order after retries (blocks=4)").size(), repeated ? 1 : 0);
        // The source order is no valid result, even when it would be the only one not yet used.
        EXPECT_NE (third.order, (Shuffle::Order { 0, 1, 2, 3 }));
    }
}

TEST (ChordMelodyShuffleChordPath, HeldNoteIsCutAtTheSamePitch)
{
    // Every bar's 60 rings half a beat into the next bar; wherever two such bars meet, the first is cut.
    auto pattern = chordBars ({ { 64, 67 }, { 57, 64 }, { 53, 57 } });
    // 2160 ticks is the 1920 of the bar plus 240. Pitch 60 is left out of the chords above, so
    // each bar has just this one note at that pitch.
    for (int bar = 0; bar < 3; ++bar)
        pattern.notes.push_back ({ 60, bar * 1920, 2160, 90, 0 });
    const auto run = runChordPath (pattern, 3, 100);
    ASSERT_TRUE (run.reordered);
    int cut = 0;
    // Looks at each pair of 60s, not just neighbours: the earlier one must have ended by the time
    // the later one starts.
    for (const auto& a : run.notes)
        for (const auto& b : run.notes)
            if (a.pitch == 60 && b.pitch == 60 && a.startTick < b.startTick)
            {
                EXPECT_LE (a.startTick + a.durationTicks, b.startTick);
            }
    // The source has no 60 of length 1920, so one found here was shortened by the 240 ticks that
    // rang over. The pitch test matters because the chord tones do last 1920.
    for (const auto& note : run.notes)
        cut += note.pitch == 60 && note.durationTicks == 1920 ? 1 : 0;
    EXPECT_GE (cut, 1);
}

TEST (ChordMelodyShuffleAlgorithm, VariantCounts)
{
    const auto source = mixedFile().writeTo (quillo::test::fixtureFile ("shuffle/src/mixed.mid"));
    // Counts are held to 1 through 8, so 0 and -3 give one variant and 20 gives eight. 4294967298
    // is 2^32 + 2: cutting it to 32 bits would give 2, whereas the expected 3 is the default.
    struct Case
    {
        juce::var count;
        size_t variants;
    };
    // A count no int holds counts as none given.
    const Case cases[] { { juce::var(), 3 }, { 1, 1 }, { 0, 1 }, { -3, 1 }, { 20, 8 }, { 2, 2 }, { 1.0e300, 3 }, { (juce::int64) 4294967298, 3 } };
    Shuffle shuffle;
    for (const auto& c : cases)
    {
        juce::var params;
        // A void count leaves params itself void, which tests a call without parameters and not
        // one with an empty count property.
        if (! c.count.isVoid())
        {
            params = new juce::DynamicObject();
            params.getDynamicObject()->setProperty ("count", c.count);
        }
        const auto results = shuffle.process (source, quillo::test::freshFixtureFolder ("shuffle/counts"), { params, 9 });
        ASSERT_EQ (results.size(), c.variants) << c.count.toString();
        for (size_t i = 0; i < results.size(); ++i)
        {
            EXPECT_TRUE (results[i].success) << results[i].error;
            EXPECT_EQ (results[i].variantLabel, "Shuffle" + juce::String ((int) i + 1));
            EXPECT_FALSE (results[i].isNoop);
        }
    }
    // The same source and seed go to two folders, so the file names agree and the contents can be
    // compared byte for byte.
    const auto first = shuffle.process (source, quillo::test::freshFixtureFolder ("shuffle/again1"), { {}, 11 });
    const auto second = shuffle.process (source, quillo::test::freshFixtureFolder ("shuffle/again2"), { {}, 11 });
    EXPECT_EQ (juce::File (first[0].outputPath).getFileName(), "mixed_ChordMelodyShuffle_Shuffle1.mid");
    for (size_t i = 0; i < 3; ++i)
    {
        juce::MemoryBlock a, b;
        juce::File (first[i].outputPath).loadFileAsData (a);
        juce::File (second[i].outputPath).loadFileAsData (b);
        EXPECT_EQ (a, b);
    }
}

TEST (ChordMelodyShuffleAlgorithm, TracksKeptDrumsSqueezedMelodyUnchanged)
{
    const auto source = mixedFile().writeTo (quillo::test::fixtureFile ("shuffle/src/mixed.mid"));
    const auto original = quillo::test::readWrittenFile (source.getFullPathName());
    const auto results = Shuffle().process (source, quillo::test::freshFixtureFolder ("shuffle/tracks"), { {}, 21 });
    for (const auto& result : results)
    {
        ASSERT_TRUE (result.success) << result.error;
        const auto variant = quillo::test::readWrittenFile (result.outputPath);
        ASSERT_EQ (variant.getNumTracks(), original.getNumTracks());
        // The conductor track holds no notes to move, so its events, tempo included, must come
        // through byte for byte.
        EXPECT_TRUE (sameEvents (*variant.getTrack (0), *original.getTrack (0)));
        // Three notes form a single phrase slot, as the segmentation cases show, so the lead has
        // no second slot to change places with.
        EXPECT_TRUE (sameNotes (trackNotes (variant, 2), trackNotes (original, 2)));

        const auto drums = trackNotes (variant, 1);
        EXPECT_EQ (drums.size(), 10u);
        // Integer division finds the note's bar and the product its end. A note at 1800 must end
        // by (0 + 1) * 1920 = 1920, so the 600-tick hat can keep at most 120 ticks there.
        for (const auto& note : drums)
            EXPECT_LE (note.startTick + note.durationTicks, (note.startTick / 1920 + 1) * 1920) << note.pitch << "@" << note.startTick;
    }
}

TEST (ChordMelodyShuffleAlgorithm, UncountedDivisionsCopyTracksUnchanged)
{
    // Neither value gives ticks per quarter: a negative division counts ticks per video frame in
    // the MIDI file format. The run must still succeed and write copies.
    for (const auto division : { 0, -6360 })
    {
        const auto source = mixedFile (division).writeTo (quillo::test::fixtureFile ("shuffle/src/division.mid"));
        const auto results = Shuffle().process (source, quillo::test::freshFixtureFolder ("shuffle/division"), { {}, 4 });
        ASSERT_EQ (results.size(), 3u);
        const auto original = quillo::test::readWrittenFile (source.getFullPathName());
        for (const auto& result : results)
        {
            ASSERT_TRUE (result.success) << division << ": " << result.error;
            const auto variant = quillo::test::readWrittenFile (result.outputPath);
            EXPECT_EQ (variant.getTimeFormat(), original.getTimeFormat());
            ASSERT_EQ (variant.getNumTracks(), original.getNumTracks());
            for (int t = 0; t < original.getNumTracks(); ++t)
                EXPECT_TRUE (sameEvents (*variant.getTrack (t), *original.getTrack (t))) << division << " track " << t;
        }
    }
}

TEST (ChordMelodyShuffleAlgorithm, FailedWritesReportFailureWithoutAPath)
{
    const auto source = mixedFile().writeTo (quillo::test::fixtureFile ("shuffle/src/blocked.mid"));
    const auto blocker = quillo::test::fixtureFile ("shuffle/blocker");
    blocker.replaceWithText ("a file where a folder should be");
    Shuffle shuffle;
    // The output folder would have to lie inside a plain file, so it cannot be created. Each
    // variant still gets its own result, with the error set and the path empty.
    const auto results = shuffle.process (source, blocker.getChildFile ("out"), { {}, 2 });
    ASSERT_EQ (results.size(), 3u);
    for (const auto& result : results)
    {
        EXPECT_FALSE (result.success);
        EXPECT_EQ (result.error, "Failed to write output file");
        EXPECT_TRUE (result.outputPath.isEmpty());
    }

    // Every name up to "_99" taken: the user's file stays as it was.
    const auto folder = quillo::test::freshFixtureFolder ("shuffle/taken");
    folder.getChildFile ("blocked_ChordMelodyShuffle_Shuffle1.mid").replaceWithText ("mine");
    // With the plain name above, this takes all 99 names the first variant may try. The second
    // variant has a different label in its name, so it can still be written.
    for (int i = 2; i <= 99; ++i)
        folder.getChildFile ("blocked_ChordMelodyShuffle_Shuffle1_" + juce::String (i) + ".mid").replaceWithText ("mine");
    const auto taken = shuffle.process (source, folder, { {}, 2 });
    EXPECT_FALSE (taken[0].success);
    EXPECT_EQ (taken[0].error, "Failed to write output file");
    EXPECT_TRUE (taken[0].outputPath.isEmpty());
    EXPECT_EQ (folder.getChildFile ("blocked_ChordMelodyShuffle_Shuffle1_99.mid").loadFileAsString(), "mine");
    EXPECT_TRUE (taken[1].success);

    const auto missing = shuffle.process (folder.getChildFile ("missing.mid"), folder, { {}, 2 });
    // An unreadable source gives as many failed results as a default run has variants, not one
    // result for the whole run.
    ASSERT_EQ (missing.size(), 3u);
    for (const auto& result : missing)
        EXPECT_EQ (result.error, "Failed to open source file");
}
