/*
 * Checks the conversion between JUCE sequences and MidiPattern in both directions. The helpers
 * build time-stamped messages and sequences, which fromJuce turns into notes, tempos, metres and
 * controllers; toJuce writes a pattern back as events closed by an end-of-track event. Channels
 * run from 1 to 16 in JUCE and from 0 in the pattern, so the expected values shift by one. Two
 * tests go there and back to show what survives.
 */
#include "core/midi/MidiConverter.h"

#include <gtest/gtest.h>

#include <limits>

using MidiAlgorithms::MidiConverter;
using MidiAlgorithms::MidiPattern;
using MidiAlgorithms::NoteEvent;

namespace
{
// Takes the message by value, so a temporary from JUCE's factory functions can be stamped and
// passed on in one expression.
juce::MidiMessage at (juce::MidiMessage m, double tick)
{
    m.setTimeStamp (tick);
    return m;
}

// With a velocity of 0, MIDI treats this message as a note-off, which one of the length cases
// relies on.
juce::MidiMessage on (int channel, int pitch, int tick, int velocity = 100)
{
    return at (juce::MidiMessage::noteOn (channel, pitch, (juce::uint8) velocity), tick);
}

juce::MidiMessage off (int channel, int pitch, int tick)
{
    return at (juce::MidiMessage::noteOff (channel, pitch), tick);
}

// addEvent inserts by time stamp and keeps equal stamps in the order given, so a case may list a
// metre change before an earlier note. It doesn't link note-ons to their note-offs.
juce::MidiMessageSequence sequenceOf (std::initializer_list<juce::MidiMessage> messages)
{
    juce::MidiMessageSequence sequence;
    for (const auto& m : messages)
        sequence.addEvent (m);
    return sequence;
}

// start, duration of every note, in pattern order
std::vector<std::pair<int, int>> spans (const MidiPattern& pattern)
{
    std::vector<std::pair<int, int>> result;
    for (const auto& n : pattern.notes)
        result.emplace_back (n.startTick, n.durationTicks);
    // Sorting makes the comparison independent of the order in which the converter stores notes.
    std::sort (result.begin(), result.end());
    return result;
}

// One row of the length table. The expected pairs must be listed in ascending order, because spans
// returns them sorted.
struct FromJuceCase
{
    const char* name;
    juce::MidiMessageSequence sequence;
    int ticksPerQuarter;
    std::vector<std::pair<int, int>> expected;
};
} // namespace

TEST (MidiConverter, FromJuceNoteLengths)
{
    const auto timeSig = [] (int n, int d, int tick) { return at (juce::MidiMessage::timeSignatureMetaEvent (n, d), tick); };
    const auto endMarker = [] (int tick) { return at (juce::MidiMessage::textMetaEvent (1, "end"), tick); };

    // A note without a note-off lasts one quarter, or up to the next bar line if that is nearer,
    // and at least 1 tick. Without a time signature bars are 4/4, 1920 ticks at 480 per quarter: a
    // note at 0 lasts 480, one at 1800 lasts 1920 - 1800 = 120, past the marker at 1900. In 3/4 a
    // bar is 1440 ticks, so a note at 1400 lasts 40.
    const std::vector<FromJuceCase> cases {
        { "note-off on the same tick", sequenceOf ({ on (1, 60, 100), off (1, 60, 100) }), 480, { { 100, 1 } } },
        { "note-off one tick later", sequenceOf ({ on (1, 60, 100), off (1, 60, 101) }), 480, { { 100, 1 } } },
        { "one note-off ends both note-ons", sequenceOf ({ on (1, 60, 0), on (1, 60, 10), off (1, 60, 20) }), 480, { { 0, 20 }, { 10, 10 } } },
        { "velocity 0 ends a note and starts none", sequenceOf ({ on (1, 60, 0), on (1, 60, 300, 0) }), 480, { { 0, 300 } } },
        // Other channel and other pitch: the note stays open and ends on the grid.
        { "foreign note-offs leave a note open", sequenceOf ({ on (1, 60, 0), off (2, 60, 100), off (1, 61, 200) }), 480, { { 0, 480 } } },
        { "open note before the bar line", sequenceOf ({ on (1, 60, 1800), endMarker (1900) }), 480, { { 1800, 120 } } },
        { "open note at the start", sequenceOf ({ on (1, 60, 0), endMarker (1900) }), 480, { { 0, 480 } } },
        { "open note in 3/4", sequenceOf ({ timeSig (3, 4, 0), on (1, 60, 1400), endMarker (1420) }), 480, { { 1400, 40 } } },
        // 4/4 up to 1920, then 3/4: the next bar line is 3360.
        { "open note after a metre change", sequenceOf ({ timeSig (4, 4, 0), timeSig (3, 4, 1920), on (1, 60, 3300), endMarker (3310) }), 480, { { 3300, 60 } } },
        // A new signature mid-bar starts a bar there.
        { "metre change cuts a bar short", sequenceOf ({ timeSig (3, 4, 1000), on (1, 60, 900), endMarker (950) }), 480, { { 900, 100 } } },
        { "no resolution", sequenceOf ({ on (1, 60, 0), on (1, 64, 50), endMarker (1900) }), 0, { { 0, 1 }, { 50, 1 } } },
    };

    // The rows share one assertion, so the name is needed to tell which one failed.
    for (const auto& c : cases)
        EXPECT_EQ (spans (MidiConverter::fromJuce (c.sequence, c.ticksPerQuarter)), c.expected) << c.name;
}

