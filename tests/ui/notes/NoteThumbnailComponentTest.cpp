/*
 * Tests a tile that shows the notes of a MIDI file, in two parts. The first feeds made-up mouse
 * events straight into the component and checks which seeks and loop changes reach the callbacks,
 * as fractions of the note area. The second exports the file with the external drag replaced by a
 * recorder, so no real drag starts and the tests see which path would have been handed over. That
 * path depends on the provider callback, the loop region and the display name.
 */
#include "ui/notes/NoteThumbnailComponent.h"

#include "ui/notes/ExternalFileDrag.h"
#include "ui/notes/MidiDragExport.h"

#include "tests/app/AppTestSupport.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/MouseEvents.h"

#include <gtest/gtest.h>

namespace
{
using quillo::test::mouseEventAt;
using quillo::test::mouseEventFrom;

// A tile 240 wide: the gutter takes 40, the note area x 0..200.
class NoteThumbnailComponentTest : public ::testing::Test
{
protected:
    NoteThumbnailComponent tile;
    std::vector<std::pair<double, double>> loopChanges;
    std::vector<double> clicks;

    void SetUp() override
    {
        // Mouse positions turn into fractions of this size: with 200 pixels of note area, x 50 is
        // 0.25.
        tile.setSize (240, 60);
        // Setting this callback is also what turns loop editing on; a later test clears it to get
        // plain clicks.
        tile.callbacks().onLoopChanged = [this] (double s, double e) { loopChanges.emplace_back (s, e); };
        tile.callbacks().onClick = [this] (double f) { clicks.push_back (f); };
    }

