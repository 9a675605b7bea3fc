/*
 * Checks the Markov melody variation from its parts up to whole files. The model tests build a
 * transition table from a line of notes and check the pitches, lengths and keys chosen from it.
 * The filter tests script the random draws and compare which notes survive, so a script has to
 * match the number and order of draws the filter makes; one extra draw shifts all that follow. The
 * process tests write MIDI sources, read the variants back and compare labels, names and raw
 * events.
 */
#include "core/algorithms/MelodyVariationMarkovAlgorithm.h"
#include "core/theory/MusicTheory.h"

#include "tests/core/LogLines.h"
#include "tests/core/MidiFixtures.h"
#include "tests/core/algorithms/ScriptedDraws.h"

#include <gtest/gtest.h>

#include <cmath>

using Markov = MelodyVariationMarkovAlgorithm;
using MidiAlgorithms::NoteEvent;
using quillo::test::MidiFileBuilder;
using quillo::test::ScriptedDraws;
using quillo::test::TestNote;
using quillo::test::TestTrack;

namespace
{
// The names a variant label may end in after its "v1_" style prefix; the label test accepts no
// others.
const juce::StringArray filterNames { "random", "weak-velocity", "offbeat", "density-based", "melodic-contour", "harmonic-importance" };

// Evenly spaced notes from tick 0 on channel index 0. With the defaults they are quarter notes
// that touch without overlapping, at 480 ticks per quarter.
std::vector<NoteEvent> markovLine (const std::vector<int>& pitches, int step = 480, int length = 480, int velocity = 100)
{
    std::vector<NoteEvent> notes;
    for (size_t i = 0; i < pitches.size(); ++i)
        notes.push_back ({ pitches[i], (int) i * step, length, velocity, 0 });
    return notes;
}

std::vector<int> pitchesOf (const std::vector<NoteEvent>& notes)
{
    std::vector<int> pitches;
    for (const auto& note : notes)
        pitches.push_back (note.pitch);
    return pitches;
}

// Eight eighth notes a bar, each 200 ticks long, with every second bar raised by 2 semitones: note
// 8 is 60 + 2 = 62. Velocities cycle from 70 to 110 in tens. The empty track comes first, so the
// melody sits in track 1.
MidiFileBuilder melodyFile (int bars = 4)
{
    std::vector<TestNote> notes;
    const int pitches[] { 60, 62, 64, 65, 67, 65, 64, 62 };
    for (int i = 0; i < bars * 8; ++i)
        notes.push_back ({ pitches[i % 8] + (i / 8 % 2) * 2, i * 240, 200, 70 + (i % 5) * 10 });
    MidiFileBuilder builder;
    builder.tempo (100).track (TestTrack {}).notes (0, notes);
    return builder;
}

// Pairs the time of each kept event with its raw bytes in hex, so comparing two lists covers meta
// events and controllers as well as notes. The filter is a plain function pointer, so lambdas
// passed to it can't capture.
std::vector<std::pair<double, juce::String>> eventsOf (const juce::MidiMessageSequence& track, bool (*keep) (const juce::MidiMessage&))
{
    std::vector<std::pair<double, juce::String>> events;
    for (const auto* holder : track)
        if (keep (holder->message))
            events.push_back ({ holder->message.getTimeStamp(),
                                juce::String::toHexString (holder->message.getRawData(), holder->message.getRawDataSize()) });
    return events;
}

bool anyEvent (const juce::MidiMessage&)
{
    return true;
}
} // namespace

