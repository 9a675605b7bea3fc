/*
 * Checks the drum encoder in both directions: keys to hit-set numbers and back, model inputs for a
 * step, and MIDI files to steps and back. A hit set is a nine-bit number from 0 to 511 with one
 * bit per drum class. In the files used here a step lasts 120 ticks, a sixteenth note.
 */
#include "core/algorithms/DrumsEncoder.h"

#include "tests/core/algorithms/NeuralFixtures.h"

#include <gtest/gtest.h>

using quillo::test::MidiFileBuilder;

TEST (DrumsEncoder, HitSetsAsTables)
{
    struct Case
    {
        std::vector<int> keys;
        int index;
    };
    // 36 has bit value 1 and 42 has 4, which makes 5. Keys of one class share a bit, so 35 with
    // 36, or 36 twice, still gives 1. Keys 20 and 100 belong to no class and add nothing.
    const std::vector<Case> toIndex {
        { { 36, 42 }, 5 }, { { 35, 36 }, 1 }, { { 42, 44 }, 4 }, { { 36, 36 }, 1 }, { { 20, 100 }, 0 }, { {}, 0 }, { { 87, 27 }, 32 | 2 },
    };
    for (const auto& c : toIndex)
        EXPECT_EQ (DrumsEncoder::hitSetToIndex (c.keys), c.index) << c.index;

    struct Back
    {
        int index;
        std::vector<int> keys;
    };
    // Only the low nine bits count: 512 gives no keys and 513 the same as 1. Keys come in class
    // order, not by pitch, hence 46 before 45.
    const std::vector<Back> toKeys {
        { 5, { 36, 42 } }, { 511, { 36, 38, 42, 46, 45, 48, 50, 49, 51 } }, { 512, {} }, { 0, {} }, { 512 + 1, { 36 } },
    };
    for (const auto& c : toKeys)
        EXPECT_EQ (DrumsEncoder::indexToPitches (c.index), c.keys) << c.index;

    // The 61 keys 27 to 87 each belong to one class.
    for (int key = 27; key <= 87; ++key)
        EXPECT_NE (DrumsEncoder::hitSetToIndex ({ key }), 0) << key;
}

TEST (DrumsEncoder, StepInputsAndCounter)
{
    struct Case
    {
        int position;
        std::array<float, 6> counter;
    };
    // The counter holds the bits of position + 1, lowest first, as 1 or -1. Position 62 gives 63,
    // six set bits; 63 gives 64 and 127 gives 128, whose low six bits are clear.
    const std::vector<Case> cases {
        { 0, { 1, -1, -1, -1, -1, -1 } },
        { 62, { 1, 1, 1, 1, 1, 1 } },
        { 63, { -1, -1, -1, -1, -1, -1 } },
        { 127, { -1, -1, -1, -1, -1, -1 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (DrumsEncoder::binaryCounter (c.position), c.counter) << c.position;

    const auto input = DrumsEncoder::encodeStep (5, 0);
    float oneHot = 0.0f;
    for (int i = 0; i < 512; ++i)
        oneHot += input[(size_t) i];
    EXPECT_FLOAT_EQ (oneHot, 1.0f);
    EXPECT_FLOAT_EQ (input[5], 1.0f);
    EXPECT_FLOAT_EQ (input[512], 1.0f);
    EXPECT_FLOAT_EQ (input[517], -1.0f);
    // 512 is one past the last hit set and is also the index of the first counter value, so it
    // must set no slot at all.
    const auto outside = DrumsEncoder::encodeStep (512, 0);
    for (int i = 0; i < 512; ++i)
        ASSERT_FLOAT_EQ (outside[(size_t) i], 0.0f);
}

TEST (DrumsEncoder, MidiToDrumSteps)
{
    // A kick at 0 and a snare at 240 with the track ending at 1920: 16 steps.
    MidiFileBuilder builder;
    // The text event at 1920 sets the length, 1920 / 120 = 16 steps, though the last note starts
    // at 240.
    builder.track ({ {}, 9, -1, { { 36, 0, 60 }, { 38, 240, 60 } }, { { 1920, { 0xff, 0x01, 0x01, 'x' } } } });
    auto file = builder.writeTo (quillo::test::fixtureFile ("drums/kicksnare.mid"));
    auto steps = DrumsEncoder::midiToDrumEvents (file.getFullPathName().toStdString());
    ASSERT_EQ (steps.size(), 16u);
    EXPECT_EQ (steps[0], (std::vector<int> { 36 }));
    EXPECT_EQ (steps[2], (std::vector<int> { 38 }));
    for (size_t i = 0; i < steps.size(); ++i)
    {
        if (i != 0 && i != 2)
        {
            EXPECT_TRUE (steps[i].empty()) << i;
        }
    }

    MidiFileBuilder empty;
    empty.notes (0, {});
    file = empty.writeTo (quillo::test::fixtureFile ("drums/empty.mid"));
    steps = DrumsEncoder::midiToDrumEvents (file.getFullPathName().toStdString());
    // A file without notes still gives one empty step, not an empty list.
    ASSERT_EQ (steps.size(), 1u);
    EXPECT_TRUE (steps[0].empty());

    EXPECT_EQ (quillo::test::thrownText ([] { DrumsEncoder::midiToDrumEvents ("/no/such.mid"); }), "Failed to read MIDI file: /no/such.mid");
}

TEST (DrumsEncoder, WrittenFileHoldsOneStepHitsOnChannelIndexZero)
{
    const auto folder = quillo::test::freshFolder ("drums/written");
    const auto path = folder.getChildFile ("d.mid").getFullPathName();
    DrumsEncoder::drumEventsToMidi ({ 1, 0, 1 }, path.toStdString(), 480);
    const auto notes = quillo::test::notesIn (path);
    ASSERT_EQ (notes.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ (notes[i].key, 36);
        EXPECT_EQ (notes[i].channel, 0);
        EXPECT_EQ (notes[i].velocity, 80);
        EXPECT_EQ (notes[i].endTick - notes[i].startTick, 120);
    }
    EXPECT_EQ (notes[0].startTick, 0);
    // The empty step 1 writes no note but takes up its time: 2 x 120 = 240.
    EXPECT_EQ (notes[1].startTick, 240);

    // The file from the write above is still at this path, and writing there again must throw.
    EXPECT_EQ (quillo::test::thrownText ([&] { DrumsEncoder::drumEventsToMidi ({ 1 }, path.toStdString(), 480); }),
               "Failed to write MIDI file: " + path.toStdString());
}
