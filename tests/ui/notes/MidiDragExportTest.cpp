/*
 * Exercises the code that prepares a MIDI file for dragging out of the application, using real
 * files on disk. The render tests fill a spec, call the renderer and judge the returned file by
 * its path, its name and the events read back from it. An empty juce::File is how a refused render
 * shows. The fixture wipes the drag cache before and after a test, which lets a test assert that
 * the cache was not created at all. The last test covers the writer that starts from note events
 * instead of a source file.
 */
#include "ui/notes/MidiDragExport.h"

#include "core/midi/MidiTempoMap.h"
#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>

namespace
{
using quillo::test::MidiFileBuilder;
using quillo::test::TestNote;
using quillo::test::TestTrack;

class MidiDragExportTest : public ::testing::Test
{
protected:
    // createTempFile only picks an unused name; nothing exists there until SetUp turns it into a
    // directory.
    juce::File folder = juce::File::createTempFile ("drag-export");
    // This path comes from the code under test, not from the test's own folder, so whatever
    // already lies there is deleted when a test runs.
    juce::File cache = MidiDragExport::dragCacheFolder();

    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory());
        // Leftovers of an earlier run would break the checks that the cache does not exist.
        cache.deleteRecursively();
    }
    void TearDown() override
    {
        folder.deleteRecursively();
        cache.deleteRecursively();
    }

    // The builder is taken by value, so a chained temporary and a named builder both work.
    juce::File source (const juce::String& name, MidiFileBuilder builder)
    {
        return builder.writeTo (folder.getChildFile (name));
    }

    // Rendering is switched on here, so a test sets only the field it varies. Tests of the
    // unrendered path set needsRender back to false.
    static MidiDragExport::DragRenderSpec specFor (const juce::File& file, const juce::String& displayName = "Pattern")
    {
        MidiDragExport::DragRenderSpec spec;
        spec.sourcePath = file.getFullPathName();
        spec.needsRender = true;
        spec.displayName = displayName;
        return spec;
    }

    static juce::MidiFile load (const juce::File& file)
    {
        juce::MidiFile midi;
        juce::FileInputStream in (file);
        // Passing false stops JUCE from adding matching note-offs, so the events are seen as they
        // stand in the file. The check is EXPECT because a fatal gtest assertion cannot be used in
        // a function that returns a value; after a failure the test goes on with whatever was
        // read.
        EXPECT_TRUE (midi.readFrom (in, false));
        return midi;
    }

    // Pitches come out track by track, not sorted by time across tracks. isNoteOn() does not count
    // a note-on with velocity 0, which MIDI treats as a note-off.
    static std::vector<int> pitches (const juce::MidiFile& midi)
    {
        std::vector<int> found;
        for (int t = 0; t < midi.getNumTracks(); ++t)
            for (const auto* holder : *midi.getTrack (t))
                if (holder->message.isNoteOn())
                    found.push_back (holder->message.getNoteNumber());
        return found;
    }

    // Everything here points to a drum clip, so in the channel test the result depends only on the
    // channels the source uses.
    static AutoInstrument::Inputs drumInputs()
    {
        AutoInstrument::Inputs inputs;
        inputs.drumsOnChannel10 = true;
        inputs.inDrumFolder = true;
        inputs.fileName = "beat";
        return inputs;
    }
};

TEST_F (MidiDragExportTest, WithoutRenderTheSourceItselfIsDragged)
{
    const auto file = source ("plain.mid", MidiFileBuilder().notes (0, { { 60, 0, 480 } }));
    auto spec = specFor (file);
    spec.needsRender = false;
    // The very same path must come back, and asking for it must not create the cache folder as a
    // side effect.
    EXPECT_EQ (MidiDragExport::renderDragFile (std::move (spec), {}), file);
    EXPECT_FALSE (cache.exists());
}

