/*
 * Builds small MIDI files with MidiFileBuilder, writes them to fixture paths and compares the
 * AnalysisReport that FileAnalysis::analyze returns with values worked out by hand. The helpers at
 * the top make raw channel and meta events, and analyse does the trip through the disk. The tests
 * go from damaged files over file facts such as texts, keys, programs and maps to playing
 * statistics and harmony. The last two use SMPTE timing, where a file has no quarter note to count
 * in. Expected numbers rest on the builder's 480 ticks per quarter note unless a test sets its
 * own.
 */
#include "core/analysis/FileAnalysis.h"

#include "tests/core/MidiFixtures.h"
#include "tests/core/analysis/AnalysisFixtures.h"

#include <gtest/gtest.h>

using namespace quillo::test;

namespace
{
using Report = FileAnalysis::AnalysisReport;

// Goes through a real file because analyze takes a path. Calls that give no name share one fixture
// path, so a test that needs two files side by side must pass a name of its own.
Report analyse (const MidiFileBuilder& builder, const char* name = "analysis.mid")
{
    return FileAnalysis::analyze (builder.writeTo (fixtureFile (name)));
}

// strlen ends the data at the first zero byte, so the event carries no terminator and cannot hold
// an embedded zero.
TestEvent text (int tick, int type, const char* bytes)
{
    return metaEvent (tick, type, juce::MemoryBlock (bytes, std::strlen (bytes)));
}

// The count is stored as a signed byte, flats below zero: -2 becomes 0xFE. The double cast keeps
// that bit pattern.
TestEvent keySignature (int tick, int sharpsOrFlats, bool minor)
{
    return { tick, { 0xff, 0x59, 0x02, (uint8_t) (int8_t) sharpsOrFlats, (uint8_t) (minor ? 1 : 0) } };
}

// The channel counts from 0 here and sits in the low four bits of the status byte, while the
// report counts from 1: channel 2 is reported as 3.
TestEvent programChange (int tick, int channel, int program)
{
    return { tick, { (uint8_t) (0xc0 | channel), (uint8_t) program } };
}

juce::StringArray symbols (const Report& report)
{
    return report.progressionRoman;
}
} // namespace

TEST (FileAnalysis, UnreadableAndHeaderOnlyFiles)
{
    // The type of an unreadable file is 1, not 0, so smfType alone does not tell that reading
    // failed; valid does.
    const auto missing = FileAnalysis::analyze (fixtureFile ("missing.mid"));
    EXPECT_FALSE (missing.valid);
    EXPECT_EQ (missing.smfType, 1);
    EXPECT_TRUE (missing.trackNames.isEmpty());

    const auto nineBytes = fixtureFile ("nine.mid");
    // The size is given because the text holds zero bytes. Nine bytes end in the middle of the
    // two-byte format field, so no type can be read and it stays 1.
    nineBytes.replaceWithData ("MThd\0\0\0\6\0", 9);
    EXPECT_EQ (FileAnalysis::analyze (nineBytes).smfType, 1);
    // The parsed file was built as format 0, but the type is looked up in the file on disk, which
    // is the cut header here, and so falls back to 1.
    EXPECT_EQ (FileAnalysis::analyze (readFixture (MidiFileBuilder().format (0).notes (0, { { 60, 0, 10 } })), nineBytes).smfType, 1);

    const auto formatZero = analyse (MidiFileBuilder().format (0).notes (0, { { 60, 0, 10 } }), "zero.mid");
    EXPECT_EQ (formatZero.smfType, 0);
    EXPECT_EQ (formatZero.ppq, 480);
    EXPECT_TRUE (formatZero.valid);
}

