/*
 * Splits one MIDI part into several in three ways: by drum pitch, by pitch range and by position
 * within a chord. Each test builds a part from a few notes, runs an extractor and compares a short
 * text summary of name, channel, count and range. Notes are divided among the new parts, while
 * controllers and other shared events are copied to each of them. Groups that end up without notes
 * are left out, so the number of results can be smaller than the number asked for.
 */
#include "core/split/ChannelExtractor.h"
#include "core/split/SplitModeDetect.h"

#include "tests/core/split/SplitFixtures.h"

#include <gtest/gtest.h>

using namespace quillo::test;

namespace
{
// Fills in the note count and range the way a scanned part would have them, since the split points
// are computed from that range. A part without notes keeps the default range of ChannelInfo. Track
// 2 and program 7 are arbitrary marks that show whether a split keeps or resets them.
ChannelInfo partWith (juce::MidiMessageSequence events, int channel = 10)
{
    ChannelInfo part;
    part.channel = part.sourceChannel = channel;
    part.trackIndex = 2;
    part.program = 7;
    part.events = std::move (events);
    for (const auto* h : part.events)
        if (h->message.isNoteOn())
        {
            ++part.noteCount;
            part.minNote = std::min (part.minNote, h->message.getNoteNumber());
            part.maxNote = std::max (part.maxNote, h->message.getNoteNumber());
        }
    return part;
}

// name: channel, count, min-max
std::vector<juce::String> summary (const std::vector<ChannelInfo>& parts)
{
    std::vector<juce::String> result;
    for (const auto& p : parts)
        result.push_back (p.name + ": " + juce::String (p.channel) + ", " + juce::String (p.noteCount) + ", " + juce::String (p.minNote)
                          + "-" + juce::String (p.maxNote));
    return result;
}

std::vector<int> notesOf (const ChannelInfo& part)
{
    std::vector<int> notes;
    for (const auto* h : part.events)
        if (h->message.isNoteOn())
            notes.push_back (h->message.getNoteNumber());
    return notes;
}
} // namespace

// Lanes come in rising pitch order, not in order of appearance: 42 is first in the events and last
// in the result. They stay on channel 10 and keep the track, but the program is reset to -1 and
// the source channel to 0. The lone note-off of 50 makes no lane.
TEST (ChannelExtractorModes, DrumLanesShareControllers)
{
    auto events = notesOnChannel (10, { { 42, 0, 10 }, { 36, 0, 10 }, { 38, 240, 10 }, { 36, 480, 10 } });
    events.addEvent (timed (juce::MidiMessage::controllerEvent (10, 4, 64), 5));
    events.addEvent (timed (juce::MidiMessage::noteOff (10, 50), 600)); // a lane of note-offs only
    const auto lanes = ChannelExtractor::extractByDrumPitch (partWith (events), {});

    EXPECT_EQ (summary (lanes), (std::vector<juce::String> { "C1: 36, 2, 36-36", "D1: 38, 1, 38-38", "F#1: 42, 1, 42-42" }));
    for (const auto& lane : lanes)
    {
        EXPECT_EQ (lane.trackIndex, 2);
        EXPECT_EQ (lane.program, -1);
        EXPECT_EQ (lane.sourceChannel, 0);
    }
    for (const auto& lane : lanes)
    {
        const auto kinds = kindsOf (lane.events);
        EXPECT_EQ (std::count (kinds.begin(), kinds.end(), 0xb0), 1);
        for (const auto* h : lane.events)
        {
            EXPECT_EQ (h->message.getChannel(), 10);
            if (h->message.isNoteOn())
            {
                // Each lane is a new sequence, so its note-ons must be paired again with note-offs
                // of that same lane.
                EXPECT_NE (h->noteOffObject, nullptr);
            }
        }
    }
    // Taken from the lane's own notes: 36 is struck at 0 and 480.
    EXPECT_EQ (lanes[0].lastNoteOnTime, 480.0);

    // An empty string from the naming callback falls back to the note name, so D1 keeps its name.
    const auto named = ChannelExtractor::extractByDrumPitch (partWith (events), [] (int n) { return n == 36 ? juce::String ("Kick") : juce::String(); });
    EXPECT_EQ (named[0].name, "Kick");
    EXPECT_EQ (named[1].name, "D1");
}