TEST (MarkovModel, TransitionWeightsAreShares)
{
    // One note a bar, so states differ only by pitch: 60 goes to 62 three times, then to 64.
    const auto notes = markovLine ({ 60, 62, 60, 62, 60, 62, 60, 64 }, 1920, 100);
    const auto table = Markov().buildTransitionTable (notes, 480);
    // Only 60 and 62 have states: 64 ends the line and has no successor to record.
    ASSERT_EQ (table.size(), 2u);

    // A state is made of pitch, ticks to the next onset, velocity change from the note before,
    // duration class and slot in the bar. 60 is followed by 62 three times out of four, hence
    // 0.75.
    const auto& fromC = table.at ({ 60, 1920, 0, 0, 0 });
    ASSERT_EQ (fromC.size(), 2u);
    EXPECT_EQ (fromC[0].pitch, 62);
    EXPECT_DOUBLE_EQ (fromC[0].weight, 0.75);
    EXPECT_EQ (fromC[1].pitch, 64);
    EXPECT_EQ (fromC[1].interOnset, 0); // the track's last note
    EXPECT_DOUBLE_EQ (fromC[1].weight, 0.25);

    const auto& fromD = table.at ({ 62, 1920, 0, 0, 0 });
    ASSERT_EQ (fromD.size(), 1u);
    EXPECT_DOUBLE_EQ (fromD[0].weight, 1.0);
}

TEST (MarkovModel, VelocityDeltasClampAndClassesFollowTheBar)
{
    // Velocities 10, 120 and 10 change by 110 and -110, which are held to 64 and -64. Durations of
    // 120, 240 and 2000 ticks fall in classes 0, 1 and 3.
    std::vector<NoteEvent> notes { { 60, 0, 120, 10, 0 }, { 62, 600, 240, 120, 0 }, { 64, 1500, 2000, 10, 0 } };
    const auto table = Markov().buildTransitionTable (notes, 480);
    ASSERT_EQ (table.size(), 2u);
    const auto& first = table.at ({ 60, 600, 0, 0, 0 });
    EXPECT_EQ (first[0].velocityDelta, 64);
    EXPECT_EQ (first[0].durationClass, 1);
    EXPECT_EQ (first[0].barSlot, 2); // 600 of 1920 is in the third eighth
    // The second state repeats what the first transition led to: pitch 62, velocity change 64,
    // class 1 and slot 2, with 1500 - 600 = 900 ticks to the next onset.
    const auto& second = table.at ({ 62, 900, 64, 1, 2 });
    EXPECT_EQ (second[0].velocityDelta, -64);
    EXPECT_EQ (second[0].durationClass, 3);
    // 1500 / 240 = 6.25, so the note lies in slot 6, counted from 0.
    EXPECT_EQ (second[0].barSlot, 6);
}

TEST (MarkovModel, TwoNoteTrackGivesTheFirstNoteAtZeroAndOneMore)
{
    const std::vector<NoteEvent> notes { { 60, 960, 240, 90, 3 }, { 64, 1440, 120, 80, 3 } };
    const Markov markov;
    const auto table = markov.buildTransitionTable (notes, 480);
    // Two notes make a single transition, so there is one state and its only successor has the
    // full weight.
    ASSERT_EQ (table.size(), 1u);
    ASSERT_EQ (table.begin()->second.size(), 1u);
    EXPECT_DOUBLE_EQ (table.begin()->second[0].weight, 1.0);

    // The parameters are drawn from the same generator before the sequence, so each seed varies
    // them too. What follows must hold for all twenty.
    for (uint64_t seed = 1; seed <= 20; ++seed)
    {
        MidiAlgorithms::RandomGenerator random (seed);
        auto params = random.generateMarkovParams();
        const auto out = markov.generateMarkovSequence (notes, table, params, 480, random);
        ASSERT_EQ (out.size(), 2u);
        // The first note moves from 960 to 0 and keeps its pitch. The second stays at the source's
        // tick 1440 with the source's length and channel; only its pitch may vary, between the two
        // that occur.
        EXPECT_EQ (out[0].startTick, 0);
        EXPECT_EQ (out[0].pitch, 60);
        EXPECT_EQ (out[1].startTick, 1440);
        EXPECT_EQ (out[1].durationTicks, 120);
        EXPECT_EQ (out[1].channel, 3);
        EXPECT_TRUE (out[1].pitch == 60 || out[1].pitch == 64);
    }
}

