// The fixture writer must produce files that JUCE's reader sees as described.
#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

using quillo::test::MidiFileBuilder;
using quillo::test::TestNote;
using quillo::test::TestTrack;

namespace
{
// Runs the builder's bytes through JUCE's reader, which also pairs note-ons with their note-offs.
// The stream refers to the bytes without copying them, so they must outlive it. A failed read is
// reported with EXPECT because ASSERT cannot be used in a function that returns a value.
juce::MidiFile readBack (const MidiFileBuilder& builder)
{
    const auto bytes = builder.toBytes();
    juce::MemoryInputStream in (bytes, false);
    juce::MidiFile file;
    int format = -1;
    EXPECT_TRUE (file.readFrom (in, true, &format));
    return file;
}
} // namespace

// Describes two tracks and checks each part as JUCE reports it. The tempo and metre events share
// the first track with the drums, so two tracks are expected and not three.
TEST (MidiFileBuilder, WritesTracksNotesTempoAndMetre)
{
    MidiFileBuilder builder;
    builder.ticksPerQuarter (96)
        .tempo (90.0)
        .tempo (140.0, 384)
        .timeSignature (3, 4)
        .notes (9, { { 36, 0, 24, 110 }, { 38, 96, 24, 90 } }, "Drums");
    TestTrack bass;
    bass.name = "Bass";
    bass.channel = 1;
    bass.program = 33;
    bass.notes = { { 40, 0, 192, 100 }, { 43, 192, 192, 80 } };
    builder.track (bass);

    const auto file = readBack (builder);
    EXPECT_EQ (file.getTimeFormat(), 96);
    ASSERT_EQ (file.getNumTracks(), 2);

    juce::MidiMessageSequence tempos;
    file.findAllTempoEvents (tempos);
    ASSERT_EQ (tempos.getNumEvents(), 2);
    // A tolerance is needed because the file stores whole microseconds: 90 bpm is 666666.67 per
    // quarter, written as 666667, and reads back as slightly under 90.
    EXPECT_NEAR (60.0 / tempos.getEventPointer (0)->message.getTempoSecondsPerQuarterNote(), 90.0, 1e-3);
    // Time stamps are still in ticks, as nothing has converted them to seconds.
    EXPECT_EQ (tempos.getEventPointer (1)->message.getTimeStamp(), 384.0);

    juce::MidiMessageSequence signatures;
    file.findAllTimeSigEvents (signatures);
    ASSERT_EQ (signatures.getNumEvents(), 1);
    int numerator = 0, denominator = 0;
    signatures.getEventPointer (0)->message.getTimeSignatureInfo (numerator, denominator);
    EXPECT_EQ (numerator, 3);
    EXPECT_EQ (denominator, 4);

    // A copy, because matching the pairs changes the sequence and the file is const. The loop
    // below reads noteOffObject, which is set only for a note-on that has found its note-off.
    auto drums = *file.getTrack (0);
    drums.updateMatchedPairs();
    std::vector<std::tuple<int, int, int, int>> drumNotes;
    juce::String drumName;
    for (const auto* e : drums)
    {
        if (e->message.isTrackNameEvent())
            drumName = e->message.getTextFromTextMetaEvent();
        if (e->message.isNoteOn())
            drumNotes.emplace_back (e->message.getNoteNumber(), (int) e->message.getTimeStamp(),
                                    (int) (e->noteOffObject->message.getTimeStamp() - e->message.getTimeStamp()),
                                    e->message.getChannel());
    }
    EXPECT_EQ (drumName, "Drums");
    // JUCE numbers channels from 1, so the builder's channel 9 reads back as 10, and the bass on 1
    // as 2.
    EXPECT_EQ (drumNotes, (std::vector<std::tuple<int, int, int, int>> { { 36, 0, 24, 10 }, { 38, 96, 24, 10 } }));

    const auto* bassTrack = file.getTrack (1);
    int programs = 0, noteOns = 0;
    for (const auto* e : *bassTrack)
    {
        if (e->message.isProgramChange())
        {
            ++programs;
            EXPECT_EQ (e->message.getProgramChangeNumber(), 33);
            EXPECT_EQ (e->message.getChannel(), 2);
        }
        noteOns += e->message.isNoteOn() ? 1 : 0;
    }
    EXPECT_EQ (programs, 1);
    EXPECT_EQ (noteOns, 2);
}

// Two tracks on different channels must end up in one, with both notes kept, and the file on disk
// must hold the same bytes as toBytes gives.
TEST (MidiFileBuilder, FormatZeroMergesTracksAndFileRoundTrips)
{
    MidiFileBuilder builder;
    builder.format (0).tempo (120.0).notes (0, { { 60, 0, 480 } }).notes (2, { { 64, 480, 480 } });

    const auto file = readBack (builder);
    ASSERT_EQ (file.getNumTracks(), 1);
    int noteOns = 0;
    for (const auto* e : *file.getTrack (0))
        noteOns += e->message.isNoteOn() ? 1 : 0;
    EXPECT_EQ (noteOns, 2);

    // Goes into a subfolder of the home folder, which writeTo creates when needed. The home test
    // below checks that this home is a temporary one.
    const auto written = builder.writeTo (juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                              .getChildFile ("fixtures/format0.mid"));
    juce::MemoryBlock onDisk;
    ASSERT_TRUE (written.loadFileAsData (onDisk));
    EXPECT_EQ (onDisk, builder.toBytes());
}

// Guards the tests that write under the home folder: they must not reach the real home of whoever
// runs them. XDG_DATA_HOME has to be unset because it would take precedence over the home folder
// as the base for user data.
TEST (TestHome, HomeIsPrivateTemporaryFolder)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    EXPECT_TRUE (home.getFileName().startsWith ("quillo-test-home-")) << home.getFullPathName();
    EXPECT_EQ (std::getenv ("XDG_DATA_HOME"), nullptr);
}
