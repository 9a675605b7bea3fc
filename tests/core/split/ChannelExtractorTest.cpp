/*
 * Checks how a loaded MIDI file is divided into parts, one for each channel of a track that has
 * notes, and a sequence of global events that belong to no part. Most extraction tests build a
 * file in code, pass it through writeAndLoad and hand it to extractChannels, which returns the
 * parts and fills globals and ticks by reference. The other tests call the classifying, naming and
 * text decoding functions directly.
 */
#include "core/split/ChannelExtractor.h"
#include "core/split/MidiTextDecoder.h"

#include "tests/core/split/SplitFixtures.h"

#include <gtest/gtest.h>

using namespace quillo::test;

namespace
{
juce::StringArray namesOf (const std::vector<ChannelInfo>& parts)
{
    juce::StringArray names;
    for (const auto& p : parts)
        names.add (p.name);
    return names;
}

// Takes raw bytes so that a test can store text that is not valid UTF-8. The length goes into a
// single byte, which a MIDI file reads as a complete length only up to 127. Type 3 with the bytes
// 43 61 66 e9 becomes ff 03 04 43 61 66 e9.
TestEvent metaText (int tick, int type, std::vector<uint8_t> bytes)
{
    // Byte by byte: gcc 12 falsely warns of an overrun when an insert follows a three-byte start.
    TestEvent e { tick, {} };
    e.bytes.reserve (3 + bytes.size());
    e.bytes.push_back (0xff);
    e.bytes.push_back ((uint8_t) type);
    e.bytes.push_back ((uint8_t) bytes.size());
    for (const auto b : bytes)
        e.bytes.push_back (b);
    return e;
}
} // namespace

TEST (ChannelExtractor, FormatZeroFileWithMelodyAndDrums)
{
    // Channels count from 0 in the builder's tracks and from 1 in the parts, so 0 and 9 come back
    // as 1 and 10.
    TestTrack piano { "Keys", 0, 0, { { 60, 0, 240, 100 }, { 67, 480, 240, 90 } }, {} };
    TestTrack drums { "", 9, -1, { { 36, 0, 60, 100 }, { 42, 240, 60, 80 } }, {} };
    const auto midi = writeAndLoad (MidiFileBuilder().format (0).tempo (120).track (piano).track (drums), "format0.mid");

    juce::MidiMessageSequence globals;
    int ticks = 0;
    const auto parts = ChannelExtractor::extractChannels (midi, globals, ticks);
    EXPECT_EQ (ticks, 480);
    ASSERT_EQ (parts.size(), 2u);
    EXPECT_EQ (namesOf (parts), juce::StringArray ({ "Acoustic Grand Piano", "Drums" }));

    const auto& p = parts[0];
    EXPECT_EQ (p.channel, 1);
    EXPECT_EQ (p.sourceChannel, 1);
    EXPECT_EQ (p.trackIndex, 0);
    EXPECT_EQ (p.program, 0);
    EXPECT_EQ (p.noteCount, 2);
    EXPECT_EQ (p.minNote, 60);
    EXPECT_EQ (p.maxNote, 67);
    // This is where the last note starts, not where it ends: the second note runs from 480 to 720.
    EXPECT_EQ (p.lastNoteOnTime, 480.0);
    EXPECT_EQ (p.trackName, "Keys");
    EXPECT_NE (p.events.getEventPointer (1)->noteOffObject, nullptr); // program change, then the linked first note
    EXPECT_EQ (parts[1].channel, 10);
    EXPECT_EQ (parts[1].program, -1);

    // Tempo and the one end-of-track are global; the track name is in neither.
    EXPECT_EQ (kindsOf (globals), (std::vector<int> { 0x51, 0x2f }));
}

TEST (ChannelExtractor, TrackSuffixesOnlyForSharedChannels)
{
    // The first track has no notes but still counts in the numbering, so the first notes are in
    // Track 2. Channel 1 has notes in two tracks and needs the suffix to tell its parts apart;
    // channel 2 does not.
    const auto midi = writeAndLoad (MidiFileBuilder()
                                        .notes (0, {}, "Conductor")
                                        .notes (0, { { 60, 0, 100 } })
                                        .notes (0, { { 62, 0, 100 } })
                                        .notes (1, { { 64, 0, 100 } }),
                                    "suffix.mid");
    juce::MidiMessageSequence globals;
    int ticks = 0;
    const auto parts = ChannelExtractor::extractChannels (midi, globals, ticks);
    EXPECT_EQ (namesOf (parts), juce::StringArray ({ "Ch 1 (Track 2)", "Ch 1 (Track 3)", "Ch 2" }));
    EXPECT_EQ (kindsOf (globals), (std::vector<int> { 0x2f, 0x2f, 0x2f, 0x2f }));
}