TEST (MarkovModel, RelativeKeysTieToTheKeyProfile)
{
    const Markov markov;
    // Seven white keys of equal length: C major and A minor both cover all of it.
    const auto even = markovLine ({ 60, 62, 64, 65, 67, 69, 71 });
    // With equal lengths the two scales cover the line equally well and the profile breaks the
    // tie, so the expected key is read from the profile and not fixed here.
    const auto ks = MidiAlgorithms::MusicTheory::detectKeyKS (even, 480);
    const auto evenKey = markov.detectKey (even);
    const auto profileSaysAMinor = ks.root == 9 && ks.mode == "Minor";
    EXPECT_EQ (evenKey.root, profileSaysAMinor ? 9 : 0);
    EXPECT_EQ (evenKey.isMajor, ! profileSaysAMinor);

    // White keys leaning on A, C and E (lengths summing to a power of two, so the
    // relative keys' scores are exactly equal): the profile hears A minor.
    const auto weighted = [] (const std::vector<std::pair<int, int>>& pitchesAndLengths)
    {
        // Onsets advance by 480 whatever the length, so long notes overlap; it is the lengths that
        // carry the weight. Both sets add up to 2560 + 2 x 1536 + 2 x 768 + 2 x 512 = 8192.
        std::vector<NoteEvent> notes;
        for (const auto& [pitch, length] : pitchesAndLengths)
            notes.push_back ({ pitch, (int) notes.size() * 480, length, 100, 0 });
        return notes;
    };
    const auto aMinor = weighted ({ { 57, 2560 }, { 60, 1536 }, { 64, 1536 }, { 59, 768 }, { 62, 768 }, { 65, 512 }, { 67, 512 } });
    const auto ksMinor = MidiAlgorithms::MusicTheory::detectKeyKS (aMinor, 480);
    // Settles the profile's verdict first; if it named another key, the tie-break below would not
    // be what is tested.
    ASSERT_EQ (ksMinor.root, 9);
    ASSERT_EQ (ksMinor.mode, "Minor");
    const auto key = markov.detectKey (aMinor);
    EXPECT_EQ (key.root, 9);
    EXPECT_FALSE (key.isMajor);
    // The scale is listed from its root, so A minor begins at 9 and goes on from 11 to 0.
    EXPECT_EQ (key.scalePitchClasses, (std::vector<int> { 9, 11, 0, 2, 4, 5, 7 }));

    // Leaning on C, E and G: C major stays.
    const auto cMajor = weighted ({ { 60, 2560 }, { 64, 1536 }, { 67, 1536 }, { 62, 768 }, { 69, 768 }, { 65, 512 }, { 71, 512 } });
    const auto major = markov.detectKey (cMajor);
    EXPECT_EQ (major.root, 0);
    EXPECT_TRUE (major.isMajor);

    // One note of zero length leaves nothing to weigh, and the answer is C major by default.
    const auto silent = markov.detectKey ({ { 64, 0, 0, 100, 0 } });
    EXPECT_EQ (silent.root, 0);
    EXPECT_TRUE (silent.isMajor);
}

TEST (MarkovModel, RepetitionPenaltyDividesByPowersOfTheRecentCount)
{
    const Markov markov;
    std::vector<Markov::Transition> transitions { { 60, 480, 0, 2, 0, 0.5 }, { 62, 480, 0, 2, 0, 0.5 } };
    Markov::MarkovParams params;
    // Temperature 1, nucleus 1 and no tonal strength leave the repetition penalty as the only
    // influence on the shares.
    params.temperature = 1.0;
    params.topP = 1.0;
    params.tonalStrength = 0.0;
    Markov::KeyInfo key;

    // 60 three times among the recent pitches: 0.5 / 1.2^3 against 0.5, so 62 leads
    // with 1 / (1 + 1/1.728) = 0.6334 of the mass.
    const std::vector<int> recent { 60, 64, 60, 65, 60 };
    const auto share = 1.0 / (1.0 + 1.0 / std::pow (1.2, 3));
    // The first two draws sit on either side of the boundary: 0.6284 still takes 62, 0.6384 falls
    // through to 60. At 0.01 the choice is 62 although 60 is listed first, so the heavier
    // candidate must come first in the running sum.
    for (const auto& [u, pitch] : std::vector<std::pair<double, int>> { { share - 0.005, 62 }, { share + 0.005, 60 }, { 0.01, 62 } })
    {
        auto random = ScriptedDraws().real (u).generator();
        EXPECT_EQ (markov.chooseWeightedRandomWithTonality (transitions, recent, key, params, random).pitch, pitch) << u;
    }
    // Without repeats the two are even: the draw alone decides, and nucleus 0.5 keeps one.
    params.topP = 0.5;
    auto random = ScriptedDraws().real (0.99).generator();
    const auto chosen = markov.chooseWeightedRandomWithTonality (transitions, {}, key, params, random).pitch;
    // With equal shares either pitch may be the one the nucleus keeps, so both are accepted.
    EXPECT_TRUE (chosen == 60 || chosen == 62);
}

