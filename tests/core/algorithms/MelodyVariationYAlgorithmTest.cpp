/*
 * Checks the variation algorithm at three levels: the analysis of notes, the separate generators,
 * and whole runs from a MIDI file to written variants. Small builders make note lists and a
 * three-part song, and the tests pass them to the algorithm's methods directly or through process.
 * Where a generator's choice matters, scripted draws fix the random numbers so exact pitches can
 * be expected. Elsewhere many seeds are run and only bounds are checked. The process tests write
 * their source under a fixture folder first, then read the results back from disk.
 */
#include "core/algorithms/MelodyVariationYAlgorithm.h"
#include "core/chords/ChordDetector.h"
#include "core/theory/MusicTheory.h"

#include "tests/core/MidiFixtures.h"
#include "tests/core/algorithms/ScriptedDraws.h"

#include <gtest/gtest.h>

#include <random>

using VariationY = MelodyVariationYAlgorithm;
using MidiAlgorithms::NoteEvent;
using quillo::test::MidiFileBuilder;
using quillo::test::ScriptedDraws;
using quillo::test::TestNote;

namespace
{
// Gives one note per pitch, in order, starting at index times step. With the defaults each note
// ends where the next begins: three pitches start at 0, 480 and 960. Velocity is fixed at 100.
std::vector<NoteEvent> yLine (const std::vector<int>& pitches, int step = 480, int length = 480)
{
    std::vector<NoteEvent> notes;
    for (size_t i = 0; i < pitches.size(); ++i)
        notes.push_back ({ pitches[i], (int) i * step, length, 100, 0 });
    return notes;
}

// Gives every pitch the same start, length and velocity, so the notes form a single onset group.
// An empty pitch list gives an empty result.
std::vector<NoteEvent> chord (const std::vector<int>& pitches, int start = 0, int length = 480, int velocity = 100)
{
    std::vector<NoteEvent> notes;
    for (const auto pitch : pitches)
        notes.push_back ({ pitch, start, length, velocity, 0 });
    return notes;
}

// Clusters of two-note onset groups 12 ticks apart (one cluster reads as one
// group to the progression test), then single notes, each a beat apart.
std::vector<NoteEvent> onsetGroups (int groupsPerCluster, int clusters, int singles)
{
    std::vector<NoteEvent> notes;
    int at = 0;
    // The position moves on 480 ticks per cluster and is carried into the singles loop, so singles
    // follow the last cluster. With 5 groups per cluster the onsets lie at 0, 12, 24, 36 and 48
    // ticks inside the beat, each group holding pitches 60 and 64.
    for (int c = 0; c < clusters; ++c, at += 480)
        for (int g = 0; g < groupsPerCluster; ++g)
            for (const auto pitch : { 60, 64 })
                notes.push_back ({ pitch, at + g * 12, 100, 100, 0 });
    for (int s = 0; s < singles; ++s, at += 480)
        notes.push_back ({ 67, at, 100, 100, 0 });
    return notes;
}

// Builds the parameter object that process reads its variant count from. The count stays a var, so
// tests can pass text, doubles or 64-bit integers as well as plain ints.
juce::var countOf (const juce::var& count)
{
    // The object is reference counted, and the var returned below takes hold of it, so it needs no
    // delete.
    auto* object = new juce::DynamicObject();
    object->setProperty ("count", count);
    return juce::var (object);
}

// Builds four bars of 4/4 at 480 ticks per beat: sixteen melody and drum notes on eighths, and one
// triad per bar. The order of the notes calls matters, because the track test reads the drums by
// index as track 1.
MidiFileBuilder songFile()
{
    std::vector<TestNote> melody, drums, chords;
    for (int i = 0; i < 16; ++i)
    {
        // Steps of 5 wrapped at 12 keep the pitches within 60 to 71: 60, 65, 70, then 63, because
        // 15 wraps to 3.
        melody.push_back ({ 60 + (i * 5) % 12, i * 240, 200, 90 });
        // Velocities climb from 20 to 20 + 15 * 7 = 125, so they stay within the MIDI limit while
        // covering soft and loud hits.
        drums.push_back ({ i % 2 == 0 ? 36 : 38, i * 240, 60, 20 + i * 7 });
    }
    // Each bar moves the C major triad up a whole tone, so the roots run 48, 50, 52, 54. A length
    // of 1900 leaves a 20-tick gap before the next bar.
    for (int bar = 0; bar < 4; ++bar)
        for (const auto pitch : { 48, 52, 55 })
            chords.push_back ({ pitch + bar * 2, bar * 1920, 1900, 30 });
    MidiFileBuilder builder;
    // The channel argument counts from 0, so 9 is MIDI channel 10, the percussion channel.
    builder.tempo (110).notes (0, melody).notes (9, drums).notes (1, chords);
    return builder;
}
} // namespace

