/*
 * Checks the order and the edge rules of the transform chain by running it in place on small
 * sequences and comparing the note-on pitches that come out. The shared sequences put notes on
 * channel 10, the drum channel, with or without a melodic note beside them, because the transpose
 * depends on whether everything is drums. The transpose, the drums-only test and the source root
 * rule are also called directly, without a chain.
 */
#include "core/audition/PlainTranspose.h"
#include "core/audition/TransformChain.h"

#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

using quillo::test::noteSequence;
using quillo::test::SequenceNote;

namespace
{
// (tick, channel, note) of every note-on, in order.
std::vector<std::tuple<int, int, int>> noteOnsOf (const juce::MidiMessageSequence& sequence)
{
    std::vector<std::tuple<int, int, int>> result;
    for (const auto* h : sequence)
        if (h->message.isNoteOn())
            result.emplace_back ((int) h->message.getTimeStamp(), h->message.getChannel(), h->message.getNoteNumber());
    return result;
}

std::vector<int> pitchesOf (const juce::MidiMessageSequence& sequence)
{
    std::vector<int> result;
    for (const auto& [tick, channel, note] : noteOnsOf (sequence))
        result.push_back (note);
    return result;
}

juce::MidiMessageSequence bassAndDrums()
{
    // A note is given as pitch, start, length and channel. The two notes at tick 0 come out in the
    // order given, and expected lists such as { 52, 36, 42 } rely on that.
    return noteSequence ({ { 40, 0, 240, 2 }, { 36, 0, 120, 10 }, { 42, 240, 120, 10 } });
}

juce::MidiMessageSequence drumsOnly()
{
    return noteSequence ({ { 36, 0, 120, 10 }, { 38, 480, 120, 10 } });
}
} // namespace

TEST (TransformChain, DefaultChainChangesNothing)
{
    auto sequence = bassAndDrums();
    sequence.addEvent (juce::MidiMessage::controllerEvent (2, 7, 90), 10);
    sequence.addEvent (juce::MidiMessage::aftertouchChange (2, 40, 50), 20);
    sequence.sort();
    // The copy owns its own events, so the change made in place by applyChain can't reach it.
    const auto before = sequence;

    applyChain (sequence, TransformChain {}, 480);

    ASSERT_EQ (sequence.getNumEvents(), before.getNumEvents());
    for (int i = 0; i < sequence.getNumEvents(); ++i)
    {
        const auto& a = sequence.getEventPointer (i)->message;
        const auto& b = before.getEventPointer (i)->message;
        EXPECT_EQ (a.getTimeStamp(), b.getTimeStamp());
        // MidiMessage has no equality operator; the description text covers the kind, channel and
        // values of these messages.
        EXPECT_EQ (a.getDescription(), b.getDescription());
    }
}

TEST (TransformChain, TransposeKeepsDrumsUnlessTheFileIsAllDrums)
{
    struct Case
    {
        const char* name;
        juce::MidiMessageSequence sequence;
        // Unset leaves the decision to the content of the sequence. True moves channel 10 along
        // with the rest, false keeps it in place even when nothing else is there.
        std::optional<bool> override;
        std::vector<int> expected;
    };
    const std::vector<Case> cases {
        { "bass moves, drums stay", bassAndDrums(), std::nullopt, { 52, 36, 42 } },
        { "an all-drums file moves", drumsOnly(), std::nullopt, { 48, 50 } },
        { "the override says not drums only", drumsOnly(), false, { 36, 38 } },
        { "the override says drums only", bassAndDrums(), true, { 52, 48, 54 } },
    };
    for (const auto& c : cases)
    {
        // The cases are const and applyChain edits its argument, so each run works on a copy.
        auto sequence = c.sequence;
        TransformChain chain;
        chain.semitones = 12;
        chain.drumsOnlyOverride = c.override;
        applyChain (sequence, chain, 480);
        EXPECT_EQ (pitchesOf (sequence), c.expected) << c.name;
    }
}

TEST (TransformChain, TransposeClampsAndMovesNoteOffsWithoutMovingTime)
{
    // 120 + 12 = 132 is held at 127 and 5 - 12 = -7 at 0. The last two shifts are near or at the
    // limits of int. The lowest int is written as a subtraction because 2147483648 is no int
    // literal.
    const std::vector<std::tuple<int, int, int>> cases { { 120, 12, 127 }, { 5, -12, 0 }, { 60, 2000000000, 127 }, { 60, -2147483647 - 1, 0 } };
    for (const auto& [pitch, semitones, expected] : cases)
    {
        auto sequence = noteSequence ({ { pitch, 100, 50, 1 } });
        // Tick 120 lies between the note-on at 100 and the note-off at 150, which fixes the
        // indexes below: 0 is the note-on, 1 the aftertouch, 2 the note-off.
        sequence.addEvent (juce::MidiMessage::aftertouchChange (1, pitch, 30), 120);
        PlainTranspose::apply (sequence, semitones, false);
        EXPECT_EQ (sequence.getEventPointer (0)->message.getNoteNumber(), expected) << pitch << " " << semitones;
        EXPECT_EQ (sequence.getEventPointer (0)->message.getTimeStamp(), 100.0);
        EXPECT_EQ (sequence.getEventPointer (1)->message.getNoteNumber(), pitch) << "aftertouch keeps its note";
        EXPECT_EQ (sequence.getEventPointer (2)->message.getNoteNumber(), expected) << "the note-off moves with its note";
    }
}

