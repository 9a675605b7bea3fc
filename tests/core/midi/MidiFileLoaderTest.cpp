/*
 * Checks how MIDI files load from disk when they are intact, damaged or absent. The helpers build
 * a valid file in memory and alter its bytes, and write stores it for MidiFileLoader to read. The
 * main test runs a table of such files through load and check and compares the result fields, the
 * tracks and the log. The other tests look at recovered notes, note-off matching and a file larger
 * than the recovery limit.
 */
#include "core/midi/MidiFileLoader.h"

#include "tests/core/LogLines.h"
#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>

#include <tuple>

#include <filesystem>

using quillo::test::MidiFileBuilder;

namespace
{
// The missing case relies on there being no missing.mid in this folder. write creates the folder
// when it is needed.
juce::File fixtureFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("loader");
}

// Each track holds two notes in a row, raised by the track number so that tracks differ. The tempo
// adds no track of its own, so tracks (3) declares 3.
MidiFileBuilder tracks (int count)
{
    MidiFileBuilder builder;
    builder.ticksPerQuarter (480).tempo (100.0);
    for (int t = 0; t < count; ++t)
        builder.notes (t, { { 60 + t, 0, 480 }, { 64 + t, 480, 480 } }, "Track " + juce::String (t));
    return builder;
}

// Header bytes 10 and 11 hold the track count, high byte first: 32769 becomes 0x80 0x01. The block
// is passed by value, so the caller's bytes stay as they are.
juce::MemoryBlock withDeclaredTracks (juce::MemoryBlock bytes, int declared)
{
    auto* data = static_cast<uint8_t*> (bytes.getData());
    data[10] = (uint8_t) (declared >> 8);
    data[11] = (uint8_t) declared;
    return bytes;
}

// The header isn't changed, so its track count doesn't include what is appended.
juce::MemoryBlock withTail (juce::MemoryBlock bytes, const juce::MemoryBlock& tail)
{
    bytes.append (tail.getData(), tail.getSize());
    return bytes;
}

// Runs through the letters A to Z, so neither a file header nor a track chunk can be found in it.
juce::MemoryBlock junk (size_t size)
{
    juce::MemoryBlock block (size);
    for (size_t i = 0; i < size; ++i)
        block[i] = (char) (0x41 + i % 26);
    return block;
}

// A chunk head whose length runs past the end of the data.
juce::MemoryBlock truncatedChunk()
{
    // The length bytes 0 0 1 0 mean 256, but two bytes follow.
    const uint8_t head[] = { 'M', 'T', 'r', 'k', 0, 0, 1, 0, 0x00, 0x90 };
    return { head, sizeof (head) };
}

// Track chunk number `index` (from 0) renamed, so the walk meets a foreign chunk there.
juce::MemoryBlock withChunkType (juce::MemoryBlock bytes, int index, const char* type)
{
    auto* data = static_cast<uint8_t*> (bytes.getData());
    // The first chunk starts after the 14-byte header. Each step skips a chunk head of 8 bytes
    // plus the length, which is stored high byte first.
    size_t offset = 14;
    for (int i = 0; i < index; ++i)
        offset += 8 + ((size_t) data[offset + 4] << 24 | (size_t) data[offset + 5] << 16 | (size_t) data[offset + 6] << 8 | data[offset + 7]);
    // Four characters are read from type, so it must have at least that many. The length stays, so
    // the chunk can still be skipped.
    std::memcpy (data + offset, type, 4);
    return bytes;
}

juce::MemoryBlock withFormat (juce::MemoryBlock bytes, int format)
{
    // The high byte of the format, byte 8, is left alone, so this suits values up to 255.
    static_cast<uint8_t*> (bytes.getData())[9] = (uint8_t) format;
    return bytes;
}

// Another track chunk holding the given event bytes, counted in the header.
juce::MemoryBlock withRawTrack (juce::MemoryBlock bytes, const std::vector<uint8_t>& events, int copies = 1)
{
    const auto* data = static_cast<const uint8_t*> (bytes.getData());
    // Computed before the stream grows the block, because growing may move the bytes that data
    // points to.
    const int declared = (data[10] << 8 | data[11]) + copies;
    {
        // The stream trims the block to the written size when it is destroyed, so it has to go out
        // of scope before the block is used again.
        juce::MemoryOutputStream out (bytes, true); // grows the block in steps, not by each chunk
        for (int i = 0; i < copies; ++i)
        {
            // The two upper length bytes are fixed at 0, so events must stay below 65536 bytes.
            const uint8_t head[] = { 'M', 'T', 'r', 'k', 0, 0, (uint8_t) (events.size() >> 8), (uint8_t) events.size() };
            out.write (head, sizeof (head));
            out.write (events.data(), events.size());
        }
    }
    return withDeclaredTracks (bytes, declared);
}