TEST (MarkovModel, PhrasePointSnapsTheLength)
{
    const Markov markov;
    const auto notes = markovLine ({ 60, 62, 64, 65, 67, 69, 71, 72, 74, 76 }, 480, 480);
    const auto points = markov.detectPhrasePoints (notes, 480);
    // The line has indices 0 to 9, so a target of 10 lies just past its end and snaps to the last
    // note.
    EXPECT_EQ (markov.findNearestPhrasePoint (points, 10), 9u);
    // Too far from every point: the target stays.
    EXPECT_EQ (markov.findNearestPhrasePoint ({ { 0, 1.0 } }, 10), 10u);
    EXPECT_EQ (markov.findNearestPhrasePoint ({}, 7), 7u);
}

TEST (MarkovFilters, OffbeatWeighsTheQuarter)
{
    const Markov markov;
    const std::vector<NoteEvent> notes { { 60, 1920, 100, 100, 0 }, { 62, 2400, 100, 100, 0 } }; // quarters 0 and 1
    struct Case
    {
        double onBeat, offBeat;
        std::vector<int> kept;
    };
    // At strength 1 the first quarter of the bar needs a draw above about 0.3 and the second one
    // above about 0.7. So 0.29 loses the first note, 0.69 the second, and 0.5 for both keeps the
    // first alone.
    for (const auto& c : { Case { 0.31, 0.71, { 60, 62 } }, Case { 0.29, 0.71, { 62 } }, Case { 0.31, 0.69, { 60 } }, Case { 0.5, 0.5, { 60 } } })
    {
        auto random = ScriptedDraws().reals ({ c.onBeat, c.offBeat }).generator();
        EXPECT_EQ (pitchesOf (markov.applyEventFilter (notes, 1.0, "offbeat", 480, random)), c.kept) << c.onBeat << " " << c.offBeat;
    }
}

TEST (MarkovFilters, RandomWeakVelocityAndContourThinningCompareOneDrawPerEvent)
{
    const Markov markov;
    struct Case
    {
        const char* filter;
        double strength;
        std::vector<NoteEvent> notes;
        std::initializer_list<double> draws;
        std::vector<int> kept;
    };
    const std::vector<NoteEvent> loudAndSoft { { 60, 0, 100, 100, 0 }, { 62, 480, 100, 50, 0 } }; // average velocity 75
    // The random filter keeps high draws: at 0.5 strength, 0.51 stays and 0.49 goes. Weak-velocity
    // keeps low ones: the loud note's 100 / 75 is capped at 1 and needs a draw under 0.5, the soft
    // note's 50 / 75 one under 0.333. The rising contour line has no peak, so only the thinning
    // draws are made for it.
    for (const auto& c : { Case { "random", 0.5, markovLine ({ 60, 62 }), { 0.51, 0.49 }, { 60 } },
                           Case { "weak-velocity", 0.5, loudAndSoft, { 0.49, 0.34 }, { 60 } }, // 1 x 0.5, then 2/3 x 0.5
                           Case { "weak-velocity", 0.5, loudAndSoft, { 0.5, 0.33 }, { 62 } },
                           Case { "melodic-contour", 0.75, markovLine ({ 60, 62, 64 }), { 0.51, 0.49, 0.6 }, { 60, 64 } } })
    {
        // The trailing 0.25 is a marker: when the next draw after the filter returns it, the
        // filter has used exactly one draw per note.
        auto random = ScriptedDraws().reals (c.draws).real (0.25).generator();
        EXPECT_EQ (pitchesOf (markov.applyEventFilter (c.notes, c.strength, c.filter, 480, random)), c.kept) << c.filter;
        EXPECT_NEAR (random.next(), 0.25, 1e-9) << c.filter << ": one draw per event";
    }
    // At strength 0.5 or below the contour filter thins nothing more and draws nothing.
    auto random = ScriptedDraws().real (0.25).generator();
    EXPECT_EQ (markov.applyEventFilter (markovLine ({ 60, 62, 64 }), 0.5, "melodic-contour", 480, random).size(), 3u);
    EXPECT_NEAR (random.next(), 0.25, 1e-9);
}

