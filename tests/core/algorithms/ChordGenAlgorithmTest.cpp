/*
 * Tests the generator that writes a chord accompaniment for a melody, from reading the request to
 * the finished file. The helpers it is built from are checked alone first: request defaults,
 * variant seeds, voicings, the choice among them and rhythm spans. Then addChords is run on
 * hand-made slots, and process() on whole files, to see that notes are paired, names are
 * predictable and failures are reported per variant. Several tests use very coarse tick grids,
 * where a note's release and its next strike fall on the same tick.
 */
#include "core/algorithms/ChordGenAlgorithm.h"

#include "core/midi/MidiFileLoader.h"
#include "tests/core/LogLines.h"
#include "tests/core/MidiFixtures.h"
#include "tests/core/algorithms/TakenNames.h"
#include "tests/core/algorithms/ChordGenFixtures.h"

#include <gtest/gtest.h>

#include <map>

using ChordGen::Span;
using ChordGen::Voicing;
using quillo::test::emptySlot;
using quillo::test::fixtureFile;
using quillo::test::melodyNote;
using quillo::test::MidiFileBuilder;
using quillo::test::TestNote;
using quillo::test::TestTrack;

namespace
{
constexpr int drums = 9; // the builder's 0-based channel 10

// A C major tune over two bars with a program change and a controller.
juce::File melodySource (const juce::String& folder)
{
    MidiFileBuilder builder;
    // The lowest melody note is 72 and the tune ends at 3840, two full bars; the tests of written
    // files rely on both. The program and controller are there to show that they do not reach the
    // output.
    TestTrack lead { "Lead", 0, 3, { { 72, 0, 480 }, { 76, 480, 480 }, { 79, 960, 960 }, { 77, 1920, 480 }, { 74, 2400, 480 }, { 72, 2880, 960 } }, {} };
    lead.events.push_back ({ 0, { 0xb0, 7, 100 } });
    builder.tempo (96.0).timeSignature (4, 4).track (lead);
    return builder.writeTo (fixtureFile ("chordgen/" + folder + "/Melody.mid"));
}

std::vector<BaseAlgorithm::Result> run (const juce::File& source, uint64_t seed, const char* json = "{}", juce::File folder = {})
{
    // A default File means no folder was given. The seed then names the folder, so runs on one
    // source with different seeds do not meet each other's files.
    if (folder == juce::File())
        folder = source.getParentDirectory().getChildFile ("out_" + juce::String ((juce::int64) seed));
    folder.createDirectory();
    ChordGenAlgorithm algorithm;
    return algorithm.process (source, folder, { juce::JSON::parse (json), seed });
}
} // namespace

TEST (ChordGenAlgorithm, RequestFallsBackToDefaults)
{
    // Fields fall back one by one, so a bad rhythm does not spoil a good count. Counts outside 1
    // to 8 become 8 and are not pulled to the nearer end: 0 gives 8, not 1. 4294967299 is 2^32 + 3
    // and would turn into 3 if narrowed to 32 bits before the range check. Names must match
    // exactly, including case, and unknown keys are ignored.
    const struct
    {
        const char* json;
        const char* rhythm;
        const char* chords;
        int count;
    } cases[] = {
        { "[]", "1bar", "triad", 8 },
        { "\"follow\"", "1bar", "triad", 8 },
        { "{\"count\": 0}", "1bar", "triad", 8 },
        { "{\"count\": 9}", "1bar", "triad", 8 },
        { "{\"count\": \"4\"}", "1bar", "triad", 8 },
        { "{\"count\": 4.5}", "1bar", "triad", 8 },
        { "{\"count\": 4294967299}", "1bar", "triad", 8 },
        { "{\"count\": 3}", "1bar", "triad", 3 },
        { "{\"rhythm\": \"Follow\", \"chords\": \"seventh\"}", "1bar", "triad", 8 },
        { "{\"rhythm\": 2, \"chords\": true}", "1bar", "triad", 8 },
        { "{\"rhythm\": \"offbeat\", \"chords\": \"9th\", \"count\": 1, \"other\": 5}", "offbeat", "9th", 1 },
    };
    for (const auto& c : cases)
    {
        const auto request = ChordGen::readRequest (juce::JSON::parse (c.json));
        EXPECT_EQ (request.rhythm, c.rhythm) << c.json;
        EXPECT_EQ (request.chords, c.chords) << c.json;
        EXPECT_EQ (request.count, c.count) << c.json;
    }
    EXPECT_EQ (ChordGen::readRequest ({}).count, 8);
}

