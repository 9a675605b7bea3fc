/*
 * Checks the two ways a MIDI sequence is moved to another key: shifting by the interval between
 * two roots, and pulling notes into a scale. transpose() and quantise() build the settings for
 * each, told apart by the algorithm field. shifted() builds a sequence, changes it in place and
 * reads the pitches back through noteOnPitches(), which also checks that each note-on still has a
 * note-off of its own pitch. Pitches are MIDI note numbers, with 60 as a C.
 */
#include "core/theory/KeyShiftProcessor.h"

#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

using quillo::test::SequenceNote;

namespace
{
using Params = KeyShiftProcessor::KeyShiftParams;

Params transpose (int sourceRoot, int targetRoot)
{
    Params params;
    params.enabled = true;
    params.sourceRoot = sourceRoot;
    params.targetRoot = targetRoot;
    // The scale has an effect only once transposeScaleMode asks for "filter" or "constrain". By
    // default notes outside it are kept.
    params.scaleIntervals = KeyShiftProcessor::getScaleIntervals ("major");
    return params;
}

Params quantise (int root, const char* scale, const char* policy = "constrain")
{
    Params params;
    params.enabled = true;
    params.algorithm = 1;
    params.targetRoot = root;
    params.scaleIntervals = KeyShiftProcessor::getScaleIntervals (scale);
    params.scaleMode = policy;
    return params;
}

juce::MidiMessageSequence notes (std::vector<int> pitches, int channel = 1)
{
    std::vector<SequenceNote> list;
    // Notes start 100 apart and last 50, so they never overlap and come back in the order given.
    for (size_t i = 0; i < pitches.size(); ++i)
        list.push_back ({ pitches[i], (int) i * 100, 50, channel });
    return quillo::test::noteSequence (list);
}

// Pitches of the note-ons in time order, each checked to keep a note-off of the same number.
std::vector<int> noteOnPitches (const juce::MidiMessageSequence& sequence)
{
    std::vector<int> pitches;
    for (int i = 0; i < sequence.getNumEvents(); ++i)
    {
        const auto* event = sequence.getEventPointer (i);
        if (! event->message.isNoteOn())
            continue;
        pitches.push_back (event->message.getNoteNumber());
        EXPECT_NE (event->noteOffObject, nullptr);
        // EXPECT_NE does not end the function, so the pointer is tested again before it is used.
        if (event->noteOffObject != nullptr)
        {
            EXPECT_EQ (event->noteOffObject->message.getNoteNumber(), event->message.getNoteNumber());
        }
    }
    return pitches;
}

std::vector<int> shifted (std::vector<int> pitches, const Params& params, int channel = 1)
{
    auto sequence = notes (std::move (pitches), channel);
    KeyShiftProcessor::applySequence (sequence, params);
    return noteOnPitches (sequence);
}
} // namespace

