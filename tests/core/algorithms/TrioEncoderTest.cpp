/*
 * Checks both directions of the trio encoding: a MIDI file turned into 64 rows of 692 floats, and
 * a token grid turned back into a MIDI file. For encoding, small files are built, encoded and
 * reduced to one event number per row and role, which is then compared with a sparse list of
 * expected steps. For decoding, the written file is read back and its tracks, programs, tempo and
 * notes are checked.
 */
#include "core/algorithms/TrioEncoder.h"

#include "tests/core/algorithms/NeuralFixtures.h"

#include <gtest/gtest.h>

using quillo::test::MidiFileBuilder;
using quillo::test::TestTrack;

namespace
{
// Takes the tracks by value so that they can be moved into the builder.
std::vector<float> featuresOf (std::vector<TestTrack> tracks)
{
    MidiFileBuilder builder;
    for (auto& track : tracks)
        builder.track (std::move (track));
    // The counter gives each call its own file name, in1.mid, in2.mid and so on, so cases don't
    // share an input file.
    static int n = 0;
    const auto file = builder.writeTo (quillo::test::fixtureFile ("trioencoder/in" + juce::String (++n) + ".mid"));
    return TrioEncoder::encode (file.getFullPathName().toStdString());
}

// The set column of each row within [from, from + width).
std::vector<int> column (const std::vector<float>& features, int from, int width)
{
    std::vector<int> events;
    for (int row = 0; row < 64; ++row)
    {
        int found = -1, count = 0;
        for (int c = 0; c < width; ++c)
            if (features[(size_t) (row * 692 + from + c)] == 1.0f)
            {
                found = c;
                ++count;
            }
        events.push_back (count == 1 ? found : -100);
    }
    return events;
}

// The three ranges lie side by side in a row: 0 to 89, 90 to 179 and 180 to 691, which makes the
// 692 floats.
std::vector<int> melodyColumn (const std::vector<float>& f) { return column (f, 0, 90); }
std::vector<int> bassColumn (const std::vector<float>& f) { return column (f, 90, 90); }
std::vector<int> drumColumn (const std::vector<float>& f) { return column (f, 180, 512); }

// Steps that aren't listed hold event 0, so with ({}) expects a role in which nothing happens.
std::vector<int> with (std::initializer_list<std::pair<int, int>> steps)
{
    std::vector<int> events (64, 0);
    for (const auto& [step, event] : steps)
        events[(size_t) step] = event;
    return events;
}
} // namespace

TEST (TrioEncoder, RolesByProgramAndChannel)
{
    struct Case
    {
        const char* what;
        std::vector<TestTrack> tracks;
        std::vector<int> melody, bass, drums;
    };
    // A step is 120 ticks. In the two pitched roles event 1 ends a note and key - 19 starts one:
    // key 60 from tick 0 to 480 gives 41 at step 0 and 1 at step 4. A drum event adds up bits:
    // keys 36 and 42 together give 1 + 4 = 5, and key 38 gives 2. The drum hit at step 70 lies
    // past the 64 rows and is dropped. A note of only 10 ticks still ends one step later, so its
    // end doesn't overwrite its start.
    const std::vector<Case> cases {
        { "piano", { { {}, 0, 0, { { 60, 0, 480 } }, {} } }, with ({ { 0, 60 - 19 }, { 4, 1 } }), with ({}), with ({}) },
        { "no program is piano", { { {}, 2, -1, { { 72, 240, 240 } }, {} } }, with ({ { 2, 72 - 19 }, { 4, 1 } }), with ({}), with ({}) },
        { "bass", { { {}, 1, 33, { { 40, 0, 120 } }, {} } }, with ({}), with ({ { 0, 40 - 19 }, { 1, 1 } }), with ({}) },
        { "strings left out", { { {}, 0, 40, { { 60, 0, 480 } }, {} } }, with ({}), with ({}), with ({}) },
        { "drums whatever the program", { { {}, 9, 33, { { 36, 0, 60 }, { 42, 0, 60 }, { 38, 63 * 120, 60 }, { 36, 70 * 120, 60 } }, {} } },
          with ({}), with ({}), with ({ { 0, 5 }, { 63, 2 } }) },
        { "keys outside 21..108", { { {}, 0, 0, { { 20, 0, 120 }, { 109, 240, 120 } }, {} } }, with ({}), with ({}), with ({}) },
        { "same step", { { {}, 0, 0, { { 60, 0, 10 } }, {} } }, with ({ { 0, 60 - 19 }, { 1, 1 } }), with ({}), with ({}) },
        { "later track wins", { { {}, 0, 0, { { 60, 0, 480 } }, {} }, { {}, 1, 5, { { 64, 0, 480 } }, {} } },
          with ({ { 0, 64 - 19 }, { 4, 1 } }), with ({}), with ({}) },
        { "nothing usable", { { {}, 3, 90, { { 60, 0, 480 } }, {} } }, with ({}), with ({}), with ({}) },
    };
    for (const auto& c : cases)
    {
        const auto features = featuresOf (c.tracks);
        // The column helpers index the vector unchecked, so the size must be right before they
        // run.
        ASSERT_EQ (features.size(), 64u * 692u);
        EXPECT_EQ (melodyColumn (features), c.melody) << c.what;
        EXPECT_EQ (bassColumn (features), c.bass) << c.what;
        EXPECT_EQ (drumColumn (features), c.drums) << c.what;
    }
    EXPECT_EQ (quillo::test::thrownText ([] { TrioEncoder::encode ("/no/such.mid"); }), "Failed to read MIDI file: /no/such.mid");
}