TEST (ChordGenAlgorithm, VariantSeeds)
{
    const auto source = juce::File ("/tmp/Melody.mid");
    // The first variant has seed 0 whatever the caller passes. Later ones add the index times a
    // constant to the caller's seed, in unsigned 64-bit arithmetic that wraps.
    EXPECT_EQ (ChordGen::variantSeed (42, 0, source, "ChordGen"), 0u);
    EXPECT_EQ (ChordGen::variantSeed (42, 1, source, "ChordGen"), 42u + 0x9E3779B97F4A7C15ull);
    EXPECT_EQ (ChordGen::variantSeed (42, 2, source, "ChordGen"), 42u + 2 * 0x9E3779B97F4A7C15ull);
    // Caller seed 0 asks for a seed from the clock, whose value no test can know. Undoing the XOR
    // for index 3 leaves the clock part, and the shift checks that it stays below 2^24.
    const auto clock = ChordGen::variantSeed (0, 3, source, "ChordGen");
    EXPECT_EQ ((clock ^ (3ull * 0x9E3779B9ull)) >> 24, 0u); // a clock seed below 2^24 under the mix
}

TEST (ChordGenAlgorithm, VoicingsOfACTriad)
{
    const auto triad = ChordGen::chordFor (0, 0, false, false, "triad");
    // The order is root position, first inversion, second inversion, each from low to high, and
    // both range ends count: 48 and 72 appear. The second inversion an octave up would need 76 and
    // is left out.
    EXPECT_EQ (ChordGen::voicings (triad, 48, 72),
               (std::vector<Voicing> { { 48, 52, 55 }, { 60, 64, 67 }, { 52, 55, 60 }, { 64, 67, 72 }, { 55, 60, 64 } }));

    // A ninth chord's first inversion ends on the root an octave up, below the ninth.
    const auto ninth = ChordGen::chordFor (0, 0, false, false, "9th");
    const auto shapes = ChordGen::voicings (ninth, 48, 72);
    // The notes stay in stacking order, not pitch order: 74 comes before the final 72. The last
    // element of a voicing is therefore not always its highest note.
    EXPECT_NE (std::find (shapes.begin(), shapes.end(), Voicing { 64, 67, 71, 74, 72 }), shapes.end());
}

TEST (ChordGenAlgorithm, ChoosingAVoicing)
{
    // With no previous chord the cost is the distance from the top note up to the melody: 67 - 55
    // = 12 and 67 - 64 = 3. A top note that is not below the melody costs 1000 plus its pitch, so
    // 67 itself counts as too high.
    const auto candidates = ChordGen::voicings (ChordGen::chordFor (0, 0, false, false, "triad"), 48, 72);
    // Costs 12, 1067, 7, 1072, 3 under a melody whose lowest note is 67.
    EXPECT_EQ (ChordGen::chooseVoicing (candidates, {}, 67), (Voicing { 55, 60, 64 }));
    // At 127 the distance rule does not apply; it would favour the highest voicing, but the lowest
    // is taken.
    EXPECT_EQ (ChordGen::chooseVoicing (candidates, {}, 127), (Voicing { 48, 52, 55 }));
    // Every candidate gets the penalty here, and the lowest top note costs least: 1055 for 55.
    EXPECT_EQ (ChordGen::chooseVoicing (candidates, {}, 40), (Voicing { 48, 52, 55 })); // nothing fits below
    // With a previous chord the movement of the voices decides: from 53 57 60 to 52 55 60 is 1 + 2
    // + 0 = 3, against 9 for 55 60 64 and 15 for 48 52 55.
    EXPECT_EQ (ChordGen::chooseVoicing (candidates, { 53, 57, 60 }, 127), (Voicing { 52, 55, 60 }));
    EXPECT_TRUE (ChordGen::chooseVoicing ({}, { 60 }, 70).empty());
    // Equal movement: the later one wins when only it stays below the melody.
    EXPECT_EQ (ChordGen::chooseVoicing ({ { 60, 64, 67 }, { 58, 62, 65 } }, { 59, 63, 66 }, 66), (Voicing { 58, 62, 65 }));
}

