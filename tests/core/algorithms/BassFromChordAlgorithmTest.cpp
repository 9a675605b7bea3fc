/*
 * Tests the generator that replaces chord tracks with bass lines, first through process() on whole
 * MIDI files and then through its static steps. The file tests share one source with a pad, a drum
 * track and a melody, and check names, labels, copied tracks, failure texts and repeatability by
 * seed. The later tests build note lists or chord groups by hand and follow them through chord
 * detection, root choice, octave placement and the pattern builders. Where random choices take
 * part, the generator gets a fixed seed and the checks accept the permitted outcomes instead of
 * one exact line.
 */
#include "core/algorithms/BassFromChordAlgorithm.h"
#include "core/midi/MidiConverter.h"

#include "tests/core/MidiFixtures.h"
#include "tests/core/algorithms/TakenNames.h"

#include <gtest/gtest.h>

using Bass = BassFromChordAlgorithm;
using MidiAlgorithms::NoteEvent;
using quillo::test::MidiFileBuilder;
using quillo::test::TestNote;
using quillo::test::TestTrack;

namespace
{
// The order is that of the variants: index i belongs to variant i + 1. Tests also cut the expected
// label out of these names, so "groove_BassFromChord_v1_root.mid" gives "v1_root".
const char* const allNames[] { "groove_BassFromChord_v1_root.mid", "groove_BassFromChord_v2_walking.mid",
                                "groove_BassFromChord_v3_rolling8.mid", "groove_BassFromChord_v4_rolling16.mid",
                                "groove_BassFromChord_v5_korvan.mid", "groove_BassFromChord_v6_lowest.mid",
                                "groove_BassFromChord_v7_arpeggio.mid", "groove_BassFromChord_v8_syncopated.mid" };

// Four bars of triads, a drum track and a melody.
juce::File chordSource()
{
    std::vector<TestNote> chords;
    const int roots[] { 48, 53, 55, 50 };
    // Each chord fills a 1920-tick bar except for its last 20 ticks. The last bar lowers its third
    // by one, giving 50 53 57, so the source has a minor triad as well as major ones.
    for (int bar = 0; bar < 4; ++bar)
        for (const auto interval : { 0, 4, 7 })
            chords.push_back ({ roots[bar] + interval + (bar == 3 && interval == 4 ? -1 : 0), bar * 1920, 1900, 90 });

    std::vector<TestNote> drums;
    for (int beat = 0; beat < 16; ++beat)
        drums.push_back ({ beat % 2 == 0 ? 36 : 38, beat * 480, 60, 100 });

    MidiFileBuilder builder;
    builder.tempo (100).timeSignature (4, 4);
    builder.track (TestTrack { "Pad", 2, 89, chords, {} });
    builder.track (TestTrack { "Drums", 9, -1, drums, {} });
    builder.notes (3, { { 72, 0, 400 }, { 74, 480, 400 }, { 76, 960, 400 } }, "Lead");
    return builder.writeTo (quillo::test::fixtureFile ("bass/groove.mid"));
}

juce::var countParams (int count)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("count", count);
    // The var takes a counted reference to the object and frees it with the last one, so the raw
    // new needs no delete.
    return juce::var (object);
}

juce::MidiFile readMidi (const juce::File& file)
{
    juce::FileInputStream in (file);
    juce::MidiFile midi;
    // Passing false keeps the reader from adding missing note-offs, so comparisons see the events
    // as they were written.
    EXPECT_TRUE (midi.readFrom (in, false)) << file.getFullPathName();
    return midi;
}