TEST (TrioEncoder, AProgramChangeBeforeTheNoteOffApplies)
{
    // The note starts under program 0, and program 34 arrives at tick 240, before the end at 480.
    // The whole note counts as bass, its start at step 0 included.
    const auto features = featuresOf ({ { {}, 0, 0, { { 60, 0, 480 } }, { { 240, { 0xc0, 34 } } } } });
    EXPECT_EQ (melodyColumn (features), with ({}));
    EXPECT_EQ (bassColumn (features), with ({ { 0, 60 - 19 }, { 4, 1 } }));
}

TEST (TrioEncoder, DecodedFileLayout)
{
    TrioVae::Tokens tokens {};
    tokens[0][0] = 60;
    tokens[0][8] = 1;  // key 79 from tick 0 to 960
    tokens[1][62] = 2; // key 21, still open at the end: to 64 steps
    tokens[2][4] = 5;  // kick and closed hi-hat
    const auto folder = quillo::test::freshFolder ("trioencoder/out");
    const auto path = folder.getChildFile ("t.mid").getFullPathName();
    // The result is the number of notes written: one piano, one bass and two drum notes, as token
    // 5 stands for two hits.
    EXPECT_EQ (TrioEncoder::decode (tokens, path.toStdString(), 480), 4);

    juce::FileInputStream in { juce::File (path) };
    juce::MidiFile file;
    ASSERT_TRUE (file.readFrom (in));
    EXPECT_EQ (file.getTimeFormat(), 480);
    ASSERT_EQ (file.getNumTracks(), 4);
    const char* names[] = { "Meta", "Piano", "Bass", "Drums" };
    for (int t = 0; t < 4; ++t)
    {
        juce::String name;
        for (const auto* e : *file.getTrack (t))
            if (e->message.isTrackNameEvent())
                name = e->message.getTextFromTextMetaEvent();
        EXPECT_EQ (name, names[t]);
    }
    double tempo = 0;
    for (const auto* e : *file.getTrack (0))
        if (e->message.isTempoMetaEvent())
            tempo = 60.0 / e->message.getTempoSecondsPerQuarterNote();
    EXPECT_DOUBLE_EQ (tempo, 120.0);

    const auto programOf = [&file] (int track)
    {
        for (const auto* e : *file.getTrack (track))
            if (e->message.isProgramChange())
                return std::pair<int, int> { e->message.getChannel() - 1, e->message.getProgramChangeNumber() };
        return std::pair<int, int> { -1, -1 };
    };
    EXPECT_EQ (programOf (1), (std::pair<int, int> { 0, 0 }));
    EXPECT_EQ (programOf (2), (std::pair<int, int> { 1, 32 }));
    // The drum track carries no program change, so the search runs through to the fallback pair.
    EXPECT_EQ (programOf (3), (std::pair<int, int> { -1, -1 }));

    const auto notes = quillo::test::notesIn (path);
    ASSERT_EQ (notes.size(), 4u);
    EXPECT_EQ (notes[0].key, 79);
    EXPECT_EQ (notes[0].channel, 0);
    EXPECT_EQ (notes[0].endTick, 960);
    EXPECT_EQ (notes[1].key, 21);
    EXPECT_EQ (notes[1].channel, 1);
    // The open bass note starts at step 62 and is closed at the end of the grid, 64 * 120 = 7680.
    EXPECT_EQ (notes[1].endTick, 7680);
    EXPECT_EQ (notes[2].channel, 9);
    EXPECT_EQ (notes[2].startTick, 480);
    EXPECT_EQ (notes[2].velocity, 80);

    // No notes: the file is written all the same.
    const auto empty = folder.getChildFile ("empty.mid").getFullPathName();
    EXPECT_EQ (TrioEncoder::decode (TrioVae::Tokens {}, empty.toStdString(), 480), 0);
    EXPECT_TRUE (juce::File (empty).existsAsFile());
    // The decode above left a file at this path, and a second one throws instead of replacing it.
    EXPECT_EQ (quillo::test::thrownText ([&] { TrioEncoder::decode (tokens, empty.toStdString(), 480); }),
               "Failed to write MIDI file: " + empty.toStdString());
}