TEST (ChannelExtractorModes, PitchRanges)
{
    auto events = notesOnChannel (3, { { 40, 0, 10 }, { 55, 0, 10 }, { 80, 0, 10 } });
    events.addEvent (timed (juce::MidiMessage::pitchWheel (3, 9000), 1));
    events.addEvent (timed (juce::MidiMessage::textMetaEvent (1, "cue"), 2));
    const auto source = partWith (events, 3);

    // Without split points there is one part with all notes. It is moved from channel 3 to channel
    // 1, as parts are numbered from 1, and keeps the program.
    const auto all = ChannelExtractor::extractByPitchRange (source, {});
    EXPECT_EQ (summary (all), (std::vector<juce::String> { "All: 1, 3, 40-80" }));
    EXPECT_EQ (all[0].program, 7);
    EXPECT_EQ (all[0].events.getEventPointer (0)->message.getChannel(), 1);

    // The span 40 to 80 is cut in three and rounded down: 40 + 40 / 3 gives 53 and 40 + 80 / 3
    // gives 66. So 40, 55 and 80 each land in a range of their own.
    const auto points = SplitModeDetect::computeEqualSplitPoints (source, 3);
    EXPECT_EQ (points, (std::vector<int> { 53, 66 }));
    const auto three = ChannelExtractor::extractByPitchRange (source, points);
    EXPECT_EQ (summary (three), (std::vector<juce::String> { "Lowest: 1, 1, 40-40", "Middle: 2, 1, 55-55", "Highest: 3, 1, 80-80" }));
    for (const auto& part : three)
    {
        // The pitch wheel and the text must be in each part exactly once. Meta events carry no
        // channel, so the channel check below skips them.
        const auto kinds = kindsOf (part.events);
        EXPECT_EQ (std::count (kinds.begin(), kinds.end(), 0xe0), 1);
        EXPECT_EQ (std::count (kinds.begin(), kinds.end(), 0x01), 1);
        for (const auto* h : part.events)
            if (! h->message.isMetaEvent())
            {
                EXPECT_EQ (h->message.getChannel(), part.channel);
            }
    }

    // Equal points of a one-note part all equal that note: one range only.
    const auto single = partWith (notesOnChannel (1, { { 60, 0, 10 }, { 60, 100, 10 } }), 1);
    EXPECT_EQ (SplitModeDetect::computeEqualSplitPoints (single, 4), (std::vector<int> { 60, 60, 60 }));
    EXPECT_EQ (summary (ChannelExtractor::extractByPitchRange (single, { 60, 60, 60 })), (std::vector<juce::String> { "Lowest: 1, 2, 60-60" }));
    // One range needs no split point, and a part without notes has no span to divide.
    EXPECT_TRUE (SplitModeDetect::computeEqualSplitPoints (single, 1).empty());
    EXPECT_TRUE (SplitModeDetect::computeEqualSplitPoints (ChannelInfo(), 3).empty());
}

// A note's range is the number of points strictly below it. For 45 these are 40 to 44, so it has
// index 5 and the name "Voice 6"; a note equal to a point stays in the lower range. Note 70 is
// above all 20 points and becomes "Voice 21", whose channel is held at 16.
TEST (ChannelExtractorModes, ManyRangesNeverLeaveTheMidiChannels)
{
    std::vector<int> points;
    for (int p = 40; p < 60; ++p)
        points.push_back (p);
    const auto parts = ChannelExtractor::extractByPitchRange (partWith (notesOnChannel (1, { { 45, 0, 10 }, { 70, 0, 10 } }), 1), points);
    ASSERT_EQ (parts.size(), 2u);
    EXPECT_EQ (parts[0].name, "Voice 6");
    EXPECT_EQ (parts[1].name, "Voice 21");
    EXPECT_EQ (parts[1].channel, 16);
    for (const auto* h : parts[1].events)
    {
        EXPECT_TRUE (h->message.isNoteOnOrOff());
        EXPECT_EQ (h->message.getChannel(), 16);
    }
}

TEST (ChannelExtractorModes, ChordGroupingWindow)
{
    // 480 ticks per quarter: a 30-tick window from the chord's first note.
    const auto source = partWith (notesOnChannel (1, { { 60, 0, 100 }, { 64, 20, 100 }, { 67, 40, 100 }, { 50, 200, 10 }, { 53, 230, 10 } }), 1);
    // The window runs from the first note of a chord, not from the previous one: 67 starts 20
    // ticks after 64 but 40 after 60, so it begins a new chord. The limit is inclusive, as 53
    // comes exactly 30 ticks after 50 and still joins it.
    const auto voices = ChannelExtractor::extractByChordVoice (source, 2, VoiceDirection::BottomUp, 480);
    // Chords {60, 64}, {67}, {50, 53}: lowest of each to voice 0.
    ASSERT_EQ (voices.size(), 2u);
    EXPECT_EQ (notesOf (voices[0]), (std::vector<int> { 60, 67, 50 }));
    EXPECT_EQ (notesOf (voices[1]), (std::vector<int> { 64, 53 }));
    EXPECT_EQ (voices[0].events.getNumEvents(), 6); // each note-on with its note-off

    // A resolution of 0 gives a window of 0: only notes that start together form a chord.
    const auto together = partWith (notesOnChannel (1, { { 60, 0, 100 }, { 64, 0, 100 }, { 67, 20, 100 } }), 1);
    const auto unresolved = ChannelExtractor::extractByChordVoice (together, 2, VoiceDirection::BottomUp, 0);
    ASSERT_EQ (unresolved.size(), 2u);
    EXPECT_EQ (notesOf (unresolved[0]), (std::vector<int> { 60, 67 }));
    EXPECT_EQ (notesOf (unresolved[1]), (std::vector<int> { 64 }));
}