void expectSameTrack (const juce::MidiMessageSequence& a, const juce::MidiMessageSequence& b)
{
    // The count check has to come first, since the loop indexes both tracks by the length of the
    // first. A failed ASSERT leaves this helper, not the test that called it.
    ASSERT_EQ (a.getNumEvents(), b.getNumEvents());
    for (int i = 0; i < a.getNumEvents(); ++i)
    {
        const auto& x = a.getEventPointer (i)->message;
        const auto& y = b.getEventPointer (i)->message;
        EXPECT_EQ (x.getTimeStamp(), y.getTimeStamp());
        // Comparing raw bytes covers status, channel, data and meta content at once.
        EXPECT_EQ (juce::MemoryBlock (x.getRawData(), (size_t) x.getRawDataSize()), juce::MemoryBlock (y.getRawData(), (size_t) y.getRawDataSize()));
    }
}

Bass::ChordGroup group (int start, int duration, std::vector<int> pitches, int velocity = 90, int channel = 2)
{
    Bass::ChordGroup g;
    g.startTick = start;
    g.durationTicks = duration;
    // Every note gets the group's own start and length, so expected ticks can be worked out from
    // the group alone.
    for (const auto pitch : pitches)
        g.notes.push_back ({ pitch, start, duration, velocity, channel });
    return g;
}

Bass::BassGenerationParams style (Bass::BassPatternType type, double density = 1.0, bool passing = false)
{
    // The expected ticks below rest on 480 ticks to the beat: 240 for an eighth, 120 for a
    // sixteenth, 160 for a third of a beat.
    return { type, density, passing, 480 };
}
} // namespace

TEST (BassFromChordAlgorithm, SameSeedGivesByteIdenticalFilesWithTheirNames)
{
    const auto source = chordSource();
    Bass algorithm;

    // Two separate folders let both runs use the plain names; in a shared one the second run would
    // meet taken names and get counters. One algorithm object serves both, so anything random it
    // kept between calls would show as a difference.
    std::vector<juce::File> folders { quillo::test::freshFixtureFolder ("bass/run1"), quillo::test::freshFixtureFolder ("bass/run2") };
    for (const auto& folder : folders)
    {
        const auto results = algorithm.process (source, folder, { {}, 1234 });
        ASSERT_EQ (results.size(), 8u);
        for (size_t i = 0; i < results.size(); ++i)
        {
            EXPECT_TRUE (results[i].success) << results[i].error;
            EXPECT_EQ (juce::File (results[i].outputPath).getFileName(), juce::String (allNames[i]));
            EXPECT_EQ (results[i].variantLabel, juce::String (allNames[i]).fromFirstOccurrenceOf ("BassFromChord_", false, false).upToLastOccurrenceOf (".", false, false));
        }
    }

    for (const auto* name : allNames)
    {
        juce::MemoryBlock a, b;
        folders[0].getChildFile (name).loadFileAsData (a);
        folders[1].getChildFile (name).loadFileAsData (b);
        // Without the size check two files that both failed to load would compare equal as empty
        // blocks.
        EXPECT_GT (a.getSize(), 0u);
        EXPECT_EQ (a, b) << name;
    }
}

TEST (BassFromChordAlgorithm, TrackLayoutKeptDrumsAndMelodyCopied)
{
    const auto source = chordSource();
    const auto folder = quillo::test::freshFixtureFolder ("bass/layout");
    const auto results = Bass().process (source, folder, { countParams (1), 99 });
    ASSERT_EQ (results.size(), 1u);

    const auto input = readMidi (source);
    const auto output = readMidi (results[0].outputPath);
    // Pad, drums and lead make three tracks; the tempo and time signature add none of their own.
    ASSERT_EQ (input.getNumTracks(), 3);
    ASSERT_EQ (output.getNumTracks(), input.getNumTracks());
    EXPECT_EQ (output.getTimeFormat(), input.getTimeFormat());
    expectSameTrack (*output.getTrack (1), *input.getTrack (1)); // drums
    expectSameTrack (*output.getTrack (2), *input.getTrack (2)); // a melody has no chords

    // The pad became one root note per chord on the pad's channel.
    const auto pattern = MidiAlgorithms::MidiConverter::fromJuce (*output.getTrack (0), 480);
    // Count 1 yields the root variant alone, so four bars of one chord each must give exactly four
    // notes.
    ASSERT_EQ (pattern.notes.size(), 4u);
    for (const auto& note : pattern.notes)
        EXPECT_EQ (note.channel, 2);
    EXPECT_EQ (pattern.notes[0].startTick, 0);
}

