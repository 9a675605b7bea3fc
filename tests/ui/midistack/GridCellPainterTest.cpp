/*
 * Paints parts of a grid cell into transparent off-screen images and checks chosen pixels, or the
 * box in which two paints differ; badge position, bottom texts and icon paths are checked as plain
 * return values. No window, port or pattern cache takes part, so a test's input is just the Inputs
 * struct or rectangle it builds. Each paint gets a fresh cleared image, so alpha 0 means that
 * nothing was drawn there. The cell paths under /nowhere are only text, and no test here creates a
 * file.
 */
#include "ui/midistack/GridCellPainter.h"
#include "ui/toolkit/FeatureIcons.h"

#include <gtest/gtest.h>

namespace
{
// The pitch range and the end beat are filled in by hand, because nothing here derives them from
// the note list. They must agree with the one note, which covers beats 0 to 1.
NotePattern singlePitch (int pitch)
{
    NotePattern p;
    p.notes.push_back ({ 0.0, 1.0, pitch, 100, 0 });
    p.lowestPitch = p.highestPitch = pitch;
    p.lastNoteEndBeats = 1.0;
    return p;
}

TEST (FilenameBadge, MovesUpOnlyWhenEveryNoteRowIsUnderTheMiddle)
{
    const auto pattern = singlePitch (60);
    // The numbers fit a badge that starts 9 px above the middle: 120 / 2 - 9 = 51 without a
    // pattern. With a single pitch it moves up to 21. At height 60 the middle position is itself
    // 21, since 60 / 2 - 9 = 21.
    EXPECT_EQ (filenameBadgeY ({ 0, 100, 200, 120 }, nullptr), 100 + 51);
    EXPECT_EQ (filenameBadgeY ({ 0, 100, 200, 120 }, &pattern), 100 + 21);
    EXPECT_EQ (filenameBadgeY ({ 0, 100, 200, 60 }, &pattern), 100 + 21);
    // A pattern without notes has no pitch rows to avoid. The area starts at y 0 here, so the
    // result is the bare offset.
    const NotePattern empty;
    EXPECT_EQ (filenameBadgeY ({ 0, 0, 200, 60 }, &empty), 21);
}

TEST (DashedRect, EachEdgeRestartsItsDashes)
{
    juce::Image image (juce::Image::ARGB, 20, 4, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        // The half-pixel offset puts the centre line of the top edge through the middle of pixel
        // row 0, so that row can be probed alone.
        drawDashedRect (g, { 0.5f, 0.5f, 10.0f, 3.0f });
    }
    // Dashes over [0, 4] and [7, 10] of the top edge.
    EXPECT_GT (image.getPixelAt (2, 0).getAlpha(), 0);
    // Pixel 6 has its centre at 6.5, which is 6 along an edge that starts at 0.5, inside the gap
    // from 4 to 7. Pixel 13 is past the end of the edge at 10.5.
    EXPECT_EQ (image.getPixelAt (6, 0).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (8, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (13, 0).getAlpha(), 0);
}

TEST (CellPlayhead, StaysInsideTheAreaAndFollowsTheClock)
{
    GridCellPainter::Inputs in;
    in.row = 1;
    in.cell.state = 1;
    in.playback.playing = true;
    in.playback.playheadLoopLengthBeats = 4.0;
    // Just short of the loop's end: 3.9999 / 4 of 100 px from x 10 is 109.99, so the line has to
    // fit into pixel 109, the last one inside the area.
    in.transportPpq = 3.9999;
    auto paint = [&in]
    {
        // The image is 10 px wider than the area's right edge, so a playhead that ran over would
        // show at pixel 110 instead of being cut off by the image.
        juce::Image image (juce::Image::ARGB, 120, 10, true);
        juce::Graphics g (image);
        GridCellPainter::drawCellPlayhead (g, { 10, 0, 100, 10 }, in);
        return image;
    };
    auto image = paint();
    EXPECT_GT (image.getPixelAt (109, 5).getAlpha(), 100);
    EXPECT_EQ (image.getPixelAt (110, 5).getAlpha(), 0);

    // Another clock than the one the row was published on draws nothing.
    in.clockFlag = true;
    image = paint();
    EXPECT_EQ (image.getPixelAt (109, 5).getAlpha(), 0);
}

TEST (FeatureIcons, AutoAssignOfAnEmptyAreaCollapsesOntoItsCorner)
{
    // With no width or height every point has to land on (5, 7), so the bounds equal the area
    // itself.
    const auto path = FeatureIcons::autoAssign ({ 5.0f, 7.0f, 0.0f, 0.0f });
    EXPECT_EQ (path.getBounds(), juce::Rectangle<float> (5.0f, 7.0f, 0.0f, 0.0f));
    const auto bolt = FeatureIcons::autoAssign ({ 0.0f, 0.0f, 100.0f, 100.0f });
    EXPECT_TRUE (bolt.isUsingNonZeroWinding());
    EXPECT_TRUE (bolt.contains (47.0f, 50.0f));
}

TEST (FeatureIcons, MagnifierFillsItsLensOnlyWithAVisibleFill)
{
    auto centreOfLens = [] (juce::Colour fill)
    {
        juce::Image image (juce::Image::ARGB, 48, 24, true);
        juce::Graphics g (image);
        // The probed pixel (20, 8) has its centre at (20.5, 8.5), 2 px left of and above the lens
        // centre.
        FeatureIcons::paintMagnifier (g, { 0.0f, 0.0f, 48.0f, 24.0f }, juce::Colours::white, fill);
        // The 24-unit square is centred: its lens centre is (12 + 10.5, 10.5), off the plus sign.
        return image.getPixelAt (12 + 8, 8);
    };
    EXPECT_EQ (centreOfLens (juce::Colours::transparentBlack).getAlpha(), 0);
    EXPECT_EQ (centreOfLens (juce::Colours::red), juce::Colours::red);
}
} // namespace

namespace
{
// The pixels in which two paints of one cell differ, as a bounding box.
juce::Rectangle<int> differingPixels (const GridCellPainter::Inputs& a, const GridCellPainter::Inputs& b, juce::Rectangle<int> area)
{
    auto paint = [area] (const GridCellPainter::Inputs& in)
    {
        // The margin of 10 px right of and below the cell lets paint that leaves the cell widen
        // the box too.
        juce::Image image (juce::Image::ARGB, area.getRight() + 10, area.getBottom() + 10, true);
        juce::Graphics g (image);
        GridCellPainter::paintCell (g, area, in);
        return image;
    };
    const auto first = paint (a), second = paint (b);
    // Stays empty when the paints are equal, which callers read as no difference. Otherwise it
    // grows pixel by pixel: differences at (3, 4) and (7, 5) give x 3, y 4, width 5, height 2.
    juce::Rectangle<int> box;
    for (int y = 0; y < first.getHeight(); ++y)
        for (int x = 0; x < first.getWidth(); ++x)
            if (first.getPixelAt (x, y) != second.getPixelAt (x, y))
                box = box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({ x, y, 1, 1 });
    return box;
}

TEST (CellPainter, LoadingDotsSitAtTheCentreOnlyWhileThePatternIsRead)
{
    const juce::Rectangle<int> area { 10, 10, 120, 90 };
    for (const int state : { 1, 3 }) // a loaded file and a suggestion
    {
        GridCellPainter::Inputs idle;
        idle.row = 2;
        idle.cell.state = state;
        idle.cell.filePath = "/nowhere/Chords.mid";
        // A copy that differs only in patternLoading, so whatever differs in the paints is the
        // dots.
        auto loading = idle;
        loading.patternLoading = true;

        const auto dots = differingPixels (idle, loading, area);
        ASSERT_FALSE (dots.isEmpty()) << "state " << state;
        const auto centre = area.getCentre();
        EXPECT_LE (std::abs (dots.getCentreX() - centre.x), 3) << "state " << state;
        EXPECT_LE (std::abs (dots.getCentreY() - centre.y), 3) << "state " << state;
        EXPECT_LE (dots.getWidth(), 16) << "state " << state; // 15 px of dots, edges anti-aliased
        EXPECT_GE (dots.getWidth(), 14) << "state " << state;
        EXPECT_LE (dots.getHeight(), 5) << "state " << state;

        // A missing file shows no dots on a loaded cell.
        if (state == 1)
        {
            // Set on both inputs, so the missing-file look cancels out and only dots could still
            // differ.
            idle.cell.fileMissing = loading.cell.fileMissing = true;
            EXPECT_TRUE (differingPixels (idle, loading, area).isEmpty());
        }
    }
}
} // namespace

namespace
{
TEST (CellBottomTexts, LengthInBarsFromTheSnappedLengthAndTheKey)
{
    struct Case { int snappedBars, bars; const char* length; };
    // A snapped length above 0 wins over bars: 1 and 8 give "1 bar". With 0 snapped bars the
    // cell's bars count, and with both at 0 the text is empty.
    for (const auto& c : { Case { 4, 2, "4 bars" }, Case { 0, 1, "1 bar" }, Case { 1, 8, "1 bar" }, Case { 0, 0, "" } })
    {
        GridCellPainter::Inputs in;
        in.cell.state = MidiStack::Cell::Filled;
        in.cell.snappedBars = c.snappedBars;
        in.cell.bars = c.bars;
        in.cell.key = "F# minor";
        const auto texts = GridCellPainter::bottomTexts ({ 0, 0, 150, 80 }, in);
        EXPECT_EQ (texts.length, c.length) << c.snappedBars << " " << c.bars;
        EXPECT_EQ (texts.key, "F# minor");
    }
}
} // namespace

namespace
{
TEST (CellControls, HoveredPlayButtonShowsStopOnlyWithThePlayingLook)
{
    // A hovered live cell offers stop; one whose launch is armed again offers play, the
    // armed look winning over the live one as on its frame.
    const juce::Rectangle<int> area { 10, 10, 150, 100 }, play { 13, 13, 24, 24 };
    const int cx = play.getCentreX(), cy = play.getCentreY();
    GridCellPainter::Inputs in;
    in.cell.state = MidiStack::Cell::Filled;
    in.cell.filePath = "/nowhere/Beat.mid";
    in.hovered = true;
    in.controls.play = play;
    in.playback.playing = true;
    in.rowState.liveColumn = 0;
    auto pixelAt = [&in, area] (int x, int y)
    {
        juce::Image image (juce::Image::ARGB, area.getRight() + 10, area.getBottom() + 10, true);
        juce::Graphics g (image);
        GridCellPainter::paintCell (g, area, in);
        return image.getPixelAt (x, y);
    };
    // Inside the stop square, outside the play triangle.
    EXPECT_GT (pixelAt (cx + 3, cy - 4).getGreen(), 150);

    // The cell stays playing and live; only the pending launch is added, so the change of icon
    // shows which state wins.
    in.rowState.pendingScope = 1;
    in.rowState.pendingColumn = 0;
    EXPECT_LT (pixelAt (cx + 3, cy - 4).getGreen(), 100);
    EXPECT_GT (pixelAt (cx - 1, cy).getRed(), 150); // the triangle
}
} // namespace