TEST (ChordGenAlgorithm, RhythmSpans)
{
    const auto slot = emptySlot (0, 1920);
    // A block chord sounds for three quarters of its beat, 360 of 480 ticks.
    EXPECT_EQ (ChordGen::rhythmHits (slot, "block", {}, 480, 1920),
               (std::vector<Span> { { 0, 360 }, { 480, 840 }, { 960, 1320 }, { 1440, 1800 } }));
    // Off-beat chords start half a beat in and last a quarter of a beat, 120 ticks.
    EXPECT_EQ (ChordGen::rhythmHits (slot, "offbeat", {}, 480, 1920),
               (std::vector<Span> { { 240, 360 }, { 720, 840 }, { 1200, 1320 }, { 1680, 1800 } }));
    // The melody note at 700 starts no strike of its own, while the one at 960 does, so the first
    // chord holds until 960.
    EXPECT_EQ (ChordGen::rhythmHits (slot, "follow", { melodyNote (72, 0, 700), melodyNote (74, 700, 960), melodyNote (76, 960, 1920) }, 480, 1920),
               (std::vector<Span> { { 0, 960 }, { 960, 1920 } }));
    // The single span covers the slot it is given and does not reach two bars from a one-bar slot.
    EXPECT_EQ (ChordGen::rhythmHits (slot, "2bar", {}, 480, 1920), (std::vector<Span> { { 0, 1920 } }));
    // A two-bar slot cut short at 2400: the beats stop at the slot's end.
    EXPECT_EQ (ChordGen::rhythmHits (emptySlot (0, 2400), "block", {}, 480, 1920),
               (std::vector<Span> { { 0, 360 }, { 480, 840 }, { 960, 1320 }, { 1440, 1800 }, { 1920, 2280 } }));
}

TEST (ChordGenAlgorithm, ARepeatedPitchIsStruckAgain)
{
    // I then IV with nothing above them: IV moves least as 48 53 57, keeping the C.
    const std::vector<ChordGen::Slot> slots { emptySlot (0, 1920), emptySlot (1920, 3840) };
    juce::MidiMessageSequence sequence;
    ChordGen::addChords (sequence, slots, {}, { 0, 3 }, ChordGen::Request {}, 0, false, 2, 80, 480, 1920);

    std::vector<std::tuple<int, int, int>> notes; // pitch, on, off
    for (const auto* holder : sequence)
        if (holder->message.isNoteOn())
        {
            // Each note-on must already be linked to its note-off, and the check has to come
            // before the pointer is used below.
            ASSERT_NE (holder->noteOffObject, nullptr);
            EXPECT_EQ (holder->message.getChannel(), 2);
            EXPECT_EQ (holder->message.getVelocity(), 80);
            notes.push_back ({ holder->message.getNoteNumber(), (int) holder->message.getTimeStamp(),
                               (int) holder->noteOffObject->message.getTimeStamp() });
        }
    std::sort (notes.begin(), notes.end());
    // Pitch 48 sounds in both chords, so its first note ends at 1919, one tick before it is struck
    // again. 52 and 55 do not return and hold right up to 1920.
    EXPECT_EQ (notes, (std::vector<std::tuple<int, int, int>> {
                          { 48, 0, 1919 }, { 48, 1920, 3840 }, { 52, 0, 1920 }, { 53, 1920, 3840 }, { 55, 0, 1920 }, { 57, 1920, 3840 } }));
}

TEST (ChordGenAlgorithm, SlotsOfATickLeaveNoHangingNotes)
{
    // Half bars of one tick: each strike of a pitch comes a tick after the one before.
    std::vector<ChordGen::Slot> slots;
    // Each slot has the same chord and lasts one tick, so shortening a note by a tick to make room
    // for the next strike would leave it with no length.
    for (int t = 0; t < 3; ++t)
        slots.push_back (emptySlot (t, t + 1));
    ChordGen::Request request;
    request.rhythm = "halfbar";
    juce::MidiMessageSequence sequence;
    ChordGen::addChords (sequence, slots, {}, { 0, 0, 0 }, request, 0, false, 1, 80, 1, 3);

    std::map<int, bool> sounding;
    int strikes = 0;
    for (const auto* holder : sequence)
    {
        const auto& m = holder->message;
        if (m.isNoteOn())
        {
            // Walking the events in stored order tests more than their ticks: where a release and
            // a strike share a tick, the release must come first. A pitch not seen yet starts as
            // false in the map.
            EXPECT_FALSE (sounding[m.getNoteNumber()]) << "struck twice at " << m.getTimeStamp();
            sounding[m.getNoteNumber()] = true;
            ++strikes;
        }
        else if (m.isNoteOff())
        {
            EXPECT_TRUE (sounding[m.getNoteNumber()]) << "released unstruck at " << m.getTimeStamp();
            sounding[m.getNoteNumber()] = false;
        }
    }
    for (const auto& [pitch, on] : sounding)
        EXPECT_FALSE (on) << pitch;
    EXPECT_EQ (strikes, 9); // every chord, each note sounding until its next strike
}