TEST (BassFromChordAlgorithm, CountParameterBounds)
{
    const auto source = chordSource();
    struct Case
    {
        int count;
        size_t expected;
    };
    // Numbers outside 1 to 8 are pulled to the nearer end instead of being ignored: 0 and -5 give
    // one variant, 20 gives eight.
    for (const auto& c : { Case { 3, 3 }, Case { 0, 1 }, Case { -5, 1 }, Case { 20, 8 } })
    {
        const auto results = Bass().process (source, quillo::test::freshFixtureFolder ("bass/count"), { countParams (c.count), 5 });
        ASSERT_EQ (results.size(), c.expected) << c.count;
        // The last label shows that a smaller count takes variants from the front: count 3 ends
        // with v3_rolling8.
        EXPECT_EQ (results.back().variantLabel, juce::String (allNames[c.expected - 1]).fromFirstOccurrenceOf ("BassFromChord_", false, false).upToLastOccurrenceOf (".", false, false));
    }
    // A count no int holds counts as none given: all eight.
    auto* huge = new juce::DynamicObject();
    huge->setProperty ("count", 1.0e300);
    EXPECT_EQ (Bass().process (source, quillo::test::freshFixtureFolder ("bass/count"), { juce::var (huge), 5 }).size(), 8u);
}

TEST (BassFromChordAlgorithm, FailureTexts)
{
    const auto notMidi = quillo::test::fixtureFile ("bass/not.mid");
    notMidi.replaceWithText ("plain text");
    const auto missing = quillo::test::fixtureFile ("bass/missing.mid");
    const auto aFile = quillo::test::fixtureFile ("bass/a-file-not-a-folder");
    aFile.replaceWithText ("x");

    struct Case
    {
        juce::File source;
        juce::File folder;
        const char* error;
    };
    // One case per stage: a source that cannot be opened, one that opens but is not MIDI, and a
    // good source whose output folder is really a plain file.
    for (const auto& c : { Case { missing, quillo::test::freshFixtureFolder ("bass/fail"), "Failed to open source file" }, Case { notMidi, quillo::test::freshFixtureFolder ("bass/fail"), "Failed to parse MIDI file" },
                           Case { chordSource(), aFile, "Failed to create output file" } })
    {
        const auto results = Bass().process (c.source, c.folder, { {}, 3 });
        // A failure of the whole job is still reported once per variant, so the result count does
        // not depend on success.
        ASSERT_EQ (results.size(), 8u);
        for (const auto& r : results)
        {
            EXPECT_FALSE (r.success);
            EXPECT_EQ (r.error, c.error);
            EXPECT_TRUE (r.outputPath.isEmpty());
        }
    }
}

// With every name up to "_99" taken the variant fails; the file under "_99" stays.
TEST (BassFromChordAlgorithm, NeverTouchesAFileAlreadyThere)
{
    const auto folder = quillo::test::freshFixtureFolder ("bass/taken");
    quillo::test::takeEveryName (folder, "groove_BassFromChord_v1_root");

    const auto results = Bass().process (chordSource(), folder, { countParams (2), 7 });
    ASSERT_EQ (results.size(), 2u);
    EXPECT_FALSE (results[0].success);
    EXPECT_EQ (results[0].error, "Failed to create output file");
    EXPECT_TRUE (results[0].outputPath.isEmpty());
    EXPECT_EQ (folder.getChildFile ("groove_BassFromChord_v1_root_99.mid").loadFileAsString(), "keep");
    EXPECT_EQ (folder.getChildFile ("groove_BassFromChord_v1_root.mid").loadFileAsString(), "keep");

    EXPECT_TRUE (results[1].success) << results[1].error; // the other variants go on
    EXPECT_EQ (juce::File (results[1].outputPath).getFileName(), "groove_BassFromChord_v2_walking.mid");
    // The taken names are the plain one and _2 to _99, 99 in all; the second variant adds one
    // file. Folders are counted too, so a leftover of either kind would show.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 99 + 1) << "no temporary file left";
}

