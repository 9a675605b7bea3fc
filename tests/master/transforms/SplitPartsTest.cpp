// Split parts for the grid: the remap text, the row rule, the common loop length,
// the transform stem, and part files named from the source and options so a
// second run reuses them.
#include "app/paths/PathProvider.h"
#include "core/split/SplitModeDetect.h"
#include "master/transforms/SplitParts.h"
#include "master/transforms/TransformNames.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
using quillo::master::SplitParts;
using quillo::test::MidiFileBuilder;
using quillo::test::TestNote;
using quillo::test::TestTrack;

juce::File fixture (const juce::String& name) { return quillo::test::TestHome::folder().getChildFile ("split/" + name); }

// Builds a part with one chord every 480 time units, each note lasting 240. For { 48 }, { 60 }, {
// 72 } the notes start at 0, 480 and 960, and noteCount ends at 3.
ChannelInfo partWith (const juce::String& trackName, int channel, int program, const std::vector<std::vector<int>>& chords)
{
    ChannelInfo part;
    part.trackName = trackName;
    part.channel = channel;
    part.program = program;
    double time = 0.0;
    for (const auto& chord : chords)
    {
        for (int pitch : chord)
        {
            part.events.addEvent (juce::MidiMessage::noteOn (channel, pitch, (juce::uint8) 100), time);
            part.events.addEvent (juce::MidiMessage::noteOff (channel, pitch), time + 240.0);
            part.minNote = std::min (part.minNote, pitch);
            part.maxNote = std::max (part.maxNote, pitch);
            ++part.noteCount;
        }
        time += 480.0;
    }
    // Links each note-on to its note-off, so it has to run after the last event is added.
    part.events.updateMatchedPairs();
    return part;
}

TEST (SplitParts, RemapTextKeepsOnlyWellFormedTokens)
{
    EXPECT_EQ (SplitParts::parseRemap ("0>10;1>2"), (std::map<int, int> { { 0, 10 }, { 1, 2 } }));
    // Spaces around a token are ignored, and a missing source, a negative source, a target above
    // 16 or a target that is no number drops the token. For a repeated source the last one wins,
    // so 1 maps to 5.
    EXPECT_EQ (SplitParts::parseRemap (" 0>10 ; >3;-1>4;2>17;nogt;3>x;;1>2;1>5"), (std::map<int, int> { { 0, 10 }, { 1, 5 } }));
    EXPECT_EQ (SplitParts::parseRemap ("abc>5"), (std::map<int, int> { { 0, 5 } })) << "text that is no number reads as 0";
}

TEST (SplitParts, RowRule)
{
    // The rows seen here are 0 for drums, 1 for bass, 2 for chords and 3 for lead.
    EXPECT_EQ (SplitModeDetect::smartRowForChannel (partWith ("Lead Synth", 1, 81, { { 48 }, { 60 }, { 72 } })), 3);
    // Program -1 gives no instrument family to go by, so the low notes, 28 to 50, decide for the
    // bass row.
    EXPECT_EQ (SplitModeDetect::smartRowForChannel (partWith ("", 2, -1, { { 28 }, { 40 }, { 50 } })), 1);
    EXPECT_EQ (SplitModeDetect::smartRowForChannel (partWith ("", 3, 0, { { 60, 64, 67 }, { 72, 76, 79 } })), 2);
    EXPECT_EQ (SplitModeDetect::smartRowForChannel (partWith ("Melody", 10, 0, { { 60 } })), 0) << "channel 10 first";
    EXPECT_EQ (SplitModeDetect::smartRowForChannel (partWith ("Pad", 4, 33, { { 60 } })), 1) << "the bass family before names";
    EXPECT_EQ (SplitModeDetect::smartRowForChannel (partWith ("Perc loop", 4, -1, { { 70 }, { 90 } })), 0);
}

TEST (SplitParts, CommonLengthRoundsUpToWholeBars)
{
    // A 6/8 bar is 3 quarter-note beats, so 12 beats are already four whole bars and stay as they
    // are.
    const auto sixEight = MidiFileBuilder().timeSignature (6, 8).notes (0, { { 60, 0, 12 * 480 } }).writeTo (fixture ("68.mid"));
    EXPECT_EQ (SplitParts::computeSplitCommonLengthBeats (sixEight), 12.0);
    // With no time signature set the bars are 4/4, so 13 beats round up to four bars, which is 16.
    const auto thirteen = MidiFileBuilder().notes (0, { { 60, 0, 13 * 480 } }).writeTo (fixture ("13.mid"));
    EXPECT_EQ (SplitParts::computeSplitCommonLengthBeats (thirteen), 16.0);
    EXPECT_EQ (SplitParts::computeSplitCommonLengthBeats (fixture ("none.mid")), 0.0);
}

