/*
 * Turns lists of NoteEvent into MIDI files and reads the single track back to check ticks,
 * channels, tempo, metre and track end. notesOf reduces the track to plain numbers and countOf
 * counts events of one kind, so the tests compare values instead of messages. Both helpers read
 * track 0 directly and need a file that has one; the degenerate cases therefore look only at the
 * track count.
 */
#include "core/midi/NoteEventsMidiFile.h"

#include <gtest/gtest.h>

using MidiAlgorithms::NoteEvent;

namespace
{
struct Written
{
    int tick, channel, pitch, velocity, length;
};

// A length of -1 marks a note-on without a linked note-off, so the length checks also show that
// build leaves the pairs linked. isNoteOn() skips velocity 0 by default.
std::vector<Written> notesOf (const juce::MidiFile& file)
{
    std::vector<Written> notes;
    for (const auto* e : *file.getTrack (0))
        if (e->message.isNoteOn())
            notes.push_back ({ (int) e->message.getTimeStamp(), e->message.getChannel(), e->message.getNoteNumber(), e->message.getVelocity(),
                               e->noteOffObject != nullptr ? (int) (e->noteOffObject->message.getTimeStamp() - e->message.getTimeStamp()) : -1 });
    return notes;
}

int countOf (const juce::MidiFile& file, bool (juce::MidiMessage::*test)() const noexcept)
{
    int count = 0;
    for (const auto* e : *file.getTrack (0))
        count += (e->message.*test)() ? 1 : 0;
    return count;
}
} // namespace

TEST (NoteEventsMidiFile, PlainFormShiftsToTheFirstNote)
{
    // Each event is pitch, start tick, length, velocity and zero-based channel. The first start,
    // 960, becomes tick 0, so 1200 lands on 240 and 1440 on 480. Resolution 96 does not scale the
    // ticks.
    const std::vector<NoteEvent> events { { 60, 960, 240, 100, 0 }, { 36, 1200, 120, 90, 9 }, { 64, 1440, 480, 80, 20 } };
    const auto file = NoteEventsMidiFile::build (events, 96, 90.0);

    EXPECT_EQ (file.getTimeFormat(), 96);
    ASSERT_EQ (file.getNumTracks(), 1);
    const auto notes = notesOf (file);
    ASSERT_EQ (notes.size(), 3u);
    EXPECT_EQ (notes[0].tick, 0);
    EXPECT_EQ (notes[0].length, 240);
    EXPECT_EQ (notes[1].tick, 240);
    EXPECT_EQ (notes[1].channel, 10); // drums
    EXPECT_EQ (notes[2].channel, 16); // clamped
    EXPECT_EQ (notes[2].tick, 480);

    const auto& tempo = file.getTrack (0)->getEventPointer (0)->message;
    ASSERT_TRUE (tempo.isTempoMetaEvent());
    // The event stores whole microseconds per quarter: 60,000,000 / 90 = 666,666.67, cut down
    // rather than rounded.
    EXPECT_EQ (juce::roundToInt (tempo.getTempoSecondsPerQuarterNote() * 1e6), 666666);
    EXPECT_EQ (countOf (file, &juce::MidiMessage::isTimeSignatureMetaEvent), 0);
}

TEST (NoteEventsMidiFile, WindowForm)
{
    const std::vector<NoteEvent> events { { 60, 1920, 480, 100, 0 }, { 62, 2400, 480, 100, 0 } };

    // The window is start tick, end tick, numerator, denominator. Ticks count from its start, and
    // the track ends at 3840 - 1920 = 1920 although the last note stops at 960.
    const auto file = NoteEventsMidiFile::build (events, 480, 0.0, { 1920, 3840, 6, 8 });
    const auto notes = notesOf (file);
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].tick, 0);
    EXPECT_EQ (notes[1].tick, 480);
    EXPECT_EQ (countOf (file, &juce::MidiMessage::isTimeSignatureMetaEvent), 1);
    const auto& last = file.getTrack (0)->getEventPointer (file.getTrack (0)->getNumEvents() - 1)->message;
    EXPECT_TRUE (last.isEndOfTrackMetaEvent());
    EXPECT_EQ (last.getTimeStamp(), 1920.0);
    // A tempo of 0 falls back to 120 quarters per minute.
    EXPECT_EQ (juce::roundToInt (file.getTrack (0)->getEventPointer (0)->message.getTempoSecondsPerQuarterNote() * 1e6), 500000);

    // Denominator 3 is not a note value; numerator 0 writes none either.
    EXPECT_EQ (countOf (NoteEventsMidiFile::build (events, 480, 120.0, { 1920, 3840, 4, 3 }), &juce::MidiMessage::isTimeSignatureMetaEvent), 0);
    EXPECT_EQ (countOf (NoteEventsMidiFile::build (events, 480, 120.0, { 1920, 3840, 0, 4 }), &juce::MidiMessage::isTimeSignatureMetaEvent), 0);
}

TEST (NoteEventsMidiFile, DegenerateInputGivesAnEmptyFile)
{
    const std::vector<NoteEvent> events { { 60, 0, 480, 100, 0 } };
    EXPECT_EQ (NoteEventsMidiFile::build ({}, 480, 120.0).getNumTracks(), 0);
    EXPECT_EQ (NoteEventsMidiFile::build (events, 0, 120.0).getNumTracks(), 0);
    // A window that ends at or before its start holds nothing.
    EXPECT_EQ (NoteEventsMidiFile::build (events, 480, 120.0, { 960, 960, 4, 4 }).getNumTracks(), 0);
    EXPECT_EQ (NoteEventsMidiFile::build (events, 480, 120.0, { 960, 0, 4, 4 }).getNumTracks(), 0);
}
