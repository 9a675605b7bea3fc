/*
 * Checks the two-tab centre switch without a window: its tab geometry, tooltips, clicks and
 * painting, all on one strip that is resized and switched between compact and full as the test
 * goes on.
 */
#include "ui/shell/browse/CenterTabStrip.h"

#include "tests/support/MouseEvents.h"

#include <gtest/gtest.h>

using quillo::ui::CenterTabStrip;

TEST (CenterTabStrip, TabsSideBySideAndCompactTooltips)
{
    CenterTabStrip strip;
    strip.compact = true;
    // The 18 is 8 px at each end and a 2 px gap: 8 + 33 + 2 + 33 + 8 = 84.
    const int w = CenterTabStrip::tabWidth (true, 0) + CenterTabStrip::tabWidth (true, 1) + 18;
    EXPECT_EQ (w, 84);
    strip.setSize (w, 34);
    EXPECT_EQ (strip.tabBounds (0), juce::Rectangle<int> (8, 4, 33, 26));
    EXPECT_EQ (strip.tabBounds (1), juce::Rectangle<int> (43, 4, 33, 26));
    EXPECT_EQ (strip.tooltipAt ({ 20, 10 }), "List");
    EXPECT_EQ (strip.tooltipAt ({ 42, 10 }), "Galaxy") << "the gap counts as Galaxy";
    // Anything outside the List tab reads as Galaxy, even the corner.
    EXPECT_EQ (strip.tooltipAt ({ 2, 2 }), "Galaxy");

    strip.compact = false;
    EXPECT_EQ (strip.tooltipAt ({ 20, 10 }), "");
    EXPECT_GT (CenterTabStrip::tabWidth (false, 1), 39);
    // Too small for the margins, so the tabs must come out empty.
    strip.setSize (10, 8);
    EXPECT_TRUE (strip.tabBounds (0).isEmpty());
    EXPECT_TRUE (strip.tabBounds (1).isEmpty());

    std::vector<int> selected;
    strip.onSelect = [&] (int index) { selected.push_back (index); };
    strip.compact = true;
    strip.setSize (84, 34);
    // Unlike the tooltip, a press in the gap at x 42 selects nothing.
    for (const float x : { 10.0f, 42.0f, 60.0f })
        strip.mouseDown (quillo::test::mouseEventAt (strip, { x, 10.0f }));
    EXPECT_EQ (selected, (std::vector<int> { 0, 1 }));

    // The active tab paints its translucent orange fill.
    strip.getActiveIndex = [] { return 1; };
    juce::Image image (juce::Image::ARGB, 84, 34, true);
    {
        juce::Graphics g (image);
        strip.paint (g);
    }
    // Both points lie 2 px below the tops of their tabs.
    const auto active = image.getPixelAt (60, 6), inactive = image.getPixelAt (26, 6);
    EXPECT_GT (active.getRed(), inactive.getRed());
    EXPECT_EQ (inactive, juce::Colour (0xff242424));
}