TEST (TransformChain, DrumsOnlyTestOverSequencesAndFiles)
{
    // With no notes at all nothing is melodic, so an empty sequence counts as drums only, and so
    // does the file without tracks at the end.
    EXPECT_TRUE (PlainTranspose::isDrumsOnly (juce::MidiMessageSequence {}));
    EXPECT_TRUE (PlainTranspose::isDrumsOnly (drumsOnly()));
    EXPECT_FALSE (PlainTranspose::isDrumsOnly (bassAndDrums()));

    // One melodic track anywhere in the file makes it melodic.
    quillo::test::MidiFileBuilder builder;
    // The builder numbers channels from 0, so its 9 is the channel 10 of noteSequence().
    builder.notes (9, { { 36, 0, 120, 100 } }).notes (9, { { 38, 0, 120, 100 } });
    EXPECT_TRUE (PlainTranspose::isDrumsOnly (quillo::test::readFixture (builder)));
    // The builder keeps its earlier tracks, so this adds a melodic one to the two drum tracks.
    builder.notes (0, { { 60, 0, 120, 100 } });
    EXPECT_FALSE (PlainTranspose::isDrumsOnly (quillo::test::readFixture (builder)));
    EXPECT_TRUE (PlainTranspose::isDrumsOnly (juce::MidiFile {}));
}

TEST (TransformChain, KeyShiftSourceRootFollowsThePlainTranspose)
{
    // The result is root plus semitones, wrapped into 0 to 11. For { 0, -14 } the C++ remainder of
    // -14 by 12 is -2, so it has to be lifted by 12 to give 10.
    const std::vector<std::tuple<int, int, int>> cases { { 10, 14, 0 }, { 0, -14, 10 }, { 3, 0, 3 }, { 11, 1, 0 }, { 0, -1, 11 }, { 5, 24, 5 }, { 0, -12, 0 } };
    for (const auto& [root, semitones, expected] : cases)
        EXPECT_EQ (sourceRootAfterTranspose (root, semitones), expected) << root << " " << semitones;

    // Transpose +14 with source root 10 onto target 0: the key shift has nothing left to move.
    auto sequence = noteSequence ({ { 60, 0, 120, 1 }, { 36, 0, 120, 10 } });
    // The transpose takes 60 to 74 and the source root from 10 to (10 + 14) mod 12 = 0, which is
    // the target already. A shift still working from root 10 would move the note again. The drum
    // note stays at 36 because a melodic note is present.
    TransformChain chain;
    chain.semitones = 14;
    chain.keyShift.enabled = true;
    chain.keyShift.sourceRoot = 10;
    chain.keyShift.targetRoot = 0;
    chain.keyShift.transposeScaleMode = "keep";
    applyChain (sequence, chain, 480);
    auto pitches = pitchesOf (sequence);
    // Both notes start at tick 0 and their order isn't under test, so the pitches are sorted.
    std::sort (pitches.begin(), pitches.end());
    EXPECT_EQ (pitches, (std::vector<int> { 36, 74 }));
}

TEST (TransformChain, ChordFitWithoutReferenceChordsIsSkipped)
{
    // Missing data comes in two forms, a null pointer and an object without chords; both must
    // leave the notes alone.
    for (const bool withEmptyData : { false, true })
    {
        auto sequence = noteSequence ({ { 61, 0, 480, 1 }, { 66, 480, 480, 1 } });
        TransformChain chain;
        chain.chordFit.enabled = true;
        if (withEmptyData)
            chain.chordFit.data = std::make_shared<MidiAlgorithms::ChordFitData>();
        applyChain (sequence, chain, 480);
        EXPECT_EQ (pitchesOf (sequence), (std::vector<int> { 61, 66 })) << withEmptyData;
    }
}

TEST (TransformChain, DrumMapRunsLastWithItsOctaveRule)
{
    struct Case
    {
        const char* name;
        int pitch;
        int semitones;
        // A pitch maps to a list, so one hit can become several notes.
        std::map<int, std::vector<int>> map;
        bool octaveEquiv;
        std::vector<int> expected;
    };
    const std::vector<Case> cases {
        // Mapped after the transpose: 36 + 12 = 48 -> 50, 51 (mapped first it would end on 52).
        { "after the transpose", 36, 12, { { 36, { 40 } }, { 48, { 50, 51 } } }, false, { 50, 51 } },
        // 72 sits two octaves above the mapping: found only with the detected shift.
        { "no shift without octave equivalence", 72, 0, { { 48, { 50 } } }, false, { 72 } },
        { "detected shift with octave equivalence", 72, 0, { { 48, { 50 } } }, true, { 50 } },
        { "switched on with an empty map", 36, 0, {}, true, { 36 } },
    };
    for (const auto& c : cases)
    {
        // The only note is on channel 10, so the sequence is all drums and the transpose moves it;
        // the first case needs this to get from 36 to 48.
        auto sequence = noteSequence ({ { c.pitch, 0, 120, 10 } });
        TransformChain chain;
        chain.semitones = c.semitones;
        chain.drumMapEnabled = true;
        chain.drumMap = c.map;
        chain.drumMapOctaveEquiv = c.octaveEquiv;
        applyChain (sequence, chain, 480);
        sequence.sort();
        EXPECT_EQ (pitchesOf (sequence), c.expected) << c.name;
    }
}