TEST (ChannelExtractor, NoteLessChannelsAndRepeatedProgramsDropOut)
{
    // A note-on with velocity 0 is a note-off in MIDI, so this track has a program, a controller
    // and a release but no note that would make a part.
    TestTrack noteless { "", 0, 5, {}, { { 10, { 0xb0, 7, 100 } }, { 20, { 0x90, 60, 0 } } } };
    // The second program change comes at tick 50, while the note is sounding; the part keeps 33,
    // the first one.
    TestTrack played { "", 0, 33, { { 40, 0, 100 } }, { { 50, { 0xc0, 40 } } } };
    const auto midi = writeAndLoad (MidiFileBuilder().track (noteless).track (played), "noteless.mid");

    juce::MidiMessageSequence globals;
    int ticks = 0;
    const auto parts = ChannelExtractor::extractChannels (midi, globals, ticks);
    ASSERT_EQ (parts.size(), 1u);
    EXPECT_EQ (parts[0].trackIndex, 1);
    EXPECT_EQ (parts[0].program, 33);
    EXPECT_EQ (parts[0].name, "Electric Bass (finger)"); // no "(Track 2)": channel 1 has notes in one track only
}

TEST (ChannelExtractor, FilesWithoutNotesKeepTheirGlobals)
{
    TestTrack silent { "", 0, 3, {}, { { 0, { 0xb0, 1, 2 } } } };
    const auto midi = writeAndLoad (MidiFileBuilder().tempo (90).track (silent), "silent.mid");
    juce::MidiMessageSequence globals;
    int ticks = 0;
    EXPECT_TRUE (ChannelExtractor::extractChannels (midi, globals, ticks).empty());
    EXPECT_EQ (kindsOf (globals), (std::vector<int> { 0x51, 0x2f }));

    // The globals still hold two events from the call above, so finding them empty afterwards
    // shows that extraction clears its output even for a file without tracks.
    EXPECT_TRUE (ChannelExtractor::extractChannels (juce::MidiFile(), globals, ticks).empty());
    EXPECT_EQ (globals.getNumEvents(), 0);
}

TEST (ChannelExtractor, SmpteDivisionReportsTicksPerQuarterOf480)
{
    // Read as a signed 16-bit value this division is negative, which is how a MIDI file marks
    // SMPTE timing. It holds no tick count per quarter, so the fallback of 480 is reported, as for
    // a division of 0.
    const auto midi = writeAndLoad (MidiFileBuilder().ticksPerQuarter (0xE728).notes (0, { { 60, 0, 10 } }), "smpte.mid");
    ASSERT_LT (midi.getTimeFormat(), 0);
    juce::MidiMessageSequence globals;
    int ticks = 0;
    EXPECT_EQ (ChannelExtractor::extractChannels (midi, globals, ticks).size(), 1u);
    EXPECT_EQ (ticks, 480);
    EXPECT_EQ (ChannelExtractor::usableTicksPerQuarter (0), 480);
    EXPECT_EQ (ChannelExtractor::usableTicksPerQuarter (96), 96);
}

TEST (ChannelExtractor, TrackNamesInLatin1Utf8AndEmpty)
{
    // A lone e9 at the end is not valid UTF-8 and is read as Latin-1, while c3 a9 is the UTF-8
    // form of the same character, so both names must come out equal.
    TestTrack latin { "", 0, -1, { { 60, 0, 10 } }, { metaText (0, 3, { 0x43, 0x61, 0x66, 0xe9 }) } };
    TestTrack utf8 { "", 1, -1, { { 60, 0, 10 } }, { metaText (0, 3, { 0x43, 0x61, 0x66, 0xc3, 0xa9 }) } };
    // The empty name at tick 0 is passed over and the next name event, at tick 1, is used.
    TestTrack second { "", 2, -1, { { 60, 0, 10 } }, { metaText (0, 3, {}), metaText (1, 3, { 'B', 'a', 's', 's' }) } };
    const auto midi = writeAndLoad (MidiFileBuilder().track (latin).track (utf8).track (second), "names.mid");

    juce::MidiMessageSequence globals;
    int ticks = 0;
    const auto parts = ChannelExtractor::extractChannels (midi, globals, ticks);
    ASSERT_EQ (parts.size(), 3u);
    const auto cafe = juce::String ("Caf") + juce::String::charToString (0xe9);
    EXPECT_EQ (parts[0].trackName, cafe);
    EXPECT_EQ (parts[1].trackName, cafe);
    EXPECT_EQ (parts[2].trackName, "Bass");
    EXPECT_EQ (ChannelExtractor::getTrackNameFromSequence (nullptr), "");
}