// With more notes than voices, the surplus goes to the voice at the far end. Bottom-up puts 60 in
// the lowest and both 64 and 67 in the highest; top-down puts 67 in the highest and the other two
// in the lowest. The results are listed from the lowest voice up in both directions.
TEST (ChannelExtractorModes, ChordVoices)
{
    auto events = notesOnChannel (1, { { 60, 0, 100 }, { 64, 0, 100 }, { 67, 0, 100 } });
    events.addEvent (timed (juce::MidiMessage::controllerEvent (1, 64, 127), 0));
    // Such a note-off must not reach any voice, whereas the controller above goes to each one.
    events.addEvent (timed (juce::MidiMessage::noteOff (1, 90), 50)); // belongs to no note-on
    const auto source = partWith (events, 1);

    const auto up = ChannelExtractor::extractByChordVoice (source, 2, VoiceDirection::BottomUp, 480);
    EXPECT_EQ (summary (up), (std::vector<juce::String> { "Lowest: 1, 1, 60-60", "Highest: 2, 2, 64-67" }));
    const auto down = ChannelExtractor::extractByChordVoice (source, 2, VoiceDirection::TopDown, 480);
    EXPECT_EQ (summary (down), (std::vector<juce::String> { "Lowest: 1, 2, 60-64", "Highest: 2, 1, 67-67" }));
    for (const auto& part : up)
    {
        const auto kinds = kindsOf (part.events);
        EXPECT_EQ (std::count (kinds.begin(), kinds.end(), 0xb0), 1);
        for (const auto* h : part.events)
            EXPECT_FALSE (h->message.isNoteOff() && h->message.getNoteNumber() == 90);
    }

    // Seven voices for three notes give three parts, as voices without notes are dropped. A
    // request for 0 voices gives one part with everything.
    EXPECT_EQ (summary (ChannelExtractor::extractByChordVoice (source, 7, VoiceDirection::BottomUp, 480)),
               (std::vector<juce::String> { "Lowest: 1, 1, 60-60", "Lower: 2, 1, 64-64", "Middle: 3, 1, 67-67" }));
    EXPECT_EQ (summary (ChannelExtractor::extractByChordVoice (source, 0, VoiceDirection::BottomUp, 480)),
               (std::vector<juce::String> { "All: 1, 3, 60-67" }));

    // Single notes, three voices bottom-up: only the lowest voice plays.
    const auto singles = partWith (notesOnChannel (1, { { 60, 0, 10 }, { 62, 480, 10 } }), 1);
    EXPECT_EQ (summary (ChannelExtractor::extractByChordVoice (singles, 3, VoiceDirection::BottomUp, 480)),
               (std::vector<juce::String> { "Lowest: 1, 2, 60-62" }));
    // An SMPTE division never serves as ticks per quarter.
    EXPECT_EQ (ChannelExtractor::extractByChordVoice (singles, 3, VoiceDirection::BottomUp, -6000).size(), 1u);
}

TEST (ChannelExtractorModes, NoteNamesAndRanges)
{
    // Note 60 is C3 here, so the octave is the note divided by 12, minus 2: 30 gives 2 - 2 = 0 and
    // the remainder 6, which is F#0. A minimum above the maximum means there is no range and gives
    // a dash. Numbers outside 0 to 127 are returned as plain digits.
    EXPECT_EQ (ChannelExtractor::formatNoteRange (60, 67), "C3-G3");
    EXPECT_EQ (ChannelExtractor::formatNoteRange (60, 60), "C3-C3");
    EXPECT_EQ (ChannelExtractor::formatNoteRange (61, 60), "-");
    EXPECT_EQ (ChannelExtractor::getNoteName (128), "128");
    EXPECT_EQ (ChannelExtractor::getNoteName (-1), "-1");
    EXPECT_EQ (ChannelExtractor::getNoteName (30), "F#0");
}