TEST (FileAnalysis, MetaTextsAndLimits)
{
    // Ten texts, markers and lyrics each go past the limit of eight that holds for texts and
    // lyrics. The single events after them test which one wins when a kind occurs twice, and how
    // bytes that are not UTF-8 are read.
    TestTrack track;
    track.name = "Lead";
    track.notes = { { 60, 0, 480 } };
    for (int i = 0; i < 10; ++i)
    {
        track.events.push_back (text (i, 1, "text"));
        track.events.push_back (text (i, 6, "marker"));
        track.events.push_back (text (i, 5, "la"));
    }
    track.events.push_back (text (20, 3, "Second name"));
    track.events.push_back (text (20, 2, "(c) First"));
    track.events.push_back (text (21, 2, "(c) Second"));
    track.events.push_back (text (22, 4, "Gr\xfcn Piano")); // ISO 8859-1 bytes, not UTF-8
    track.events.push_back (text (23, 7, "\xf0")); // a cut-off UTF-8 sequence at the end of the event
    TestTrack unnamed;
    unnamed.notes = { { 62, 0, 10 } };

    const auto report = analyse (MidiFileBuilder().track (track).track (unnamed));
    // Eight of the ten texts are kept and a ninth entry, the ellipsis checked below, stands for
    // the rest. Markers have no such cut at ten.
    ASSERT_EQ (report.textEvents.size(), 9);
    EXPECT_EQ (report.textEvents[8], juce::String::fromUTF8 ("\xe2\x80\xa6"));
    EXPECT_EQ (report.lyrics.size(), 9);
    EXPECT_EQ (report.markers.size(), 10);
    // The name event at tick 20 does not replace "Lead", and a track without a name keeps an empty
    // entry, so the list stays in step with the tracks.
    EXPECT_EQ (report.trackNames, (juce::StringArray { "Lead", "" }));
    EXPECT_EQ (report.copyright, "(c) First");
    EXPECT_EQ (report.instrumentNames, juce::StringArray { juce::String::fromUTF8 ("Gr\xc3\xbcn Piano") });
    // A lone 0xf0 would start a four-byte UTF-8 sequence. With nothing after it, it is read as the
    // single character U+00F0.
    EXPECT_EQ (report.cuePoints, juce::StringArray { juce::String::charToString (0xf0) });
}

TEST (FileAnalysis, KeySignatureText)
{
    struct Case
    {
        std::vector<TestEvent> events;
        const char* expected;
    };
    // The first usable signature wins: -2 at tick 0 beats 1 at tick 10. A count outside -7 to 7 is
    // skipped, so after 8 sharps the -7 minor at tick 10 is taken. With no sharps or flats the
    // bracket is left out.
    const Case cases[] {
        { { keySignature (0, 2, false) }, "D maj (2#)" },
        { { keySignature (0, 0, true) }, "A min" },
        { { keySignature (0, -2, false), keySignature (10, 1, false) }, "Bb maj (2b)" },
        { { keySignature (0, 8, false), keySignature (10, -7, true) }, "Ab min (7b)" },
        { { { 0, { 0xff, 0x59, 0x01, 0x02 } }, keySignature (10, 3, true) }, "F# min (3#)" }, // too short: skipped
    };
    for (const auto& c : cases)
    {
        TestTrack track;
        track.notes = { { 60, 0, 10 } };
        track.events = c.events;
        EXPECT_EQ (analyse (MidiFileBuilder().track (track)).keySignature, c.expected);
    }
}

TEST (FileAnalysis, ControllersAndPrograms)
{
    TestTrack track;
    track.notes = { { 60, 0, 10 } };
    // Controllers 64, 1 and 11 feed the sustain, modulation and expression counts. Controller 7 is
    // there to show that it raises none of them. The bend bytes 0 and 70 give 70 * 128 = 8960, off
    // the centre of 8192.
    track.events = { programChange (0, 2, 5), programChange (5, 2, 7), programChange (6, 0, 0), { 1, { 0xb0, 64, 127 } }, { 2, { 0xb0, 64, 0 } },
                     { 3, { 0xb0, 1, 10 } }, { 4, { 0xb0, 11, 90 } }, { 5, { 0xb0, 7, 90 } }, { 6, { 0xe0, 0, 70 } } };
    const auto report = analyse (MidiFileBuilder().track (track));

    // One entry per channel, ordered by channel and not by time: channel 1 comes first although
    // its event is the latest. On channel 3 the program at tick 0 stays and the one at tick 5 is
    // ignored.
    ASSERT_EQ (report.programChanges.size(), 2u);
    EXPECT_EQ (report.programChanges[0].channel, 1);
    EXPECT_EQ (report.programChanges[0].program, 0);
    EXPECT_EQ (report.programChanges[1].channel, 3);
    EXPECT_EQ (report.programChanges[1].program, 5);
    EXPECT_TRUE (report.hasSustain && report.hasMod && report.hasExpression && report.hasPitchBend);
    // Counts events, not pedal presses, so the release with value 0 counts too.
    EXPECT_EQ (report.ccSustainCount, 2);
    EXPECT_EQ (report.ccModCount, 1);
    EXPECT_EQ (report.ccExpressionCount, 1);
    EXPECT_EQ (report.ccPitchBendCount, 1);
}