TEST (ChannelExtractor, EventClasses)
{
    using M = juce::MidiMessage;
    EXPECT_TRUE (ChannelExtractor::isGlobalMetaEvent (M::tempoMetaEvent (500000)));
    EXPECT_TRUE (ChannelExtractor::isGlobalMetaEvent (M::textMetaEvent (1, "x")));
    EXPECT_TRUE (ChannelExtractor::isGlobalMetaEvent (M::textMetaEvent (6, "marker")));
    EXPECT_TRUE (ChannelExtractor::isGlobalMetaEvent (M::endOfTrack()));
    // System exclusive counts as global although it is not a meta event, so the function covers
    // more than its name says.
    EXPECT_TRUE (ChannelExtractor::isGlobalMetaEvent (M::createSysExMessage ("\x7e\x01", 2)));
    EXPECT_FALSE (ChannelExtractor::isGlobalMetaEvent (M::textMetaEvent (3, "name")));
    EXPECT_FALSE (ChannelExtractor::isGlobalMetaEvent (M::textMetaEvent (5, "lyric")));
    EXPECT_FALSE (ChannelExtractor::isGlobalMetaEvent (M::noteOn (1, 60, 0.5f)));

    for (const auto& m : { M::noteOn (1, 60, 0.5f), M::noteOff (2, 60), M::controllerEvent (3, 7, 1), M::programChange (4, 1),
                           M::pitchWheel (5, 100), M::aftertouchChange (6, 60, 3), M::channelPressureChange (7, 3) })
        EXPECT_TRUE (ChannelExtractor::isChannelVoiceMessage (m));
    EXPECT_FALSE (ChannelExtractor::isChannelVoiceMessage (M::midiClock()));
    EXPECT_FALSE (ChannelExtractor::isChannelVoiceMessage (M::tempoMetaEvent (500000)));
}

TEST (ChannelExtractor, ChannelNames)
{
    // The order of choice is the program's name, then the track name, then "Drums" on channel 10
    // or "Ch" with the number elsewhere. Program 128 lies outside 0 to 127 and counts as no
    // program.
    EXPECT_EQ (ChannelExtractor::resolveChannelName (10, 0, "x"), "Acoustic Grand Piano");
    EXPECT_EQ (ChannelExtractor::resolveChannelName (10, -1, "Kit"), "Kit");
    EXPECT_EQ (ChannelExtractor::resolveChannelName (10, -1, ""), "Drums");
    EXPECT_EQ (ChannelExtractor::resolveChannelName (3, 128, ""), "Ch 3");
}

TEST (MidiTextDecoder, DecodingTable)
{
    // Valid UTF-8 is decoded as such; otherwise the whole text falls back to Latin-1, one
    // character per byte, so "a" with a truncated e2 82 gives three characters. Overlong forms and
    // surrogates count as invalid, and so does the encoded replacement character, although its
    // bytes are well formed.
    const std::vector<std::tuple<const char*, std::vector<juce::uint8>, juce::String>> cases {
        { "ASCII", { 'K', 'i', 't' }, "Kit" },
        { "UTF-8", { 0xc3, 0xbc }, juce::String::charToString (0xfc) },
        { "Latin-1", { 0xfc, 'b' }, juce::String::charToString (0xfc) + "b" },
        { "truncated sequence", { 'a', 0xe2, 0x82 }, juce::String ("a") + juce::String::charToString (0xe2) + juce::String::charToString (0x82) },
        { "overlong slash", { 0xc0, 0xaf }, juce::String::charToString (0xc0) + juce::String::charToString (0xaf) },
        { "surrogate", { 0xed, 0xa0, 0x80 }, juce::String::charToString (0xed) + juce::String::charToString (0xa0) + juce::String::charToString (0x80) },
        { "replacement character itself", { 0xef, 0xbf, 0xbd }, juce::String::charToString (0xef) + juce::String::charToString (0xbf) + juce::String::charToString (0xbd) },
        { "four-byte UTF-8", { 0xf0, 0x9f, 0xa5, 0x81 }, juce::String::charToString (0x1f941) },
    };
    for (const auto& [name, bytes, text] : cases)
        EXPECT_EQ (MidiTextDecoder::decodeBytes (bytes.data(), (int) bytes.size()), text) << name;

    const juce::uint8 one = 'x';
    EXPECT_EQ (MidiTextDecoder::decodeBytes (nullptr, 3), "");
    EXPECT_EQ (MidiTextDecoder::decodeBytes (&one, 0), "");
    EXPECT_EQ (MidiTextDecoder::decodeBytes (&one, -1), "");
}
