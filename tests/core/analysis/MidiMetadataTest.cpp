/*
 * Covers what is read from a MIDI file for display: tempo, key, bars, time signature and counts of
 * notes and voices. Tempo and key each have more than one source, so the tests fix which source
 * wins and what makes one unusable. Small helpers write raw meta events byte by byte, which lets
 * the cases include truncated and out-of-range data. The final test runs complete files from disk,
 * and one stream, through the whole analysis.
 */
#include "core/analysis/MidiMetadata.h"

#include "tests/core/MidiFixtures.h"

#include "tests/support/RawText.h"

#include <gtest/gtest.h>

#include <string_view>

using quillo::test::MidiFileBuilder;
using quillo::test::TestEvent;
using quillo::test::TestTrack;

namespace
{
TestEvent tempoEvent (int tick, uint32_t microseconds)
{
    // The tempo is a 24-bit big-endian count of microseconds per quarter note: 600000 becomes 09
    // 27 C0, which is 60000000 / 600000 = 100 bpm.
    return { tick, { 0xff, 0x51, 0x03, (uint8_t) (microseconds >> 16), (uint8_t) (microseconds >> 8), (uint8_t) microseconds } };
}

TestEvent keySignature (int tick, int sharpsOrFlats, bool minor)
{
    // Flats are negative and stored as a signed byte, so -3 is written as FD. The value is not
    // range-checked here, which lets cases write invalid signatures such as 9 or -8.
    return { tick, { 0xff, 0x59, 0x02, (uint8_t) (int8_t) sharpsOrFlats, (uint8_t) (minor ? 1 : 0) } };
}

TestTrack trackWith (std::vector<TestEvent> events, int channel = 0, std::vector<quillo::test::TestNote> notes = {})
{
    // Setting the fields by name leaves the rest of the track at its defaults. The channel is an
    // index from 0.
    TestTrack track;
    track.channel = channel;
    track.events = std::move (events);
    track.notes = std::move (notes);
    return track;
}

// A file whose time stamps are seconds already, as the scanner hands it over.
juce::MidiFile secondsFile (double noteEnd, int numerator = 4, int denominator = 4)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (numerator, denominator), 0.0);
    track.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0.0);
    track.addEvent (juce::MidiMessage::noteOff (1, 60), noteEnd);
    // The track ends long after the last note, so bars must be measured to the end of the sound.
    // Measured to the end of the track, the 8.02 s case would give 19 bars and not 4.
    track.addEvent (juce::MidiMessage::endOfTrack(), noteEnd + 30.0);
    juce::MidiFile file;
    file.addTrack (track);
    return file;
}
} // namespace

TEST (MidiMetadata, TempoFromContent)
{
    // An expected tempo is a whole number from 40 to 220: content outside that range is clamped,
    // unlike a file name, where such a number is rejected.
    struct Case
    {
        const char* name;
        MidiFileBuilder builder;
        int expected;
    };
    std::vector<Case> cases;
    cases.push_back ({ "250 bpm is clamped", MidiFileBuilder().tempo (250.0), 220 });
    cases.push_back ({ "30 bpm is clamped", MidiFileBuilder().tempo (30.0), 40 });
    cases.push_back ({ "truncated", MidiFileBuilder().tempo (97.9), 97 });
    cases.push_back ({ "no tempo", MidiFileBuilder(), 120 });
    // The first track's only tempo, 100 bpm, comes at tick 1920, while the second has 150 bpm at
    // tick 0. The first track still wins.
    cases.push_back ({ "track order beats time order",
                       MidiFileBuilder().track (trackWith ({ tempoEvent (1920, 600000) })).track (trackWith ({ tempoEvent (0, 400000) })), 100 });
    // Zero microseconds per quarter has no finite bpm and the second event carries no data, so the
    // third, one second per quarter, decides.
    cases.push_back ({ "zero and truncated tempo events are passed over",
                       MidiFileBuilder().track (trackWith ({ tempoEvent (0, 0), { 10, { 0xff, 0x51, 0x00 } }, tempoEvent (20, 1000000) })), 60 });

    for (auto& c : cases)
    {
        // Adding the note changes the builder, which is why the loop takes each case by non-const
        // reference.
        c.builder.notes (0, { { 60, 0, 480 } });
        EXPECT_EQ (MidiMetadata::detectTempo (quillo::test::readFixture (c.builder)), c.expected) << c.name;
    }
}