// The share of onset groups that hold chords decides the content type. The cases pin the shares on
// both sides of each change: 0.2 and 0.3 give 0, 0.4 and 0.7 give 2, and 0.8 gives 1.
TEST (MelodyVariationYAnalysis, OnsetGroupRatiosGiveContentTypes)
{
    const VariationY y;
    struct Case
    {
        int perCluster, clusters, singles, type;
    };
    for (const auto& c : { Case { 1, 2, 8, 0 }, Case { 1, 3, 7, 0 }, Case { 1, 4, 6, 2 }, Case { 5, 7, 15, 2 }, Case { 5, 4, 5, 1 } })
    {
        const auto notes = onsetGroups (c.perCluster, c.clusters, c.singles);
        // The cases must fail the progression test first. Otherwise the content type could come
        // from that test instead of from the ratio under examination.
        ASSERT_FALSE (MidiAlgorithms::ChordDetector::isChordProgression (notes, 480).first);
        const auto detection = y.detectChordsInNotes (notes, 480);
        EXPECT_EQ (detection.contentType, c.type) << c.perCluster * c.clusters << " of " << c.perCluster * c.clusters + c.singles;
        EXPECT_TRUE (detection.hasChords);
        // Each chord group has two notes, so 5 groups in 7 clusters must yield 70 chord notes,
        // with the 15 singles left as melody.
        EXPECT_EQ (detection.chordNotes.size(), (size_t) (2 * c.perCluster * c.clusters));
        EXPECT_EQ (detection.melodyNotes.size(), (size_t) c.singles);
    }

    // The 12-tick grid at 480: 0 and 11 share a cell, 11 and 12 do not.
    auto together = onsetGroups (0, 0, 4);
    // Moves the four singles to 960 and later, leaving the first cells free for the pair added
    // below.
    for (auto& note : together)
        note.startTick += 960;
    // Copied before either pair is added, so the two lists differ only in the ticks of that pair.
    // The pair also comes after later notes in the list, so the grouping must not depend on input
    // order.
    auto apart = together;
    together.push_back ({ 60, 0, 100, 100, 0 });
    together.push_back ({ 64, 11, 100, 100, 0 });
    apart.push_back ({ 60, 11, 100, 100, 0 });
    apart.push_back ({ 64, 12, 100, 100, 0 });
    EXPECT_EQ (y.detectChordsInNotes (together, 480).chordNotes.size(), 2u);
    EXPECT_EQ (y.detectChordsInNotes (apart, 480).chordNotes.size(), 0u);

    const auto none = y.detectChordsInNotes ({}, 480);
    EXPECT_FALSE (none.hasChords);
    EXPECT_EQ (none.contentType, 0);
}