TEST (KeyShiftProcessor, TransposeIntervals)
{
    struct Case
    {
        int source, target, shift;
    };
    // The shift takes the shorter way round the octave: 0 to 9 would be +9 and becomes -3, and 11
    // to 1 would be -10 and becomes +2. At exactly six semitones both ways are equal and the sign
    // of target - source stays.
    const Case cases[] { { 2, 0, -2 }, { 0, 9, -3 }, { 6, 0, -6 }, { 0, 6, 6 }, { 11, 1, 2 }, { 0, 0, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (shifted ({ 60 }, transpose (c.source, c.target)), std::vector<int> { 60 + c.shift }) << c.source << "->" << c.target;
}

TEST (KeyShiftProcessor, TransposeClampsAtTheEnds)
{
    // 126 + 5 would be 131 and stops at 127, while 120 moves the full five. At the lower end 1 - 5
    // stops at 0.
    EXPECT_EQ (shifted ({ 126, 120 }, transpose (0, 5)), (std::vector<int> { 127, 125 }));
    EXPECT_EQ (shifted ({ 1 }, transpose (5, 0)), std::vector<int> { 0 });
}

TEST (KeyShiftProcessor, DisabledAndUnknownAlgorithmsDoNothing)
{
    auto params = transpose (0, 2);
    params.enabled = false;
    EXPECT_EQ (shifted ({ 60 }, params), std::vector<int> { 60 });
    params.enabled = true;
    params.algorithm = 2;
    EXPECT_EQ (shifted ({ 60 }, params), std::vector<int> { 60 });
}

TEST (KeyShiftProcessor, DrumChannelIsNeverShifted)
{
    EXPECT_EQ (shifted ({ 36, 38 }, transpose (0, 3), 10), (std::vector<int> { 36, 38 }));

    auto sequence = notes ({ 60, 62 });
    sequence.addSequence (notes ({ 36, 37 }, 10), 0.0);
    sequence.addEvent (juce::MidiMessage::controllerEvent (10, 7, 90), 10.0);
    // Links the note-ons and note-offs of the merged sequence, which the pairing check at the end
    // of this test depends on.
    sequence.updateMatchedPairs();
    KeyShiftProcessor::applySequence (sequence, quantise (0, "major", "filter"));

    std::vector<int> drums, melodic;
    int controllers = 0;
    for (int i = 0; i < sequence.getNumEvents(); ++i)
    {
        const auto& m = sequence.getEventPointer (i)->message;
        if (m.isNoteOn())
            (m.getChannel() == 10 ? drums : melodic).push_back (m.getNoteNumber());
        controllers += m.isController() ? 1 : 0;
    }
    EXPECT_EQ (drums, (std::vector<int> { 36, 37 })); // 37 is foreign to C major, but a drum
    EXPECT_EQ (melodic, (std::vector<int> { 60, 62 }));
    EXPECT_EQ (controllers, 1);
    // Called only for its checks on the note pairs, so the pitches it returns are dropped.
    noteOnPitches (sequence);
}

TEST (KeyShiftProcessor, ForeignNotesAfterTranspose)
{
    auto params = transpose (0, 0);
    // An unknown source root turns the shift off. If the 5 were used, the notes would move by -5
    // and 60 would become 55.
    params.sourceRootKnown = false;
    params.sourceRoot = 5;
    EXPECT_EQ (shifted ({ 60, 61, 62 }, params), (std::vector<int> { 60, 61, 62 }));
    params.transposeScaleMode = "filter";
    EXPECT_EQ (shifted ({ 60, 61, 62 }, params), (std::vector<int> { 60, 62 }));
    params.transposeScaleMode = "constrain";
    // 61 lies midway between 60 and 62, and 66 between 65 and 67. Both go to the note with the
    // lower scale degree.
    EXPECT_EQ (shifted ({ 61, 66 }, params), (std::vector<int> { 60, 65 }));

    // Transposed first, then constrained to the target scale.
    auto toD = transpose (0, 2);
    toD.transposeScaleMode = "constrain";
    EXPECT_EQ (shifted ({ 63 }, toD), std::vector<int> { 64 }); // D# -> F, then F -> E in D major (tie: lower degree first)
}

TEST (KeyShiftProcessor, QuantisePolicies)
{
    EXPECT_EQ (shifted ({ 61, 66, 70 }, quantise (0, "major")), (std::vector<int> { 60, 65, 69 }));
    // A tie goes to the lower scale degree, not to the lower pitch. In A minor 68 lies between G,
    // the last degree, and A, the first, so it moves up to 69. In D major 60 lies between B and
    // C#, and B is the earlier degree, so it moves down to 59.
    EXPECT_EQ (shifted ({ 68 }, quantise (9, "minor")), std::vector<int> { 69 });
    EXPECT_EQ (shifted ({ 60 }, quantise (2, "major")), std::vector<int> { 59 });
    EXPECT_EQ (shifted ({ 60, 61, 62 }, quantise (0, "major", "keep")), (std::vector<int> { 60, 61, 62 }));
    EXPECT_EQ (shifted ({ 60, 61, 62 }, quantise (0, "major", "filter")), (std::vector<int> { 60, 62 }));

    auto filtered = notes ({ 60, 61 });
    KeyShiftProcessor::applySequence (filtered, quantise (0, "major", "filter"));
    EXPECT_EQ (filtered.getNumEvents(), 2); // the note-off of C# went with its note-on

    auto empty = quantise (0, "major");
    // Without intervals there is no scale to move to, so the note stays as it is.
    empty.scaleIntervals.clear();
    EXPECT_EQ (shifted ({ 61 }, empty), std::vector<int> { 61 });
}

TEST (KeyShiftProcessor, ConstrainToScale)
{
    auto sequence = notes ({ 61, 66, 60, 127 });
    KeyShiftProcessor::constrainToScale (sequence, 0, KeyShiftProcessor::getScaleIntervals ("major"));
    EXPECT_EQ (noteOnPitches (sequence), (std::vector<int> { 60, 65, 60, 127 }));

    auto high = notes ({ 127 });
    KeyShiftProcessor::constrainToScale (high, 1, { 0 }); // C# only: 121 below, 133 out of range
    EXPECT_EQ (noteOnPitches (high), std::vector<int> { 121 });
}

TEST (KeyShiftProcessor, ScaleTable)
{
    EXPECT_EQ (KeyShiftProcessor::scaleDefinitions().size(), 14u);
    // An unknown name falls back to major, so a caller that must tell the two apart has to ask
    // isKnownScaleType. Upper and lower case are treated alike, but the spaced name "Harmonic
    // Minor", a key in SCALE_INTERVALS, is not known here.
    EXPECT_EQ (KeyShiftProcessor::getScaleIntervals ("nonsense"), KeyShiftProcessor::getScaleIntervals ("major"));
    EXPECT_EQ (KeyShiftProcessor::getScaleIntervals ("BLUES"), (std::vector<int> { 0, 3, 5, 6, 7, 10 }));
    EXPECT_TRUE (KeyShiftProcessor::isKnownScaleType ("Dorian"));
    EXPECT_FALSE (KeyShiftProcessor::isKnownScaleType ("Harmonic Minor"));
}