TEST (BassFromChordAlgorithm, VariantTableAndLabels)
{
    EXPECT_EQ (Bass::getParamsForVariant (2).patternType, Bass::BassPatternType::Walking);
    EXPECT_TRUE (Bass::getParamsForVariant (2).passingNotes);
    EXPECT_EQ (Bass::getParamsForVariant (5).density, 0.85);
    EXPECT_EQ (Bass::getParamsForVariant (8).patternType, Bass::BassPatternType::Syncopated);
    // Variant numbers start at 1, and those outside 1 to 8 fall back to the root pattern.
    EXPECT_EQ (Bass::getParamsForVariant (0).patternType, Bass::BassPatternType::Root);
    EXPECT_EQ (Bass::getParamsForVariant (9).patternType, Bass::BassPatternType::Root);
    EXPECT_EQ (Bass::generateVariantLabel (3, Bass::BassPatternType::Rolling8), "v3_rolling8");
    // A pattern type outside the enum gives an empty name after the number instead of an error.
    EXPECT_EQ (Bass::generateVariantLabel (4, (Bass::BassPatternType) 42), "v4_");
}

TEST (BassFromChordAlgorithm, OnsetGroupingWindow)
{
    // Mostly single notes, so the onset rule applies rather than the chord detector.
    const std::vector<NoteEvent> joins { { 60, 0, 400, 90, 0 }, { 64, 50, 300, 90, 0 }, { 67, 1000, 100, 90, 0 }, { 69, 2000, 100, 90, 0 }, { 71, 3000, 100, 90, 0 } };
    // Onsets 0 and 50 join into one chord, and the notes from 1000 on stand alone and form no
    // group. The length is 400 from the first note; the second ends earlier, at 350.
    const auto groups = Bass::detectChords (joins, 480);
    ASSERT_EQ (groups.size(), 1u);
    EXPECT_EQ (groups[0].startTick, 0);
    EXPECT_EQ (groups[0].notes.size(), 2u);
    EXPECT_EQ (groups[0].durationTicks, 400);

    auto apart = joins;
    // At 70 the second onset is outside the window, so the limit for 480 ticks per beat lies
    // between 50 and 70. Five lone notes are left, and none makes a chord.
    apart[1].startTick = 70;
    EXPECT_TRUE (Bass::detectChords (apart, 480).empty());
}

TEST (BassFromChordAlgorithm, DetectorGroupsStartAtTheFirstSegment)
{
    std::vector<NoteEvent> notes;
    for (int bar = 0; bar < 2; ++bar)
        for (const auto pitch : { 60, 64, 67 })
            notes.push_back ({ pitch + bar * 5, 480 + bar * 1920, 1800, 90, 0 });
    const auto groups = Bass::detectChords (notes, 480);
    ASSERT_FALSE (groups.empty());
    // The notes start at 480 but the group starts at 0: its start is that of the detected segment,
    // while its length of 1800 is that of the notes. Code using a group cannot take startTick for
    // the first onset.
    EXPECT_EQ (groups[0].startTick, 0);
    EXPECT_EQ (groups[0].durationTicks, 1800);
}

