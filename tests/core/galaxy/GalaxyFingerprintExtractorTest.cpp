/*
 * Checks the compact fingerprint taken from a MIDI file: melody intervals, rhythm onsets, chord
 * degrees with their count, and an articulation score. The helpers lay out notes evenly or as one
 * chord per bar, and fingerprintOf writes and reads the file before extracting with a key text.
 * Melody and rhythm need no key, while chords and articulation are filled in only when the key
 * text can be read. Files with no tracks or a single note yield the default record.
 */
#include "core/galaxy/GalaxyFingerprintExtractor.h"

#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

using namespace quillo::test;

namespace
{
// Quarter notes at 480 ticks per quarter note from the start tick, each lengthTicks long.
std::vector<TestNote> evenNotes (std::vector<int> pitches, int startTick, int lengthTicks = 240)
{
    std::vector<TestNote> notes;
    for (size_t i = 0; i < pitches.size(); ++i)
        notes.push_back ({ pitches[i], startTick + (int) i * 480, lengthTicks });
    return notes;
}

// The pitches sound together at the start of their bar (bar 0, 1, ...).
std::vector<TestNote> barChords (std::vector<std::vector<int>> bars, int lengthTicks = 480)
{
    std::vector<TestNote> notes;
    // Bars are 1920 ticks, four quarters of 480, since these files carry no time signature.
    for (size_t bar = 0; bar < bars.size(); ++bar)
        for (const auto pitch : bars[bar])
            notes.push_back ({ pitch, (int) bar * 1920, lengthTicks });
    return notes;
}

GalaxyFingerprintData fingerprintOf (const MidiFileBuilder& builder, const juce::String& key, bool matchNoteOffs = true)
{
    return extractGalaxyFingerprint (readFixture (builder, matchNoteOffs), key);
}

void expectDefault (const GalaxyFingerprintData& data)
{
    EXPECT_TRUE (data.melodyIntervals.empty());
    EXPECT_TRUE (data.rhythmOnsets.empty());
    EXPECT_TRUE (data.chordDegrees.empty());
    EXPECT_EQ (data.chordCount, 0);
    // 128 is what remains when no score was computed, so the other tests can tell it from a
    // measured 127.
    EXPECT_EQ (data.articulationScore, 128);
}

template <typename Value>
std::vector<int> ints (const std::vector<Value>& values)
{
    // Copying to int lets plain int lists serve as expected values whatever integer type the field
    // stores.
    return std::vector<int> (values.begin(), values.end());
}
} // namespace

TEST (GalaxyFingerprint, NoTracksOrASingleNoteGiveTheDefaultRecord)
{
    expectDefault (extractGalaxyFingerprint (juce::MidiFile(), "C major"));

    MidiFileBuilder single;
    // The note lasts a full quarter and the key is valid, so a computed score would differ from
    // 128; the single note alone causes the default.
    single.notes (0, { { 60, 480, 480 } });
    expectDefault (fingerprintOf (single, "C major"));
}

TEST (GalaxyFingerprint, RhythmOnsetsAreTwiceTheTickDistanceAfterTickZero)
{
    MidiFileBuilder late;
    late.notes (0, evenNotes ({ 60, 62, 64, 65 }, 480));
    const auto fromLate = fingerprintOf (late, {});
    EXPECT_EQ (ints (fromLate.melodyIntervals), (std::vector<int> { 2, 2, 1 }));
    // Four onsets 480 ticks apart give three distances, each stored doubled as 960.
    EXPECT_EQ (fromLate.rhythmOnsets, (std::vector<float> { 960.0f, 960.0f, 960.0f }));

    // No value follows a note-on at tick 0.
    MidiFileBuilder early;
    early.notes (0, evenNotes ({ 60, 62, 64, 65 }, 0));
    // The first distance starts at tick 0 and is dropped, so two of three remain. The intervals
    // are not affected by this rule.
    EXPECT_EQ (fingerprintOf (early, {}).rhythmOnsets, (std::vector<float> { 960.0f, 960.0f }));

    MidiFileBuilder together;
    together.notes (0, { { 60, 480, 240 }, { 64, 480, 240 }, { 67, 480, 240 } });
    const auto chord = fingerprintOf (together, {});
    // Notes struck together count as successive onsets with distance 0, and their pitches still
    // give intervals.
    EXPECT_EQ (chord.rhythmOnsets, (std::vector<float> { 0.0f, 0.0f }));
    EXPECT_EQ (ints (chord.melodyIntervals), (std::vector<int> { 4, 3 }));
}

TEST (GalaxyFingerprint, KeyTextTable)
{
    MidiFileBuilder builder;
    builder.notes (0, barChords ({ { 48, 64, 67 } })); // C major in bar 0

    // The degree is the chord root minus the key's tonic, modulo 12. With root C, A minor gives 0
    // - 9 + 12 = 3 and Bb major 0 - 10 + 12 = 2.
    const std::pair<const char*, int> withRoot[] { { "C major", 0 }, { "A minor", 3 }, { "C# minor", 11 }, { "Bb major", 2 } };
    for (const auto& [key, degree] : withRoot)
        EXPECT_EQ (ints (fingerprintOf (builder, key).chordDegrees), (std::vector<int> { degree })) << key;

    // A key must be an upper-case note name and a mode word in the expected spelling. Otherwise
    // the melody survives, but even the articulation stays at 128, although these quarter notes
    // would score higher.
    for (const auto* key : { "a minor", "Am", "H minor", "", "Cb major", " " })
    {
        const auto data = fingerprintOf (builder, key);
        EXPECT_FALSE (data.melodyIntervals.empty()) << key;
        EXPECT_TRUE (data.chordDegrees.empty()) << key;
        EXPECT_EQ (data.chordCount, 0) << key;
        EXPECT_EQ (data.articulationScore, 128) << key;
    }
}

