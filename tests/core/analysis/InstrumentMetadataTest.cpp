/*
 * Checks extractInstrumentMetadata, which gathers likely instrument names from track names, text
 * events and program numbers and joins them with "; ". The files are built and parsed in memory
 * with readFixture. The second argument is a name to leave out, and the third picks the tracks
 * whose names count, an empty set meaning no restriction.
 */
#include "core/analysis/InstrumentMetadata.h"

#include "tests/core/MidiFixtures.h"
#include "tests/core/analysis/AnalysisFixtures.h"

#include <gtest/gtest.h>

using namespace quillo::test;

namespace
{
// The single note makes it a track with notes. The default program of -1 adds no program name to
// the result.
TestTrack named (const juce::String& name, int program = -1)
{
    TestTrack track;
    track.name = name;
    track.program = program;
    track.notes = { { 60, 0, 10 } };
    return track;
}

juce::MemoryBlock bytesOf (const char* text)
{
    return juce::MemoryBlock (text, std::strlen (text));
}
} // namespace

TEST (InstrumentMetadata, CandidateFilter)
{
    MidiFileBuilder builder;
    // "My Loop" is dropped because it equals the second argument when case is ignored. Duplicates
    // are compared with case, so the second "Bass" goes but "bass" stays.
    for (const auto* name : { "Track 1", "01-02", "Output", "1234", "Sub", "My Loop", "Audio 01-2", "Bass", "bass", "Bass", "MIDI Out" })
        builder.track (named (name));
    const auto file = readFixture (builder);

    EXPECT_EQ (extractInstrumentMetadata (file, "my loop", {}), "Audio 01-2; Bass; bass");
}

TEST (InstrumentMetadata, TextEventsProgramsAndNoteTracks)
{
    TestTrack first = named ("Lead Synth");
    // An ordinary text event counts only when it reads like an instrument: "Recorded live" is
    // dropped, "Nylon guitar" kept.
    first.events = { metaEvent (0, 1, bytesOf ("Recorded live")), metaEvent (0, 1, bytesOf ("Nylon guitar")), metaEvent (0, 4, bytesOf ("Rhodes")) };
    TestTrack conductor; // no notes: its name does not count, its program does
    conductor.name = "Strings Ensemble";
    conductor.program = 0;
    TestTrack latin1 = named ({}, 33);
    latin1.events = { metaEvent (0, 3, bytesOf ("Gr\xfcn Bass")) }; // ISO 8859-1, not UTF-8

    MidiFileBuilder builder;
    builder.track (first).track (conductor).track (latin1);
    const auto file = readFixture (builder);

    // Names come first and program names after them. Programs count from 0, so 0 is the grand
    // piano and 33 the fingered bass.
    EXPECT_EQ (extractInstrumentMetadata (file, "take", { 0, 2 }),
               juce::String::fromUTF8 ("Lead Synth; Nylon guitar; Rhodes; Gr\xc3\xbcn Bass; Acoustic Grand Piano; Electric Bass (finger)"));
    EXPECT_TRUE (extractInstrumentMetadata (file, "take", {}).contains ("Strings Ensemble"));
}

TEST (InstrumentMetadata, TextLengthLimit)
{
    TestTrack track;
    track.notes = { { 60, 0, 10 } };
    juce::MemoryBlock longest, tooLong;
    // The size must be set before fillWith, which fills the bytes the block already has. One byte
    // over 1024 drops the text as a whole instead of shortening it.
    longest.setSize (1024, true);
    longest.fillWith ('a');
    tooLong.setSize (1025, true);
    tooLong.fillWith ('b');
    track.events = { metaEvent (0, 3, tooLong), metaEvent (0, 4, longest) };

    const auto text = extractInstrumentMetadata (readFixture (MidiFileBuilder().track (track)), "x", {});
    EXPECT_EQ (text, juce::String::repeatedString ("a", 1024));
}

TEST (InstrumentMetadata, OnlyTheFirstThousandEventsOfATrack)
{
    TestTrack track;
    for (int i = 0; i < 600; ++i)
        track.notes.push_back ({ 60, i * 2, 1 }); // 1200 note events
    // The notes end at tick 599 * 2 + 1 = 1199, so this event has 1200 others before it and lies
    // past the thousand that are read.
    track.events = { metaEvent (1300, 4, bytesOf ("Marimba")) };
    EXPECT_EQ (extractInstrumentMetadata (readFixture (MidiFileBuilder().track (track)), "x", {}), "");
}