TEST (BassFromChordAlgorithm, RootEstimationAndPlacement)
{
    const auto notes = [] (std::vector<int> pitches)
    {
        std::vector<NoteEvent> out;
        for (const auto p : pitches)
            out.push_back ({ p, 0, 100, 80, 1 });
        return out;
    };
    // 52 55 60 spans 8 semitones and is read as an inverted chord with root 60. 40 55 60 has the
    // same pitch classes over 20 semitones, and there the lowest note is taken. Velocity 0 marks
    // the answer for an empty chord.
    EXPECT_EQ (Bass::estimateRootNote (notes ({ 52, 55, 60 })).pitch, 60); // close first inversion
    EXPECT_EQ (Bass::estimateRootNote (notes ({ 40, 55, 60 })).pitch, 40); // spread: the bass stays
    EXPECT_EQ (Bass::estimateRootNote ({}).velocity, 0);

    struct Case
    {
        int root;
        int previous;
        int expected;
    };
    // The root moves by octaves towards the previous note: after 48, 43 is 5 away and 55 is 7. For
    // 30 and 66 both 42 and 54 are 6 away, and the one closer to the given root wins. The range
    // has the last word: 72 comes down to 60 although it is nearer to 70, and 20 is raised to 28,
    // which is no octave of it.
    for (const auto& c : { Case { 55, 48, 43 }, Case { 30, 48, 42 }, Case { 66, 48, 54 }, Case { 72, 70, 60 }, Case { 20, 20, 28 } })
        EXPECT_EQ (Bass::chooseBassPitch (notes ({ c.root }), c.previous), c.expected) << c.root << " after " << c.previous;
    EXPECT_EQ (Bass::chooseBassPitch ({}, 47), 47);
}

TEST (BassFromChordAlgorithm, WalkingPassingNotes)
{
    MidiAlgorithms::RandomGenerator random (11);
    const auto params = style (Bass::BassPatternType::Walking, 1.0, true);

    const auto toF = Bass::createWalkingBass ({ group (0, 1920, { 48, 52, 55 }), group (1920, 1920, { 53, 57, 60 }) }, params, random);
    // The first chord splits in half: its root for 960 ticks, then a passing note one or two
    // semitones up on the way from 48 to 53. The choice between them is random, so both pass. Its
    // velocity is 72, four fifths of the chord's 90. The last chord has no successor and adds its
    // root alone.
    ASSERT_EQ (toF.size(), 3u);
    EXPECT_EQ (toF[0].pitch, 48);
    EXPECT_EQ (toF[0].durationTicks, 960);
    EXPECT_TRUE (toF[1].pitch == 49 || toF[1].pitch == 50);
    EXPECT_EQ (toF[1].startTick, 960);
    EXPECT_EQ (toF[1].durationTicks, 960);
    EXPECT_EQ (toF[1].velocity, 72);
    EXPECT_EQ (toF[2].pitch, 53);

    const auto toD = Bass::createWalkingBass ({ group (0, 1920, { 48, 52, 55 }), group (1920, 1920, { 50, 53, 57 }) }, params, random);
    // From 48 to 50 is just two semitones, and no passing note is put in, so two roots remain.
    EXPECT_EQ (toD.size(), 2u);
}

TEST (BassFromChordAlgorithm, RollingSteps)
{
    for (const auto type : { Bass::BassPatternType::Rolling8, Bass::BassPatternType::Rolling16 })
    {
        MidiAlgorithms::RandomGenerator random (5);
        const auto line = Bass::createRollingBass ({ group (0, 1920, { 48, 52, 55 }) }, style (type, 0.85), random);
        const auto step = type == Bass::BassPatternType::Rolling8 ? 240 : 120;
        ASSERT_FALSE (line.empty());
        // Density 0.85 may leave steps out, so 8 eighths or 16 sixteenths is an upper bound. The
        // first step must sound all the same.
        EXPECT_LE ((int) line.size(), 1920 / step);
        EXPECT_EQ (line[0].startTick, 0);
        for (const auto& note : line)
        {
            EXPECT_EQ (note.durationTicks, step - 1);
            // Root and fifth alternate by position in the bar, not by place in the list, so a
            // dropped step does not shift the ones after it: in eighths, tick 720 is step 3 and
            // takes 55. Each note stops one tick before the next step.
            EXPECT_EQ (note.pitch, (note.startTick / step) % 2 == 0 ? 48 : 55);
        }
    }
}