TEST (MarkovFilters, HarmonicImportanceKeepsTriadScaleAndChromaticTones)
{
    const Markov markov;
    const Markov::KeyInfo cMajor { 0, true, { 0, 2, 4, 5, 7, 9, 11 } };
    const auto notes = markovLine ({ 64, 62, 61 });
    struct Case
    {
        std::initializer_list<double> draws;
        std::vector<int> kept;
    };
    // In C major 64 is a triad tone, 62 a scale tone and 61 chromatic. At full strength the triad
    // tone stays even at 0.99, while the others need draws under about 0.8 and 0.3: 0.79 and 0.29
    // pass, 0.81 and 0.31 don't.
    for (const auto& c : { Case { { 0.99, 0.79, 0.29 }, { 64, 62, 61 } }, Case { { 0.99, 0.81, 0.31 }, { 64 } } })
    {
        auto random = ScriptedDraws().reals (c.draws).generator();
        EXPECT_EQ (pitchesOf (markov.applyHarmonicImportanceFilter (notes, cMajor, 1.0, random)), c.kept);
    }
    // Strength 0 passes everything and draws nothing.
    auto random = ScriptedDraws().real (0.25).generator();
    EXPECT_EQ (markov.applyHarmonicImportanceFilter (notes, cMajor, 0.0, random).size(), 3u);
    EXPECT_NEAR (random.next(), 0.25, 1e-9);
}

TEST (MarkovFilters, ContourDrawsOnlyForLeapingPeaks)
{
    const Markov markov;
    // 72 stands an octave above both neighbours, so one draw decides about it: 0.49 keeps it and
    // 0.51 drops it. The outer notes always stay.
    for (const auto& [u, kept] : std::vector<std::pair<double, size_t>> { { 0.49, 3 }, { 0.51, 2 } })
    {
        auto random = ScriptedDraws().real (u).generator();
        EXPECT_EQ (markov.applyMelodicContourFilter (markovLine ({ 60, 72, 60 }), random).size(), kept);
    }
    auto random = ScriptedDraws().real (0.99).generator();
    // A peak of 7 semitones is no leap in this sense and is kept without a draw; 0.99 would have
    // dropped the octave peak.
    EXPECT_EQ (markov.applyMelodicContourFilter (markovLine ({ 60, 67, 60 }), random).size(), 3u);
    EXPECT_NEAR (random.next(), 0.99, 1e-9); // nothing was drawn
}