// 119.6 rounds to 120, so a target of 120 leaves the stored tempo alone, while a target of 100
// replaces it. The tolerance is needed because MIDI stores whole microseconds per quarter note:
// 60000000 / 119.6 is kept as 501672, which reads back as slightly more than 119.6.
TEST_F (MidiDragExportTest, TempoKeptWhenItRoundsToTheTargetAndScaledOtherwise)
{
    const auto file = source ("tempo.mid", MidiFileBuilder().tempo (119.6).notes (0, { { 60, 0, 480 }, { 64, 480, 480 } }));
    struct Case { double target; double expected; };
    for (const auto& c : { Case { 120.0, 119.6 }, Case { 100.0, 100.0 } })
    {
        SCOPED_TRACE (c.target);
        auto spec = specFor (file);
        spec.tempoBpm = c.target;
        const auto rendered = MidiDragExport::renderDragFile (std::move (spec), {});
        ASSERT_TRUE (rendered.existsAsFile());
        EXPECT_NEAR (*MidiTempoMap::firstTempoBpm (load (rendered)), c.expected, 0.01);
    }
}

// A MIDI time signature stores the denominator as a power of two, so 6 cannot be written. In the
// raw meta event byte 3 is the numerator, 6, and byte 4 the exponent, 3, meaning 2 to the power 3,
// or 8.
TEST_F (MidiDragExportTest, TimeSignatureDenominatorSixIsWrittenAsEight)
{
    const auto file = source ("metre.mid", MidiFileBuilder().notes (0, { { 60, 0, 480 } }));
    auto spec = specFor (file);
    spec.timeSigNumerator = 6;
    spec.timeSigDenominator = 6;
    const auto midi = load (MidiDragExport::renderDragFile (std::move (spec), {}));
    // Without this flag the test would pass on a file that has no time signature event.
    bool found = false;
    for (const auto* holder : *midi.getTrack (0))
        if (holder->message.isTimeSignatureMetaEvent())
        {
            found = true;
            EXPECT_EQ (holder->message.getRawData()[3], 6);
            EXPECT_EQ (holder->message.getRawData()[4], 3);
        }
    EXPECT_TRUE (found);
}

// The name is used twice with different rules: the file name loses the slash and the colon and
// gains the hash of the source path, while the track name keeps the text unchanged.
TEST_F (MidiDragExportTest, DisplayNameNamesTheTrackAndALegalFile)
{
    const auto file = source ("named.mid", MidiFileBuilder().notes (0, { { 60, 0, 480 } }, "Old name"));
    const auto rendered = MidiDragExport::renderDragFile (specFor (file, "Bass/Line: A"), {});
    ASSERT_TRUE (rendered.existsAsFile());
    EXPECT_FALSE (rendered.getFileName().containsAnyOf ("/:"));
    EXPECT_EQ (rendered.getFileName(), "BassLine A_" + juce::String (file.getFullPathName().hashCode()) + ".mid");
    // Two levels up is the cache, so a render sits in a subfolder of its own.
    EXPECT_EQ (rendered.getParentDirectory().getParentDirectory(), cache);

    juce::StringArray names;
    const auto midi = load (rendered);
    for (const auto* holder : *midi.getTrack (0))
        if (holder->message.isTrackNameEvent())
            names.add (holder->message.getTextFromTextMetaEvent());
    // Comparing the whole list also proves that "Old name" was replaced and not merely joined by a
    // second name event.
    EXPECT_EQ (names, juce::StringArray ("Bass/Line: A"));
}

TEST_F (MidiDragExportTest, TransposeReachesTheFile)
{
    const auto file = source ("up.mid", MidiFileBuilder().notes (0, { { 60, 0, 480 } }));
    auto spec = specFor (file);
    spec.chain.semitones = 12;
    EXPECT_EQ (pitches (load (MidiDragExport::renderDragFile (std::move (spec), {}))), std::vector<int> { 72 });
}