TEST (MelodyVariationYAnalysis, ScaleTiesFollowTheKeyProfile)
{
    const VariationY y;
    EXPECT_EQ (y.detectScaleAndKey ({}), std::make_pair (juce::String ("Major"), 0));

    // The seven white keys alone fit C major and A minor equally well.
    auto aMinor = yLine ({ 60, 62, 64, 65, 67, 69, 71 });
    // Long notes on A, C and E, with A struck three times, tip the balance towards A minor without
    // adding a new pitch class.
    for (const auto pitch : { 57, 60, 64, 57, 69, 57 })
        aMinor.push_back ({ pitch, 4000, 960, 100, 0 });
    // Asserts what the key profile says before using it as the tie-breaker. If the profile gave
    // another key, the failure would show here and not look like a fault in the tie handling.
    const auto ks = MidiAlgorithms::MusicTheory::detectKeyKS (aMinor, 480);
    ASSERT_EQ (ks.root, 9);
    ASSERT_EQ (ks.mode, "Minor");
    EXPECT_EQ (y.detectScaleAndKey (aMinor), std::make_pair (juce::String ("Minor"), 9));

    // Only G, B and D: every scale holding them ties; the profile's G major wins.
    const auto gTriad = yLine ({ 55, 59, 62, 55, 59, 62, 55 });
    const auto gKs = MidiAlgorithms::MusicTheory::detectKeyKS (gTriad, 480);
    ASSERT_EQ (gKs.root, 7);
    ASSERT_EQ (gKs.mode, "Major");
    EXPECT_EQ (y.detectScaleAndKey (gTriad), std::make_pair (juce::String ("Major"), 7));
    // A note of zero length gives the same answer as no notes at all: Major on root 0.
    EXPECT_EQ (y.detectScaleAndKey ({ { 60, 0, 0, 100, 0 } }), std::make_pair (juce::String ("Major"), 0));
}

TEST (MelodyVariationYAnalysis, ContourAndChordNames)
{
    const VariationY y;
    // The pair holds a shape code and a spread in semitones. A rise of 4 semitones is coded 0, but
    // the rise of 3 on the next line is too small and gets 4, the same code as a single note.
    // Codes 1, 2 and 3 are a fall, a peak and a dip.
    EXPECT_EQ (y.analyzeMelodicContour (yLine ({ 60, 62, 64 })), std::make_pair (0, 4));
    EXPECT_EQ (y.analyzeMelodicContour (yLine ({ 60, 62, 63 })).first, 4);
    EXPECT_EQ (y.analyzeMelodicContour (yLine ({ 64, 60 })).first, 1);
    EXPECT_EQ (y.analyzeMelodicContour (yLine ({ 60, 70, 60 })).first, 2);
    EXPECT_EQ (y.analyzeMelodicContour (yLine ({ 60, 50, 60 })).first, 3);
    EXPECT_EQ (y.analyzeMelodicContour (yLine ({ 60 })), std::make_pair (4, 0));

    struct Case
    {
        std::vector<int> pitches;
        int kind;
        const char* name;
        int root;
    };
    // The expected root is the lowest pitch class, not the bass note or the musical root. E, G, C
    // gives 0, 4, 7 and is Major on 0, whatever its voicing. A, C, E gives 0, 4, 9 and so is
    // Unknown on 0. G, B, D, F gives 2, 5, 7, 11, hence root 2. The kind follows the number of
    // different pitch classes: three, four, five, or two for the last case.
    for (const auto& c : { Case { { 60, 64, 67 }, 0, "Major", 0 }, Case { { 64, 67, 72 }, 0, "Major", 0 }, Case { { 57, 60, 64 }, 0, "Unknown", 0 },
                           Case { { 62, 65, 69 }, 0, "Minor", 2 }, Case { { 60, 63, 66 }, 0, "Diminished", 0 }, Case { { 60, 64, 68 }, 0, "Augmented", 0 },
                           Case { { 60, 64, 67, 71 }, 1, "Major7", 0 }, Case { { 60, 63, 67, 70 }, 1, "Minor7", 0 },
                           Case { { 67, 71, 74, 77 }, 1, "7th", 2 }, Case { { 60, 64, 67, 70 }, 1, "Dominant7", 0 },
                           Case { { 60, 63, 66, 70 }, 1, "Min7b5", 0 }, Case { { 60, 63, 66, 69 }, 1, "Dim7", 0 },
                           Case { { 60, 62, 64, 65, 67 }, 2, "Complex", 0 }, Case { { 60, 72, 67 }, 3, "", 0 } })
    {
        const auto analysis = y.analyzeChordType (chord (c.pitches));
        EXPECT_EQ (analysis.kind, c.kind) << c.name;
        EXPECT_EQ (analysis.name, c.name);
        EXPECT_EQ (analysis.root, c.root) << c.name;
        // Counts notes, not pitch classes: 60, 72, 67 still reports 3 although C appears twice.
        EXPECT_EQ (analysis.noteCount, (int) c.pitches.size());
    }
    // Intervals are measured up from the lowest pitch class and leave out the root itself: 0, 4, 9
    // becomes 4 and 9.
    EXPECT_EQ (y.analyzeChordType (chord ({ 57, 60, 64 })).intervals, (std::vector<int> { 4, 9 }));

    // Two-beat windows and their qualities.
    auto windows = chord ({ 60 }, 0);
    // Each chord starts on a 960-tick window and lasts 959, so it stops just short of the next
    // window. The lone note at 0 yields no chord, which is why three are expected from four
    // windows.
    for (const auto& [pitches, start] : std::vector<std::pair<std::vector<int>, int>> {
             { { 60, 64 }, 960 }, { { 60, 63, 66 }, 1920 }, { { 60, 63, 67 }, 2880 } })
        for (const auto& note : chord (pitches, start, 959))
            windows.push_back (note);
    const auto chords = y.analyzeHarmonicProgression (windows, 480);
    ASSERT_EQ (chords.size(), 3u);
    EXPECT_EQ (chords[0].quality, "Major");
    // Tick 960 is beat 2 at 480 ticks per beat. The length of 959 ticks is just under two beats
    // and is reported as 1.
    EXPECT_EQ (chords[0].startBeat, 2);
    EXPECT_EQ (chords[0].lengthBeats, 1);
    EXPECT_EQ (chords[1].quality, "Diminished");
    EXPECT_EQ (chords[2].quality, "Minor");
}