juce::File write (const juce::String& name, const juce::MemoryBlock& bytes)
{
    const auto file = fixtureFolder().getChildFile (name);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    // replaceWithData deletes instead of writing nothing.
    if (bytes.getSize() == 0)
        file.create();
    else
        file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

// A file and what loading it must report. A failed load has fileType -1 and no tracks, but
// declaredTracks still gives the header's count where a header could be read, such as 4 for
// foreign-first.
struct Case
{
    const char* name;
    juce::MemoryBlock bytes;
    bool ok, opened, repaired;
    int tracksLoaded, declaredTracks, fileType;
    const char* logLine; // nullptr: nothing logged
};
} // namespace

TEST (MidiFileLoader, ReadsAndRecovers)
{
    const auto three = tracks (3).toBytes();
    const auto two = tracks (2).toBytes();

    // The header's count is an upper limit: fewer-declared holds three chunks and yields 1. In the
    // raw tracks a delta time precedes each event, so 0x60 0x80 0x3c is a note-off after 96 ticks
    // that lacks its velocity. MIDI allows at most four bytes for a delta time, which
    // five-byte-length exceeds. many-tracks reaches 2 + 32767 = 32769, which would turn negative
    // in a signed 16-bit value.
    const std::vector<Case> cases {
        { "intact", three, true, true, false, 3, 3, 1, nullptr },
        { "more-declared", withDeclaredTracks (three, 5), true, true, true, 3, 5, 1, "Recovered 3/5 tracks: more-declared.mid" },
        { "truncated", withTail (three, truncatedChunk()), true, true, true, 3, 3, 1, "Recovered 3/3 tracks: truncated.mid" },
        { "truncated-declared", withDeclaredTracks (withTail (three, truncatedChunk()), 4), true, true, true, 3, 4, 1,
          "Recovered 3/4 tracks: truncated-declared.mid" },
        { "junk-tail", withTail (two, junk (100)), true, true, true, 2, 2, 1, "Recovered 2/2 tracks: junk-tail.mid" },
        { "fewer-declared", withDeclaredTracks (three, 1), true, true, true, 1, 1, 1, "Recovered 1/1 tracks: fewer-declared.mid" },
        // The walk stops at the first chunk that is not a track.
        { "foreign-chunk", withTail (withChunkType (three, 1, "XFIH"), junk (10)), true, true, true, 1, 3, 1,
          "Recovered 1/3 tracks: foreign-chunk.mid" },
        { "foreign-first", withDeclaredTracks (withChunkType (three, 0, "XFIH"), 4), false, true, false, 0, 4, -1, nullptr },
        { "not-midi", junk (200), false, true, false, 0, 0, -1, nullptr },
        { "too-short", junk (10), false, true, false, 0, 0, -1, nullptr },
        { "empty", juce::MemoryBlock (size_t (0)), false, true, false, 0, 0, -1, nullptr },
        { "no-tracks-declared", withTail (withDeclaredTracks (two, 0), junk (4)), false, true, false, 0, 0, -1, nullptr },
        // Intact chunks and a right count (here format 0 with two tracks): nothing to repair.
        { "nothing-to-repair", withFormat (two, 0), false, true, false, 0, 2, -1, nullptr },
        { "missing", {}, false, false, false, 0, 0, -1, nullptr },
        // Tracks that stop before their chunk ends lose events: a repair, never a silent success.
        { "no-running-status", withRawTrack (two, { 0x00, 0x3c, 0x64, 0x00, 0xff, 0x2f, 0x00 }), true, true, true, 3, 3, 1,
          "Recovered 3/3 tracks: no-running-status.mid" },
        { "five-byte-length", withRawTrack (two, { 0x00, 0x90, 0x3c, 0x64, 0x81, 0x80, 0x80, 0x80, 0x00, 0x80, 0x3c, 0x00 }), true, true,
          true, 3, 3, 1, "Recovered 3/3 tracks: five-byte-length.mid" },
        { "cut-event", withRawTrack (two, { 0x00, 0x90, 0x3c, 0x64, 0x60, 0x80, 0x3c }), true, true, true, 3, 3, 1,
          "Recovered 3/3 tracks: cut-event.mid" },
        // Bytes after the end-of-track event (a writer's padding) lose no event: no repair.
        { "padded-end", withRawTrack (two, { 0x00, 0x90, 0x3c, 0x64, 0x60, 0x80, 0x3c, 0x00, 0x00, 0xff, 0x2f, 0x00, 0x00 }), true, true,
          false, 3, 3, 1, nullptr },
        { "padded-end-twice", withRawTrack (two, { 0x00, 0x90, 0x3c, 0x64, 0x60, 0x80, 0x3c, 0x00, 0x00, 0xff, 0x2f, 0x00, 0x00, 0x00 }),
          true, true, false, 3, 3, 1, nullptr },
        { "padded-without-end", withRawTrack (two, { 0x00, 0x90, 0x3c, 0x64, 0x60, 0x80, 0x3c, 0x00, 0x00, 0x00 }), true, true, true, 3, 3, 1,
          "Recovered 3/3 tracks: padded-without-end.mid" },
        // Track counts are unsigned 16-bit values.
        { "many-tracks", withRawTrack (two, { 0x00, 0xff, 0x2f, 0x00 }, 32767), true, true, false, 32769, 32769, 1, nullptr },
    };

    for (const auto& c : cases)
    {
        const auto file = juce::String (c.name) == "missing" ? fixtureFolder().getChildFile ("missing.mid")
                                                              : write (juce::String (c.name) + ".mid", c.bytes);
        // Taken before the load, so lines logged by earlier cases are left out of the comparison.
        const auto mark = quillo::test::logLineCount();

        juce::MidiFile target;
        target.addTrack ({}); // stale content must never survive a load
        const auto result = MidiFileLoader::load (file, target, true);

        EXPECT_EQ (result.ok, c.ok) << c.name;
        EXPECT_EQ (result.opened, c.opened) << c.name;
        EXPECT_EQ (result.repaired, c.repaired) << c.name;
        EXPECT_EQ (result.tracksLoaded, c.tracksLoaded) << c.name;
        EXPECT_EQ (result.declaredTracks, c.declaredTracks) << c.name;
        EXPECT_EQ (result.fileType, c.fileType) << c.name;
        // A failed load expects 0 here, so the track added above must be gone in that case too.
        EXPECT_EQ (target.getNumTracks(), c.tracksLoaded) << c.name;

        const auto logged = quillo::test::logMessagesSince (mark, "Recovered ");
        // Comparing whole lists also catches a line logged twice or one logged for an intact file.
        EXPECT_EQ (logged, c.logLine != nullptr ? juce::StringArray (c.logLine) : juce::StringArray()) << c.name;

        // The check answers as the load does, and logs the same repair.
        const auto checkMark = quillo::test::logLineCount();
        const auto checked = MidiFileLoader::check (file);
        EXPECT_EQ (std::tuple (checked.ok, checked.opened, checked.repaired, checked.tracksLoaded, checked.declaredTracks, checked.fileType),
                   std::tuple (c.ok, c.opened, c.repaired, c.tracksLoaded, c.declaredTracks, c.fileType))
            << c.name;
        EXPECT_EQ (quillo::test::logMessagesSince (checkMark, "Recovered "), logged) << c.name;
    }
}

