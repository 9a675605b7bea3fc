/*
 * Tests a MIDI file class by writing and reading real bytes. The first test reads a built file and
 * checks that event times are absolute ticks, then tries inputs that have to be refused. The
 * second builds a file event by event, sorts it, checks the raw bytes and reads them back, because
 * the order of events at one tick decides whether a repeated note sounds.
 */
#include "core/smf/MidiFile.h"

#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST (SmfMidiFile, ReadsAbsoluteTicksPerTrackAndRejectsWhatItCannotCount)
{
    quillo::test::MidiFileBuilder builder;
    builder.ticksPerQuarter (96).notes (0, { { 60, 0, 48 }, { 62, 96, 24 } }).notes (1, { { 40, 12, 12, 90 } });
    const auto path = builder.writeTo (quillo::test::fixtureFile ("smf/two.mid")).getFullPathName().toStdString();

    smf::MidiFile file;
    ASSERT_TRUE (file.read (path));
    EXPECT_EQ (file.getTicksPerQuarterNote(), 96);
    ASSERT_GE (file.getTrackCount(), 2);

    std::vector<std::tuple<int, int, bool>> notes; // tick, key, on
    // The last track holds the channel with the single note: it starts at 12 and lasts 12, so its
    // note-off has the absolute tick 24, not the delta 12.
    int lastTrack = file.getTrackCount() - 1;
    for (int i = 0; i < file.getEventCount (lastTrack); ++i)
    {
        const auto& e = file.getEvent (lastTrack, i);
        if (e.isNoteOn() || e.isNoteOff())
            notes.emplace_back (e.tick, e.getKeyNumber(), e.isNoteOn());
    }
    EXPECT_EQ (notes, (std::vector<std::tuple<int, int, bool>> { { 12, 40, true }, { 24, 40, false } }));

    EXPECT_FALSE (file.read (quillo::test::fixtureFile ("smf/missing.mid").getFullPathName().toStdString()));
    // A relative path is refused.
    EXPECT_FALSE (file.read ("relative.mid"));
    const auto junk = quillo::test::fixtureFile ("smf/junk.mid");
    // Starts with the right tag but has no valid header after it, so checking the tag alone would
    // not be enough.
    junk.replaceWithText ("MThd but not really");
    EXPECT_FALSE (file.read (junk.getFullPathName().toStdString()));
}

TEST (SmfMidiFile, AtOneTickANoteOffPrecedesTheNextStrikeOfItsKey)
{
    smf::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTempo (0, 0, 120.0);
    file.addNoteOn (0, 0, 0, 60, 80);
    file.addNoteOn (0, 120, 0, 60, 80); // added before the note-off of the same tick
    file.addNoteOff (0, 120, 0, 60);
    file.addNoteOff (0, 240, 0, 60);
    // Has to come before writing: it moves the note-off at 120 ahead of the note-on added before
    // it. In the other order the note-off would end the new note as it starts.
    file.sortTracks();

    juce::MemoryOutputStream bytes;
    ASSERT_TRUE (file.write (bytes));

    // In the bytes themselves (the framework's reader would sort offs first anyway):
    // 120 ticks on, the note-off of 60 and then, 0 ticks later, its new note-on.
    const std::vector<uint8_t> offThenOn { 0x78, 0x80, 60, 0x00, 0x00, 0x90, 60, 80 };
    const auto* data = static_cast<const uint8_t*> (bytes.getData());
    const std::vector<uint8_t> all (data, data + bytes.getDataSize());
    // The search returns the end when the eight bytes do not occur in one run.
    EXPECT_NE (std::search (all.begin(), all.end(), offThenOn.begin(), offThenOn.end()), all.end());
    const auto written = quillo::test::fixtureFile ("smf/repeat.mid");
    written.replaceWithData (bytes.getData(), bytes.getDataSize());

    smf::MidiFile back;
    ASSERT_TRUE (back.read (written.getFullPathName().toStdString()));
    ASSERT_EQ (back.getTrackCount(), 1);
    std::vector<std::pair<int, bool>> order;
    for (int i = 0; i < back.getEventCount (0); ++i)
    {
        const auto& e = back.getEvent (0, i);
        if (e.isNoteOn() || e.isNoteOff())
            order.emplace_back (e.tick, e.isNoteOn());
    }
    EXPECT_EQ (order, (std::vector<std::pair<int, bool>> { { 0, true }, { 120, false }, { 120, true }, { 240, false } }));
    // The tempo shares tick 0 with the first note-on and has to stay ahead of it.
    EXPECT_TRUE (back.getEvent (0, 0).message.isTempoMetaEvent());
    EXPECT_DOUBLE_EQ (back.getEvent (0, 0).message.getTempoSecondsPerQuarterNote(), 0.5);
}