TEST (GalaxyFingerprint, ChordDegreesTable)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<int>> bars;
        const char* key;
        std::vector<int> degrees;
    };
    // The root does not have to be the lowest note: 55, 60, 76 has G in the bass but counts as C.
    // Bars that form no chord are skipped without a placeholder, so the third bar of the second
    // case gives the only degree, 0 - 2 + 12 = 10.
    const Case cases[] {
        { "C major then G major", { { 60, 76, 55 }, { 67, 71, 74 } }, "C major", { 0, 7 } },
        { "a tritone and a single pitch class add nothing", { { 60, 66 }, { 62, 74 }, { 60, 64, 67 } }, "D major", { 10 } },
        { "a bar of a fifth is a power chord", { { 57, 64 } }, "C major", { 9 } },
        { "minor third alone", { { 62, 65 } }, "C major", { 2 } },
    };
    for (const auto& c : cases)
    {
        MidiFileBuilder builder;
        builder.notes (0, barChords (c.bars));
        const auto data = fingerprintOf (builder, c.key);
        EXPECT_EQ (ints (data.chordDegrees), c.degrees) << c.what;
        EXPECT_EQ ((size_t) data.chordCount, c.degrees.size()) << c.what;
    }
}

TEST (GalaxyFingerprint, DrumNotesTakeNoPartInChordsOrArticulation)
{
    MidiFileBuilder builder;
    builder.notes (0, barChords ({ { 60, 64, 67 } }, 240));        // eighth notes
    // With these hits the average length would be (3 * 240 + 2 * 1920) / 5 = 912 ticks, well over
    // a quarter, and the score 255 instead of 127.
    builder.notes (9, { { 37, 0, 1920 }, { 42, 0, 1920 } });       // long drum hits would change both
    const auto data = fingerprintOf (builder, "C major");
    EXPECT_EQ (ints (data.chordDegrees), (std::vector<int> { 0 }));
    EXPECT_EQ (data.articulationScore, 127);
}

TEST (GalaxyFingerprint, AllDrumTrackIsTheMelodyOnlyThroughTheNoteCount)
{
    MidiFileBuilder drumsOnly;
    // With no melodic track to prefer, the drum track supplies the intervals.
    drumsOnly.notes (9, evenNotes ({ 36, 38, 42, 38 }, 480));
    EXPECT_EQ (ints (fingerprintOf (drumsOnly, {}).melodyIntervals), (std::vector<int> { 2, 4, -4 }));

    MidiFileBuilder both;
    // The drum track comes first and has six notes against four, so neither order nor size may
    // decide here.
    both.notes (9, evenNotes ({ 36, 38, 42, 38, 36, 38 }, 480));
    both.notes (0, evenNotes ({ 72, 74, 76, 77 }, 480)); // fewer notes than the drums, but melodic
    EXPECT_EQ (ints (fingerprintOf (both, {}).melodyIntervals), (std::vector<int> { 2, 2, 1 }));
}

TEST (GalaxyFingerprint, ArticulationTable)
{
    struct Case
    {
        const char* what;
        int division;
        std::vector<TestNote> notes;
        // Raw note-on events added without a note-off, which the notes list cannot express.
        std::vector<TestEvent> unmatchedNoteOns;
        int score;
    };
    // The score is the average length in quarters times 255, capped at 255 and cut to a whole
    // number: 240 / 480 gives 127.5 and so 127. The unmatched note counts as 480 ticks, so the
    // average is 360 and 0.75 * 255 gives 191.
    const Case cases[] {
        { "longer than a quarter on average", 480, { { 60, 0, 960 }, { 64, 0, 960 } }, {}, 255 },
        { "eighth notes", 480, { { 60, 0, 240 }, { 64, 480, 240 } }, {}, 127 },
        { "a note without its note-off lasts a quarter", 480, { { 60, 0, 240 } }, { { 480, { 0x90, 64, 100 } } }, 191 },
        { "another division", 96, { { 60, 0, 48 }, { 64, 96, 48 } }, {}, 127 },
        { "SMPTE timing counts as 480 ticks", 0xE728, { { 60, 0, 240 }, { 64, 480, 240 } }, {}, 127 },
        { "a zero division counts as 480 ticks", 0, { { 60, 0, 240 }, { 64, 480, 240 } }, {}, 127 },
    };
    for (const auto& c : cases)
    {
        TestTrack track;
        track.notes = c.notes;
        track.events = c.unmatchedNoteOns;
        MidiFileBuilder builder;
        // The division is set per case because lengths are measured against it: 48 ticks at 96 are
        // the same eighth note as 240 at 480.
        builder.ticksPerQuarter (c.division).track (track);
        EXPECT_EQ (fingerprintOf (builder, "C major").articulationScore, c.score) << c.what;
    }
}