TEST (MidiFileLoader, RecoveredContentAndDiskUntouched)
{
    const auto damaged = withTail (tracks (2).toBytes(), junk (100));
    const auto file = write ("kept.mid", damaged);

    juce::MidiFile target;
    ASSERT_TRUE (MidiFileLoader::load (file, target, true).ok);
    EXPECT_EQ (target.getTimeFormat(), 480);
    ASSERT_EQ (target.getNumTracks(), 2);
    int noteOns = 0;
    for (const auto* e : *target.getTrack (1))
        if (e->message.isNoteOn())
        {
            ++noteOns;
            // The matching requested by the third argument of load has to reach recovered tracks
            // as well.
            EXPECT_NE (e->noteOffObject, nullptr);
        }
    EXPECT_EQ (noteOns, 2);

    juce::MemoryBlock onDisk;
    ASSERT_TRUE (file.loadFileAsData (onDisk));
    // Recovery works in memory, so the file must still end in its 100 junk bytes.
    EXPECT_EQ (onDisk, damaged);
}

TEST (MidiFileLoader, NoteOffMatchingFollowsTheFlag)
{
    // Two note-ons of one note before any note-off.
    quillo::test::TestTrack track;
    track.events = { { 0, { 0x90, 60, 100 } }, { 240, { 0x90, 60, 100 } }, { 480, { 0x80, 60, 0 } } };
    const auto file = MidiFileBuilder().track (track).writeTo (fixtureFolder().getChildFile ("double-on.mid"));

    const auto countNoteOffs = [&file] (bool create) {
        juce::MidiFile target;
        // EXPECT is needed here: ASSERT returns without a value, which a lambda returning int
        // doesn't allow.
        EXPECT_TRUE (MidiFileLoader::load (file, target, create).ok);
        int offs = 0;
        for (const auto* e : *target.getTrack (0))
            offs += e->message.isNoteOff() ? 1 : 0;
        return offs;
    };
    // With matching on, JUCE adds a note-off where the second note-on cuts off the first, which
    // makes 2. With it off, the single note-off of the file is left.
    EXPECT_EQ (countNoteOffs (true), 2);
    EXPECT_EQ (countNoteOffs (false), 1);
}

TEST (MidiFileLoader, RecoveryReadsNoMoreThanItsLimit)
{
    // Two intact tracks followed by zeros up past the limit (sparse, so cheap on disk).
    const auto file = write ("huge.mid", tracks (2).toBytes());
    // Zeros don't form a track chunk, so the walk ends after the two tracks, which lie well within
    // the part that is read.
    std::filesystem::resize_file (file.getFullPathName().toStdString(), MidiFileLoader::maxRecoveryBytes + 4096);

    juce::MidiFile target;
    const auto result = MidiFileLoader::load (file, target, true);
    EXPECT_TRUE (result.ok);
    EXPECT_TRUE (result.repaired);
    EXPECT_EQ (result.tracksLoaded, 2);
    // The nominal size is large, so this file isn't left behind for the next run to replace.
    file.deleteFile();
}