TEST (MarkovFilters, DensityRuleFallsBackToTheLighterPass)
{
    const Markov markov;
    const auto notes = markovLine ({ 60, 61, 62, 63, 64, 65, 66, 67, 68, 69 });
    Markov::MarkovParams params;
    params.filterType = "random";

    // Strength 0 hands back all ten notes. The script is empty because no draw is expected.
    params.filterStrength = 0.0;
    auto untouched = ScriptedDraws().generator();
    EXPECT_EQ (markov.applyDensityRule (notes, params, 480, untouched).size(), 10u);

    // 0.05 ends the search at once; three kept are under 40%, so the lighter pass
    // at 0.2 thins those three to two (two is at least 30% of three).
    params.filterStrength = 0.05;
    const auto mark = quillo::test::logLineCount();
    // The first pass keeps draws above 0.05, that is 0.5, 0.6 and 0.7 for pitches 60, 63 and 67;
    // 40% of ten would be four. The second group holds just three draws, one for each survivor,
    // and 0.1 is below 0.2, so 60 goes.
    auto random = ScriptedDraws().reals ({ 0.5, 0.01, 0.01, 0.6, 0.01, 0.01, 0.01, 0.7, 0.01, 0.01 }).reals ({ 0.1, 0.5, 0.5 }).generator();
    EXPECT_EQ (pitchesOf (markov.applyDensityRule (notes, params, 480, random)), (std::vector<int> { 63, 67 }));
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "Could not achieve minimum density").size(), 1);

    // Nothing kept: the lighter pass runs on the unfiltered notes.
    auto none = ScriptedDraws();
    for (int i = 0; i < 10; ++i)
        none.real (0.01);
    // Ten more draws, since the second pass starts again from all ten notes: four at 0.1 are lost
    // and six at 0.9 stay.
    for (int i = 0; i < 10; ++i)
        none.real (i < 4 ? 0.1 : 0.9);
    auto noneRandom = none.generator();
    EXPECT_EQ (pitchesOf (markov.applyDensityRule (notes, params, 480, noneRandom)), (std::vector<int> { 64, 65, 66, 67, 68, 69 }));
}

TEST (MarkovFilters, DensityCountsNeighboursWithinAQuarter)
{
    const Markov markov;
    // Four notes in one beat and one alone: at strength 1 the crowded ones need
    // u above 1.0 x (0.25 x 3 x 0.5 + 0.5) = 0.875, the lone one above 0.5.
    std::vector<NoteEvent> notes { { 60, 0, 10, 100, 0 }, { 61, 100, 10, 100, 0 }, { 62, 200, 10, 100, 0 }, { 63, 300, 10, 100, 0 }, { 64, 1920, 10, 100, 0 } };
    auto random = ScriptedDraws().reals ({ 0.88, 0.86, 0.88, 0.86, 0.51 }).generator();
    // Neighbours are counted among all the notes, including dropped ones. If only kept notes
    // counted, 63 would have two neighbours and need just 0.25 x 2 x 0.5 + 0.5 = 0.75, and its
    // draw of 0.86 would keep it.
    EXPECT_EQ (pitchesOf (markov.applyEventFilter (notes, 1.0, "density-based", 480, random)), (std::vector<int> { 60, 62, 64 }));
}

TEST (MarkovProcess, LabelsCountsAndNames)
{
    const auto source = melodyFile().writeTo (quillo::test::fixtureFile ("markov/src/Lead 01.mid"));
    Markov markov;

    const auto folder = quillo::test::freshFixtureFolder ("markov/labels");
    const auto results = markov.process (source, folder, { {}, 11 });
    // Without a count parameter a run makes three variants.
    ASSERT_EQ (results.size(), 3u);
    for (size_t i = 0; i < results.size(); ++i)
    {
        const auto& r = results[i];
        ASSERT_TRUE (r.success) << r.error;
        const auto prefix = "v" + juce::String ((int) i + 1) + "_";
        EXPECT_TRUE (r.variantLabel.startsWith (prefix) && filterNames.contains (r.variantLabel.fromFirstOccurrenceOf (prefix, false, false)))
            << r.variantLabel;
        // The source name loses its space, and the label keeps the three files apart. No seed
        // appears in the name.
        EXPECT_EQ (juce::File (r.outputPath).getFileName(), "Lead01_MelodyVariationMarkov_" + r.variantLabel + ".mid");
        EXPECT_EQ (quillo::test::readWrittenFile (r.outputPath).getNumTracks(), 2);
    }

    // Zero, negative and non-numeric counts ask for no variants: no results and no files, not the
    // default three.
    for (const auto& count : { juce::var (0), juce::var (-2), juce::var ("many") })
    {
        // The var takes ownership of this reference-counted object and frees it with its last
        // reference, so each round makes a new one.
        auto* object = new juce::DynamicObject();
        object->setProperty ("count", count);
        const auto empty = quillo::test::freshFixtureFolder ("markov/none");
        EXPECT_TRUE (markov.process (source, empty, { juce::var (object), 11 }).empty()) << count.toString();
        EXPECT_EQ (empty.getNumberOfChildFiles (juce::File::findFiles), 0);
    }
}