TEST (BassFromChordAlgorithm, KorvanApproachNotes)
{
    MidiAlgorithms::RandomGenerator random (9);
    // Starts at 0 and at 100 (closer than a third of a beat): no approach; the leap to 1920 has one.
    const auto line = Bass::createKorvanBass ({ group (0, 100, { 48, 52, 55 }), group (100, 1820, { 54, 58, 61 }), group (1920, 1920, { 48, 52, 55 }) },
                                              style (Bass::BassPatternType::Korvan, 0.85), random);
    int approaches = 0;
    for (const auto& note : line)
    {
        // The line is one flat list, so an approach note is known by its velocity of 70 and its
        // length of 160, a third of a beat.
        if (note.velocity == 70 && note.durationTicks == 160)
        {
            ++approaches;
            EXPECT_EQ (note.startTick, 1920 - 160);
            // The line falls from 54 to 48, so the approach comes from the same side, one semitone
            // above its target.
            EXPECT_EQ (note.pitch, 49);
        }
        EXPECT_GE (note.velocity, 30);
    }
    EXPECT_EQ (approaches, 1);
}

TEST (BassFromChordAlgorithm, ArpeggioAndSyncopatedFigures)
{
    const auto major = Bass::createArpeggioBass ({ group (0, 1920, { 48, 52, 55 }) }, style (Bass::BassPatternType::Arpeggio));
    ASSERT_EQ (major.size(), 3u);
    // The chord's length is divided by its number of notes: 1920 / 3 = 640, with one tick left
    // silent. Four notes give 480 each, so the last starts at 1440.
    EXPECT_EQ (major[1].startTick, 640);
    EXPECT_EQ (major[1].durationTicks, 639);
    EXPECT_EQ (major[0].velocity, 95);
    EXPECT_EQ (major[2].velocity, 75);
    EXPECT_EQ (major[2].pitch, 55);

    const auto seventh = Bass::createArpeggioBass ({ group (0, 1920, { 48, 52, 55, 58 }) }, style (Bass::BassPatternType::Arpeggio));
    ASSERT_EQ (seventh.size(), 4u);
    EXPECT_EQ (seventh[3].startTick, 1440);
    EXPECT_EQ (seventh[3].pitch, 58);

    const auto hits = Bass::createSyncopatedBass ({ group (0, 3840, { 48, 52, 55 }) }, style (Bass::BassPatternType::Syncopated));
    std::vector<int> starts;
    for (const auto& note : hits)
    {
        starts.push_back (note.startTick);
        EXPECT_EQ (note.durationTicks, 239);
    }
    // Each 1920-tick bar has hits at 0, 720, 960 and 1680, and the second bar repeats them 1920
    // later. The chord is two bars long, which shows that the figure restarts with the bar.
    EXPECT_EQ (starts, (std::vector<int> { 0, 720, 960, 1680, 1920, 2640, 2880, 3600 }));
}

TEST (BassFromChordAlgorithm, SimilarityTest)
{
    std::vector<NoteEvent> a (10, NoteEvent {});
    // Different starts keep the ten notes distinct, so matches are counted between notes that
    // differ in time.
    for (int i = 0; i < 10; ++i)
        a[(size_t) i].startTick = i * 100;
    auto b = a;
    EXPECT_TRUE (Bass::areVariationsTooSimilar (a, b));
    b[0].pitch = 61; // 9 of 10 is not above 0.9
    EXPECT_FALSE (Bass::areVariationsTooSimilar (a, b));
    // Two empty lines have nothing in common to count and are not called similar.
    EXPECT_FALSE (Bass::areVariationsTooSimilar ({}, {}));
    b.pop_back();
    EXPECT_FALSE (Bass::areVariationsTooSimilar (a, b));
}