TEST (MidiConverter, FromJuceReadsEventsAndDrums)
{
    auto sequence = sequenceOf ({ at (juce::MidiMessage::tempoMetaEvent (0), 0), at (juce::MidiMessage::tempoMetaEvent (400000), 960),
                                  at (juce::MidiMessage::timeSignatureMetaEvent (6, 8), 0), at (juce::MidiMessage::controllerEvent (3, 7, 90), 10),
                                  at (juce::MidiMessage::programChange (3, 5), 10), on (10, 36, 0, 110), off (10, 36, 120),
                                  on (11, 40, 240, 1), off (11, 40, 480) });

    const auto pattern = MidiConverter::fromJuce (sequence, 96);
    EXPECT_EQ (pattern.ticksPerQuarter, 96);
    // The length is the tick of the last event, here the tempo change at 960, not the end of the
    // last note at 480.
    EXPECT_EQ (pattern.lengthTicks, 960);
    // The flag follows from the note on pattern channel 9, the General MIDI drum channel counted
    // from 0.
    EXPECT_TRUE (pattern.hasDrums);
    ASSERT_EQ (pattern.tempoEvents.size(), 2u);
    // A tempo of 0 microseconds can't be turned into a bpm, so 120 is used. The other one is 60 /
    // 0.4 = 150.
    EXPECT_DOUBLE_EQ (pattern.tempoEvents[0].bpm, 120.0);
    EXPECT_DOUBLE_EQ (pattern.tempoEvents[1].bpm, 150.0);
    EXPECT_EQ (pattern.tempoEvents[1].tick, 960);
    ASSERT_EQ (pattern.timeSignatures.size(), 1u);
    EXPECT_EQ (pattern.timeSignatures[0].numerator, 6);
    EXPECT_EQ (pattern.timeSignatures[0].denominator, 8);
    ASSERT_EQ (pattern.controlChanges.size(), 1u);
    EXPECT_EQ (pattern.controlChanges[0].channel, 2);
    EXPECT_EQ (pattern.controlChanges[0].controller, 7);
    EXPECT_EQ (pattern.controlChanges[0].value, 90);
    ASSERT_EQ (pattern.notes.size(), 2u);
    EXPECT_EQ (pattern.notes[0].channel, 9);
    EXPECT_EQ (pattern.notes[0].velocity, 110);
    EXPECT_EQ (pattern.notes[1].channel, 10);

    // The neighbouring channel, 10 in the pattern, must not count as drums.
    const auto melodic = MidiConverter::fromJuce (sequenceOf ({ on (11, 40, 0), off (11, 40, 10) }), 96);
    EXPECT_FALSE (melodic.hasDrums);
}