TEST (MarkovProcess, CountIsCapped)
{
    const auto source = melodyFile (1).writeTo (quillo::test::fixtureFile ("markov/src/short.mid"));
    auto* object = new juce::DynamicObject();
    object->setProperty ("count", 100);
    const auto folder = quillo::test::freshFixtureFolder ("markov/capped");
    const auto results = Markov().process (source, folder, { juce::var (object), 3 });
    // 100 are asked for; results and files on disk both stop at the limit.
    EXPECT_EQ (results.size(), (size_t) Markov::maxVariants);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), Markov::maxVariants);

    // A count no int holds is the default's three, not a wrapped one.
    for (const auto& huge : { juce::var (1.0e300), juce::var ((juce::int64) 4294967297) })
    {
        // 4294967297 is 2^32 + 1 and would wrap to 1 in a 32-bit int, so three results show that
        // it was rejected and not cut down.
        auto* asked = new juce::DynamicObject();
        asked->setProperty ("count", huge);
        EXPECT_EQ (Markov().process (source, quillo::test::freshFixtureFolder ("markov/huge"), { juce::var (asked), 3 }).size(), 3u)
            << huge.toString();
    }
}

TEST (MarkovProcess, TempoTrackAndKeySignaturesSurvive)
{
    // The melody track gets a key signature (D major) at 960 and a program change.
    TestTrack melody;
    // Sets up the contrast checked below: the key signature has to reach the variants, the program
    // change must not.
    melody.program = 5;
    melody.events.push_back ({ 960, { 0xFF, 0x59, 0x02, 0x02, 0x00 } });
    for (int i = 0; i < 16; ++i)
        melody.notes.push_back ({ 62 + (i % 4) * 2, i * 240, 200, 90 });
    MidiFileBuilder withKey;
    withKey.tempo (100).track (TestTrack {}).track (melody);
    const auto source = withKey.writeTo (quillo::test::fixtureFile ("markov/src/keys.mid"));

    const auto results = Markov().process (source, quillo::test::freshFixtureFolder ("markov/keys"), { {}, 21 });
    ASSERT_EQ (results.size(), 3u);
    const auto original = quillo::test::readWrittenFile (source.getFullPathName());
    for (const auto& r : results)
    {
        ASSERT_TRUE (r.success) << r.error;
        const auto out = quillo::test::readWrittenFile (r.outputPath);
        ASSERT_EQ (out.getNumTracks(), 2);
        // The first track has no notes to vary, so its events must match the source in time and in
        // every byte.
        EXPECT_EQ (eventsOf (*out.getTrack (0), anyEvent), eventsOf (*original.getTrack (0), anyEvent));
        const auto keys = eventsOf (*out.getTrack (1), [] (const juce::MidiMessage& m) { return m.isKeySignatureMetaEvent(); });
        // Exactly one signature, still at tick 960: neither lost, doubled nor moved with the new
        // notes.
        ASSERT_EQ (keys.size(), 1u);
        EXPECT_EQ (keys[0].first, 960.0);
        EXPECT_TRUE (eventsOf (*out.getTrack (1), [] (const juce::MidiMessage& m) { return m.isProgramChange(); }).empty());
    }
}

