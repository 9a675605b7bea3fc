#include "core/algorithms/AttentionEncoder.h"

#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

#include <stdexcept>

using quillo::test::MidiFileBuilder;
using quillo::test::TestNote;

namespace
{
std::vector<int> eventsOf (std::vector<TestNote> notes, int division = 480)
{
    MidiFileBuilder builder;
    builder.ticksPerQuarter (division).notes (0, std::move (notes));
    static int n = 0;
    const auto file = builder.writeTo (quillo::test::fixtureFile ("encoder/in" + juce::String (++n) + ".mid"));
    return AttentionEncoder::midiToMelodyEvents (file.getFullPathName().toStdString());
}

constexpr int S = AttentionEncoder::noEvent;
constexpr int O = AttentionEncoder::noteOff;
} // namespace

TEST (AttentionEncoder, MidiToStepsRoundsHalvesToEvenAndKeepsAChordsLowestPitch)
{
    EXPECT_EQ (eventsOf ({ { 60, 0, 480 }, { 64, 0, 480 }, { 67, 0, 480 } }), (std::vector<int> { 60, S, S, S }));
    EXPECT_EQ (eventsOf ({ { 62, 60, 60 } }), (std::vector<int> { 62 }));          // step 0.5 -> 0
    EXPECT_EQ (eventsOf ({ { 62, 180, 120 } }), (std::vector<int> { S, S, 62 }));   // step 1.5 -> 2
    EXPECT_EQ (eventsOf ({ { 30, 0, 120 }, { 100, 120, 120 }, { 84, 240, 120 } }), (std::vector<int> { 54, 76, 72 }));
    EXPECT_EQ (eventsOf ({}), (std::vector<int> { S }));

    EXPECT_THROW (
        {
            try
            {
                AttentionEncoder::midiToMelodyEvents ("/no/such/file.mid");
            }
            catch (const std::runtime_error& e)
            {
                EXPECT_STREQ (e.what(), "Failed to read MIDI file: /no/such/file.mid");
                throw;
            }
        },
        std::runtime_error);
}

TEST (AttentionEncoder, DecodeLabels)
{
    std::vector<int> ten (10, 60), sixteen (16, S);
    sixteen[0] = 71;
    EXPECT_EQ (AttentionEncoder::decodeLabel (0, ten), 48);
    EXPECT_EQ (AttentionEncoder::decodeLabel (35, ten), 83);
    EXPECT_EQ (AttentionEncoder::decodeLabel (36, ten), S);
    EXPECT_EQ (AttentionEncoder::decodeLabel (37, ten), O);
    EXPECT_EQ (AttentionEncoder::decodeLabel (38, ten), S);
    EXPECT_EQ (AttentionEncoder::decodeLabel (38, sixteen), 71);
    EXPECT_EQ (AttentionEncoder::decodeLabel (39, sixteen), S);
}