// A tempo event comes back with its own microseconds, not those of its bpm
// truncated (105 bpm is 571,429 us; through bpm it came back as 571,428).
TEST (MidiConverter, TempoEventsKeepTheirMicroseconds)
{
    // The values include 1 and 16777215, the lowest above zero and the highest that the three
    // tempo bytes of a MIDI file can hold.
    for (const int us : { 571429, 521739, 465116, 434783, 1, 333333, 500000, 16777215 })
    {
        const auto pattern = MidiConverter::fromJuce (sequenceOf ({ at (juce::MidiMessage::tempoMetaEvent (us), 96) }), 96);
        ASSERT_EQ (pattern.tempoEvents.size(), 1u) << us;
        // The bpm is kept unrounded: 571429 gives about 104.99992, not 105.
        EXPECT_DOUBLE_EQ (pattern.tempoEvents[0].bpm, 60.0 / (us / 1000000.0)) << us;
        const auto back = MidiConverter::toJuce (pattern);
        // The tempo must come first although the end-of-track event has the same tick, 96.
        ASSERT_TRUE (back.getEventPointer (0)->message.isTempoMetaEvent()) << us;
        // JUCE returns seconds as a double, so the value is rounded to whole microseconds before
        // it is compared.
        EXPECT_EQ (juce::roundToInt (back.getEventPointer (0)->message.getTempoSecondsPerQuarterNote() * 1000000.0), us);
        EXPECT_EQ (back.getEventPointer (0)->message.getTimeStamp(), 96.0) << us;
    }
    // A tempo given by bpm alone is written from it, and a tempo of 0 us reads as 120 bpm.
    MidiPattern byBpm;
    byBpm.tempoEvents = { { 0, 105.0 } };
    // 60000000 / 105 is 571428.57, and the fraction is cut off.
    EXPECT_EQ (juce::roundToInt (MidiConverter::toJuce (byBpm).getEventPointer (0)->message.getTempoSecondsPerQuarterNote() * 1000000.0), 571428);
    const auto zero = MidiConverter::fromJuce (sequenceOf ({ at (juce::MidiMessage::tempoMetaEvent (0), 0) }), 96);
    EXPECT_EQ (juce::roundToInt (MidiConverter::toJuce (zero).getEventPointer (0)->message.getTempoSecondsPerQuarterNote() * 1000000.0), 500000);
}

TEST (MidiConverter, EmptyInputs)
{
    const auto pattern = MidiConverter::fromJuce ({}, 480);
    EXPECT_TRUE (pattern.notes.empty());
    EXPECT_EQ (pattern.lengthTicks, 0);

    MidiPattern empty;
    // The end-of-track event carries the length, so a pattern without notes still keeps its 1920
    // ticks.
    empty.lengthTicks = 1920;
    const auto sequence = MidiConverter::toJuce (empty);
    ASSERT_EQ (sequence.getNumEvents(), 1);
    EXPECT_TRUE (sequence.getEventPointer (0)->message.isEndOfTrackMetaEvent());
    EXPECT_EQ (sequence.getEventPointer (0)->message.getTimeStamp(), 1920.0);
}