TEST (MelodyVariationYAnalysis, GeneratorChoice)
{
    const VariationY y;
    VariationY::AnalysisResult a;
    // Only the content type is set on each call; the chords and flags in the shared result carry
    // over. The expectations below therefore depend on the order in which those are changed.
    const auto choose = [&] (int type, const char* strength, double u) { a.contentType = type; return y.chooseGenerator (a, strength, u); };
    // A subtle strength keeps the answer even with a draw as high as 0.9. For the other strengths
    // the draw decides: 0.4 still gives the answer, while 0.5 gives development.
    EXPECT_EQ (choose (0, "subtle", 0.9), "melodic_answer");
    EXPECT_EQ (choose (0, "strong", 0.4), "melodic_answer");
    EXPECT_EQ (choose (0, "moderate", 0.5), "melodic_development");
    EXPECT_EQ (choose (2, "subtle", 0.9), "mixed_continuation");
    EXPECT_EQ (choose (2, "strong", 0.6), "melodic_development");
    EXPECT_EQ (choose (1, "subtle", 0.1), "chord_progression");

    // With short chords the number of chords matters: one gives a progression, two give a
    // continuation. The entries can stay default-built, since only their count is changed here.
    a.chords.resize (1);
    a.shortChords = true;
    EXPECT_EQ (choose (1, "strong", 0.1), "chord_progression");
    a.chords.resize (2);
    EXPECT_EQ (choose (1, "strong", 0.1), "chord_continuation");
    a.shortChords = false;
    a.sustainedChords = true;
    // One sustained chord is enough for the contour-aware generator, but a subtle strength still
    // falls back to the progression.
    a.chords.resize (1);
    EXPECT_EQ (choose (1, "moderate", 0.1), "chord_contour_aware");
    EXPECT_EQ (choose (1, "subtle", 0.1), "chord_progression");
}

