/*
 * Checks the feature vector built from stored library data and from the MIDI file itself. Slots 0
 * to 23 come from the fingerprint, 24 to 33 mainly from the file info, and 34 to 57 from the notes
 * in the file. computeFromDbOnly fills the stored part and reports quality 0; computeFromFile adds
 * the content part and reports 1, or -1 with the content left at zero when the file cannot be
 * used. Small files are written by the helpers, and the expected values are compared slot by slot.
 */
#include "core/galaxy/GalaxyFeatureExtractor.h"

#include "tests/core/LogLines.h"
#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using Features = std::array<float, GalaxyFeatureExtractor::featureCount>;

namespace
{
GalaxyFeatureExtractor::Result fromFile (const MidiFileBuilder& builder, const juce::String& name,
                                         const GalaxyFingerprintData& fingerprint = {}, const GalaxyFeatureExtractor::FileInfo& info = {})
{
    // The file is written before it is read, so tests can reuse one name in a loop.
    return GalaxyFeatureExtractor::computeFromFile (builder.writeTo (fixtureFile ("galaxy/" + name)), fingerprint, info);
}

juce::File writeBytes (const juce::String& name, const juce::MemoryBlock& bytes)
{
    const auto file = fixtureFile ("galaxy/" + name);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

// The length of expected decides how many slots are checked, counting up from first.
void expectSlots (const Features& features, int first, std::vector<float> expected, const char* what)
{
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (features[(size_t) first + i], expected[i], 1e-5f) << what << ": slot " << first + (int) i;
}

// last is included, and the comparison is exact because these slots must stay untouched, not
// merely come out small.
void expectZeroFrom (const Features& features, int first, int last, const char* what)
{
    for (int slot = first; slot <= last; ++slot)
        EXPECT_EQ (features[(size_t) slot], 0.0f) << what << ": slot " << slot;
}

MidiFileBuilder twoNotesAt (double bpm)
{
    MidiFileBuilder builder;
    // A bpm of 0 leaves the tempo event out, so the file falls back to the MIDI default of 120.
    if (bpm > 0.0)
        builder.tempo (bpm);
    builder.notes (0, { { 60, 0, 240 }, { 64, 480, 240 } });
    return builder;
}
} // namespace

TEST (GalaxyFeatureVector, LibraryDataSlots)
{
    GalaxyFeatureExtractor::FileInfo info { 120, 250, 4, 8.0, "drums;bass", false };
    const auto result = GalaxyFeatureExtractor::computeFromDbOnly ({}, info);
    // The first four values fit full scales of 200, 500, 16 and 32, for example 120 / 200 = 0.6.
    // Slot 28 is not zero even for an empty fingerprint, because the default articulation score of
    // 128 goes in there.
    expectSlots (result.features, 24, { 0.6f, 0.5f, 0.25f, 0.25f, 128.0f / 255.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f }, "info");
    expectZeroFrom (result.features, 0, 23, "empty fingerprint");

    struct Flags
    {
        const char* classification;
        bool inDrumFolder;
        // Drums, bass, melody and chord, in this order. The drum folder sets the first flag even
        // when the classification does not name drums.
        std::vector<float> slots30to33;
    };
    const Flags cases[] {
        { "melody;chord", false, { 0, 0, 1, 1 } },
        { "melody", true, { 1, 0, 1, 0 } },
        { "Drums;BASS", false, { 0, 0, 0, 0 } }, // the type words are case-sensitive
        { "", false, { 0, 0, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        GalaxyFeatureExtractor::FileInfo flags;
        flags.classification = c.classification;
        flags.inDrumFolder = c.inDrumFolder;
        expectSlots (GalaxyFeatureExtractor::computeFromDbOnly ({}, flags).features, 30, c.slots30to33, c.classification);
    }

    GalaxyFeatureExtractor::FileInfo large { 400, 5000, 64, 100.0, {}, false };
    expectSlots (GalaxyFeatureExtractor::computeFromDbOnly ({}, large).features, 24, { 1, 1, 1, 1 }, "clamped");
}

TEST (GalaxyFeatureVector, FingerprintSlots)
{
    GalaxyFingerprintData melody;
    // The mean is 5 / 4 = 1.25. Mean, lowest and highest interval are shifted by 24 and divided by
    // 48 so that falls stay above 0: -2 gives 22 / 48 and 5 gives 29 / 48. Two of four intervals
    // rise, one falls and one repeats.
    melody.melodyIntervals = { 2, -2, 0, 5 };
    const auto fromMelody = GalaxyFeatureExtractor::computeFromDbOnly (melody, {}).features;
    expectSlots (fromMelody, 2, { 22.0f / 48.0f, 29.0f / 48.0f, 0.5f, 0.25f, 0.25f, 0.02f }, "intervals");
    expectSlots (fromMelody, 0, { (1.25f + 24.0f) / 48.0f }, "interval mean");

    GalaxyFingerprintData chords;
    // The mean degree is 17 / 4 = 4.25, divided by 11, the highest degree.
    chords.chordDegrees = { 0, 5, 7, 5 };
    chords.chordCount = 4;
    const auto fromChords = GalaxyFeatureExtractor::computeFromDbOnly (chords, {}).features;
    expectSlots (fromChords, 18, { 0.25f, 0.0f, 0.125f, 0.5f, 0.25f, 0.25f }, "degrees");
    expectSlots (fromChords, 16, { (17.0f / 4.0f) / 11.0f }, "degree mean");

    GalaxyFingerprintData countOnly;
    // A count without a degree list must leave the whole chord block at zero.
    countOnly.chordCount = 9;
    expectZeroFrom (GalaxyFeatureExtractor::computeFromDbOnly (countOnly, {}).features, 16, 23, "no degrees");

    GalaxyFingerprintData rhythm;
    // Each value lies 0.875 from the mean, so that is also the deviation. The extremes are divided
    // by 4: 0.25 gives 0.0625 and 2 gives 0.5.
    rhythm.rhythmOnsets = { 0.25f, 0.25f, 2.0f, 2.0f };
    const auto fromRhythm = GalaxyFeatureExtractor::computeFromDbOnly (rhythm, {}).features;
    // mean 1.125, deviation 0.875
    expectSlots (fromRhythm, 8, { 1.125f * 0.25f, 0.4375f, 0.0625f, 0.5f, 0.5f, 0.5f, 1.0f - 0.875f / 1.125f, 0.02f }, "onsets");
}

TEST (GalaxyFeatureVector, ContentSlotsOfAnEvenMelody)
{
    MidiFileBuilder builder;
    builder.tempo (120).timeSignature (4, 4);
    std::vector<TestNote> notes;
    const int pitches[] { 60, 62, 64, 65, 67, 69, 71, 72 };
    for (int i = 0; i < 8; ++i)
        notes.push_back ({ pitches[i], i * 480, 240 });
    builder.notes (0, notes);

    const auto result = fromFile (builder, "even.mid");
    EXPECT_EQ (result.quality, 1);
    // Pitches 60 and 72 share pitch class 0, so slot 34 holds 2 / 8 and the other scale tones 1 /
    // 8 each.
    expectSlots (result.features, 34, { 0.25f, 0, 0.125f, 0, 0.125f, 0.125f, 0, 0.125f, 0, 0.125f, 0, 0.125f }, "histogram");
    expectSlots (result.features, 46, { 0.5f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f / 7.0f }, "extended");
    EXPECT_FLOAT_EQ (result.snippetOffset, 0.0f);
}

TEST (GalaxyFeatureVector, TempoSlotTable)
{
    // Tempos are clamped to 80..180. The middle value 120 is their geometric mean, so 0.5 fits a
    // logarithmic scale; a linear one would give 0.4. The last case has no tempo event and lands
    // on 120 as well.
    const std::pair<double, float> cases[] { { 60.0, 0.0f }, { 80.0, 0.0f }, { 120.0, 0.5f }, { 180.0, 1.0f }, { 240.0, 1.0f }, { 0.0, 0.5f } };
    for (const auto& [bpm, slot] : cases)
        EXPECT_NEAR (fromFile (twoNotesAt (bpm), "tempo.mid").features[46], slot, 1e-5f) << bpm;
}

TEST (GalaxyFeatureVector, DrumSlots)
{
    MidiFileBuilder twoHits;
    twoHits.notes (9, { { 36, 0, 120 }, { 38, 480, 120 } });
    const auto hits = fromFile (twoHits, "hits.mid").features;
    expectSlots (hits, 54, { 1.0f, 0.5f }, "two hits");
    // These slots hold a neutral 0.5 for drums, so a 0 here would be a change in behaviour.
    for (const int slot : { 47, 50, 51, 52, 56 })
        EXPECT_EQ (hits[(size_t) slot], 0.5f) << slot;
    EXPECT_EQ (hits[57], 0.0f);
    expectZeroFrom (hits, 34, 45, "drums have no pitch classes");

    // A hit on every beat agrees with itself one beat later in 7 of 8 cells.
    MidiFileBuilder everyBeat;
    // The last hit has nothing one beat after it, which is the missing eighth. The two hits above
    // follow the same pattern with 1 of 2.
    std::vector<TestNote> beats;
    for (int i = 0; i < 8; ++i)
        beats.push_back ({ 36, i * 480, 120 });
    everyBeat.notes (9, beats);
    EXPECT_NEAR (fromFile (everyBeat, "beats.mid").features[55], 0.875f, 1e-5f);
}

TEST (GalaxyFeatureVector, ASingleCompleteNoteLeavesTheExtendedSlotsZero)
{
    MidiFileBuilder builder;
    builder.notes (0, { { 62, 0, 480 } });
    const auto result = fromFile (builder, "single.mid");
    EXPECT_EQ (result.quality, 1);
    expectZeroFrom (result.features, 46, 57, "one note");
    // Pitch 62 has pitch class 2, so the whole histogram weight sits in slot 34 + 2.
    EXPECT_EQ (result.features[36], 1.0f);

    // A file without notes is still read: quality 1, every content slot and the offset 0.
    MidiFileBuilder silent;
    // 90 lies inside the range of the tempo slot, so the zeros below show that this slot too stays
    // empty without notes.
    silent.tempo (90.0);
    const auto empty = fromFile (silent, "silent.mid");
    EXPECT_EQ (empty.quality, 1);
    expectZeroFrom (empty.features, 34, 57, "no notes");
    EXPECT_EQ (empty.snippetOffset, 0.0f);
}

TEST (GalaxyFeatureVector, SnippetOffset)
{
    // Three onsets within 0.4 s (a quarter note is 0.5 s at 120 BPM).
    MidiFileBuilder close;
    // The onsets lie at 1.0, 1.1 and 1.4 s. With so short a span the offset is a quarter of the
    // way into it: 1.0 + 0.1.
    close.notes (0, { { 60, 960, 60 }, { 62, 1056, 60 }, { 64, 1344, 60 } });
    EXPECT_NEAR (fromFile (close, "close.mid").snippetOffset, 1.0f + 0.4f * 0.25f, 1e-5f);

    // Two equal bursts: the earlier wins; a strictly denser later one wins.
    const auto bursts = [] (int laterNotes) {
        std::vector<TestNote> notes;
        for (int i = 0; i < 3; ++i)
            notes.push_back ({ 60, i * 120, 60 });
        for (int i = 0; i < laterNotes; ++i)
            notes.push_back ({ 64, 9600 + i * 120, 60 });
        MidiFileBuilder builder;
        builder.notes (0, notes);
        return builder;
    };
    EXPECT_FLOAT_EQ (fromFile (bursts (3), "equal.mid").snippetOffset, 0.0f);
    EXPECT_FLOAT_EQ (fromFile (bursts (4), "denser.mid").snippetOffset, 10.0f);
}

TEST (GalaxyFeatureVector, UnreadableFileKeepsTheStoredDataSlots)
{
    // Fingerprint and info are filled so that the slot comparison below works on real values and
    // not just on zeros.
    GalaxyFingerprintData fingerprint;
    fingerprint.melodyIntervals = { 1, 2, 3 };
    fingerprint.chordDegrees = { 0, 7 };
    fingerprint.chordCount = 2;
    const GalaxyFeatureExtractor::FileInfo info { 128, 64, 2, 4.0, "melody", true };

    // Taken before the call, so that only log lines written after it are searched.
    const auto mark = logLineCount();
    const auto missing = GalaxyFeatureExtractor::computeFromFile (fixtureFile ("galaxy/absent.mid"), fingerprint, info);
    EXPECT_EQ (missing.quality, -1);
    EXPECT_EQ (logMessagesSince (mark, "Galaxy cannot open file"), juce::StringArray { "Galaxy cannot open file: absent.mid" });

    const auto readable = fromFile (twoNotesAt (120), "readable.mid", fingerprint, info);
    const auto stored = GalaxyFeatureExtractor::computeFromDbOnly (fingerprint, info);
    EXPECT_EQ (readable.quality, 1);
    EXPECT_EQ (stored.quality, 0);
    EXPECT_EQ (stored.snippetOffset, 0.0f);
    // Whether the file was read, missing or not asked for must make no difference to the stored
    // part.
    for (int slot = 0; slot < GalaxyFeatureExtractor::contentSlotsBegin; ++slot)
    {
        EXPECT_EQ (missing.features[(size_t) slot], readable.features[(size_t) slot]) << slot;
        EXPECT_EQ (stored.features[(size_t) slot], readable.features[(size_t) slot]) << slot;
    }
    expectZeroFrom (stored.features, 34, 57, "stored data only");
    expectZeroFrom (missing.features, 34, 57, "unreadable");
    EXPECT_EQ (missing.snippetOffset, 0.0f);
}

TEST (GalaxyFeatureVector, TrailingBytesAreRecoveredUpToSixteen)
{
    const auto bytes = twoNotesAt (120).toBytes();
    const std::pair<int, int> cases[] { { 0, 1 }, { 1, 1 }, { 16, 1 }, { 17, -1 } };
    for (const auto& [extra, quality] : cases)
    {
        auto padded = bytes;
        // Keeps the original bytes and fills the added ones with zeros.
        padded.setSize (bytes.getSize() + (size_t) extra, true);
        const auto file = writeBytes ("trailing.mid", padded);
        const auto mark = logLineCount();
        const auto result = GalaxyFeatureExtractor::computeFromFile (file, {}, {});
        EXPECT_EQ (result.quality, quality) << extra;
        // Nothing is logged even for 17 extra bytes; the message belongs to files that cannot be
        // opened.
        EXPECT_TRUE (logMessagesSince (mark, "Galaxy").isEmpty()) << extra;
        if (quality == 1)
        {
            // Pitch 60 fills pitch class 0, so a positive value proves that the notes were read
            // and not just that the quality was set.
            EXPECT_GT (result.features[34], 0.0f) << extra;
        }
    }
}

TEST (GalaxyFeatureVector, ADivisionThatCannotTimeEventsIsUnreadable)
{
    // 0xE700 is SMPTE timing: the high byte means 25 frames per second, but the low byte gives 0
    // ticks per frame, so ticks have no duration, just as with a division of 0.
    for (const int division : { 0, 0xE700 })
    {
        MidiFileBuilder builder;
        builder.ticksPerQuarter (division).notes (0, { { 60, 0, 240 }, { 64, 480, 240 } });
        const auto result = fromFile (builder, "division.mid");
        EXPECT_EQ (result.quality, -1) << division;
        expectZeroFrom (result.features, 34, 57, "no timing");
    }

    MidiFileBuilder smpte;
    // The low byte 0x28 is 40 ticks per frame, so 25 * 40 = 1000 ticks make one second.
    smpte.ticksPerQuarter (0xE728).notes (0, { { 60, 0, 40 }, { 64, 1000, 40 } }); // 25 frames of 40 ticks
    const auto timed = fromFile (smpte, "smpte.mid");
    EXPECT_EQ (timed.quality, 1);
    EXPECT_NEAR (timed.snippetOffset, 0.25f, 1e-5f); // two onsets 1 s apart
}