// The same source and display name give the same file name, so only the separate folders keep the
// renders apart. The first file is read after the second render, which would expose an overwrite:
// it must still hold 60, and the second 60 + 5 = 65.
TEST_F (MidiDragExportTest, TwoRendersOfOneSourceLeaveTwoIntactFiles)
{
    const auto file = source ("twice.mid", MidiFileBuilder().notes (0, { { 60, 0, 480 } }));
    auto first = specFor (file);
    auto second = specFor (file);
    second.chain.semitones = 5;
    const auto a = MidiDragExport::renderDragFile (std::move (first), {});
    const auto b = MidiDragExport::renderDragFile (std::move (second), {});
    ASSERT_TRUE (a.existsAsFile());
    ASSERT_TRUE (b.existsAsFile());
    EXPECT_NE (a, b);
    EXPECT_EQ (a.getFileName(), b.getFileName());
    EXPECT_EQ (pitches (load (a)), std::vector<int> { 60 });
    EXPECT_EQ (pitches (load (b)), std::vector<int> { 65 });
}

TEST_F (MidiDragExportTest, CallerFolderKeepsTheRenderName)
{
    const auto file = source ("given.mid", MidiFileBuilder().notes (0, { { 60, 0, 480 } }));
    const auto out = folder.getChildFile ("out");
    const auto rendered = MidiDragExport::renderDragFile (specFor (file), out);
    // In a caller's folder the file lies directly inside, without the extra subfolder used in the
    // cache.
    EXPECT_EQ (rendered.getParentDirectory(), out);
    EXPECT_FALSE (cache.exists()); // a caller's folder leaves the drag cache alone

    // A plain file stands where the folder should be, so no directory can be made there and the
    // render gives an empty File.
    const auto notAFolder = folder.getChildFile ("plain-file");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));
    EXPECT_EQ (MidiDragExport::renderDragFile (specFor (file), notAFolder), juce::File());
}

TEST_F (MidiDragExportTest, UnreadableSourcesGiveNothing)
{
    const auto text = folder.getChildFile ("text.mid");
    ASSERT_TRUE (text.replaceWithText ("no MIDI here"));
    // The three ways to fail are a file with the right extension but no MIDI in it, a path that
    // does not exist, and a directory.
    for (const auto& path : { text, folder.getChildFile ("absent.mid"), folder })
        EXPECT_EQ (MidiDragExport::renderDragFile (specFor (path), {}), juce::File()) << path.getFullPathName();
}

