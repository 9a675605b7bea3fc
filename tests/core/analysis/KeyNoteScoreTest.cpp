/*
 * Tests the two steps of note-based key finding. KeyNoteScore::collect turns a MIDI file into a
 * weight per pitch class, a note count and the first pitch class, and pick scores the major and
 * minor keys from those. The expected weights follow from each note counting with the square root
 * of its length in ticks, divided by the total. Tests with open or overlapping notes read the file
 * without JUCE's added note-offs.
 */
#include "core/analysis/KeyNoteScore.h"

#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using quillo::test::MidiFileBuilder;
using quillo::test::TestEvent;
using quillo::test::TestNote;
using quillo::test::TestTrack;

namespace
{
// Reads the builder's bytes without adding note-offs, as a file with open notes is on disk.
juce::MidiFile readWithoutMatchingNoteOffs (const MidiFileBuilder& builder)
{
    const auto bytes = builder.toBytes();
    // The stream does not copy the data, so bytes must live as long as it is read.
    juce::MemoryInputStream in (bytes, false);
    juce::MidiFile file;
    // The second argument turns off JUCE's matching note-offs. With them, open notes would be
    // closed before collect sees them.
    EXPECT_TRUE (file.readFrom (in, false));
    return file;
}

// The velocity must be above 0, because a note-on with velocity 0 means a note-off.
TestEvent noteOn (int tick, int pitch, int channel = 0)
{
    return { tick, { (uint8_t) (0x90 | channel), (uint8_t) pitch, 100 } };
}

TestEvent noteOff (int tick, int pitch, int channel = 0)
{
    return { tick, { (uint8_t) (0x80 | channel), (uint8_t) pitch, 0 } };
}

// Equal weights let the first note alone decide between keys that share a scale.
KeyNoteScore::Stats scaleStats (std::initializer_list<int> pitchClasses, int first)
{
    KeyNoteScore::Stats stats;
    for (auto pc : pitchClasses)
        stats.weights[(size_t) pc] = 1.0 / (double) pitchClasses.size();
    stats.firstPitchClass = first;
    stats.noteCount = 7;
    return stats;
}
} // namespace

TEST (KeyNoteScore, DrumNotesCountOnlyWhenAlone)
{
    MidiFileBuilder drumsOnly;
    drumsOnly.notes (9, { { 36, 0, 100 }, { 38, 100, 100 } });
    const auto drums = KeyNoteScore::collect (quillo::test::readFixture (drumsOnly));
    EXPECT_EQ (drums.noteCount, 2);
    EXPECT_DOUBLE_EQ (drums.weights[0], 0.5); // 36
    EXPECT_DOUBLE_EQ (drums.weights[2], 0.5); // 38
    EXPECT_EQ (drums.firstPitchClass, 0);

    MidiFileBuilder mixed;
    mixed.notes (9, { { 36, 0, 100 } }).notes (0, { { 64, 50, 100 } });
    const auto withBass = KeyNoteScore::collect (quillo::test::readFixture (mixed));
    EXPECT_EQ (withBass.noteCount, 2); // drum notes are read, not weighed
    EXPECT_DOUBLE_EQ (withBass.weights[4], 1.0);
    EXPECT_DOUBLE_EQ (withBass.weights[0], 0.0);
    // The drum note at tick 0 starts earlier, but once another channel has notes it cannot be the
    // first pitch class.
    EXPECT_EQ (withBass.firstPitchClass, 4);
}

TEST (KeyNoteScore, RepeatedNoteOnEndsTheSoundingNote)
{
    TestTrack track;
    // The second note-on at 100 ends the first C after 100 ticks, and the off at 400 ends the
    // second after 300. That makes three notes with weights 10, 17.3 and, for the D, 10.
    track.events = { noteOn (0, 60), noteOn (100, 60), noteOff (400, 60), noteOn (0, 62), noteOff (100, 62) };
    const auto stats = KeyNoteScore::collect (readWithoutMatchingNoteOffs (MidiFileBuilder().track (track)));

    const auto c = std::sqrt (100.0) + std::sqrt (300.0);
    EXPECT_EQ (stats.noteCount, 3);
    EXPECT_NEAR (stats.weights[0], c / (c + 10.0), 1e-12);
    EXPECT_EQ (stats.firstPitchClass, 0); // equal starts: the lower note
}

