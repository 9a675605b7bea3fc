/*
 * Splits a small three-track song, written fresh for each test, and checks the published part
 * files, their names and the reported source part and channel. The song holds piano, bass and
 * drums, so one source serves the split by channel, the drum split and the split of a single part.
 * Tests call the core directly with a request, an output folder and a work folder that already
 * exists. After each test neither folder may hold leftovers of the work, whether the split
 * succeeded or failed.
 */
#include "mcp/cores/SplitExportCore.h"

#include "mcp/cores/FileExportUtil.h"
#include "tests/app/AppTestSupport.h"
#include "tests/mcp/cores/CoreTestSupport.h"
#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>

using namespace quillo::mcp;
using quillo::test::fileNamesIn;
using quillo::test::freshFolder;
using quillo::test::MidiFileBuilder;
using quillo::test::publishLeftovers;
using quillo::test::TestTrack;

namespace
{
// Channels count from 0 here, so 9 is the drum channel that results report as 10. Each note starts
// 240 ticks after the one before: five pitches start at 0, 240, 480, 720 and 960.
TestTrack part (int channel, int program, std::vector<int> pitches)
{
    TestTrack track;
    track.channel = channel;
    track.program = program;
    for (size_t i = 0; i < pitches.size(); ++i)
        track.notes.push_back ({ pitches[i], (int) i * 240, 200, 90 });
    return track;
}

// Piano triads, a bass line and drums (channel 10) in three tracks.
juce::File writeBand (const juce::File& file, int ticksPerQuarter = 480)
{
    // The piano starts without notes because part() spaces them out, while the three notes of a
    // triad must start together. Four chords give 12 notes, more than the bass with 3 or the drums
    // with 5; the split of a single part relies on that.
    auto piano = part (0, 0, {});
    for (int chord = 0; chord < 4; ++chord)
        for (const int pitch : { 60, 64, 67 })
            piano.notes.push_back ({ pitch + chord, chord * 480, 400, 80 });
    return MidiFileBuilder()
        .ticksPerQuarter (ticksPerQuarter)
        .tempo (110.0)
        .track (piano)
        .track (part (1, 33, { 36, 38, 40 }))
        .track (part (9, -1, { 36, 42, 38, 42, 36 }))
        .writeTo (file);
}

class SplitExport : public testing::Test
{
protected:
    void SetUp() override
    {
        outDir = freshFolder ("split-out");
        workFolder = freshFolder ("split-work").getChildFile ("split_" + freshPlainUuid());
        // The folder itself is created here and may stay; only the files in it have to be gone
        // afterwards.
        ASSERT_TRUE (workFolder.createDirectory());
        source = writeBand (freshFolder ("split-src").getChildFile ("My Song.mid"));
    }

    void TearDown() override
    {
        EXPECT_TRUE (publishLeftovers (outDir).isEmpty());
        EXPECT_TRUE (fileNamesIn (workFolder).isEmpty()) << "every intermediate file is deleted";
    }

    juce::File outDir, workFolder, source;
};
} // namespace

TEST (SplitExportNames, NumberAndCleanThePartName)
{
    const juce::File song ("/music/My Song.mid");
    // The index counts from 0 and the number in the name from 1, padded to two digits, so 99
    // becomes 100 without being cut. Spaces turn into underscores in the part name only; the
    // song's own name keeps its space. A part name with no usable character falls back to "part".
    EXPECT_EQ (splitPartFileName (song, 0, "Piano"), "My Song_01_Piano.mid");
    EXPECT_EQ (splitPartFileName (song, 1, "Bass Line"), "My Song_02_Bass_Line.mid");
    EXPECT_EQ (splitPartFileName (song, 2, juce::String::fromUTF8 ("\xe5\xa4\xaa\xe9\xbc\x93")), "My Song_03_part.mid");
    EXPECT_EQ (splitPartFileName (song, 99, "Kick (C1)"), "My Song_100_Kick_C1.mid");
}