TEST (MelodyVariationYGenerators, DrumsMoveOnlyVelocities)
{
    const VariationY y;
    // Velocities 1 and 127 sit at the ends of the MIDI range, so both clamps are exercised, while
    // 64 has room to move either way.
    const std::vector<NoteEvent> hits { { 36, 0, 60, 1, 9 }, { 38, 240, 60, 64, 9 }, { 42, 480, 60, 127, 9 } };
    for (uint64_t seed = 1; seed <= 200; ++seed)
    {
        MidiAlgorithms::RandomGenerator random (seed);
        const auto out = y.createDrumVariation (hits, random);
        ASSERT_EQ (out.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ (out[i].pitch, hits[i].pitch);
            EXPECT_EQ (out[i].startTick, hits[i].startTick);
            EXPECT_EQ (out[i].durationTicks, hits[i].durationTicks);
            // The offset runs from -15 to 14. A hit at 64 may land on 49 to 78, one at 1 stays
            // within 1 to 15, and one at 127 within 112 to 127.
            EXPECT_GE (out[i].velocity, std::max (1, hits[i].velocity - 15));
            EXPECT_LE (out[i].velocity, std::min (127, hits[i].velocity + 14));
        }
    }
}

TEST (MelodyVariationYGenerators, ScaleStepsMoveByDegreesAcrossOctaves)
{
    const VariationY y;
    // Semitones above the root for each degree. Stepping past either end of this list has to wrap
    // the degree and change the octave: 60 down one degree goes to 11 an octave lower, which is
    // 59.
    const std::vector<int> major { 0, 2, 4, 5, 7, 9, 11 };
    struct Case
    {
        int pitch, k, root, expected;
    };
    for (const auto& c : { Case { 60, 1, 0, 62 }, Case { 64, 1, 0, 65 }, Case { 71, 1, 0, 72 },  // B up to the next C
                           Case { 60, -1, 0, 59 }, Case { 67, 3, 0, 72 },                      // down past C, up past B
                           Case { 61, 1, 0, 62 }, Case { 61, -1, 0, 59 },                     // C# counts as its nearest degree, C
                           Case { 127, 1, 0, 127 }, Case { 62, 1, 2, 64 } })                 // held at 127; D major from D
        EXPECT_EQ (y.scaleStep (c.pitch, c.k, major, c.root), c.expected) << c.pitch << " by " << c.k << " from root " << c.root;
}

TEST (MelodyVariationYGenerators, AnswerAndDevelopmentModesFollowTheirDraws)
{
    const VariationY y;
    VariationY::AnalysisResult cMajor;
    cMajor.scaleName = "Major";
    cMajor.keyRoot = 0;
    // Contour 1 is a falling line, so the step mode moves upwards. The copy made next differs only
    // in having contour 0, which turns the direction round.
    cMajor.melodicContour = 1;
    auto rising = cMajor;
    rising.melodicContour = 0;
    // Only pitches are compared, in output order, so these cases say nothing about timing or
    // velocity.
    const auto pitches = [] (const std::vector<NoteEvent>& notes) {
        std::vector<int> out;
        for (const auto& note : notes)
            out.push_back (note.pitch);
        return out;
    };

    struct Case
    {
        const char* mode;
        const VariationY::AnalysisResult* analysis;
        std::vector<int> line;
        ScriptedDraws draws;
        std::vector<int> expected;
    };
    // The first scripted draw picks the mode: 0.1 steps, 0.5 transposition, 0.8 mirror. The rest
    // feed that mode in order, so adding or moving a draw in the generator would break these
    // cases. In the mirror case 64 reflects to 56 and gains trunc(0.3 x 5) = 1, giving 57, while
    // the draws of 0.5 add nothing.
    const std::vector<Case> answers {
        // k = trunc(0.5 x 3.5) + 1 = 2 degrees, taken downwards for a rising line.
        { "steps up", &cMajor, { 60, 62, 64 }, ScriptedDraws().reals ({ 0.1, 0.5 }), { 64, 65, 67 } },
        { "steps down for a rising line", &rising, { 60, 62, 64 }, ScriptedDraws().reals ({ 0.1, 0.5 }), { 57, 59, 60 } },
        // m = trunc(0.9 x 5) = 4, so 5 semitones, up when the next draw is above 0.5.
        { "transposition", &cMajor, { 60, 62, 64 }, ScriptedDraws().reals ({ 0.5, 0.9, 0.6 }), { 65, 67, 69 } },
        { "transposition down", &cMajor, { 60, 62, 64 }, ScriptedDraws().reals ({ 0.5, 0.9, 0.4 }), { 55, 57, 59 } },
        // Around the first note, with trunc((u - 0.5) x 5) added per note.
        { "mirror", &cMajor, { 60, 64, 67 }, ScriptedDraws().reals ({ 0.8, 0.5, 0.8, 0.5 }), { 60, 57, 53 } },
    };
    for (const auto& c : answers)
    {
        // Each case starts its own generator from its script, so no draws carry over from the case
        // before.
        auto random = c.draws.generator();
        EXPECT_EQ (pitches (y.generateMelodicAnswer (yLine (c.line), *c.analysis, random, 0.5)), c.expected) << c.mode;
    }

    // The inversion keeps 62 in place and reflects the others around it: 60 becomes 64 and 67
    // becomes 57. In the transposition the scripted integer 5 moves every pitch up by 5.
    const std::vector<Case> developments {
        // The centre is the note at trunc(3 x 0.5) = 1.
        { "inversion", &cMajor, { 60, 62, 67 }, ScriptedDraws().reals ({ 0.1, 0.5 }), { 64, 62, 57 } },
        // t = trunc(4 x 0.6) = 2, so an offset from -5 to 5.
        { "transposition", &cMajor, { 60, 62, 67 }, ScriptedDraws().real (0.5).integer (5, -5), { 65, 67, 72 } },
        { "retrograde", &cMajor, { 60, 62, 67 }, ScriptedDraws().real (0.8), { 67, 62, 60 } },
    };
    for (const auto& c : developments)
    {
        auto random = c.draws.generator();
        EXPECT_EQ (pitches (y.developMelody (yLine (c.line), *c.analysis, random, "moderate", 0.6)), c.expected) << c.mode;
    }
}