TEST (KeyNoteScore, OpenNotesWeighOneAndTracksDoNotEndEachOther)
{
    TestTrack first, second;
    first.events = { noteOn (0, 67) };                        // never ended
    second.events = { noteOff (50, 67), noteOn (0, 69), noteOff (100, 69) }; // the 67 off belongs to no note here
    const auto stats = KeyNoteScore::collect (readWithoutMatchingNoteOffs (MidiFileBuilder().track (first).track (second)));

    EXPECT_EQ (stats.noteCount, 2);
    // The open G weighs 1 and the A sqrt (100) = 10, so the total is 11. Had the off at tick 50 in
    // the other track ended the G, it would weigh about 7.
    EXPECT_NEAR (stats.weights[7], 1.0 / 11.0, 1e-12);
    EXPECT_NEAR (stats.weights[9], 10.0 / 11.0, 1e-12);
}

TEST (KeyNoteScore, NotesPastTheCapAreIgnoredButTheirOffsStillEndNotes)
{
    TestTrack track;
    // Leaves room for exactly one more note. Each of these is one tick long and weighs 1.
    for (int i = 0; i < KeyNoteScore::maxNotes - 1; ++i)
        track.notes.push_back ({ 60, i * 2, 1 });
    const int last = KeyNoteScore::maxNotes * 2;
    // Takes the last free place. The 200 notes that follow must be ignored, but reading has to go
    // on to the note-off at last + 10000, which gives this note the weight sqrt (10000) = 100.
    track.events = { noteOn (last, 62) };
    for (int i = 0; i < 200; ++i)
        track.notes.push_back ({ 64, last + 1 + i * 2, 1 });
    track.events.push_back (noteOff (last + 10000, 62));

    const auto stats = KeyNoteScore::collect (readWithoutMatchingNoteOffs (MidiFileBuilder().track (track)));
    EXPECT_EQ (stats.noteCount, KeyNoteScore::maxNotes);
    EXPECT_DOUBLE_EQ (stats.weights[4], 0.0);
    // The 999 is maxNotes - 1 written out, so this line must change if the cap does.
    EXPECT_NEAR (stats.weights[2], 100.0 / (999.0 + 100.0), 1e-12);
}

TEST (KeyNoteScore, EmptyAndSmpteFilesGiveNothing)
{
    const auto empty = KeyNoteScore::collect (juce::MidiFile());
    // -1 stands for "no note", as 0 would mean C.
    EXPECT_EQ (empty.firstPitchClass, -1);
    EXPECT_FALSE (KeyNoteScore::pick (empty).found);
    EXPECT_TRUE (KeyNoteScore::pick (empty).major);

    // Timestamps are only compared, never divided, so SMPTE timing reads like ticks.
    MidiFileBuilder smpte;
    smpte.ticksPerQuarter (0xE728).notes (0, { { 60, 0, 10 } });
    EXPECT_EQ (KeyNoteScore::collect (quillo::test::readFixture (smpte)).noteCount, 1);
}

TEST (KeyNoteScore, PickOnTheMajorScale)
{
    struct Case
    {
        int first;
        int root;
        bool major;
        double confidence;
    };
    // The weights are the same in all rows; the first note alone moves the result from C major to
    // A minor or E minor. A confidence of -1 marks a row where the value is not checked.
    const Case cases[] { { 0, 0, true, 1.0343 }, { 9, 9, false, -1.0 }, { 4, 4, false, 0.0514 } };
    for (const auto& c : cases)
    {
        const auto result = KeyNoteScore::pick (scaleStats ({ 0, 2, 4, 5, 7, 9, 11 }, c.first));
        EXPECT_TRUE (result.found);
        EXPECT_EQ (result.root, c.root) << c.first;
        EXPECT_EQ (result.major, c.major) << c.first;
        if (c.confidence >= 0.0)
        {
            EXPECT_NEAR (result.confidence, c.confidence, 0.001) << c.first;
        }
    }
}

TEST (KeyNoteScore, AtOneRootMajorWinsATie)
{
    KeyNoteScore::Stats silent; // no weight: only the first-note bonus scores
    silent.firstPitchClass = 7;
    const auto result = KeyNoteScore::pick (silent);
    EXPECT_EQ (result.root, 7);
    EXPECT_TRUE (result.major);
    // With no weights, the 0.6 is the whole bonus for a key whose root is the first note.
    EXPECT_NEAR (result.score, 0.6, 1e-12);
    EXPECT_NEAR (result.confidence, 0.0, 1e-12); // G minor ties it and is no relative
}