TEST_F (SplitExport, ByChannelPublishesEveryPartAndFindsThemAgain)
{
    const auto outcome = splitOneFile (source, {}, outDir, workFolder, {});
    ASSERT_EQ (outcome.status, "split") << outcome.error;
    // A split by channel covers the whole file, so there is no single source: the part is -1 and
    // the channel 0, which is outside the valid 1 to 16.
    EXPECT_EQ (outcome.sourcePart, -1);
    EXPECT_EQ (outcome.sourceChannel, 0);
    ASSERT_EQ (outcome.parts.size(), 3u);
    EXPECT_EQ (fileNamesIn (outDir), juce::StringArray ("My Song_01_Acoustic_Grand_Piano.mid", "My Song_02_Electric_Bass_finger.mid",
                                                        "My Song_03_Drums.mid"));
    EXPECT_EQ (outcome.parts[1].part.noteCount, 3);
    for (const auto& p : outcome.parts)
    {
        EXPECT_EQ (p.status, "created");
        EXPECT_TRUE (juce::File (p.outputPath).existsAsFile());
    }

    // The same folders are used again, so the parts must be matched with the published files and
    // not numbered as new ones.
    const auto again = splitOneFile (source, {}, outDir, workFolder, {});
    for (const auto& p : again.parts)
        EXPECT_EQ (p.status, "existing");
    EXPECT_EQ (fileNamesIn (outDir).size(), 3);
}

TEST_F (SplitExport, ADrumSplitFindsTheDrumPartItself)
{
    SplitRequest request;
    request.mode = 1;
    const auto outcome = splitOneFile (source, request, outDir, workFolder, {});
    ASSERT_EQ (outcome.status, "split") << outcome.error;
    // No source part was requested. Parts count from 0, so 2 is the third track, while the channel
    // counts from 1.
    EXPECT_EQ (outcome.sourcePart, 2);
    EXPECT_EQ (outcome.sourceChannel, 10);
    EXPECT_EQ (outcome.parts.size(), 3u) << "kick, snare and hat lanes";
}

TEST_F (SplitExport, ADryRunListsAndCreatesNothing)
{
    SplitRequest request;
    request.mode = 2;
    request.dryRun = true;
    // Empty output and work folders are passed, so a dry run has to get by without either.
    const auto outcome = splitOneFile (source, request, {}, {}, {});
    ASSERT_EQ (outcome.status, "split") << outcome.error;
    EXPECT_EQ (outcome.sourcePart, 0) << "the part with most notes off channel 10";
    EXPECT_EQ (outcome.parts.size(), 2u);
    for (const auto& p : outcome.parts)
    {
        EXPECT_TRUE (p.status.isEmpty());
        EXPECT_TRUE (p.outputPath.isEmpty());
        EXPECT_GT (p.part.noteCount, 0);
    }
    EXPECT_TRUE (fileNamesIn (outDir).isEmpty());
}

TEST_F (SplitExport, FileLevelFailuresWriteNoPart)
{
    const auto folder = source.getParentDirectory();
    quillo::test::writeBytes (folder.getChildFile ("text.mid"), "nope");
    const auto smpte = writeBand (folder.getChildFile ("smpte.mid"), 0xE728);

    SplitRequest outOfRange;
    outOfRange.mode = 2;
    // The song has parts 0 to 2, so 7 names none of them.
    outOfRange.sourcePart = 7;
    const struct
    {
        juce::File file;
        SplitRequest request;
        juce::String expected;
    } cases[] = {
        { folder.getChildFile ("missing.mid"), {}, "source_path not a readable MIDI file: file does not exist" },
        { folder.getChildFile ("text.mid"), {}, "source_path not a readable MIDI file: not parseable as MIDI" },
        { smpte, {}, "SMPTE time format is not supported" },
        { source, outOfRange, "source_part out of range" },
    };
    for (const auto& c : cases)
    {
        const auto outcome = splitOneFile (c.file, c.request, outDir, workFolder, {});
        EXPECT_EQ (outcome.status, "error");
        EXPECT_EQ (outcome.error, c.expected);
        EXPECT_TRUE (outcome.parts.empty());
    }
    EXPECT_TRUE (fileNamesIn (outDir).isEmpty());
}