    // Plays a whole press, drag and release. The drag and release events carry the press point as
    // well, since the distance moved decides between a click and a drag.
    void gesture (float fromX, float toX)
    {
        const juce::Point<float> from (fromX, 30.0f), to (toX, 30.0f);
        tile.mouseDown (mouseEventAt (tile, from));
        tile.mouseDrag (mouseEventFrom (tile, from, to));
        tile.mouseUp (mouseEventFrom (tile, from, to));
    }
};

// Moving from 50 to 59 is 9 pixels, so it counts as a click at the press position, 50 / 200 =
// 0.25. Moving to 100 makes a region from 0.25 to 0.5.
TEST_F (NoteThumbnailComponentTest, ANewRegionNeedsTenPixels)
{
    gesture (50.0f, 59.0f);
    EXPECT_FALSE (tile.getModel().isLoopActive());
    EXPECT_TRUE (loopChanges.empty());
    ASSERT_EQ (clicks.size(), 1u);
    EXPECT_DOUBLE_EQ (clicks[0], 0.25);

    gesture (50.0f, 100.0f);
    ASSERT_EQ (loopChanges.size(), 1u);
    EXPECT_DOUBLE_EQ (loopChanges[0].first, 0.25);
    EXPECT_DOUBLE_EQ (loopChanges[0].second, 0.5);
}

// The press lies outside the loop and moves only 2 pixels, so the old loop must come back without
// a change being reported. The seek uses the snapped press: 21 / 200 = 0.105, times 20 is 2.1,
// rounded to 2, giving 0.1.
TEST_F (NoteThumbnailComponentTest, AShortPressRestoresTheLoopAndSeeks)
{
    tile.setLoopRegion (0.5, 0.8, true);
    tile.callbacks().snapFraction = [] (double f) { return std::round (f * 20.0) / 20.0; };
    const juce::Point<float> from (21.0f, 30.0f), back (23.0f, 30.0f);
    tile.mouseDown (mouseEventAt (tile, from));
    tile.mouseDrag (mouseEventFrom (tile, from, back));
    tile.mouseUp (mouseEventFrom (tile, from, back));
    EXPECT_DOUBLE_EQ (tile.getModel().getLoopStart(), 0.5);
    EXPECT_DOUBLE_EQ (tile.getModel().getLoopEnd(), 0.8);
    EXPECT_TRUE (tile.getModel().isLoopActive());
    EXPECT_TRUE (loopChanges.empty());
    ASSERT_EQ (clicks.size(), 1u);
    EXPECT_DOUBLE_EQ (clicks[0], 0.1); // the snapped press position
}

TEST_F (NoteThumbnailComponentTest, HandlesStopTenPixelsShortOfEachOther)
{
    tile.setLoopRegion (0.2, 0.6, true); // edges at x 40 and 120
    // The press at 42 grabs the start edge at 40. Dragged towards 190 it stops 10 pixels before
    // the end edge, at 110, and 110 / 200 = 0.55.
    gesture (42.0f, 190.0f);
    ASSERT_EQ (loopChanges.size(), 1u);
    EXPECT_DOUBLE_EQ (loopChanges[0].first, 0.55);
    EXPECT_DOUBLE_EQ (loopChanges[0].second, 0.6);

    // The start edge is now at 110, so the end edge cannot go below 120, where it already is. The
    // value stays 0.6, yet the gesture is still reported.
    gesture (119.0f, 10.0f); // the end handle
    ASSERT_EQ (loopChanges.size(), 2u);
    EXPECT_DOUBLE_EQ (loopChanges[1].second, 0.6);
}

TEST_F (NoteThumbnailComponentTest, SetLoopRegionClampsAndWaitsForGestures)
{
    tile.setLoopRegion (-0.5, 2.0, true);
    EXPECT_EQ (tile.getModel().getLoopStart(), 0.0);
    EXPECT_EQ (tile.getModel().getLoopEnd(), 1.0);

    // No release follows, so the press is still active when the next region is set.
    tile.mouseDown (mouseEventAt (tile, { 100.0f, 30.0f }));
    tile.setLoopRegion (0.3, 0.4, true); // ignored while the press lasts
    EXPECT_EQ (tile.getModel().getLoopEnd(), 1.0);
}

TEST_F (NoteThumbnailComponentTest, PlainClicksWithoutLoopEditing)
{
    // Without a loop callback the tile reports clicks on release, provided the mouse has hardly
    // moved: 3 pixels still pass, 4 do not.
    tile.callbacks().onLoopChanged = nullptr;
    tile.getModel().setLooks ({ .showKeyboard = true }); // note area x 24..200
    tile.mouseDown (mouseEventAt (tile, { 10.0f, 30.0f }));
    tile.mouseUp (mouseEventAt (tile, { 10.0f, 30.0f }));
    EXPECT_TRUE (clicks.empty()); // on the keyboard

    struct Case { float moved; bool reported; };
    for (const auto& c : { Case { 3.0f, true }, Case { 4.0f, false } })
    {
        clicks.clear();
        const juce::Point<float> from (112.0f, 30.0f);
        tile.mouseDown (mouseEventAt (tile, from));
        tile.mouseUp (mouseEventFrom (tile, from, from + juce::Point<float> (c.moved, 0.0f)));
        EXPECT_EQ (clicks.size(), c.reported ? 1u : 0u) << c.moved;
    }
}

// At 30 pixels the tile is narrower than the 40 the gutter wants, so the gutter takes it all and
// no width is left for notes.
TEST_F (NoteThumbnailComponentTest, NarrowTileIsAllGutter)
{
    tile.setSize (30, 60);
    EXPECT_EQ (tile.getGutter().getBounds(), juce::Rectangle<int> (0, 0, 30, 60));
    tile.setPattern (std::nullopt);
    EXPECT_FALSE (tile.getModel().hasPattern());
}

// The axis is rounded up to whole bars: 5 beats at 3 beats a bar need two bars, so 6. Passing no
// pattern resets the axis to 0 and empties the palette.
TEST_F (NoteThumbnailComponentTest, SetPatternSnapsTheAxisToBars)
{
    NotePattern pattern;
    pattern.lastNoteEndBeats = 5.0;
    pattern.beatsPerBar = 3.0;
    tile.setTrackPalette ({ juce::Colours::red });
    tile.setPattern (pattern);
    EXPECT_DOUBLE_EQ (tile.getModel().getPatternAxisBeats(), 6.0);
    EXPECT_DOUBLE_EQ (tile.getModel().getBeatsPerBar(), 3.0);
    tile.setPattern (std::nullopt);
    EXPECT_TRUE (tile.getModel().getTrackPalette().empty());
    EXPECT_DOUBLE_EQ (tile.getModel().getPatternAxisBeats(), 0.0);
}

class NoteThumbnailExportTest : public ::testing::Test
{
protected:
    juce::File folder = juce::File::createTempFile ("tile-export");
    juce::File source;
    NoteThumbnailComponent tile;
    std::vector<juce::StringArray> handedOver;
    // The performer is set through a static call, so the former one is kept here and put back in
    // TearDown. Otherwise a lambda that captures a destroyed fixture would stay installed.
    ExternalFileDrag::Performer previous;

    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory());
        source = quillo::test::MidiFileBuilder().notes (0, { { 60, 0, 960 }, { 62, 960, 960 } })
                     .writeTo (folder.getChildFile ("groove.mid"));
        tile.getModel().setFile (source);
        tile.getModel().setAxisBeatsOverride (4.0);
        previous = ExternalFileDrag::setPerformer ([this] (const juce::StringArray& files, bool canMove, juce::Component*)
        {
            // False means that the receiver may not move the file away, which matters because it
            // can be the user's own source.
            EXPECT_FALSE (canMove);
            handedOver.push_back (files);
            return true;
        });
    }

    void TearDown() override
    {
        ExternalFileDrag::setPerformer (std::move (previous));
        folder.deleteRecursively();
    }

    // Expects exactly one hand-over and clears the record, so a test can export several times. If
    // nothing was handed over, the result is an empty File.
    juce::File exported()
    {
        tile.exportSourceFile();
        EXPECT_EQ (handedOver.size(), 1u);
        const auto file = juce::File (handedOver.empty() ? juce::String() : handedOver.back()[0]);
        handedOver.clear();
        return file;
    }
};