TEST (FileAnalysis, TempoAndMetreMapsAndPlayingStatistics)
{
    MidiFileBuilder builder;
    // A 3/4 bar has 3 * 480 = 1440 ticks. The tempo change at 2880 therefore opens bar 3 and the
    // new metre at 4320 opens bar 4.
    builder.timeSignature (3, 4).tempo (120.0).tempo (90.0, 1440 * 2).timeSignature (6, 8, 1440 * 3);
    builder.notes (0, { { 60, 0, 480, 1 }, { 64, 0, 480, 64 }, { 67, 960, 480, 127 }, { 72, 2400, 480, 100 } });
    const auto report = analyse (builder);

    ASSERT_EQ (report.tempoMap.size(), 2u);
    EXPECT_EQ (report.tempoMap[0].bar, 1);
    EXPECT_EQ (report.tempoMap[1].bar, 3);
    EXPECT_NEAR (report.tempoMap[1].bpm, 90.0, 0.01);
    ASSERT_EQ (report.timeSignatures.size(), 2u);
    EXPECT_EQ (report.timeSignatures[1].bar, 4); // bars counted in the first metre
    EXPECT_EQ (report.timeSignatures[1].numerator, 6);
    EXPECT_EQ (report.timeSignatures[1].denominator, 8);
    EXPECT_EQ (report.timeSignatures[1].tick, 4320);

    EXPECT_EQ (report.totalNotes, 4);
    EXPECT_EQ (report.minPitch, 60);
    EXPECT_EQ (report.maxPitch, 72);
    EXPECT_EQ (report.velMin, 1);
    EXPECT_EQ (report.velMax, 127);
    // The expected buckets fit (velocity - 1) / 8: velocity 1 gives 0, 64 gives 63 / 8 = 7, 100
    // gives 99 / 8 = 12 and 127 gives 126 / 8 = 15. Dividing the plain velocity would put 64 in
    // bucket 8.
    EXPECT_EQ (report.velocityHistogram[0], 1);
    EXPECT_EQ (report.velocityHistogram[7], 1);
    EXPECT_EQ (report.velocityHistogram[12], 1); // 100
    EXPECT_EQ (report.velocityHistogram[15], 1);
    // Each note lasts 0.5 s, so 2.0 s of notes lie over 1.5 s in which something sounds. Silence
    // is not part of the average.
    EXPECT_NEAR (report.avgPolyphony, 4.0 / 3.0, 1e-9); // two notes for 0.5 s, then one, one
    EXPECT_NEAR (report.avgNoteLengthBeats, 1.0, 1e-9);
    // Last event at tick 4320 (the 6/8 at bar 4): 2880 ticks at 120 bpm, 1440 at 90.
    // (90 bpm is stored as 666667 microseconds per quarter note.)
    EXPECT_NEAR (report.durationSeconds, 3.0 + 2.0, 1e-5);
    // Five seconds at 120 bpm are 10 beats, or 3.33 bars. The last event lies exactly three bars
    // in; the difference comes from counting the 90 bpm stretch at 120.
    EXPECT_NEAR (report.durationBars, 120.0 * 5.0 / 60.0 / 3.0, 1e-5); // at the file tempo, in the first metre
    EXPECT_NEAR (report.densityPerBar, 4.0 / report.durationBars, 1e-9);
    EXPECT_NEAR (report.restRatio, (0.5 + 1.0 + 2.0) / 5.0, 1e-5); // rests up to the last event, over the span from the first note
}