TEST (AttentionEncoder, InputSlots)
{
    std::vector<int> history (16, S);
    auto in = AttentionEncoder::encodeInput (history, 15); // n = 16: only bit 4 set
    EXPECT_EQ (in[49], 1.0f);
    EXPECT_EQ (in[46], 1.0f);
    for (const auto slot : { 42, 43, 44, 45, 47, 48 })
        EXPECT_EQ (in[(size_t) slot], -1.0f) << slot;
    EXPECT_EQ (in[37], 1.0f);
    EXPECT_EQ (in[40], 0.0f); // position 15 < 16: no lookback
    EXPECT_EQ (AttentionEncoder::encodeInput (history, 14)[49], 0.0f);

    // 60, -2, 60: still the note 60 in its attack, no direction yet.
    const std::vector<int> repeated { 60, S, 60 };
    in = AttentionEncoder::encodeInput (repeated, 2);
    EXPECT_EQ (in[12], 1.0f);
    EXPECT_EQ (in[36], 1.0f);
    EXPECT_EQ (in[38], 1.0f);
    EXPECT_EQ (in[39], 0.0f);
    EXPECT_EQ (in[62 + 0], 1.0f); // recent key estimate over {60}: C among the keys holding C
    EXPECT_EQ (in[62 + 1], 1.0f); // C# major holds C (as B#)

    // 60, 64, -1: silence, the attack flag kept, direction up.
    in = AttentionEncoder::encodeInput ({ 60, 64, O }, 2);
    EXPECT_EQ (in[37], 1.0f);
    EXPECT_EQ (in[36], 0.0f);
    EXPECT_EQ (in[16], 0.0f);
    EXPECT_EQ (in[38], 1.0f);
    EXPECT_EQ (in[39], 1.0f);

    // 60, -1, -2: the -2 after the note-off also ends the attack.
    in = AttentionEncoder::encodeInput ({ 60, O, S }, 2);
    EXPECT_EQ (in[37], 1.0f);
    EXPECT_EQ (in[38], 0.0f);

    // Empty history.
    in = AttentionEncoder::encodeInput ({}, -1);
    EXPECT_EQ (in[37], 1.0f);
    EXPECT_EQ (in[49], 1.0f);
    for (int slot = 42; slot <= 48; ++slot)
        EXPECT_EQ (in[(size_t) slot], -1.0f);

    // Lookback 16 compares raw events; the key estimate marks every best key.
    std::vector<int> looped (17, S);
    looped[0] = 60;
    looped[16] = 60;
    in = AttentionEncoder::encodeInput (looped, 16);
    EXPECT_EQ (in[40], 1.0f);
    int keys = 0;
    for (int k = 50; k < 62; ++k)
        keys += in[(size_t) k] == 1.0f;
    EXPECT_EQ (keys, 7);

    // Lookback 32 compares the event 32 steps back, lookback 16 its own.
    std::vector<int> long32 (33, S);
    long32[0] = 62;
    long32[32] = 62;
    in = AttentionEncoder::encodeInput (long32, 32);
    EXPECT_EQ (in[41], 1.0f);
    EXPECT_EQ (in[40], 0.0f);

    const auto keysAt = [] (const std::array<float, AttentionEncoder::inputSize>& slots, int offset)
    {
        std::vector<int> set;
        for (int k = 0; k < 12; ++k)
            if (slots[(size_t) (offset + k)] == 1.0f)
                set.push_back (k);
        return set;
    };
    struct KeyCase
    {
        std::vector<int> history;
        std::vector<int> wholeKeys, recentKeys;
    };
    const std::vector<KeyCase> keyCases {
        // Every occurrence counts over the history: the second C puts every key holding C ahead
        // of D and A major; the recent list counts its C once, so those two tie there.
        { { 60, 60, 61, 62 }, { 0, 1, 3, 5, 7, 8, 10 }, { 0, 1, 2, 3, 5, 7, 8, 9, 10 } },
        // The recent list keeps 3 pitches: F# has left it, so C, F and G major tie there.
        { { 66, 60, 62, 64 }, { 7 }, { 0, 5, 7 } },
        // A pitch played again moves to the end: C stays, D is the oldest and leaves.
        { { 60, 62, 60, 64, 66 }, { 7 }, { 7 } },
    };
    for (const auto& c : keyCases)
    {
        in = AttentionEncoder::encodeInput (c.history, (int) c.history.size() - 1);
        EXPECT_EQ (keysAt (in, 50), c.wholeKeys) << c.history.size();
        EXPECT_EQ (keysAt (in, 62), c.recentKeys) << c.history.size();
    }
}

TEST (AttentionEncoder, RepeatedPitchesAreStruckAgainAndReadBackAsTwoNotes)
{
    const auto records = AttentionEncoder::melodyEventsToMidiEvents ({ 60, 60 }, 480);
    ASSERT_EQ (records.size(), 4u);
    const std::vector<std::tuple<int, bool, int>> expected { { 0, true, 60 }, { 120, false, 60 }, { 120, true, 60 }, { 240, false, 60 } };
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ (std::make_tuple (records[i].tick, records[i].isNoteOn, records[i].pitch), expected[i]) << i;
    EXPECT_EQ (records[0].velocity, 80);

    const auto file = quillo::test::fixtureFile ("encoder/out/repeat.mid");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    AttentionEncoder::melodyEventsToMidi ({ 60, 60, S, 62, O, S }, file.getFullPathName().toStdString(), 480);
    // The second 60 is a note of its own, not a zero-length one replacing the first.
    EXPECT_EQ (AttentionEncoder::midiToMelodyEvents (file.getFullPathName().toStdString()), (std::vector<int> { 60, 60, S, 62 }));
}

TEST (AttentionEncoder, WritingNeverReplacesAnExistingFile)
{
    const auto file = quillo::test::fixtureFile ("encoder/out/taken.mid");
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("keep me");
    try
    {
        AttentionEncoder::melodyEventsToMidi ({ 60 }, file.getFullPathName().toStdString(), 480);
        FAIL() << "a taken name must fail";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ (std::string (e.what()), "Failed to write MIDI file: " + file.getFullPathName().toStdString());
    }
    EXPECT_EQ (file.loadFileAsString(), "keep me");
}
