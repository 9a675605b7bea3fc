#include "core/midi/MidiFileReader.h"

#include "tests/support/AllocationGuard.h"
#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>

#include <vector>

using quillo::test::MidiFileBuilder;
using quillo::test::TestEvent;
using quillo::test::TestTrack;

namespace
{
using Bytes = std::vector<uint8_t>;

void append32 (Bytes& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back ((uint8_t) (value >> shift));
}

// A file of raw track chunks, so a test can write events no builder would.
Bytes smf (int format, int declaredTracks, const std::vector<Bytes>& tracks, int division = 96)
{
    Bytes out { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, (uint8_t) format, (uint8_t) (declaredTracks >> 8), (uint8_t) declaredTracks,
                (uint8_t) (division >> 8), (uint8_t) division };
    for (const auto& track : tracks)
    {
        out.insert (out.end(), { 'M', 'T', 'r', 'k' });
        append32 (out, (uint32_t) track.size());
        out.insert (out.end(), track.begin(), track.end());
    }
    return out;
}

Bytes operator+ (Bytes a, const Bytes& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

const Bytes noteAt0 { 0x00, 0x90, 0x3c, 0x64 };
const Bytes noteOffAt96 { 0x60, 0x80, 0x3c, 0x00 };
const Bytes endOfTrack { 0x00, 0xff, 0x2f, 0x00 };

MidiFileReader::Result readBytes (const Bytes& bytes, juce::MidiFile& midi, bool match = true)
{
    return MidiFileReader::read (bytes.data(), bytes.size(), midi, match);
}

juce::String describe (const juce::MidiMessageSequence& track)
{
    juce::StringArray lines;
    for (const auto* holder : track)
        lines.add (juce::String (holder->message.getTimeStamp()) + " " + juce::String::toHexString (holder->message.getRawData(), holder->message.getRawDataSize()));
    return lines.joinIntoString (" | ");
}

struct EventCase
{
    const char* name;
    Bytes track;
    const char* expected; // the track's events, as describe() writes them
};
} // namespace

// Valid files the framework's reader misreads: every event keeps its time and
// the events after a sysex or escape survive.
TEST (MidiFileReader, ReadsSysexAndEscapesByTheirDeclaredLengths)
{
    const std::vector<EventCase> cases {
        // A sysex without its closing F7 must not swallow the note after it.
        { "unterminated-sysex", Bytes { 0x00, 0xf0, 0x03, 0x43, 0x10, 0x4c } + noteAt0 + noteOffAt96 + endOfTrack,
          "0 f0 43 10 4c | 0 90 3c 64 | 96 80 3c 00 | 96 ff 2f 00" },
        // A divided sysex: the F7 packet continues it.
        { "continued-sysex", Bytes { 0x00, 0xf0, 0x03, 0x43, 0x10, 0x4c, 0x10, 0xf7, 0x02, 0x00, 0xf7 } + noteAt0 + noteOffAt96 + endOfTrack,
          "0 f0 43 10 4c 00 f7 | 16 90 3c 64 | 112 80 3c 00 | 112 ff 2f 00" },
        // An escape carrying a song-select: its length is no delta time.
        { "escaped-common", noteAt0 + Bytes { 0x10, 0xf7, 0x02, 0xf3, 0x01 } + Bytes { 0x50, 0x80, 0x3c, 0x00 } + endOfTrack,
          "0 90 3c 64 | 96 80 3c 00 | 96 ff 2f 00" },
        // An escape carrying a channel message keeps it.
        { "escaped-note", Bytes { 0x00, 0xf7, 0x03, 0x91, 0x40, 0x50 } + noteOffAt96 + endOfTrack,
          "0 91 40 50 | 96 80 3c 00 | 96 ff 2f 00" },
        // A sysex whose data holds an F7 before its declared end.
        { "sysex-with-inner-f7", Bytes { 0x00, 0xf0, 0x04, 0x01, 0xf7, 0x02, 0xf7 } + noteAt0 + noteOffAt96 + endOfTrack,
          "0 f0 01 f7 02 f7 | 0 90 3c 64 | 96 80 3c 00 | 96 ff 2f 00" },
    };

    for (const auto& c : cases)
    {
        juce::MidiFile midi;
        const auto result = readBytes (smf (0, 1, { c.track }), midi, false);
        ASSERT_TRUE (result.ok) << c.name;
        EXPECT_EQ (result.damagedTracks, 0) << c.name;
        EXPECT_EQ (result.fileType, 0) << c.name;
        ASSERT_EQ (midi.getNumTracks(), 1) << c.name;
        EXPECT_EQ (describe (*midi.getTrack (0)), c.expected) << c.name;
    }
}

// Divided sysex messages of hardware dumps, long enough that the framework keeps
// them on the heap: each is joined into one message, made once and freed with the
// file. Joined in place, every packet lost the message built so far.
TEST (MidiFileReader, JoinsADividedSysexWithoutLosingOrCopyingIt)
{
    const Bytes opening { 0x00, 0xf0, 0x08, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7f, 0x00 };
    Bytes manyPackets = opening;
    Bytes manyJoined { 0xf0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7f, 0x00 };
    for (int i = 0; i < 16000; ++i)
    {
        manyPackets = manyPackets + Bytes { 0x00, 0xf7, 0x01, (uint8_t) (i & 0x7f) };
        manyJoined.push_back ((uint8_t) (i & 0x7f));
    }

    struct JoinCase
    {
        const char* name;
        Bytes track;
        Bytes joined;
        int events; // in the track, the joined sysex included
    };
    const std::vector<JoinCase> cases {
        { "closed by its last packet", opening + Bytes { 0x00, 0xf7, 0x02, 0x01, 0x02, 0x00, 0xf7, 0x02, 0x03, 0xf7 } + noteAt0 + noteOffAt96 + endOfTrack,
          { 0xf0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7f, 0x00, 0x01, 0x02, 0x03, 0xf7 }, 4 },
        { "ended by a note", opening + Bytes { 0x00, 0xf7, 0x01, 0x05 } + noteAt0 + noteOffAt96 + endOfTrack,
          { 0xf0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7f, 0x00, 0x05 }, 4 },
        { "ended by a meta event", opening + Bytes { 0x00, 0xf7, 0x01, 0x05 } + endOfTrack,
          { 0xf0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7f, 0x00, 0x05 }, 2 },
        { "cut by the end of the track", opening + Bytes { 0x00, 0xf7, 0x02, 0x05, 0x06 },
          { 0xf0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7f, 0x00, 0x05, 0x06 }, 1 },
        { "16,000 one-byte packets", manyPackets + endOfTrack, manyJoined, 2 },
    };

    for (const auto& c : cases)
    {
        const auto file = smf (0, 1, { c.track });
        const quillo::test::ScopedAllocationGuard guard;
        {
            juce::MidiFile midi;
            ASSERT_TRUE (readBytes (file, midi).ok) << c.name;
            ASSERT_EQ (midi.getNumTracks(), 1) << c.name;
            const auto& track = *midi.getTrack (0);
            ASSERT_EQ (track.getNumEvents(), c.events) << c.name;
            const auto& sysex = track.getEventPointer (0)->message;
            EXPECT_EQ (Bytes (sysex.getRawData(), sysex.getRawData() + sysex.getRawDataSize()), c.joined) << c.name;
            EXPECT_EQ (sysex.getTimeStamp(), 0.0) << c.name;
        }
        // Every packet used to cost two allocations, one of them never freed.
        EXPECT_LT (guard.allocations(), 100) << c.name;
        if (quillo::test::ScopedAllocationGuard::seesMalloc())
        {
            EXPECT_EQ (guard.allocations(), guard.frees()) << c.name;
        }
    }
}

// Long meta events and a sysex that the sort must move past a note-off: the
// sort moves messages, and none may be lost or left behind on the heap.
TEST (MidiFileReader, SortsHeapHeldEventsWithoutLosingThem)
{
    const Bytes text { 0x00, 0xff, 0x01, 0x0c, 'a', 'l', 'o', 'n', 'g', ' ', 'l', 'y', 'r', 'i', 'c', '!' };
    const Bytes sysex { 0x00, 0xf0, 0x0a, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xf7 };
    // A note-off right after a note-on of its tick goes before it: the two runs around
    // it are merged, which moves the long events.
    const auto track = text + sysex + Bytes { 0x00, 0x90, 0x3c, 0x64, 0x00, 0x80, 0x3c, 0x00 } + text + sysex + endOfTrack;
    const auto file = smf (0, 1, { track });

    const quillo::test::ScopedAllocationGuard guard;
    {
        juce::MidiFile midi;
        ASSERT_TRUE (readBytes (file, midi, false).ok);
        const juce::String longEvents = "0 ff 01 0c 61 6c 6f 6e 67 20 6c 79 72 69 63 21 | 0 f0 01 02 03 04 05 06 07 08 09 f7";
        EXPECT_EQ (describe (*midi.getTrack (0)), longEvents + " | 0 80 3c 00 | 0 90 3c 64 | " + longEvents + " | 0 ff 2f 00");
    }
    if (quillo::test::ScopedAllocationGuard::seesMalloc())
    {
        EXPECT_EQ (guard.allocations(), guard.frees());
    }
}

TEST (MidiFileReader, AnEscapedPacketLeavesTheRestOfTheTrackInTime)
{
    // 95 escapes of four bytes: read as one-byte messages their lengths become
    // delta times and the last tick runs far past 96.
    Bytes track = noteAt0;
    for (int i = 0; i < 95; ++i)
        track = track + Bytes { 0x01, 0xf7, 0x04, 0x7f, 0x7f, 0x7f, 0x7f };
    track = track + Bytes { 0x01, 0x80, 0x3c, 0x00 } + endOfTrack;

    juce::MidiFile midi;
    ASSERT_TRUE (readBytes (smf (1, 1, { track }), midi).ok);
    EXPECT_EQ (midi.getLastTimestamp(), 96.0);
    EXPECT_EQ (midi.getTrack (0)->getNumEvents(), 3);
}

TEST (MidiFileReader, TakesTrackCountsAboveSignedSixteenBits)
{
    const std::vector<Bytes> tracks (32768, endOfTrack);
    juce::MidiFile midi;
    const auto result = readBytes (smf (1, 32768, tracks), midi);
    ASSERT_TRUE (result.ok);
    EXPECT_EQ (midi.getNumTracks(), 32768);
}

TEST (MidiFileReader, SkipsForeignChunksAndExtraHeaderBytes)
{
    auto bytes = smf (1, 2, { noteAt0 + noteOffAt96 + endOfTrack });
    const Bytes foreign { 'X', 'F', 'I', 'H', 0, 0, 0, 2, 0x11, 0x22 };
    Bytes second { 'M', 'T', 'r', 'k' };
    append32 (second, (uint32_t) endOfTrack.size());
    bytes = bytes + foreign + second + endOfTrack;

    juce::MidiFile midi;
    const auto result = readBytes (bytes, midi);
    ASSERT_TRUE (result.ok);
    EXPECT_EQ (midi.getNumTracks(), 2);

    // A header of eight bytes: the two after the six known ones are skipped.
    auto longHeader = smf (1, 1, { noteAt0 + noteOffAt96 + endOfTrack });
    longHeader[7] = 8;
    longHeader.insert (longHeader.begin() + 14, { 0xaa, 0xbb });
    ASSERT_TRUE (readBytes (longHeader, midi).ok);
    EXPECT_EQ (describe (*midi.getTrack (0)), "0 90 3c 64 | 96 80 3c 00 | 96 ff 2f 00");
}

TEST (MidiFileReader, CountsTracksWhoseEventsStopEarly)
{
    struct Case
    {
        const char* name;
        Bytes track;
        int eventsKept;
    };
    const std::vector<Case> cases {
        { "data byte with no running status", Bytes { 0x00, 0x3c, 0x64 } + noteOffAt96 + endOfTrack, 0 },
        { "delta of five bytes", noteAt0 + Bytes { 0x81, 0x80, 0x80, 0x80, 0x00, 0x80, 0x3c, 0x00 } + endOfTrack, 1 },
        { "note cut by the chunk end", noteAt0 + Bytes { 0x60, 0x80, 0x3c }, 1 },
        { "meta cut by the chunk end", noteAt0 + Bytes { 0x00, 0xff, 0x03, 0x10, 'a', 'b' }, 1 },
        { "sysex cut by the chunk end", noteAt0 + Bytes { 0x00, 0xf0, 0x05, 0x01 }, 1 },
        { "time with no event", noteAt0 + Bytes { 0x60 }, 1 },
    };
    for (const auto& [name, track, eventsKept] : cases)
    {
        juce::MidiFile midi;
        const auto result = readBytes (smf (1, 2, { noteAt0 + noteOffAt96 + endOfTrack, track }), midi);
        ASSERT_TRUE (result.ok) << name;
        EXPECT_EQ (result.damagedTracks, 1) << name;
        ASSERT_EQ (midi.getNumTracks(), 2) << name;
        EXPECT_EQ (midi.getTrack (1)->getNumEvents(), eventsKept) << name;
    }
    juce::MidiFile midi;
    EXPECT_EQ (readBytes (smf (1, 1, { noteAt0 + noteOffAt96 + endOfTrack }), midi).damagedTracks, 0);
}

TEST (MidiFileReader, RefusesWhatTheFrameworkRefuses)
{
    const auto good = smf (1, 1, { noteAt0 + noteOffAt96 + endOfTrack });
    auto withJunk = good + Bytes { 1, 2, 3 };
    auto missingTrack = smf (1, 2, { noteAt0 + noteOffAt96 + endOfTrack });
    auto formatZeroTwoTracks = smf (0, 2, { endOfTrack, endOfTrack });
    auto formatThree = smf (3, 1, { endOfTrack });
    auto notMidi = Bytes { 'R', 'I', 'F', 'F', 0, 0, 0, 0 };

    for (const auto* bytes : { &withJunk, &missingTrack, &formatZeroTwoTracks, &formatThree, &notMidi })
    {
        juce::MidiFile ours, theirs;
        juce::MemoryInputStream in (bytes->data(), bytes->size(), false);
        EXPECT_FALSE (readBytes (*bytes, ours).ok);
        EXPECT_FALSE (theirs.readFrom (in, true));
    }
}

// The one-pass note-off matching gives the framework's events and links.
TEST (MidiFileReader, MatchesNoteOffsLikeTheFramework)
{
    TestTrack track;
    track.channel = 0;
    const std::vector<TestEvent> events {
        { 0, { 0x90, 60, 100 } },  { 10, { 0x90, 60, 90 } },  { 10, { 0x90, 62, 80 } }, { 20, { 0x80, 60, 0 } },
        { 20, { 0x90, 60, 0 } },   { 30, { 0x91, 60, 70 } },  { 30, { 0xa0, 60, 10 } }, { 40, { 0x90, 64, 50 } },
        { 40, { 0x80, 64, 0 } },   { 50, { 0x90, 64, 50 } },  { 60, { 0x81, 60, 0 } },  { 70, { 0x90, 62, 1 } },
        { 80, { 0xb0, 62, 5 } },   { 90, { 0x90, 62, 0 } },   { 95, { 0x90, 66, 1 } },
    };
    track.events = events;
    const auto bytes = MidiFileBuilder().ticksPerQuarter (96).track (track).toBytes();

    for (const bool match : { true, false })
    {
        juce::MidiFile ours, theirs;
        juce::MemoryInputStream in (bytes.getData(), bytes.getSize(), false);
        ASSERT_TRUE (theirs.readFrom (in, match));
        ASSERT_TRUE (MidiFileReader::read (bytes.getData(), bytes.getSize(), ours, match).ok);

        const auto& a = *ours.getTrack (0);
        const auto& b = *theirs.getTrack (0);
        EXPECT_EQ (describe (a), describe (b));
        for (int i = 0; i < a.getNumEvents() && a.getNumEvents() == b.getNumEvents(); ++i)
            EXPECT_EQ (a.getIndexOfMatchingKeyUp (i), b.getIndexOfMatchingKeyUp (i)) << i;
    }
}

// Held notes without note-offs: each repeat gets its note-off, in one pass.
TEST (MidiFileReader, MatchesManyUnclosedNoteOns)
{
    constexpr int noteOns = 150000;
    Bytes track { 0x00, 0x90, 0x3c, 0x64 };
    for (int i = 1; i < noteOns; ++i)
        track.insert (track.end(), { 0x01, 0x3c, 0x64 }); // running status
    track = track + endOfTrack;

    juce::MidiFile midi;
    ASSERT_TRUE (readBytes (smf (1, 1, { track }), midi).ok);
    const auto& events = *midi.getTrack (0);
    ASSERT_EQ (events.getNumEvents(), 2 * noteOns);
    EXPECT_EQ (events.getIndexOfMatchingKeyUp (0), 1);
    EXPECT_TRUE (events.getEventPointer (1)->message.isNoteOff());
    EXPECT_EQ (events.getEventPointer (1)->message.getTimeStamp(), 1.0);
    EXPECT_EQ (events.getEventPointer (2 * noteOns - 2)->noteOffObject, nullptr); // the last is never closed
}

TEST (MidiFileReader, StopsWhenAsked)
{
    Bytes track;
    for (int i = 0; i < 20000; ++i)
        track.insert (track.end(), { 0x00, 0x90, 0x3c, 0x64 });
    int asked = 0;
    juce::MidiFile midi;
    const auto bytes = smf (1, 1, { track + endOfTrack });
    EXPECT_FALSE (MidiFileReader::read (bytes.data(), bytes.size(), midi, true, [&asked] { return ++asked > 1; }).ok);
    EXPECT_EQ (asked, 2);
}