TEST (MelodyVariationYGenerators, ChordVariationStaysInRange)
{
    const VariationY y;
    // The outer chords lie close to the pitch limits and have velocities 20 and 125, so shifts and
    // velocity changes can run into the bounds. Notes are added in start order because the checks
    // below match output to input by index.
    auto notes = chord ({ 25, 29, 32 }, 0, 480, 20);
    notes.push_back ({ 70, 240, 100, 15, 0 }); // a single note between chords
    for (const auto& note : chord ({ 100, 104, 107 }, 480, 480, 125))
        notes.push_back (note);
    for (const auto& note : chord ({ 60, 64, 67 }, 960, 480, 90))
        notes.push_back (note);
    for (const auto strength : { 0.3, 0.5, 0.9 })
        for (uint64_t seed = 1; seed <= 100; ++seed)
        {
            MidiAlgorithms::RandomGenerator random (seed);
            const auto out = y.applyIntelligentChordVariation (notes, strength, random);
            ASSERT_EQ (out.size(), notes.size());
            for (size_t i = 0; i < out.size(); ++i)
            {
                // The single note is not part of a chord and must come through untouched. Its
                // velocity of 15 is below the floor of 40 that chord notes are held to, so it
                // would show up if it were processed.
                if (notes[i].startTick == 240)
                {
                    EXPECT_EQ (out[i].pitch, 70);
                    EXPECT_EQ (out[i].velocity, 15);
                    continue;
                }
                EXPECT_GE (out[i].velocity, 40);
                EXPECT_LE (out[i].velocity, 127);
                // The pitch range is only required of notes that moved; an unchanged pitch is
                // accepted as it is.
                if (out[i].pitch != notes[i].pitch)
                {
                    EXPECT_GE (out[i].pitch, 24);
                    EXPECT_LE (out[i].pitch, 108);
                    // At the lowest strength a moved note may change octave but not pitch class.
                    // The check is limited to 36 to 96 because an octave either way from there
                    // stays within 24 to 108. From 25, an octave down would be 13, outside the
                    // range.
                    if (strength <= 0.34 && notes[i].pitch >= 36 && notes[i].pitch <= 96)
                    {
                        EXPECT_EQ (MidiAlgorithms::pitchClassOf (out[i].pitch), MidiAlgorithms::pitchClassOf (notes[i].pitch));
                    }
                }
            }
        }
}

