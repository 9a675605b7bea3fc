/*
 * Checks the conversions between MIDI files, lists of notes with step times, and the melody codes
 * given to the chord improvisation model once per step. In those codes an onset is its pitch minus
 * 46, a 1 ends the sounding note and a 0 changes nothing. One test takes notes to events, back
 * again and out to a file that is reread; another starts from small sources built on disk. The
 * encoder is used through static functions, so the tests share no encoder object.
 */
#include "core/algorithms/ChordImprovEncoder.h"

#include "tests/core/algorithms/NeuralFixtures.h"

#include <gtest/gtest.h>

using quillo::test::MidiFileBuilder;
using quillo::test::TestNote;
using EncoderNote = ChordImprovEncoder::Note;

namespace
{
juce::File sourceOf (std::vector<quillo::test::TestTrack> tracks)
{
    MidiFileBuilder builder;
    for (auto& track : tracks)
        builder.track (std::move (track));
    // The counter outlives the call, so each source built in this process gets its own file name.
    static int n = 0;
    return builder.writeTo (quillo::test::fixtureFile ("chordencoder/in" + juce::String (++n) + ".mid"));
}

std::vector<int> eventsOf (std::vector<TestNote> notes, int channel = 0)
{
    return ChordImprovEncoder::midiToMelodyEvents (sourceOf ({ { {}, channel, -1, std::move (notes), {} } }).getFullPathName().toStdString());
}

bool sameNotes (const std::vector<EncoderNote>& a, const std::vector<EncoderNote>& b)
{
    // Sizes must agree before the loop, which indexes b by a's length.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].pitch != b[i].pitch || a[i].startStep != b[i].startStep || a[i].endStep != b[i].endStep)
            return false;
    return true;
}
} // namespace

TEST (ChordImprovEncoder, RoundTripOfTwoNotes)
{
    const std::vector<EncoderNote> notes { { 60, 0, 4 }, { 62, 4, 8 } };
    // 60 - 46 = 14 and 62 - 46 = 16. The first note ends on step 4, where the second begins, so
    // the onset alone marks the change and no 1 is written.
    const auto events = ChordImprovEncoder::notesToMelodyEvents (notes, 8);
    EXPECT_EQ (events, (std::vector<int> { 14, 0, 0, 0, 16, 0, 0, 0 }));
    EXPECT_TRUE (sameNotes (ChordImprovEncoder::melodyEventsToNotes (events, 8), notes));

    const auto file = quillo::test::fixtureFile ("chordencoder/out.mid");
    // The writer refuses an existing path, so a file left by an earlier run would make the first
    // write throw.
    file.deleteFile();
    ChordImprovEncoder::melodyEventsToMidi (events, file.getFullPathName().toStdString(), 480);
    smf::MidiFile written;
    ASSERT_TRUE (written.read (file.getFullPathName().toStdString()));
    EXPECT_EQ (written.getTrackCount(), 1);
    const auto read = written.pairNotes (true);
    // Stops the test on a wrong count, since both entries are indexed below. A step is 120 ticks
    // at 480 per quarter, so four steps end at 480.
    ASSERT_EQ (read.size(), 2u);
    EXPECT_EQ (read[0].key, 60);
    EXPECT_EQ (read[0].startTick, 0);
    EXPECT_EQ (read[0].endTick, 480);
    EXPECT_EQ (read[1].key, 62);
    EXPECT_EQ (read[1].startTick, 480);
    EXPECT_EQ (read[1].endTick, 960);
    EXPECT_EQ (read[0].velocity, 80);
    EXPECT_EQ (read[0].channel, 0);

    // Never over an existing file.
    EXPECT_EQ (quillo::test::thrownText ([&] { ChordImprovEncoder::melodyEventsToMidi (events, file.getFullPathName().toStdString(), 480); }),
               "Failed to write MIDI file: " + file.getFullPathName().toStdString());
}

TEST (ChordImprovEncoder, MidiToEvents)
{
    struct Case
    {
        const char* what;
        std::vector<TestNote> notes;
        std::vector<int> events;
    };
    // The chord's notes end together in note-off order C, E, G: G's onset is written last.
    const std::vector<Case> cases {
        { "chord", { { 60, 0, 480 }, { 64, 0, 480 }, { 67, 0, 480 } }, { 67 - 46, 0, 0, 0 } },
        { "bass folded", { { 28, 0, 120 }, { 40, 120, 120 } }, { 52 - 46, 52 - 46 } },
        { "short note", { { 60, 0, 30 } }, { 14 } },
        { "nothing", {}, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (eventsOf (c.notes), c.events) << c.what;

    // Drum-channel notes count like any other.
    EXPECT_EQ (eventsOf ({ { 36, 0, 120 } }, 9), (std::vector<int> { 48 - 46 }));
    // A source that cannot be read throws with its path instead of giving an empty melody.
    EXPECT_EQ (quillo::test::thrownText ([] { ChordImprovEncoder::midiToMelodyEvents ("/no/such.mid"); }),
               "Failed to read MIDI file: /no/such.mid");
}

TEST (ChordImprovEncoder, EventsToNotesAndStepInputs)
{
    // The leading 1 finds no note to end and yields nothing. Code 20 opens pitch 66 on step 2, and
    // the total of 3 steps closes it.
    EXPECT_TRUE (sameNotes (ChordImprovEncoder::melodyEventsToNotes ({ 1, 0, 20 }, 3), { { 66, 2, 3 } }));

    // 38 and -1 lie just outside the 38 melody slots: the chord part is still filled, the melody
    // part stays zero.
    for (const auto event : { 38, -1 })
    {
        const auto input = ChordImprovEncoder::encodeStep (event);
        for (int i = 0; i < 37; ++i)
            EXPECT_FLOAT_EQ (input[(size_t) i], ChordImprovEncoder::kChordC[(size_t) i]);
        for (int i = 37; i < 75; ++i)
            EXPECT_FLOAT_EQ (input[(size_t) i], 0.0f) << event;
    }
    const auto input = ChordImprovEncoder::encodeStep (14);
    EXPECT_FLOAT_EQ (input[37 + 14], 1.0f);
    float chordSum = 0.0f;
    for (const auto v : ChordImprovEncoder::kChordC)
        chordSum += v;
    // With the five positions below at 1, a sum of 5 means the other entries add up to zero.
    EXPECT_FLOAT_EQ (chordSum, 5.0f);
    for (const auto position : { 1, 13, 17, 20, 25 })
        EXPECT_FLOAT_EQ (ChordImprovEncoder::kChordC[(size_t) position], 1.0f);

    // A later onset replaces a note-off on its step; an end at the last step is not written.
    EXPECT_EQ (ChordImprovEncoder::notesToMelodyEvents ({ { 60, 0, 2 }, { 62, 2, 4 } }, 4), (std::vector<int> { 14, 0, 16, 0 }));
    EXPECT_TRUE (ChordImprovEncoder::notesToMelodyEvents ({ { 60, 0, 2 } }, 0).empty());
}