// At one tick per quarter a melody note on every beat makes chord spans of one tick:
// each strike of a held pitch comes a tick before the next, and every one is written.
TEST (ChordGenAlgorithm, EveryStrikeOfAOneTickRunIsWritten)
{
    std::vector<TestNote> tune;
    const int pitches[] = { 72, 74, 76, 77, 79, 77, 76, 74 };
    for (int tick = 0; tick < 16; ++tick)
        tune.push_back ({ pitches[tick % 8], tick, 1 });
    MidiFileBuilder builder;
    // With one tick per quarter, 16 notes of one tick fill four bars, and no position exists
    // between two beats.
    builder.ticksPerQuarter (1).timeSignature (4, 4).notes (0, tune);
    const auto source = builder.writeTo (fixtureFile ("chordgen/one-tick/Melody.mid"));

    const auto results = run (source, 42, "{\"rhythm\": \"follow\", \"chords\": \"7th\"}");
    ASSERT_EQ (results.size(), 8u);
    for (const auto& result : results)
    {
        SCOPED_TRACE (result.variantLabel);
        ASSERT_TRUE (result.success) << result.error;
        juce::MidiFile file;
        // The file is read back from disk, so the order of events on a shared tick must also
        // survive writing and loading.
        ASSERT_TRUE (MidiFileLoader::load (juce::File (result.outputPath), file, false).ok);
        ASSERT_EQ (file.getNumTracks(), 2);

        // Four bars, four strikes a bar, four notes a seventh chord; each released before it is struck again.
        int ons = 0, offs = 0;
        std::map<int, bool> sounding;
        for (const auto* holder : *file.getTrack (1))
        {
            const auto& m = holder->message;
            if (m.isNoteOn())
            {
                EXPECT_FALSE (sounding[m.getNoteNumber()]) << "struck twice at " << m.getTimeStamp();
                sounding[m.getNoteNumber()] = true;
                ++ons;
            }
            else if (m.isNoteOff())
            {
                EXPECT_TRUE (sounding[m.getNoteNumber()]) << "released unstruck at " << m.getTimeStamp();
                sounding[m.getNoteNumber()] = false;
                ++offs;
            }
        }
        EXPECT_EQ (ons, 64);
        EXPECT_EQ (offs, 64);
        for (const auto& [pitch, on] : sounding)
            EXPECT_FALSE (on) << pitch;
    }
}

TEST (ChordGenAlgorithm, WritesAMetaTrackAndAChordTrackPerVariant)
{
    const auto source = melodySource ("seed42");
    // The mark is taken before the run, so lines logged by earlier tests are not counted.
    const auto mark = quillo::test::logLineCount();
    const auto results = run (source, 42, "{\"count\": 3}");
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "ChordGen: processing Melody.mid count=3").size(), 1u);
    ASSERT_EQ (results.size(), 3u);
    // The last part is the low 32 bits of the variant's seed in hex. For variant 2, 42 is 2a, and
    // 7f4a7c15 + 2a = 7f4a7c3f; for variant 3, fe94f82a + 2a = fe94f854. The first variant's seed
    // 0 gives plain 0.
    const char* names[] = { "Melody_ChordGen_Chords1_0.mid", "Melody_ChordGen_Chords2_7f4a7c3f.mid", "Melody_ChordGen_Chords3_fe94f854.mid" };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE (results[i].success) << results[i].error;
        EXPECT_FALSE (results[i].isNoop);
        EXPECT_EQ (results[i].variantLabel, "Chords" + juce::String ((int) i + 1));
        EXPECT_EQ (juce::File (results[i].outputPath).getFileName(), names[i]);
    }

    juce::MidiFile file;
    const auto loaded = MidiFileLoader::load (juce::File (results[0].outputPath), file, true);
    ASSERT_TRUE (loaded.ok);
    EXPECT_EQ (loaded.fileType, 1);
    ASSERT_EQ (file.getNumTracks(), 2);
    // Tempo and time signature go on a track of their own; a melody note or a track name there
    // would fail.
    for (const auto* holder : *file.getTrack (0))
        EXPECT_TRUE (holder->message.isTempoMetaEvent() || holder->message.isTimeSignatureMetaEvent() || holder->message.isEndOfTrackMetaEvent());
    int notes = 0;
    for (const auto* holder : *file.getTrack (1))
    {
        const auto& m = holder->message;
        EXPECT_FALSE (m.isProgramChange() || m.isController());
        if (m.isNoteOn())
        {
            ++notes;
            // The limit is strict: a chord note may not even touch 72.
            EXPECT_LT (m.getNoteNumber(), 72); // under the melody's lowest note
            EXPECT_EQ (m.getChannel(), 1);
        }
    }
    EXPECT_GE (notes, 6); // two bars of three-note chords

    // The first variant draws nothing: the same file for every caller seed.
    const auto other = run (source, 7, "{\"count\": 1}");
    ASSERT_EQ (other.size(), 1u);
    juce::MemoryBlock a, b;
    juce::File (results[0].outputPath).loadFileAsData (a);
    juce::File (other[0].outputPath).loadFileAsData (b);
    EXPECT_EQ (a, b);
}