TEST (MidiConverter, ToJuceWritesNotesTempoAndOrder)
{
    MidiPattern pattern;
    pattern.ticksPerQuarter = 480;
    // This length is shorter than the notes, so the end-of-track event moves out to the last
    // note-off at 481.
    pattern.lengthTicks = 100;
    // The fields are pitch, start, duration, velocity and channel. The second note tests two
    // limits at once, a duration of 0 and a velocity that doesn't fit a byte, 300 = 256 + 44.
    pattern.notes = { { 60, 0, 480, 100, 0 }, { 62, 480, 0, 300, 9 } };
    pattern.tempoEvents = { { 480, 120.0 } };
    pattern.timeSignatures = { { 480, 3, 4 } };
    pattern.controlChanges = { { 480, 1, 64, 127 } };

    const auto sequence = MidiConverter::toJuce (pattern);
    std::vector<juce::String> order;
    // Each event becomes a line of text, so a failure shows the whole order at once.
    for (const auto* e : sequence)
    {
        const auto& m = e->message;
        const auto tick = juce::String ((int) m.getTimeStamp()) + " ";
        if (m.isNoteOn())
            order.push_back (tick + "on " + juce::String (m.getNoteNumber()) + " ch" + juce::String (m.getChannel()) + " v" + juce::String (m.getVelocity()));
        else if (m.isNoteOff())
            order.push_back (tick + "off " + juce::String (m.getNoteNumber()));
        else if (m.isTempoMetaEvent())
            order.push_back (tick + "tempo " + juce::String (juce::roundToInt (m.getTempoSecondsPerQuarterNote() * 1e6)));
        else if (m.isTimeSignatureMetaEvent())
            order.push_back (tick + "metre");
        else if (m.isController())
            order.push_back (tick + "cc ch" + juce::String (m.getChannel()));
        else if (m.isEndOfTrackMetaEvent())
            order.push_back (tick + "end");
    }

    // Velocity 300 keeps its low byte (44); a zero length ends one tick later.
    const std::vector<juce::String> expected { "0 on 60 ch1 v100", "480 off 60", "480 on 62 ch10 v44", "480 tempo 500000",
                                               "480 metre", "480 cc ch2", "481 off 62", "481 end" };
    // Five events share tick 480. The note-off goes before the note-on, so a note repeated on that
    // tick would not be cut off by the end of the one before it. Tempo, metre and controller
    // follow.
    EXPECT_EQ (order, expected);
    // addEvent alone leaves this link empty, so toJuce has to match the notes itself.
    ASSERT_NE (sequence.getEventPointer (0)->noteOffObject, nullptr);
}

TEST (MidiConverter, RoundTripKeepsNotes)
{
    MidiPattern pattern;
    pattern.ticksPerQuarter = 480;
    pattern.notes = { { 36, 0, 240, 90, 9 }, { 60, 240, 480, 80, 0 }, { 64, 240, 960, 70, 1 } };
    // The last note ends at 240 + 960 = 1200, so 1920 can come back only through the end-of-track
    // event.
    pattern.lengthTicks = 1920;

    const auto back = MidiConverter::fromJuce (MidiConverter::toJuce (pattern), 480);
    EXPECT_EQ (back.lengthTicks, 1920);
    EXPECT_TRUE (back.hasDrums);
    ASSERT_EQ (back.notes.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        // The three pitches differ, so a note can be found by pitch whatever order the notes come
        // back in.
        const auto match = std::find_if (back.notes.begin(), back.notes.end(), [&] (const NoteEvent& n) { return n.pitch == pattern.notes[i].pitch; });
        ASSERT_NE (match, back.notes.end());
        EXPECT_EQ (match->startTick, pattern.notes[i].startTick);
        EXPECT_EQ (match->durationTicks, pattern.notes[i].durationTicks);
        EXPECT_EQ (match->velocity, pattern.notes[i].velocity);
        EXPECT_EQ (match->channel, pattern.notes[i].channel);
    }
}

TEST (MidiConverter, HugeTimeStampsSaturate)
{
    // 3.0e9 is above the largest int, 2147483647, so the note-off is held at that value. The first
    // note starts at 0 and gets the same number as its duration.
    const auto pattern = MidiConverter::fromJuce (sequenceOf ({ on (1, 60, 0), at (juce::MidiMessage::noteOff (1, 60), 3.0e9),
                                                                on (1, 62, 2147483000) }),
                                                  480);
    ASSERT_EQ (pattern.notes.size(), 2u);
    EXPECT_EQ (pattern.lengthTicks, std::numeric_limits<int>::max());
    EXPECT_EQ (pattern.notes[0].durationTicks, std::numeric_limits<int>::max());
    // The open note keeps its full quarter. The next bar line is 2147483520, 520 ticks away, and
    // 2147483000 + 480 still fits an int.
    EXPECT_EQ (pattern.notes[1].durationTicks, 480);
}