TEST (MelodyVariationYGenerators, WalkStaysInTheMiddleAndDissonanceIsDropped)
{
    const VariationY y;
    VariationY::AnalysisResult analysis;
    // Several pitches start well outside 48 to 84, so staying in that range cannot come from the
    // input alone.
    const auto notes = yLine ({ 30, 100, 45, 90, 20, 110, 64, 50, 88, 33 });
    // The engine lives outside the loop, so each round gets different draws, while the fixed seed
    // makes the whole test repeatable.
    std::mt19937 engine (5);
    for (int round = 0; round < 20; ++round)
    {
        ScriptedDraws draws;
        draws.real (0.6); // the walk
        // Dividing by 2 to the power 32 maps the 32-bit output to values from 0 up to but not
        // including 1.
        for (int i = 0; i < 20; ++i)
            draws.real ((double) engine() / 4294967296.0);
        auto random = draws.generator();
        const auto out = y.developMelody (notes, analysis, random, "strong", 0.9);
        ASSERT_EQ (out.size(), notes.size());
        for (const auto& note : out)
        {
            EXPECT_GE (note.pitch, 48);
            EXPECT_LE (note.pitch, 84);
        }
    }

    // C, E, G, B flat, D struck together: the D goes.
    const auto kept = y.filterDissonantNotes (chord ({ 60, 64, 67, 70, 74 }));
    ASSERT_EQ (kept.size(), 4u);
    for (const auto& note : kept)
        EXPECT_NE (note.pitch, 74);
    // Three neighbouring semitones are left whole, although they clash more than the chord above.
    EXPECT_EQ (y.filterDissonantNotes (chord ({ 60, 61, 62 })).size(), 3u);

    // A one-note melody mirrors onto itself plus the noise.
    analysis.scaleName = "Major";
    // A draw of 0.7 picks the mirror, and 0.5 makes the noise trunc(0 x 5) = 0, so the note must
    // return as exactly 64.
    auto random = ScriptedDraws().reals ({ 0.7, 0.5 }).generator();
    EXPECT_EQ (y.generateMelodicAnswer (yLine ({ 64 }), analysis, random, 0.5)[0].pitch, 64);
}

TEST (MelodyVariationYProcess, StrengthsLabelsAndNames)
{
    const auto source = songFile().writeTo (quillo::test::fixtureFile ("variationy/src/song.mid"));
    VariationY y;

    // With no parameters the run gives three variants, from subtle to strong. The file name joins
    // the source name, the algorithm name and the variant label.
    const auto defaults = y.process (source, quillo::test::freshFixtureFolder ("variationy/defaults"), { {}, 5 });
    ASSERT_EQ (defaults.size(), 3u);
    EXPECT_EQ (juce::File (defaults[0].outputPath).getFileName(), "song_MelodyVariationY_v1_subtle.mid");
    EXPECT_EQ (defaults[2].variantLabel, "v3_strong");

    // Runs the whole process for one count value and collects the labels, checking on the way that
    // each variant succeeded.
    const auto labelsOf = [&] (const juce::var& count)
    {
        juce::StringArray labels;
        for (const auto& r : y.process (source, quillo::test::freshFixtureFolder ("variationy/counts"), { countOf (count), 5 }))
        {
            EXPECT_TRUE (r.success) << r.error;
            labels.add (r.variantLabel);
        }
        return labels;
    };
    EXPECT_EQ (labelsOf (5), juce::StringArray ({ "v1_subtle", "v2_subtle", "v3_moderate", "v4_strong", "v5_strong" }));
    // Zero, negative numbers and text that is not a number all end up as one variant, and a single
    // variant is labelled moderate, not subtle.
    for (const auto& one : { juce::var (1), juce::var (0), juce::var (-5), juce::var ("lots") })
        EXPECT_EQ (labelsOf (one), juce::StringArray ({ "v1_moderate" }));
    // A count above the limit is cut to 8, not rejected.
    EXPECT_EQ (labelsOf (20).size(), 8);
    // 4294967297 is 2 to the power 32 plus 1, so cutting it to 32 bits would give 1 and a single
    // variant. Expecting three shows that the range is checked before the value is narrowed.
    for (const auto& huge : { juce::var (1.0e300), juce::var ((juce::int64) 4294967297) })
        EXPECT_EQ (labelsOf (huge).size(), 3) << "no int holds it: the default";
    // The value is 0.9. The comparison allows a few units in the last place, so the order of the
    // floating-point steps does not matter.
    EXPECT_DOUBLE_EQ (VariationY::strengthOf (2, 3), 0.3 + 1.2 / 2);
}

