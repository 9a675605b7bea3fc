/*
 * Feeds small MIDI files and sequences to NotePatternExtractor and compares the resulting notes,
 * pitch range, metre and end times in beats. Input arrives by three routes: a file on disk, a file
 * already loaded (with or without its path), and a bare sequence. The routes differ in the checks
 * they make, in how overlapping notes end and in what a note's channel value means. Most results
 * are compared through describe as one line of text, so the order of the notes is tested too.
 */
#include "core/midi/NotePatternExtractor.h"

#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

using quillo::test::MidiFileBuilder;
using quillo::test::TestEvent;
using quillo::test::TestTrack;

namespace
{
// Writes each note as pitch@start+length/channel, in beats: 60@1+0.25/0 is pitch 60 at beat 1, a
// quarter beat long, channel value 0. Velocity is left out and needs its own check.
juce::String describe (const NotePattern& pattern)
{
    juce::StringArray notes;
    for (const auto& n : pattern.notes)
        notes.add (juce::String (n.pitch) + "@" + juce::String (n.startBeats) + "+" + juce::String (n.lengthBeats) + "/"
                   + juce::String (n.channel));
    return notes.joinIntoString (" ");
}

// An empty pattern keeps an inverted pitch range, lowest 127 above highest 0. beatsPerBar is not
// checked here because a file without notes still reports its metre.
void expectEmpty (const NotePattern& pattern, const juce::String& why)
{
    EXPECT_TRUE (pattern.notes.empty()) << why;
    EXPECT_EQ (pattern.lowestPitch, 127) << why;
    EXPECT_EQ (pattern.highestPitch, 0) << why;
    EXPECT_EQ (pattern.lastNoteEndBeats, 0.0) << why;
    EXPECT_EQ (pattern.lastEventBeats, 0.0) << why;
}

// The channel is zero-based and goes into the low four bits of the status byte, so channel 2 gives
// 0x92. It must stay within 0 to 15, or it would change the message type.
TestEvent on (int tick, int pitch, int channel = 0)
{
    return { tick, { (uint8_t) (0x90 | channel), (uint8_t) pitch, 100 } };
}

TestEvent off (int tick, int pitch, int channel = 0)
{
    return { tick, { (uint8_t) (0x80 | channel), (uint8_t) pitch, 0 } };
}

MidiFileBuilder withEvents (std::vector<TestEvent> events)
{
    TestTrack track;
    track.events = std::move (events);
    MidiFileBuilder builder;
    builder.track (track);
    return builder;
}

juce::File writeBytes (const juce::String& name, const juce::MemoryBlock& bytes)
{
    const auto file = quillo::test::fixtureFile ("patterns/" + name);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

// Writes the value high byte first, as MIDI headers store it: 65 becomes 0, 65. The block is
// passed by value, so the caller's bytes stay intact for the next case.
juce::MemoryBlock patched (juce::MemoryBlock bytes, int offset, uint16_t value)
{
    auto* data = static_cast<uint8_t*> (bytes.getData());
    data[offset] = (uint8_t) (value >> 8);
    data[offset + 1] = (uint8_t) value;
    return bytes;
}
} // namespace

TEST (NotePatternExtractor, HeaderGate)
{
    MidiFileBuilder builder;
    builder.notes (0, { { 60, 0, 480 } });
    const auto good = builder.toBytes();

    // The size limit is tested from both sides: exactly 10 MiB is refused, one byte less is read.
    juce::MemoryBlock huge (good);
    huge.setSize (10 * 1024 * 1024, true); // junk after the track: the loader would repair it
    juce::MemoryBlock justBelow (huge);
    justBelow.setSize (huge.getSize() - 1);
    juce::MemoryBlock notMidi (good);
    static_cast<char*> (notMidi.getData())[0] = 'X';

    // Each entry spoils one thing in a good file. A header is 14 bytes, so 13 is one short; the
    // track count sits at offset 10 and the division at 12. Only the header claims 65 tracks, as
    // the data still holds one, so the count must be judged from the header.
    const std::vector<std::pair<const char*, juce::MemoryBlock>> refused {
        { "10 MiB", huge },
        { "13 bytes", juce::MemoryBlock (good.getData(), 13) },
        { "no MThd", notMidi },
        { "0 tracks", patched (good, 10, 0) },
        { "65 tracks", patched (good, 10, 65) },
        { "division 0", patched (good, 12, 0) },
        { "SMPTE division", patched (good, 12, 0xE728) },
    };
    for (const auto& [name, bytes] : refused)
        expectEmpty (NotePatternExtractor::extract (writeBytes (juce::String (name) + ".mid", bytes)), name);

    expectEmpty (NotePatternExtractor::extract (quillo::test::fixtureFile ("patterns/missing.mid")), "missing");
    expectEmpty (NotePatternExtractor::extract (quillo::test::fixtureFile ("patterns")), "a folder");

    EXPECT_EQ (describe (NotePatternExtractor::extract (writeBytes ("good.mid", good))), "60@0+1/0");
    EXPECT_EQ (describe (NotePatternExtractor::extract (writeBytes ("just below 10 MiB.mid", justBelow))), "60@0+1/0");

    // 64 is the highest track count still accepted. Pitches 40 to 103 are all different, so no two
    // notes can be paired wrongly.
    MidiFileBuilder many;
    for (int t = 0; t < 64; ++t)
        many.notes (t % 16, { { 40 + t, t * 10, 10 } });
    EXPECT_EQ (NotePatternExtractor::extract (many.writeTo (quillo::test::fixtureFile ("patterns/64 tracks.mid"))).notes.size(), 64u);
}

TEST (NotePatternExtractor, CheckedFormGatesFileAndTrackCount)
{
    MidiFileBuilder builder;
    builder.notes (0, { { 60, 0, 480 } });
    const auto file = builder.writeTo (quillo::test::fixtureFile ("patterns/checked.mid"));
    const auto loaded = quillo::test::readFixture (builder);

    // With a loaded file and a path, both are judged: a missing file gives an empty pattern even
    // though the loaded data is good.
    EXPECT_EQ (describe (NotePatternExtractor::extract (loaded, file)), "60@0+1/0");
    expectEmpty (NotePatternExtractor::extract (loaded, quillo::test::fixtureFile ("patterns/absent.mid")), "absent file");

    // One track plus 64 copies makes 65, while the file on disk still has one. The loaded track
    // count must be checked as well as the file.
    auto tooMany = loaded;
    for (int t = 0; t < 64; ++t)
        tooMany.addTrack (*loaded.getTrack (0));
    expectEmpty (NotePatternExtractor::extract (tooMany, file), "65 tracks loaded");
}

TEST (NotePatternExtractor, PairsEqualPitchesFirstInFirstOut)
{
    struct Case
    {
        const char* name;
        std::vector<TestEvent> events;
        const char* expected;
    };
    // At 480 ticks per quarter, the first case ends the note from 0 at 960 and the one from 480 at
    // 1440, two beats each; last-in-first-out would give 3 and 1. Notes are listed as their
    // note-offs arrive. Those still open follow, sorted by channel and then pitch, with a length
    // of 0.25 beats, which a note of zero length gets too.
    const std::vector<Case> cases {
        { "overlapping equal pitches", { on (0, 60), on (480, 60), off (960, 60), off (1440, 60) }, "60@0+2/0 60@1+2/0" },
        { "no note-off", { on (0, 60) }, "60@0+0.25/0" },
        { "note-off without note-on", { off (480, 60), on (960, 62), off (1200, 62) }, "62@2+0.5/0" },
        { "note-off at the note-on's time", { on (480, 60), off (480, 60) }, "60@1+0.25/0" },
        { "velocity-0 note-on ends a note", { on (0, 60), { 240, { 0x90, 60, 0 } } }, "60@0+0.5/0" },
        { "other channels and pitches do not end a note", { on (0, 60), off (480, 60, 1), off (480, 61), off (960, 60) }, "60@0+2/0" },
        { "ends first, then unmatched by channel and pitch",
          { on (0, 64, 2), on (0, 62, 1), on (0, 61, 1), on (240, 70), off (480, 70) }, "70@0.5+0.5/0 61@0+0.25/0 62@0+0.25/0 64@0+0.25/0" },
    };
    // Read without matching note-offs: matching would end a note at the next note-on of its pitch.
    for (const auto& c : cases)
        EXPECT_EQ (describe (NotePatternExtractor::extract (quillo::test::readFixture (withEvents (c.events), false))), c.expected) << c.name;

    // The path route loads with matching, so the same events give different lengths: the second
    // note-on at 480 ends the first note after one beat, and the note-off at 960 ends the second.
    const auto fromDisk = withEvents ({ on (0, 60), on (480, 60), off (960, 60), off (1440, 60) }).writeTo (quillo::test::fixtureFile ("patterns/overlap.mid"));
    EXPECT_EQ (describe (NotePatternExtractor::extract (fromDisk)), "60@0+1/0 60@1+1/0");
}

TEST (NotePatternExtractor, ChannelValueIsTheTrackForFilesAndTheChannelForSequences)
{
    TestTrack bass, drums;
    bass.channel = 0;
    bass.notes = { { 40, 0, 480 } };
    drums.channel = 9;
    drums.notes = { { 36, 480, 240 } };
    MidiFileBuilder format0, format1;
    format0.format (0).track (bass).track (drums);
    format1.track (bass).track (drums);

    // Format 0 puts both parts into one track, so both notes carry 0. In format 1 the drums are
    // the second track and carry 1, whatever their MIDI channel.
    EXPECT_EQ (describe (NotePatternExtractor::extract (quillo::test::readFixture (format0))), "40@0+1/0 36@1+0.5/0");
    EXPECT_EQ (describe (NotePatternExtractor::extract (quillo::test::readFixture (format1))), "40@0+1/0 36@1+0.5/1");

    // The sequence has to be copied here: the file that owns the track is a temporary and is gone
    // after this statement.
    const auto merged = *quillo::test::readFixture (format0).getTrack (0);
    EXPECT_EQ (describe (NotePatternExtractor::fromSequence (merged, 480)), "40@0+1/0 36@1+0.5/9");
}

TEST (NotePatternExtractor, RangeEndsAndMetre)
{
    MidiFileBuilder builder;
    builder.ticksPerQuarter (96).timeSignature (6, 8);
    TestTrack track;
    track.notes = { { 72, 0, 96 }, { 48, 96, 384 } };
    track.events = { { 960, { 0xb0, 7, 100 } }, { 1920, { 0xff, 0x01, 0x01, 'x' } } }; // a controller, then a text event
    builder.track (track);

    const auto pattern = NotePatternExtractor::extract (quillo::test::readFixture (builder));
    EXPECT_EQ (pattern.lowestPitch, 48);
    EXPECT_EQ (pattern.highestPitch, 72);
    // The second note ends at tick 96 + 384 = 480, and 480 / 96 = 5 beats.
    EXPECT_DOUBLE_EQ (pattern.lastNoteEndBeats, 5.0);
    EXPECT_DOUBLE_EQ (pattern.lastEventBeats, 10.0); // the controller; meta events do not count
    EXPECT_DOUBLE_EQ (pattern.beatsPerBar, 3.0);

    // Beats are quarters, so a bar lasts numerator * 4 / denominator: 7/8 gives 3.5. Without a
    // time signature the result is 4.
    const std::vector<std::pair<std::pair<int, int>, double>> metres { { { 3, 4 }, 3.0 }, { { 7, 8 }, 3.5 }, { { 4, 4 }, 4.0 } };
    for (const auto& [metre, beats] : metres)
    {
        MidiFileBuilder b;
        b.timeSignature (metre.first, metre.second).notes (0, { { 60, 0, 480 } });
        EXPECT_DOUBLE_EQ (NotePatternExtractor::extract (quillo::test::readFixture (b)).beatsPerBar, beats);
    }
    MidiFileBuilder none;
    none.notes (0, { { 60, 0, 480 } });
    EXPECT_DOUBLE_EQ (NotePatternExtractor::extract (quillo::test::readFixture (none)).beatsPerBar, 4.0);
}

TEST (NotePatternExtractor, NoNotesGiveAnEmptyPattern)
{
    MidiFileBuilder programOnly;
    programOnly.timeSignature (3, 4);
    TestTrack track;
    track.events = { { 3840, { 0xc0, 5 } } };
    programOnly.track (track);
    const auto pattern = NotePatternExtractor::extract (quillo::test::readFixture (programOnly));
    // The program change at beat 8 does not count as a last event when there are no notes, yet the
    // 3/4 metre is kept.
    expectEmpty (pattern, "program change only");
    EXPECT_DOUBLE_EQ (pattern.beatsPerBar, 3.0);

    MidiFileBuilder smpte;
    smpte.ticksPerQuarter (0xE728).notes (0, { { 60, 0, 40 } });
    expectEmpty (NotePatternExtractor::extract (quillo::test::readFixture (smpte)), "SMPTE");
}

TEST (NotePatternExtractor, FromSequence)
{
    auto sequence = quillo::test::noteSequence ({ { 60, 0, 480, 1 }, { 60, 240, 480, 1 }, { 38, 480, 120, 10 } }, false);
    sequence.addEvent (juce::MidiMessage::noteOn (2, 50, (juce::uint8) 90), 960); // never ended
    sequence.addEvent (juce::MidiMessage::endOfTrack(), 9600);

    const auto pattern = NotePatternExtractor::fromSequence (sequence, 480);
    // The order follows the note-offs at 480, 600 and 720, so the drum note comes before the
    // second 60 although it starts later. The open note comes last. One-based MIDI channels come
    // out zero-based: 10 becomes 9.
    EXPECT_EQ (describe (pattern), "60@0+1/0 38@1+0.25/9 60@0.5+1/0 50@2+0.25/1");
    EXPECT_EQ (pattern.notes.back().velocity, 90);
    // The open note-on at 960 gives 960 / 480 = 2; its assumed quarter beat is not added. The end
    // of track would have given 20.
    EXPECT_DOUBLE_EQ (pattern.lastEventBeats, 2.0); // the sounding end, not the end of track
    EXPECT_DOUBLE_EQ (pattern.beatsPerBar, 4.0);

    expectEmpty (NotePatternExtractor::fromSequence (sequence, 0), "resolution 0");
    juce::MidiMessageSequence controllerOnly;
    controllerOnly.addEvent (juce::MidiMessage::controllerEvent (1, 7, 1), 960);
    expectEmpty (NotePatternExtractor::fromSequence (controllerOnly, 480), "no notes");
}
