/*
 * Checks that moving MIDI data to one channel changes the channel messages and keeps the rest of
 * the sequence usable. Both tests start from the same mixed sequence, once directly and once as
 * the two tracks of a file, and look at the events that come back. The file test also covers
 * frame-based timing, where the tracks keep their events.
 */
#include "core/midi/MidiChannelUtils.h"

#include <gtest/gtest.h>

namespace
{
// Eleven events on channels 3 to 7. None of these is a channel the tests expect, so a message left
// behind shows up. The note-on isn't linked to its note-off here, as addEvent doesn't do that.
juce::MidiMessageSequence mixed()
{
    juce::MidiMessageSequence s;
    s.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0);
    s.addEvent (juce::MidiMessage::programChange (3, 10), 0);
    s.addEvent (juce::MidiMessage::controllerEvent (3, 0, 1), 0);
    s.addEvent (juce::MidiMessage::controllerEvent (3, 32, 2), 0);
    s.addEvent (juce::MidiMessage::controllerEvent (3, 7, 90), 0);
    s.addEvent (juce::MidiMessage::pitchWheel (4, 9000), 10);
    s.addEvent (juce::MidiMessage::channelPressureChange (5, 30), 20);
    s.addEvent (juce::MidiMessage::aftertouchChange (6, 60, 40), 30);
    s.addEvent (juce::MidiMessage::noteOn (7, 60, (juce::uint8) 100), 40);
    s.addEvent (juce::MidiMessage::noteOff (7, 60), 100);
    const juce::uint8 sysex[] = { 0x7e, 0x7f, 0x09, 0x01 };
    s.addEvent (juce::MidiMessage::createSysExMessage (sysex, sizeof (sysex)), 120);
    return s;
}
} // namespace

TEST (MidiChannelUtils, RemapsChannelMessagesAndDropsVoicing)
{
    for (const auto& [requested, expected] : { std::pair { 0, 1 }, std::pair { 17, 16 }, std::pair { 10, 10 } })
    {
        // The program change and the bank select controllers 0 and 32 are dropped, 11 - 3 = 8.
        // Requests outside 1 to 16 are clamped.
        const auto result = MidiChannelUtils::remapSequenceChannel (mixed(), requested);
        ASSERT_EQ (result.getNumEvents(), 8) << requested;

        int metas = 0, sysexes = 0;
        for (const auto* e : result)
        {
            const auto& m = e->message;
            EXPECT_FALSE (m.isProgramChange());
            if (m.isController())
            {
                EXPECT_EQ (m.getControllerNumber(), 7);
            }
            // Meta and SysEx messages carry no channel, so they are counted instead of compared.
            if (m.isMetaEvent())
                ++metas;
            else if (m.isSysEx())
                ++sysexes;
            else
                EXPECT_EQ (m.getChannel(), expected) << requested;
            if (m.isNoteOn())
            {
                EXPECT_NE (e->noteOffObject, nullptr);
            }
        }
        EXPECT_EQ (metas, 1);
        EXPECT_EQ (sysexes, 1);
    }
}

TEST (MidiChannelUtils, RemapsFilesButNotFrameTimedOnes)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (240);
    file.addTrack (mixed());
    file.addTrack (mixed());

    const auto drums = MidiChannelUtils::remapFileChannel (file, 10);
    EXPECT_EQ (drums.getTimeFormat(), 240);
    ASSERT_EQ (drums.getNumTracks(), 2);
    for (int t = 0; t < 2; ++t)
        for (const auto* e : *drums.getTrack (t))
            if (e->message.isNoteOnOrOff())
            {
                EXPECT_EQ (e->message.getChannel(), 10);
            }

    // This switches the header from ticks per quarter note to frames. The full count of 11 events
    // shows that even the program change and bank select stay.
    file.setSmpteTimeFormat (25, 40);
    const auto untouched = MidiChannelUtils::remapFileChannel (file, 10);
    EXPECT_EQ (untouched.getTimeFormat(), file.getTimeFormat());
    ASSERT_EQ (untouched.getNumTracks(), 2);
    EXPECT_EQ (untouched.getTrack (0)->getNumEvents(), mixed().getNumEvents());
}