TEST (ChordGenAlgorithm, DrumOnlyAndSmpteSources)
{
    MidiFileBuilder drumsOnly;
    drumsOnly.notes (drums, { { 36, 0, 120 }, { 38, 480, 120 } });
    const auto flagged = run (drumsOnly.writeTo (fixtureFile ("chordgen/drums/Beat.mid")), 1);
    ASSERT_EQ (flagged.size(), 8u);
    for (const auto& r : flagged)
    {
        // A source with drums alone is no error: each variant succeeds, is marked as having
        // nothing to do and has no path. Callers must look at isNoop before they open outputPath.
        EXPECT_TRUE (r.success);
        EXPECT_TRUE (r.isNoop);
        EXPECT_TRUE (r.outputPath.isEmpty());
    }

    MidiFileBuilder smpte;
    // In a MIDI file header a time division with its top bit set means SMPTE time, not ticks per
    // quarter. Bars and beats cannot be derived from that, so the source is refused.
    smpte.ticksPerQuarter (0xe728).notes (0, { { 60, 0, 40 } });
    const auto failed = run (smpte.writeTo (fixtureFile ("chordgen/smpte/Melody.mid")), 1);
    ASSERT_EQ (failed.size(), 8u);
    for (size_t i = 0; i < failed.size(); ++i)
    {
        EXPECT_FALSE (failed[i].success);
        EXPECT_EQ (failed[i].error, "SMPTE time format is not supported");
        // Failed results keep their labels, so a caller can still tell the variants apart.
        EXPECT_EQ (failed[i].variantLabel, "Chords" + juce::String ((int) i + 1));
        EXPECT_TRUE (failed[i].outputPath.isEmpty());
    }
    EXPECT_EQ (run (fixtureFile ("chordgen/missing/Melody.mid"), 1, "{\"count\": 2}").back().error, "Could not open MIDI file");
}

TEST (ChordGenAlgorithm, ASourceLongerThanAnyRealPieceFailsEveryVariant)
{
    MidiFileBuilder builder;
    // The melody is over after one tick; it is the drum note ending at tick 200000000 that makes
    // the piece long. Length is thus judged by the whole file, not by the melody alone.
    builder.ticksPerQuarter (1).timeSignature (1, 8).notes (0, { { 60, 0, 1 } }).notes (drums, { { 36, 199999999, 1 } });
    const auto source = builder.writeTo (fixtureFile ("chordgen/long/Melody.mid"));
    const auto results = run (source, 1, "{\"count\": 3}");
    ASSERT_EQ (results.size(), 3u);
    for (const auto& r : results)
    {
        EXPECT_FALSE (r.success);
        EXPECT_EQ (r.error, "MIDI file is too long for chord generation");
        EXPECT_TRUE (r.outputPath.isEmpty());
    }
    // Seed 1 leads to out_1. The folder has to stay empty, since a source that is too long is
    // refused before anything is written.
    EXPECT_EQ (source.getParentDirectory().getChildFile ("out_1").getNumberOfChildFiles (juce::File::findFiles), 0);
}

TEST (ChordGenAlgorithm, NeverWritesOntoATakenName)
{
    const auto source = melodySource ("taken");
    const auto folder = source.getParentDirectory().getChildFile ("out");
    // The first variant's name does not depend on the seed, so the names to occupy are known
    // beforehand.
    quillo::test::takeEveryName (folder, "Melody_ChordGen_Chords1_0");

    const auto results = run (source, 42, "{\"count\": 2}", folder);
    ASSERT_EQ (results.size(), 2u);
    EXPECT_FALSE (results[0].success);
    EXPECT_EQ (results[0].error, "Could not write output MIDI file");
    EXPECT_TRUE (results[0].outputPath.isEmpty());
    EXPECT_EQ (folder.getChildFile ("Melody_ChordGen_Chords1_0_99.mid").loadFileAsString(), "keep");
    EXPECT_TRUE (results[1].success); // the other variants go on
}