// The builder counts channels from 0, so 9 is MIDI channel 10. Rendering is off, which leaves the
// instrument inputs as the reason for a copy: a single channel other than 10 is moved to 10, while
// a clip already on 10 or spread over two channels is dragged as it is.
TEST_F (MidiDragExportTest, DrumChannelCopyOnlyForOneChannelOtherThanTen)
{
    struct Case { const char* name; std::vector<int> channels; bool copied; };
    const Case cases[] = {
        { "one", { 1 }, true },
        { "ten", { 9 }, false },
        { "two", { 1, 2 }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MidiFileBuilder builder;
        for (const int channel : c.channels)
            builder.notes (channel, { { 36, 0, 240 }, { 38, 240, 240 } });
        const auto file = source (juce::String (c.name) + ".mid", builder);
        auto spec = specFor (file);
        spec.needsRender = false;
        spec.autoInstrument = drumInputs();
        const auto dragged = MidiDragExport::renderDragFile (std::move (spec), {});
        if (! c.copied)
        {
            EXPECT_EQ (dragged, file);
            continue;
        }
        EXPECT_TRUE (dragged.getFileName().endsWith ("_ch10.mid"));
        // The name is checked at both ends only; what stands between the path hash and the ending
        // is left open.
        EXPECT_TRUE (dragged.getFileName().startsWith (juce::String (c.name) + "_" + juce::String (file.getFullPathName().hashCode()) + "_"));
        const auto midi = load (dragged);
        for (int t = 0; t < midi.getNumTracks(); ++t)
            for (const auto* holder : *midi.getTrack (t))
                if (holder->message.getChannel() > 0)
                {
                    EXPECT_EQ (holder->message.getChannel(), 10);
                }
        EXPECT_EQ (pitches (midi).size(), 2u);
    }
}

// Purging happens as part of a render into the cache. The limit lies between 59 and 61 minutes,
// and both age and extension count: an old text file stays. A subfolder goes when its last file is
// purged, but one that was already empty is kept.
TEST_F (MidiDragExportTest, PurgeRemovesHourOldMidiFilesAndTheFoldersItEmpties)
{
    ASSERT_TRUE (cache.createDirectory());
    const auto now = juce::Time::getCurrentTime();
    auto place = [&] (const juce::String& relative, int minutesOld)
    {
        const auto f = cache.getChildFile (relative);
        EXPECT_TRUE (f.getParentDirectory().createDirectory());
        EXPECT_TRUE (f.replaceWithText ("x"));
        // The time is set after the write, because writing would make the file new again.
        EXPECT_TRUE (f.setLastModificationTime (now - juce::RelativeTime::minutes (minutesOld)));
        return f;
    };
    const auto old = place ("old.mid", 61);
    const auto young = place ("young.mid", 59);
    const auto text = place ("old.txt", 61);
    const auto oldRender = place ("render-a/old.mid", 61);
    const auto youngRender = place ("render-b/young.mid", 59);
    const auto emptyFresh = cache.getChildFile ("render-c");
    ASSERT_TRUE (emptyFresh.createDirectory());

    const auto file = source ("purge.mid", MidiFileBuilder().notes (0, { { 60, 0, 480 } }));
    const auto rendered = MidiDragExport::renderDragFile (specFor (file), {});
    ASSERT_TRUE (rendered.existsAsFile());

    EXPECT_FALSE (old.exists());
    EXPECT_TRUE (young.exists());
    EXPECT_TRUE (text.exists());
    EXPECT_FALSE (oldRender.exists());
    EXPECT_FALSE (oldRender.getParentDirectory().exists());
    EXPECT_TRUE (youngRender.exists());
    EXPECT_TRUE (emptyFresh.isDirectory()); // a render that has not written yet keeps its folder
}

TEST_F (MidiDragExportTest, NoteEventFilesGoToAFreshTemporaryFolder)
{
    std::vector<MidiAlgorithms::NoteEvent> events (1);
    events[0].pitch = 62;
    events[0].velocity = 100;
    events[0].startTick = 240;
    events[0].durationTicks = 240;
    // With no events, or with 0 instead of 480 as the second argument, the result is an empty File
    // and not a MIDI file without notes.
    EXPECT_EQ (MidiDragExport::writeEventsAsMidiFile ({}, 480, 120.0, "none"), juce::File());
    EXPECT_EQ (MidiDragExport::writeEventsAsMidiFile (events, 0, 120.0, "none"), juce::File());
    EXPECT_EQ (MidiDragExport::writeEventsAsMidiFile (events, 480, 120.0, { 480, 480, 4, 4 }, "none"), juce::File());

    const auto written = MidiDragExport::writeEventsAsMidiFile (events, 480, 120.0, "hook");
    ASSERT_TRUE (written.existsAsFile());
    EXPECT_EQ (written.getFileName(), "hook.mid");
    EXPECT_EQ (written.getParentDirectory().getParentDirectory(), MidiDragExport::temporaryDragFolder());
    EXPECT_EQ (written.getParentDirectory().getFileName().length(), 32);
    EXPECT_EQ (pitches (load (written)), std::vector<int> { 62 });
    // TearDown clears only the fixture's folder and the cache, so this test removes its subfolder
    // itself.
    written.getParentDirectory().deleteRecursively();
}
} // namespace
