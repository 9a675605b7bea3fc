/*
 * Puts a NoteThumbnailComponent into a real window, then checks the pixels it shows and the file
 * it hands over. Both tests are skipped where there is no display. The longer one follows a loop
 * all the way through: mouse events draw it, the tile reports it, the callback sets it back on the
 * tile, and a drag from the gutter exports the cut file to a performer installed by the test.
 */
#include "ui/notes/NoteThumbnailComponent.h"

#include "ui/notes/ExternalFileDrag.h"
#include "ui/toolkit/QuilloFonts.h"

#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
using quillo::test::TestWindow;

// Without a pattern the tile writes its text centred on one line, without an ellipsis,
// however narrow its picture: cut at the sides rather than wrapped or left out.
TEST (NoteThumbnailWindow, AnEmptyTileWritesItsTextOnOneCentredLine)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    const int height = 60;
    for (const int picture : { 70, 34 })
    {
        SCOPED_TRACE (picture);
        NoteThumbnailComponent tile;
        tile.setGutterWidth (0);
        TestWindow window (tile, picture, height);
        TestWindow::pump();
        const auto shot = window.snapshot();
        // The bounds start inside out, so if no pixel is bright enough, bottom stays below top and
        // the ASSERT fails.
        int top = height, bottom = -1, left = picture, right = -1;
        // Leaves out the 2 px frame, so that only the text is measured.
        for (int y = 2; y < height - 2; ++y)
            for (int x = 2; x < picture - 2; ++x)
                if (shot.getPixelAt (x, y).getRed() > 0x50)
                {
                    top = std::min (top, y);
                    bottom = std::max (bottom, y);
                    left = std::min (left, x);
                    right = std::max (right, x);
                }
        ASSERT_GE (bottom, top) << "the text shows";
        EXPECT_LE (bottom + 1 - top, (int) std::ceil (quillo::ui::uiFont (11.0f).getHeight())) << "one line";
        // The extra 1 is there because both ends are inclusive: rows 10 to 19 have their centre at
        // 15.
        EXPECT_NEAR ((top + bottom + 1) / 2.0, height / 2.0, 2.0);
        EXPECT_NEAR ((left + right + 1) / 2.0, picture / 2.0, 3.0);
    }
}

// A tile in a real window, driven through the peer: a loop drawn by dragging, the
// picture shaded outside it, and the gutter's drag handle handing the cut file over.
TEST (NoteThumbnailWindow, DrawsALoopAndDragsItsCut)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    // createTempFile only finds an unused name; the folder itself is made on the next line.
    const auto folder = juce::File::createTempFile ("tile-window");
    ASSERT_TRUE (folder.createDirectory());
    const auto source = quillo::test::MidiFileBuilder().notes (0, { { 60, 0, 960 }, { 64, 960, 960 }, { 67, 1920, 1920 } })
                            .writeTo (folder.getChildFile ("chords.mid"));

    std::vector<juce::StringArray> handedOver;
    // Collects the files instead of starting a system drag. The lambda refers to the local list,
    // so the previous performer is put back before the test ends.
    auto previous = ExternalFileDrag::setPerformer ([&] (const juce::StringArray& files, bool, juce::Component*)
    {
        handedOver.push_back (files);
        return true;
    });

    NoteThumbnailComponent tile;
    // Describes the same notes as the MIDI file above: 960 ticks there are 2 beats here, so a beat
    // has 480 ticks.
    NotePattern pattern;
    pattern.notes = { { 0.0, 2.0, 60, 100, 0 }, { 2.0, 2.0, 64, 100, 0 }, { 4.0, 4.0, 67, 100, 0 } };
    pattern.lowestPitch = 60;
    pattern.highestPitch = 67;
    pattern.lastNoteEndBeats = 8.0;
    tile.setPattern (pattern);
    tile.getModel().setFile (source);
    std::vector<std::pair<double, double>> loops;
    // The tile reports the loop and this callback, as the owner, sets it back on the tile, which
    // the export later relies on.
    tile.callbacks().onLoopChanged = [&] (double s, double e)
    {
        loops.emplace_back (s, e);
        tile.setLoopRegion (s, e, true);
    };
    ThumbnailGutter::ButtonConfig drag;
    drag.id = "drag";
    drag.onDrag = [&] { tile.exportSourceFile(); };
    tile.setGutterButtons ({ drag });

    {
        // The picture is 200 px wide and the gutter takes the other 40, so x 50 is the fraction
        // 0.25 and x 150 is 0.75. Column 20 lies outside that loop, and its colour is read before
        // and after.
        TestWindow window (tile, 240, 60);
        const auto before = window.colourAt ({ 20, 30 });
        window.mouseDown ({ 50, 30 });
        window.mouseDrag ({ 100, 30 });
        window.mouseDrag ({ 150, 30 });
        window.mouseUp ({ 150, 30 });
        TestWindow::pump();
        // Two drag steps still give a single report, because the owner is told on release.
        ASSERT_EQ (loops.size(), 1u);
        EXPECT_DOUBLE_EQ (loops[0].first, 0.25);
        EXPECT_DOUBLE_EQ (loops[0].second, 0.75);

        const auto shaded = window.colourAt ({ 20, 30 });
        EXPECT_LT (shaded.getBrightness(), before.getBrightness());

        const auto handle = tile.getGutter().getBounds().getCentre();
        window.mouseDown (handle);
        // 3 px is too short a way to count as a drag, so nothing may be handed over yet.
        window.mouseDrag (handle + juce::Point<int> (0, 3));
        EXPECT_TRUE (handedOver.empty());
        window.mouseDrag (handle + juce::Point<int> (0, 12));
        window.mouseUp (handle + juce::Point<int> (0, 12));
        TestWindow::pump();
    }

    ASSERT_EQ (handedOver.size(), 1u);
    const juce::File dragged (handedOver[0][0]);
    EXPECT_EQ (dragged.getFileName(), "chords_loop.mid");
    juce::MidiFile cut;
    juce::FileInputStream in (dragged);
    ASSERT_TRUE (cut.readFrom (in));
    // The loop covers beats 2 to 6, and 4 beats of 480 ticks are 1920.
    EXPECT_EQ (cut.getTrack (0)->getEndTime(), 1920.0); // half of the 8-beat axis

    ExternalFileDrag::setPerformer (std::move (previous));
    dragged.getParentDirectory().deleteRecursively();
    folder.deleteRecursively();
}
} // namespace
