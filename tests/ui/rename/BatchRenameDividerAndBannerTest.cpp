/*
 * Feeds synthetic mouse events to a divider and paints a result banner into an image, so neither
 * needs a window. The divider's callbacks append to local variables that the checks read back. The
 * banner has its public fields set first, is then sized and painted, and is judged by the colour
 * of single pixels.
 */
#include "ui/rename/BatchRenameDivider.h"
#include "ui/rename/BatchRenameResultBanner.h"

#include "tests/support/MouseEvents.h"

#include <gtest/gtest.h>

using quillo::test::mouseEventAt;
using quillo::test::mouseEventFrom;
using quillo::ui::BatchRenameDivider;
using quillo::ui::BatchRenameResultBanner;

TEST (BatchRenameDivider, ReportsDistanceOnlyWhileEnabled)
{
    juce::Component parent;
    BatchRenameDivider divider;
    parent.addAndMakeVisible (divider);
    divider.setBounds (0, 0, 8, 400);
    int starts = 0;
    std::vector<int> drags;
    divider.onDragStart = [&] { ++starts; };
    divider.onDrag = [&] (int dx) { drags.push_back (dx); };

    divider.mouseDown (mouseEventAt (divider, { 4.0f, 50.0f }));
    divider.mouseDrag (mouseEventFrom (divider, { 4.0f, 50.0f }, { -36.6f, 80.0f }));
    divider.mouseDrag (mouseEventFrom (divider, { 4.0f, 50.0f }, { 4.0f, 90.0f }));
    EXPECT_EQ (starts, 1);
    // A drag reports the whole distance from the press, not the step since the last event: 4 to
    // -36.6 is -40.6, rounded to -41, and coming back to 4 gives 0. The vertical movement leaves
    // no trace.
    EXPECT_EQ (drags, (std::vector<int> { -41, 0 }));
    EXPECT_EQ (divider.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));

    // Disabling the parent is enough, because a JUCE component counts as enabled only while its
    // parents are.
    parent.setEnabled (false);
    divider.mouseDown (mouseEventAt (divider, { 4.0f, 50.0f }));
    divider.mouseDrag (mouseEventFrom (divider, { 4.0f, 50.0f }, { 30.0f, 50.0f }));
    EXPECT_EQ (starts, 1);
    EXPECT_EQ (drags.size(), 2u);
    EXPECT_EQ (divider.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST (BatchRenameResultBanner, AccentByKindAtTheCircleAndTheBox)
{
    struct Case
    {
        int kind;
        juce::uint32 accent;
    };
    // Kind 7 matches none of the first three kinds and gets the grey accent.
    for (auto c : { Case { 0, 0xff4caf50 }, Case { 1, 0xffffc24b }, Case { 2, 0xffe04040 }, Case { 7, 0xff8a8a8a } })
    {
        BatchRenameResultBanner banner;
        banner.kind = c.kind;
        banner.title = "Renamed";
        banner.setSize (400, 60);
        juce::Image image (juce::Image::ARGB, 400, 60, true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xff000000));
            banner.paint (g);
        }
        const auto accent = juce::Colour (c.accent);
        // The circle (14, 10, 40, 40): its rim is accent, its middle carries the dark glyph.
        EXPECT_EQ (image.getPixelAt (17, 30), accent) << c.kind;
        EXPECT_EQ (image.getPixelAt (34, 13), accent) << c.kind;
        EXPECT_EQ (image.getPixelAt (0, 30), accent) << c.kind; // outline
        // This point is right of the circle, which ends at x = 54, and near the top edge, so it
        // shows the bare fill: the accent at alpha 0x1f over black. The tolerance of 1 allows for
        // rounding in the blend.
        const auto fill = image.getPixelAt (200, 4);
        const auto tint = juce::Colour (0xff000000).overlaidWith (accent.withAlpha ((juce::uint8) 0x1f));
        EXPECT_NEAR (fill.getRed(), tint.getRed(), 1) << c.kind;
        EXPECT_NEAR (fill.getGreen(), tint.getGreen(), 1) << c.kind;
        EXPECT_NEAR (fill.getBlue(), tint.getBlue(), 1) << c.kind;
    }
}

TEST (BatchRenameResultBanner, NarrowBannerMovesItsCircleLeft)
{
    BatchRenameResultBanner banner;
    banner.kind = BatchRenameResultBanner::failure;
    banner.setSize (48, 60); // icon slot 20: the circle starts at 14 - 10 = 4
    juce::Image image (juce::Image::ARGB, 48, 60, true);
    {
        juce::Graphics g (image);
        banner.paint (g);
    }
    EXPECT_EQ (image.getPixelAt (24, 12), juce::Colour (0xffe04040)); // circle centre column (4 + 20), near its top
    // Two pixels inside the moved circle's left edge. With the circle at its usual 14, x = 6 would
    // lie outside it.
    EXPECT_EQ (image.getPixelAt (6, 30), juce::Colour (0xffe04040));
}