TEST_F (NoteThumbnailExportTest, DragsTheFileItselfWithoutNameOrLoop)
{
    EXPECT_EQ (exported(), source);
    // A loop that misses each end by only 0.00005 counts as the whole file, so no cut is made.
    tile.setLoopRegion (0.00005, 0.99995, true);
    EXPECT_EQ (exported(), source);
}

// A real loop gives a new file named after the source with "_loop" added. It lies outside the
// fixture's folder, so the test deletes it.
TEST_F (NoteThumbnailExportTest, DragsTheLoopCut)
{
    tile.setLoopRegion (0.5, 1.0, true);
    const auto cut = exported();
    EXPECT_EQ (cut.getFileName(), "groove_loop.mid");
    EXPECT_TRUE (cut.isAChildOf (MidiDragExport::temporaryDragFolder()));
    cut.getParentDirectory().deleteRecursively();
}

TEST_F (NoteThumbnailExportTest, CopiesUnderALegalDisplayName)
{
    // The colon and the slash are dropped, and the ending already in the name is not doubled.
    tile.getModel().setDisplayName ("Kit: A/B.mid");
    const auto copy = exported();
    EXPECT_EQ (copy.getFileName(), "Kit AB.mid");
    EXPECT_EQ (copy.getParentDirectory().getParentDirectory(), MidiDragExport::temporaryDragFolder());
    EXPECT_EQ (copy.getParentDirectory().getFileName().length(), 32);
    // An equal size fits a plain copy under another name.
    EXPECT_EQ (copy.getSize(), source.getSize());
    copy.getParentDirectory().deleteRecursively();
}

// Child side, in a mount namespace of its own: the named copy on a full volume.
TEST_F (NoteThumbnailExportTest, ChildCopiesUnderTheDisplayNameOntoAFullVolume)
{
    quillo::test::SmallVolume volume ("tile-drag-full", 256);
    if (! volume.mounted())
        GTEST_SKIP() << "runs only as the child of a test that may mount";
    const quillo::test::ScopedEnv temporary ("TMPDIR", volume.folder.getFullPathName().toStdString());
    // The drag folder has to exist before the volume is filled; otherwise making the folder would
    // fail first and the copy would not be tested.
    ASSERT_TRUE (MidiDragExport::privateTemporaryDragFolder().isDirectory());
    volume.fill();
    tile.getModel().setDisplayName ("Kit.mid");
    const auto dragged = exported();
    // When the copy cannot be completed, the source itself is expected and not a shortened file.
    EXPECT_EQ (dragged, source) << "handed over a copy of " << dragged.getSize() << " bytes";
}

TEST (NoteThumbnailExportFullDisk, ACopyCutByAFullDiskIsNotDraggedOut)
{
    // Runs the test above by its full name, so renaming that one means changing this string. An
    // empty result means that the mount was not possible and skips; false means that the child
    // failed.
    const auto passed = quillo::test::runWithOwnMounts ("NoteThumbnailExportTest.ChildCopiesUnderTheDisplayNameOntoAFullVolume");
    if (! passed)
        GTEST_SKIP() << "needs root with the right to mount a small volume";
    EXPECT_TRUE (*passed);
}

TEST_F (NoteThumbnailExportTest, ProviderFileWinsAndMissingSourceDragsNothing)
{
    const auto rendered = folder.getChildFile ("rendered.mid");
    ASSERT_TRUE (source.copyFileTo (rendered));
    tile.getModel().setDisplayName ("ignored.mid");
    tile.callbacks().dragFileProvider = [rendered] { return rendered; };
    EXPECT_EQ (exported(), rendered);

    // The provider is still set and its file still exists, yet a missing source stops the export.
    // exportSourceFile() is called directly because exported() expects one hand-over.
    tile.getModel().setFile (folder.getChildFile ("gone.mid"));
    tile.exportSourceFile();
    EXPECT_TRUE (handedOver.empty());
}
} // namespace
