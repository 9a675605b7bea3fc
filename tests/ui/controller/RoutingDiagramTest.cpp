// The routing drawing at its fixed points.
#include "ui/controller/RoutingDiagram.h"

#include "ui/toolkit/QuilloFonts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using quillo::ui::RoutingDiagram;

const juce::Colour orange (0xffff8c00), green (0xff4caf50), fill (0xff141414), back (0xff000000);

juce::Image drawIn (int w, int h, juce::Rectangle<int> area)
{
    juce::Image image (juce::Image::RGB, w, h, true);
    juce::Graphics g (image);
    g.fillAll (back);
    RoutingDiagram::draw (g, area);
    return image;
}

int brainWidth()
{
    return juce::jmax ((int) std::ceil (quillo::ui::diagramFont (14.0f, true).getStringWidthFloat ("Quillo Doruvu")) + 28,
                       (int) std::ceil (quillo::ui::diagramFont (11.0f, false).getStringWidthFloat ("the brain")));
}

TEST (RoutingDiagramTest, TheDoruvuBoxAndTheGreenRows)
{
    const auto image = drawIn (672, 261, { 0, 0, 672, 261 });
    const int brainW = brainWidth();
    // The box spans 106..138, outlined in orange, filled inside; nothing above or below it.
    EXPECT_EQ (image.getPixelAt (brainW / 2, 106).getRed(), orange.getRed()) << image.getPixelAt (brainW / 2, 106).toString();
    EXPECT_GT (image.getPixelAt (brainW / 2, 106).getGreen(), 0x40);
    EXPECT_EQ (image.getPixelAt (brainW / 2, 137).getRed(), orange.getRed());
    EXPECT_EQ (image.getPixelAt (3, 122), fill);
    EXPECT_EQ (image.getPixelAt (3, 104), back);
    EXPECT_EQ (image.getPixelAt (3, 139), back);

    // The green built-in GM boxes: arrows from bx + 30, box from bx + 66, top border 12 above the row.
    const int boxX = brainW + 30 + 34 + 2;
    for (const int row : { 46, 155 })
    {
        EXPECT_EQ (image.getPixelAt (boxX + 10, row - 12), green) << row;
        EXPECT_EQ (image.getPixelAt (boxX + 10, row + 11), green) << row;
        EXPECT_EQ (image.getPixelAt (boxX + 10, row - 14), back) << row;
    }
    // The Receiver row's box is grey, not green.
    EXPECT_NE (image.getPixelAt (boxX + 10, 73 - 12), green);
    // The DAW group's orange accent bar.
    EXPECT_EQ (image.getPixelAt (brainW + 18, 200), orange);
}

TEST (RoutingDiagramTest, TheHeightIsNeverReadAndANarrowAreaKeepsTheBoxes)
{
    // A 40 px high area still gets the rows below it.
    const auto low = drawIn (672, 300, { 0, 20, 672, 40 });
    const int boxX = brainWidth() + 66;
    EXPECT_EQ (low.getPixelAt (boxX + 10, 20 + 155 - 12), green);
    // A narrow area: the boxes keep their text widths.
    const auto narrow = drawIn (672, 261, { 0, 0, 120, 261 });
    EXPECT_EQ (narrow.getPixelAt (boxX + 10, 46 - 12), green);
}
} // namespace