TEST (MelodyVariationYProcess, TracksSeedsAndDrums)
{
    const auto source = songFile().writeTo (quillo::test::fixtureFile ("variationy/src/tracks.mid"));
    VariationY y;
    // Both runs use seed 31 but separate folders, so the two sets of files exist side by side and
    // can be compared byte for byte.
    const auto first = y.process (source, quillo::test::freshFixtureFolder ("variationy/seedA"), { {}, 31 });
    const auto second = y.process (source, quillo::test::freshFixtureFolder ("variationy/seedB"), { {}, 31 });
    const auto original = quillo::test::readWrittenFile (source.getFullPathName());
    ASSERT_EQ (first.size(), 3u);
    for (size_t i = 0; i < first.size(); ++i)
    {
        ASSERT_TRUE (first[i].success) << first[i].error;
        juce::MemoryBlock a, b;
        juce::File (first[i].outputPath).loadFileAsData (a);
        juce::File (second[i].outputPath).loadFileAsData (b);
        EXPECT_TRUE (a == b);

        const auto out = quillo::test::readWrittenFile (first[i].outputPath);
        ASSERT_EQ (out.getNumTracks(), original.getNumTracks());
        // The drum track (channel 10) keeps every hit in place.
        std::vector<std::pair<int, double>> before, after;
        for (const auto* holder : *original.getTrack (1))
            if (holder->message.isNoteOn())
                before.push_back ({ holder->message.getNoteNumber(), holder->message.getTimeStamp() });
        for (const auto* holder : *out.getTrack (1))
            if (holder->message.isNoteOn())
                after.push_back ({ holder->message.getNoteNumber(), holder->message.getTimeStamp() });
        EXPECT_EQ (before, after);
    }
}

TEST (MelodyVariationYProcess, UnreadableAndFrameTimedSources)
{
    VariationY y;
    // This file is not written by the test, so opening it must fail, and the error is reported in
    // each result.
    const auto missing = quillo::test::fixtureFile ("variationy/src/none.mid");
    for (const auto& r : y.process (missing, quillo::test::freshFixtureFolder ("variationy/bad"), { {}, 2 }))
        EXPECT_EQ (r.error, "Failed to open source file");

    // A division of 0 gives no usable beat length. 0xE728 has its top bit set, which in a MIDI
    // header means time counted in frames, not in ticks per quarter note.
    for (const auto division : { 0, 0xE728 })
    {
        auto builder = songFile();
        builder.ticksPerQuarter (division);
        const auto source = builder.writeTo (quillo::test::fixtureFile ("variationy/src/frames.mid"));
        const auto original = quillo::test::readWrittenFile (source.getFullPathName());
        // Such sources still succeed. The time format, the number of tracks and the number of
        // events in each track must match the source as read back from disk.
        for (const auto& r : y.process (source, quillo::test::freshFixtureFolder ("variationy/frames"), { {}, 2 }))
        {
            ASSERT_TRUE (r.success) << r.error;
            const auto out = quillo::test::readWrittenFile (r.outputPath);
            EXPECT_EQ (out.getTimeFormat(), original.getTimeFormat());
            ASSERT_EQ (out.getNumTracks(), original.getNumTracks());
            for (int t = 0; t < out.getNumTracks(); ++t)
                EXPECT_EQ (out.getTrack (t)->getNumEvents(), original.getTrack (t)->getNumEvents());
        }
    }
}