TEST (MidiMetadata, TempoFromFileName)
{
    // Zero means that no tempo was found. Two rules are tried: digits directly before the bpm
    // mark, with at most a space between in these cases, then digits before a key token such as Am
    // or C#m. In "Deep 124_Am 300bpm" the mark offers 300, which is out of range, so the key rule
    // supplies 124. The twenty-digit number must be rejected without wrapping round into the valid
    // range.
    const std::vector<std::pair<const char*, int>> cases {
        { "Funk 98 BPM Loop", 98 },
        { "Funk_98bpm", 98 },
        { "Song 120bpm.mid", 120 },
        { "Groove 0098bpm", 98 },          // leading zeros are fine next to the mark
        { "Funk_98_bpm", 0 },              // no digits next to the mark, no key
        { "bpm120", 0 },                   // the mark at the very start
        { "Song 39 bpm", 0 },
        { "Beat 300bpm", 0 },
        { "Loop 99999999999999999999bpm", 0 },
        { "Deep 124_Am Pad", 124 },
        { "Keys 95 C#m.mid", 95 },
        { "Deep 124_Am 300bpm", 124 },     // out of range at the mark: the key rule still runs
        { "Pad 070 Am", 0 },               // leading zero before a key
        { "Pad 300 Am", 0 },
        { "Am Pad", 0 },                   // the key token at the very start
        { "", 0 },
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ (MidiMetadata::extractTempoFromFilename (name), expected) << name;
}

TEST (MidiMetadata, TempoFromAFileNameWithBadBytes)
{
    using namespace std::string_view_literals;
    // C3, E0 and F1 announce UTF-8 sequences of two, three and four bytes that are not completed
    // here. A reader that skips by the announced length could step over the zero byte and find the
    // 120bpm behind it. The sv suffix matters: it keeps the length, so the bytes after the zero
    // reach the test text.
    const std::pair<std::string_view, int> cases[] {
        { "Groove \xC3 128bpm"sv, 128 },
        { "Groove\xE0\x60 128bpm"sv, 128 },
        // Nothing after the terminator is read.
        { "\xC3\0 120bpm"sv, 0 },
        { "Groove \xF1\x80\x80\0 120bpm"sv, 0 },
    };
    // The bytes are not valid text, so a failure prints them as hex.
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ (MidiMetadata::extractTempoFromFilename (quillo::test::rawText (bytes)), expected)
            << juce::String::toHexString (bytes.data(), (int) bytes.size());
}

TEST (MidiMetadata, KeyFromKeySignatures)
{
    struct Case
    {
        const char* name;
        std::vector<TestTrack> tracks;
        const char* expected;
    };
    // Signatures run from -7 to 7. In the out-of-range case the 9 also discards the valid two
    // sharps later in the same track, so the answer comes from the next track: one sharp, minor, E
    // min. When no track has a usable signature the name is empty.
    const std::vector<Case> cases {
        { "A minor", { trackWith ({ keySignature (0, 0, true) }) }, "A min" },
        { "three flats major", { trackWith ({ keySignature (0, -3, false) }) }, "Eb maj" },
        { "seven sharps minor", { trackWith ({ keySignature (0, 7, true) }) }, "A# min" },
        { "seven flats major", { trackWith ({ keySignature (0, -7, false) }) }, "Cb maj" },
        { "out of range ends only its track",
          { trackWith ({ keySignature (0, 9, false), keySignature (10, 2, false) }), trackWith ({ keySignature (0, 1, true) }) }, "E min" },
        { "a truncated event is unusable",
          { trackWith ({ { 0, { 0xff, 0x59, 0x00 } } }), trackWith ({ keySignature (0, -1, false) }) }, "F maj" },
        { "none", { trackWith ({ keySignature (0, -8, false) }) }, "" },
    };
    for (const auto& c : cases)
    {
        MidiFileBuilder builder;
        for (const auto& track : c.tracks)
            builder.track (track);
        const auto analysis = MidiMetadata::analyzeKey (quillo::test::readFixture (builder));
        EXPECT_EQ (analysis.name, c.expected) << c.name;
        // A key taken from a signature reports no confidence and no weights, so callers can tell
        // it from one worked out from the notes. The spelling differs too: "min" here, "minor"
        // there.
        EXPECT_FALSE (analysis.fromContent) << c.name;
        EXPECT_EQ (analysis.confidence, 0.0f) << c.name;
        EXPECT_EQ (analysis.pitchClassWeights, (std::array<float, 12> {})) << c.name;
    }
}

TEST (MidiMetadata, KeyFromNotesUsesSharpNames)
{
    // D# natural minor, D# first, over a key signature that the notes overrule.
    MidiFileBuilder builder;
    // These seven pitch classes are also those of F# major, so the set of notes alone cannot
    // settle the key. The signature claims C major and must lose.
    std::vector<quillo::test::TestNote> notes;
    int tick = 0;
    for (const auto pitch : { 63, 65, 66, 68, 70, 71, 73 })
        notes.push_back ({ pitch, tick, 240 }), tick += 240;
    builder.track (trackWith ({ keySignature (0, 0, false) }, 0, notes));
    const auto file = quillo::test::readFixture (builder);

    const auto analysis = MidiMetadata::analyzeKey (file);
    EXPECT_EQ (analysis.name, "D# minor");
    EXPECT_EQ (MidiMetadata::detectKey (file), "D# minor");
    EXPECT_TRUE (analysis.fromContent);
    EXPECT_EQ (analysis.notesAnalysed, 7);
    EXPECT_GT (analysis.confidence, 0.0f);
    float sum = 0.0f;
    for (const auto weight : analysis.pitchClassWeights)
        sum += weight;
    // The weights are shares of the whole, indexed by pitch class with C at 0, so D is entry 2.
    EXPECT_NEAR (sum, 1.0f, 1e-5f);
    EXPECT_EQ (analysis.pitchClassWeights[2], 0.0f); // no D
}

TEST (MidiMetadata, BarsFromSecondsAndTempo)
{
    struct Case
    {
        double seconds;
        int numerator, denominator, bpm;
        double expectedBars;
    };
    // Raw bars are seconds x bpm / 60, divided by the quarter notes in a bar, numerator x 4 /
    // denominator. For 6 s of 6/8 at 120 that is 12 / 3 = 4. Just above a whole bar the excess is
    // dropped, otherwise the count rounds up. The 0.1 s case is only 0.05 of a bar but still
    // counts as one.
    const std::vector<Case> cases {
        { 8.02, 4, 4, 120, 4.0 }, // raw 4.01 lies within 0.05
        { 8.5, 4, 4, 120, 5.0 },  // raw 4.25 rounds up
        { 6.0, 6, 8, 120, 4.0 },  // three beats to the bar
        { 0.1, 4, 4, 120, 1.0 },
        { 8.0, 4, 4, 0, 0.0 },    // no tempo
        { 0.0, 4, 4, 120, 0.0 },  // no sound
    };
    for (const auto& c : cases)
    {
        // Tempo and key are supplied by the caller and come back unchanged; the time signature is
        // read from the file.
        const auto summary = MidiMetadata::analyzeSecondsFile (secondsFile (c.seconds, c.numerator, c.denominator), c.bpm, "C major");
        EXPECT_EQ (summary.bars, c.expectedBars) << c.seconds << " s in " << c.numerator << "/" << c.denominator << " at " << c.bpm;
        EXPECT_EQ (summary.bpm, c.bpm);
        EXPECT_EQ (summary.key, "C major");
        EXPECT_EQ (summary.timeSigNumerator, c.numerator);
        EXPECT_EQ (summary.timeSigDenominator, c.denominator);
    }
}

TEST (MidiMetadata, CountsNotesAndVoices)
{
    MidiFileBuilder builder;
    for (int t = 0; t < 2; ++t)
    {
        TestTrack track;
        // Status 90 is a note-on for channel 1 and 99 for channel 10. Each track therefore has two
        // real notes, and counting the zero-velocity one would make the total six.
        track.events = { { 0, { 0x90, 60, 100 } }, { 10, { 0x99, 36, 100 } }, { 20, { 0x99, 38, 0 } }, // the last is a note-off
                         { 240, { 0x80, 60, 0 } }, { 240, { 0x89, 36, 0 } } };
        builder.track (track);
    }
    const auto summary = MidiMetadata::analyzeSecondsFile (quillo::test::readFixture (builder), 120, {});
    EXPECT_EQ (summary.noteCount, 4);
    // Four matches two channels in each of two tracks; counting distinct channels alone would give
    // two.
    EXPECT_EQ (summary.voiceCount, 4);
}

TEST (MidiMetadata, AnalyzesFilesOnDisk)
{
    MidiFileBuilder twoBars;
    // The last note ends at tick 2880, six quarters at 480 ticks each. At 0.6 s a quarter that is
    // 3.6 s, or two bars of three.
    twoBars.tempo (100.0).timeSignature (3, 4).notes (0, { { 57, 0, 480 }, { 60, 480, 480 }, { 64, 960, 1920 } });
    const auto summary = MidiMetadata::analyzeFile (twoBars.writeTo (quillo::test::fixtureFile ("metadata/two bars.mid")));
    ASSERT_TRUE (summary.has_value());
    EXPECT_EQ (summary->bpm, 100);
    EXPECT_EQ (summary->bars, 2.0); // 3.6 s of sound at 100 bpm in 3/4
    EXPECT_EQ (summary->timeSigNumerator, 3);
    EXPECT_EQ (summary->noteCount, 3);
    EXPECT_EQ (summary->voiceCount, 1);
    EXPECT_FALSE (summary->key.isEmpty());

    // 25 frames of 40 ticks: a thousand ticks a second, so 4 s of sound is two bars at 120.
    MidiFileBuilder smpte;
    // The high byte E7 is -25 as a signed byte, which marks SMPTE time, and the low byte 28 hex is
    // 40 ticks a frame.
    smpte.ticksPerQuarter (0xE728).notes (0, { { 60, 0, 4000 } });
    const auto smpteSummary = MidiMetadata::analyzeFile (smpte.writeTo (quillo::test::fixtureFile ("metadata/smpte.mid")));
    ASSERT_TRUE (smpteSummary.has_value());
    EXPECT_EQ (smpteSummary->bars, 2.0);

    // No time base at all: the counts stand, the length is unknown.
    MidiFileBuilder noDivision;
    noDivision.ticksPerQuarter (0).notes (0, { { 60, 0, 4000 } });
    const auto zeroSummary = MidiMetadata::analyzeFile (noDivision.writeTo (quillo::test::fixtureFile ("metadata/division 0.mid")));
    ASSERT_TRUE (zeroSummary.has_value());
    EXPECT_EQ (zeroSummary->bars, 0.0);
    EXPECT_EQ (zeroSummary->noteCount, 1);

    // An unreadable file and a missing one both give no summary, unlike the file without a time
    // base, which still gives one.
    const auto text = quillo::test::fixtureFile ("metadata/text.mid");
    text.replaceWithText ("not midi");
    EXPECT_FALSE (MidiMetadata::analyzeFile (text).has_value());
    EXPECT_FALSE (MidiMetadata::analyzeFile (quillo::test::fixtureFile ("metadata/missing.mid")).has_value());

    const auto bytes = twoBars.toBytes();
    // The false tells the stream not to copy the data, so bytes must outlive it.
    juce::MemoryInputStream stream (bytes, false);
    ASSERT_TRUE (MidiMetadata::analyzeStream (stream).has_value());
}