TEST (FileAnalysis, ChordSymbolsAndScale)
{
    // C major with chords on C, D minor, G and F#; repeated chords give one symbol.
    MidiFileBuilder builder;
    // F# major brings in pitch classes 6, 10 and 1, which C major lacks. They are the ones marked
    // foreign below.
    builder.notes (0, chordNotes ({ { 48, 60, 64, 67 }, { 62, 65, 69 }, { 62, 65, 69 }, { 67, 71, 74 }, { 67, 71, 74 }, { 66, 70, 73 }, { 48, 60, 64, 67 } }, 960));
    const auto report = analyse (builder);

    EXPECT_EQ (report.scaleType, "Major");
    EXPECT_EQ (report.scaleRootPc, 0);
    EXPECT_TRUE (report.hasHarmony);
    // A root outside the scale has no numeral and appears under its note name, between the
    // numerals.
    EXPECT_EQ (symbols (report), (juce::StringArray { "I", "ii", "V", "F#", "I" }));
    for (int pc = 0; pc < 12; ++pc)
        EXPECT_EQ (report.foreignPitchClasses[(size_t) pc], pc == 1 || pc == 6 || pc == 10) << pc;
    // The seven chords hold 4 + 3 * 5 + 4 = 23 notes. Notes that start together come lowest first,
    // so 48 stands before 60.
    EXPECT_EQ (report.melodicNotes.size(), 23u);
    EXPECT_EQ (report.melodicNotes[0].pitch, 48);
    EXPECT_EQ (report.melodicNotes[1].pitch, 60);
}

TEST (FileAnalysis, NumeralsByChordType)
{
    // The scale root is given as a pitch, 60, while most chord roots below are pitch classes. Both
    // must be reduced modulo 12 before they are compared; the chord on 62 gives "ii" just as 2
    // would.
    MidiAlgorithms::ScaleInfo cMajor { 60, "Major", { 0, 2, 4, 5, 7, 9, 11 } };
    struct Case
    {
        int root;
        const char* type;
        const char* symbol;
    };
    // Upper or lower case follows the chord type, not the scale step, and sevenths are left out of
    // the numeral. A diminished triad and Min7b5 both get the degree sign, so Min7b5 on 2 is "ii"
    // with that sign. Sus2 counts as upper case.
    const Case cases[] { { 11, "Diminished", "vii\xc2\xb0" }, { 2, "Min7b5", "ii\xc2\xb0" }, { 9, "Minor7", "vi" }, { 4, "Minor", "iii" },
                         { 0, "Augmented", "I+" }, { 7, "Dom7", "V" }, { 5, "Sus2", "IV" }, { 3, "Major", "D#" }, { 62, "Minor", "ii" } };
    for (const auto& c : cases)
    {
        MidiAlgorithms::ChordInfo chord;
        chord.root = c.root;
        chord.type = c.type;
        EXPECT_EQ (FileAnalysis::romanForChord (chord, cMajor), juce::String::fromUTF8 (c.symbol)) << c.type;
    }
    // Sevenths and altered fifths are cut off, but the degree sign and "+" are part of the numeral
    // and stay. A note name is no numeral and becomes empty.
    for (const auto& [symbol, stripped] : { std::pair { "V7", "V" }, { "IVmaj7", "IV" }, { "C#", "" }, { "ii7b5", "ii" }, { "vii\xc2\xb0", "vii\xc2\xb0" }, { "III+", "III+" } })
        EXPECT_EQ (FileAnalysis::stripProgressionSuffix (juce::String::fromUTF8 (symbol)), juce::String::fromUTF8 (stripped)) << symbol;
}

TEST (FileAnalysis, KnownProgressionNeedsTheWholeStoredProgression)
{
    // Add2 chords keep the style "pop": I V vi IV ii in C major.
    const std::vector<std::vector<int>> chords { { 48, 60, 62, 64, 67 }, { 67, 69, 71, 74 }, { 69, 72, 76 }, { 65, 67, 69, 72 }, { 62, 65, 69 } };
    auto longFirst = chordNotes (chords, 480);
    // Holds the first chord for 1920 ticks and moves the others behind it, so the chords start at
    // 0, 1920, 2400, 2880 and 3360.
    for (auto& note : longFirst)
        note.startTick = note.startTick == 0 ? 0 : note.startTick + 1440;
    for (auto& note : longFirst)
        if (note.startTick == 0)
            note.lengthTicks = 1920;

    const auto all = analyse (MidiFileBuilder().notes (0, longFirst));
    EXPECT_EQ (all.detectedStyle, "pop");
    EXPECT_EQ (symbols (all), (juce::StringArray { "I", "V", "vi", "IV", "ii" }));
    // The name is the style followed by the stored numerals. The extra ii at the end of the file
    // does not prevent the match.
    EXPECT_EQ (all.knownProgressionName, "pop I-V-vi-IV");

    std::vector<TestNote> three;
    // The limit of 2880 leaves the chords at 0, 1920 and 2400. These three agree with the start of
    // the stored progression, which is not enough for a name.
    for (const auto& note : longFirst)
        if (note.startTick < 1920 + 960)
            three.push_back (note);
    const auto shorter = analyse (MidiFileBuilder().notes (0, three), "three.mid");
    EXPECT_EQ (symbols (shorter), (juce::StringArray { "I", "V", "vi" }));
    EXPECT_EQ (shorter.knownProgressionName, "");
}