TEST (MarkovProcess, SingleNoteTrackIsCopiedWithTwoLogLines)
{
    MidiFileBuilder builder;
    // Track 0 has one note, too few for a transition. Track 1 has three, enough to build from, so
    // it adds none of the log lines counted below.
    builder.notes (0, { { 60, 0, 480, 100 } }).notes (1, { { 62, 0, 480, 100 }, { 64, 480, 480, 100 }, { 65, 960, 480, 100 } });
    const auto source = builder.writeTo (quillo::test::fixtureFile ("markov/src/single.mid"));
    const auto mark = quillo::test::logLineCount();
    const auto results = Markov().process (source, quillo::test::freshFixtureFolder ("markov/single"), { {}, 9 });
    ASSERT_EQ (results.size(), 3u);
    // Three variants each log both lines once for track 0; the 1 at the end is its note count.
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "Not enough events to build transitions: 1").size(), 3);
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "MelodyVariationMarkov: No transitions built for track 0, using original").size(), 3);
    const auto original = quillo::test::readWrittenFile (source.getFullPathName());
    for (const auto& r : results)
        EXPECT_EQ (eventsOf (*quillo::test::readWrittenFile (r.outputPath).getTrack (0), anyEvent), eventsOf (*original.getTrack (0), anyEvent));
}

TEST (MarkovProcess, FixedSeedReproducesTheSet)
{
    const auto source = melodyFile().writeTo (quillo::test::fixtureFile ("markov/src/seeded.mid"));
    Markov markov;
    // The two runs write to separate folders, so neither finds its file names taken by the other.
    const auto first = markov.process (source, quillo::test::freshFixtureFolder ("markov/seedA"), { {}, 77 });
    const auto second = markov.process (source, quillo::test::freshFixtureFolder ("markov/seedB"), { {}, 77 });
    ASSERT_EQ (first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
    {
        // The label names the chosen filter, so equal labels show that this choice repeats along
        // with the bytes.
        EXPECT_EQ (first[i].variantLabel, second[i].variantLabel);
        juce::MemoryBlock a, b;
        ASSERT_TRUE (juce::File (first[i].outputPath).loadFileAsData (a));
        ASSERT_TRUE (juce::File (second[i].outputPath).loadFileAsData (b));
        EXPECT_TRUE (a == b) << first[i].variantLabel;
    }
}

TEST (MarkovProcess, UnreadableSourcesAndFramesTiming)
{
    Markov markov;
    const auto missing = quillo::test::fixtureFile ("markov/src/none.mid");
    const auto garbage = quillo::test::fixtureFile ("markov/src/garbage.mid");
    garbage.replaceWithText ("not a midi file");
    for (const auto& [file, error] : std::vector<std::pair<juce::File, juce::String>> { { missing, "Failed to open source file" },
                                                                                          { garbage, "Failed to parse MIDI file" } })
    {
        const auto results = markov.process (file, quillo::test::freshFixtureFolder ("markov/bad"), { {}, 4 });
        // An unreadable source still gives the default three results, labelled like real variants
        // but each carrying the error.
        ASSERT_EQ (results.size(), 3u);
        for (const auto& r : results)
        {
            EXPECT_FALSE (r.success);
            EXPECT_EQ (r.error, error);
            EXPECT_TRUE (r.variantLabel.startsWith ("v"));
        }
    }

    // A zero division and 25-frame SMPTE timing: every track is copied as it is.
    for (const auto division : { 0, 0xE728 })
    {
        // In 0xE728 the high byte is -25 as a signed value, the SMPTE form for 25 frames a second,
        // and the low byte gives 40 ticks a frame. Neither division states ticks per quarter, so
        // there is no beat or bar to build transitions on.
        auto builder = melodyFile();
        builder.ticksPerQuarter (division);
        const auto source = builder.writeTo (quillo::test::fixtureFile ("markov/src/frames.mid"));
        // The source is read back with the same reader as the variants, so both sides of the
        // comparison are treated alike.
        const auto original = quillo::test::readWrittenFile (source.getFullPathName());
        for (const auto& r : markov.process (source, quillo::test::freshFixtureFolder ("markov/frames"), { {}, 4 }))
        {
            ASSERT_TRUE (r.success) << r.error;
            const auto out = quillo::test::readWrittenFile (r.outputPath);
            EXPECT_EQ (out.getTimeFormat(), original.getTimeFormat());
            ASSERT_EQ (out.getNumTracks(), 2);
            EXPECT_EQ (eventsOf (*out.getTrack (1), anyEvent), eventsOf (*original.getTrack (1), anyEvent));
        }
    }
}
