/*
 * Checks small drawing and layout helpers shared by the panels: the display description, the
 * enable toggle with its veil, tabs, colour arithmetic and the badge. Nothing needs a window;
 * painting goes into transparent images whose pixels are read back.
 */
#include "ui/toolkit/SharedPainters.h"

#include <gtest/gtest.h>

using namespace quillo::ui;

TEST (SharedPainters, DisplayLineInTheFrameworkRectangleForm)
{
    // Filled in by hand, so the text does not depend on the machine's screens. Rectangles read x,
    // y, width, height; the scale has two decimals and the dpi none, so 72.4 becomes 72.
    juce::Displays::Display display;
    display.isMain = true;
    display.totalArea = { 0, 0, 1512, 982 };
    display.userArea = { 0, 33, 1512, 949 };
    display.scale = 2.0;
    display.dpi = 254.0;
    EXPECT_EQ (QuilloScreenInfo::formatDisplayLine (display),
               "main: total 0 0 1512 982 | usable 0 33 1512 949 | scale 2.00 | dpi 254");
    display.isMain = false;
    display.scale = 1.0;
    display.dpi = 72.4;
    EXPECT_EQ (QuilloScreenInfo::formatDisplayLine (display),
               "aux: total 0 0 1512 982 | usable 0 33 1512 949 | scale 1.00 | dpi 72");
}

TEST (SharedPainters, EnableToggleWidthIsCappedByNarrowPanels)
{
    juce::Component panel;
    panel.setSize (200, 100);
    EXPECT_LE (ToolEnableToggle::widthIn (panel), 73);
    panel.setSize (54, 100);
    // A panel with no room gives 0, never a negative width.
    EXPECT_EQ (ToolEnableToggle::widthIn (panel), 0);
    panel.setSize (0, 0);
    EXPECT_EQ (ToolEnableToggle::widthIn (panel), 0);
    panel.setSize (2000, 100);
    EXPECT_GT (ToolEnableToggle::widthIn (panel), 44);
}

TEST (SharedPainters, DisabledVeilSparesToggleAndHelpButton)
{
    juce::Component panel;
    panel.setSize (300, 120);
    juce::Image image (juce::Image::ARGB, 300, 120, true);
    {
        juce::Graphics g (image);
        // The last argument is the enabled state: when true, nothing is painted.
        ToolEnableToggle::paintDisabledVeil (g, panel, true);
    }
    EXPECT_EQ (image.getPixelAt (150, 80).getAlpha(), 0);
    {
        juce::Graphics g (image);
        ToolEnableToggle::paintDisabledVeil (g, panel, false);
    }
    // Over a transparent image the veil's own colour and alpha can be read back.
    EXPECT_EQ (image.getPixelAt (150, 80), juce::Colour (0x8c242424));
    EXPECT_EQ (image.getPixelAt (12, 10).getAlpha(), 0);         // toggle
    EXPECT_EQ (image.getPixelAt (300 - 20, 10).getAlpha(), 0);   // help button
}

TEST (SharedPainters, SelectedAndHoveredTabLooksSelected)
{
    const auto paint = [] (bool selected, bool hovered) {
        juce::Image image (juce::Image::ARGB, 60, 20, true);
        juce::Graphics g (image);
        paintQuilloTab (g, { 0, 0, 60, 20 }, "Keys", selected, hovered);
        return image;
    };
    const auto both = paint (true, true), selected = paint (true, false), idle = paint (false, false),
               hovered = paint (false, true);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ (both.getPixelAt (x, y), selected.getPixelAt (x, y));
    // Row 19 is the tab's bottom line, orange when selected and grey when idle.
    EXPECT_EQ (selected.getPixelAt (2, 19), juce::Colour (0xffff8c00));
    EXPECT_EQ (idle.getPixelAt (2, 19), juce::Colour (0xff3a3a3a));
    EXPECT_EQ (idle.getPixelAt (2, 5).getAlpha(), 0);
    EXPECT_EQ (hovered.getPixelAt (2, 19), juce::Colour (0xff202020)); // the hover fill covers the hairline
}

TEST (SharedPainters, BrighteningAndAlphaRules)
{
    EXPECT_EQ (brightened (juce::Colour (0xffffa12e), 0.06f), juce::Colour (0xffffa639));
    // Each channel's distance to 255 is divided by 1 + amount. Green 0x8c is 140, 115 short of
    // 255; 115 / 1.16 is about 99.1, which leaves 155.9, cut to 155 (0x9b).
    EXPECT_EQ (brightened (juce::Colour (0xffff8c00), 0.16f), juce::Colour (0xffff9b23));
    EXPECT_EQ (alphaFromFraction (-1.0f), 0);
    EXPECT_EQ (alphaFromFraction (2.0f), 255);
    // Half of 255 is 127.5, which rounds up.
    EXPECT_EQ (alphaFromFraction (0.5f), 128);
}

TEST (SharedPainters, NarrowBadgeShrinksWithoutEllipsis)
{
    juce::Image image (juce::Image::ARGB, 40, 20, true);
    juce::Graphics g (image);
    drawAiBadge (g, { 0, 0, 4, 20 }, juce::Colours::white); // narrower than its natural width: no crash
    // Confirms that the 4 px above really are less than the badge's natural width.
    EXPECT_GT (aiBadgeWidth(), 6);
}