TEST (SplitParts, TransformStems)
{
    using quillo::master::sanitizedTransformStem;
    EXPECT_EQ (sanitizedTransformStem ("   .mid"), "source");
    EXPECT_EQ (sanitizedTransformStem ("a:b/c.mid"), "a_b_c");
    EXPECT_EQ (sanitizedTransformStem (juce::String::repeatedString ("x", 200) + ".mid").length(), 80);
    // An e followed by a combining accent becomes the single accented letter, so both spellings of
    // a name give the same stem.
    EXPECT_EQ (sanitizedTransformStem (juce::String::fromUTF8 ("Cafe\xcc\x81.mid")), juce::String::fromUTF8 ("Caf\xc3\xa9"));
}

// A file outside the library names its parts by a hash of its path over code points,
// so the same path always maps to the same part files and never to a library id.
TEST (SplitParts, AFileOutsideTheLibraryIsIdentifiedByAHashOfItsPath)
{
    EXPECT_EQ (SplitParts::pathIdentityId (""), -1);
    // The hash multiplies by 101 for each character and the result is negated: 97 * 101 + 98 =
    // 9895 for "ab".
    EXPECT_EQ (SplitParts::pathIdentityId ("ab"), -9895);
    EXPECT_EQ (SplitParts::pathIdentityId (juce::String::fromUTF8 ("/Loops/\xc3\xa9.mid")), -1544823259504330613LL);
}

TEST (SplitParts, PartFilesAreNamedFromSourceAndOptionsAndReused)
{
    // The builder counts channels from 0, so the bass given as 1 is read back as source channel 2.
    TestTrack bass { "Bass", 1, 33, { { 36, 0, 400 }, { 43, 960, 400 } }, {} };
    TestTrack keys { "Keys", 2, 0, { { 60, 0, 400 }, { 64, 0, 400 }, { 67, 0, 400 } }, {} };
    const auto source = MidiFileBuilder().track (bass).track (keys).writeTo (fixture ("Two Parts.mid"));
    LibraryBrowse::FileRecord record;
    record.found = true;
    record.id = -1;
    record.filePath = source.getFullPathName();

    SplitPartOptions options;
    // The remap key is the part's position, not its channel: 0 is the bass, which moves to channel
    // 10. The token without an arrow is ignored.
    options.remap = "0>10;junk";
    // Starts as true so that the check below passes only if the call itself clears it.
    bool failed = true;
    NotePattern pattern;
    const auto parts = SplitParts::extractSplitPartsFromRecord (record, options, &failed, &pattern);
    EXPECT_FALSE (failed);
    ASSERT_EQ (parts.size(), 2u);
    EXPECT_EQ (parts[0].channel, 10);
    EXPECT_EQ (parts[0].sourceChannel, 2);
    EXPECT_EQ (parts[0].suggestedRow, 0) << "moved to channel 10";
    EXPECT_EQ (parts[1].suggestedRow, 2);
    // The pattern covers both parts, two bass notes and three keys notes.
    EXPECT_EQ (pattern.notes.size(), 5u);
    const auto name = parts[1].file.getFileName();
    EXPECT_TRUE (name.startsWith ("Two Parts_split_channel_p1_t")) << name;
    EXPECT_TRUE (name.endsWith (".mid"));
    EXPECT_EQ (parts[1].file.getParentDirectory(), PathProvider::forUser().getTransformsDirectory());

    const auto written = parts[1].file.getLastModificationTime();
    // The pause is longer than one second, so a rewritten file would show a new time even where
    // file times are kept in whole seconds.
    juce::Thread::sleep (1100);
    // The pattern pointer is optional; null means the caller does not want it.
    const auto again = SplitParts::extractSplitPartsFromRecord (record, options, &failed, nullptr);
    ASSERT_EQ (again.size(), 2u);
    EXPECT_EQ (again[1].file, parts[1].file);
    EXPECT_EQ (again[1].file.getLastModificationTime(), written) << "a second run writes nothing";
}

TEST (SplitParts, AMissingSourceIsNothingToSplitNotAWriteFailure)
{
    LibraryBrowse::FileRecord record;
    // The record counts as found although its file is not on disk, so the missing file has to be
    // noticed during the split itself.
    record.found = true;
    record.id = 42;
    record.filePath = fixture ("deleted.mid").getFullPathName();
    const quillo::test::ScopedLogCapture log;
    bool failed = true;
    EXPECT_TRUE (SplitParts::extractSplitPartsFromRecord (record, {}, &failed, nullptr).empty());
    EXPECT_FALSE (failed);
    EXPECT_TRUE (log.contains ("Split skipped: source file missing for db id 42 at " + record.filePath));
}
} // namespace