TEST (FileAnalysis, DrumOnlyFile)
{
    // Channel index 9 is the General MIDI drum channel. Its notes count for the total and the
    // pitch range but are kept out of the pitch classes and the melodic notes, so scale, style and
    // foreign notes stay at their empty values.
    const auto report = analyse (MidiFileBuilder().notes (9, { { 36, 0, 60 }, { 38, 480, 60 }, { 42, 960, 60 } }));
    EXPECT_TRUE (report.valid);
    EXPECT_EQ (report.totalNotes, 3);
    EXPECT_EQ (report.minPitch, 36);
    EXPECT_EQ (report.pitchClassHistogram, (std::array<int, 12> {}));
    EXPECT_TRUE (report.melodicNotes.empty());
    EXPECT_FALSE (report.hasHarmony);
    EXPECT_EQ (report.scaleType, "");
    EXPECT_EQ (report.detectedStyle, "");
    EXPECT_EQ (report.foreignPitchClasses, (std::array<bool, 12> {}));
}

TEST (FileAnalysis, SmpteTimingReachesNoDivision)
{
    // 25 frames of 40 ticks: 1000 ticks a second.
    MidiFileBuilder builder;
    // In the SMPTE form the high byte is a negative frame rate, 0xE7 being -25, and the low byte
    // 0x28 is 40 ticks per frame.
    builder.ticksPerQuarter (0xE728).tempo (100.0, 50).timeSignature (3, 4, 4000).notes (0, { { 60, 0, 100 }, { 64, 100, 100 } });
    const auto report = analyse (builder);

    // With no ticks per quarter there are no bars to count, so even the metre at tick 4000 is
    // reported in bar 1.
    EXPECT_EQ (report.ppq, 0);
    ASSERT_EQ (report.tempoMap.size(), 1u);
    EXPECT_EQ (report.tempoMap[0].bar, 1);
    EXPECT_EQ (report.timeSignatures[0].bar, 1);
    EXPECT_EQ (report.pitchClassHistogram[4], 1); // file facts are read
    EXPECT_FALSE (report.hasHarmony);
    EXPECT_TRUE (report.melodicNotes.empty());
    EXPECT_EQ (report.totalNotes, 2); // the playing statistics are timed in seconds
    EXPECT_TRUE (report.valid);
    // The last event, the time signature at tick 4000, sets the length: 4000 / 1000. The tempo at
    // tick 50 has no influence.
    EXPECT_DOUBLE_EQ (report.durationSeconds, 4.0);
    // The third number of these notes is the length. The 100 here is the velocity a TestNote has
    // when none is given.
    EXPECT_EQ (report.velMax, 100);
}

TEST (FileAnalysis, SmpteWithoutTicksPerFrameGetsNoStatistics)
{
    // No ticks per frame times nothing: the statistics stay at their start values rather than infinite.
    MidiFileBuilder builder;
    builder.ticksPerQuarter (0xE700).notes (0, { { 60, 0, 100 }, { 64, 100, 100 } });
    const auto report = analyse (builder);
    EXPECT_EQ (report.pitchClassHistogram[4], 1);
    EXPECT_EQ (report.totalNotes, 0);
    EXPECT_EQ (report.durationSeconds, 0.0);
    // Without a usable clock the report is not valid, even though the notes were read and counted
    // by pitch class above.
    EXPECT_FALSE (report.valid);
}
