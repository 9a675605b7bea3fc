/*
 * Checks small widgets of the editor's shell on their own, without a window or a library. The tab
 * strip is tested as arithmetic from its size to tab bounds and back from a point to a position.
 * The sliding highlight is stepped by calling its timer callback by hand, so the tests need no
 * waiting. The icon button and the status panel are painted into an image and judged by single
 * pixels.
 */
#include "ui/editor/BrowseEditor.h"
#include "ui/shell/drawer/DrawerTabStrip.h"
#include "ui/shell/header/IconPlateButton.h"
#include "ui/shell/footer/StatusPanel.h"
#include "ui/sidebar/SidebarWidgets.h"

#include <gtest/gtest.h>

using Strip = QuilloBrowseEditor::DrawerTabStrip;
using Highlight = quillo::ui::SlidingSelectionHighlight;

TEST (DrawerTabStrip, CollapsedColumnHitTest)
{
    Strip strip;
    strip.setCollapsed (true);
    strip.setSize (18, 300);
    // Tabs are 22 high and start every 26 pixels from y 24, so tab 9 starts at 24 + 9 * 26 = 258.
    // Tab 0 ends at 46 and tab 1 starts at 50, which puts y 47 in the gap.
    EXPECT_EQ (strip.tabBounds (0), juce::Rectangle<int> (2, 24, 14, 22));
    EXPECT_EQ (strip.tabBounds (9), juce::Rectangle<int> (2, 258, 14, 22));
    EXPECT_EQ (strip.posAtPoint ({ 5, 30 }), 0);
    EXPECT_EQ (strip.posAtPoint ({ 5, 260 }), 9);
    EXPECT_EQ (strip.posAtPoint ({ 5, 10 }), -1);
    EXPECT_EQ (strip.posAtPoint ({ 5, 47 }), -1) << "the gap between two tabs";

    // Too low for the column: every tab is empty, and y 25, a hit in the tall strip, now finds
    // nothing.
    strip.setSize (18, 31);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE (strip.tabBounds (i).isEmpty());
    EXPECT_EQ (strip.posAtPoint ({ 5, 25 }), -1);
}

TEST (DrawerTabStrip, OneRowOrTwoRowsWhenOpen)
{
    Strip strip;
    strip.setSize (434, 186); // usable 400: lead 18 for the tool-header toggle, columns of 76
    // The columns start at 8 + 18 = 26, and each tab is inset by 2, hence 28 and a width of 72.
    // The last column also takes the rounding rest: tab 4 starts at 26 + 4 * 76 + 2 = 332 and runs
    // to 406, so it is 74 wide.
    EXPECT_EQ (strip.tabBounds (0), juce::Rectangle<int> (28, 4, 72, 85));
    EXPECT_EQ (strip.tabBounds (4), juce::Rectangle<int> (332, 4, 74, 85));
    EXPECT_EQ (strip.tabBounds (5), juce::Rectangle<int> (28, 97, 72, 85));
    EXPECT_EQ (strip.posAtPoint ({ 40, 150 }), 5);
    EXPECT_EQ (strip.posAtPoint ({ 17, 15 }), -1); // under the toggle

    strip.setSize (434, 30); // one row: lead 18, cells of 38
    EXPECT_EQ (strip.tabBounds (0), juce::Rectangle<int> (28, 2, 34, 26));
    EXPECT_EQ (strip.tabBounds (9).getRight(), 8 + 400 - 2);
    EXPECT_EQ (strip.posAtPoint ({ 30, 15 }), 0);
    EXPECT_EQ (strip.posAtPoint ({ 12, 15 }), -1);
}

TEST (DrawerTabStrip, ClickSelectsTheToolOfThePosition)
{
    Strip strip;
    strip.setSize (434, 30);
    int selected = -1;
    // Position and tool differ on purpose: position 1 holds tool 3, so a strip that reported the
    // bare position would fail.
    strip.getOrder = [] { return std::array<int, 10> { 4, 3, 2, 1, 0, 9, 8, 7, 6, 5 }; };
    strip.onSelect = [&] (int tool) { selected = tool; };
    const auto r = strip.tabBounds (1);
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), r.getCentre().toFloat(), {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                              &strip, &strip, juce::Time(), r.getCentre().toFloat(), juce::Time(), 1, false);
    strip.mouseDown (e); // one row: the press selects
    EXPECT_EQ (selected, 3);
}

TEST (SlidingSelectionHighlight, SlidesAndHides)
{
    Highlight h;
    h.moveTo ({ 0, 0, 100, 20 }, true); // first placement jumps
    EXPECT_EQ (h.getBounds(), juce::Rectangle<int> (0, 0, 100, 20));
    EXPECT_TRUE (h.isVisible());
    // The timer is made only when a slide needs it, so it is still null after a jump.
    EXPECT_EQ (h.timer, nullptr);

    h.moveTo ({ 0, 100, 100, 20 }, true);
    ASSERT_NE (h.timer, nullptr);
    EXPECT_TRUE (h.timer->isTimerRunning());
    EXPECT_EQ (h.getY(), 0) << "the bounds move only in the timer";
    h.moveTo ({ 0, 100, 100, 20 }, true); // the same target leaves the slide alone

    // The limit keeps a slide that never settles from hanging the test.
    int steps = 0;
    while (h.timer->isTimerRunning() && steps < 200)
    {
        h.timer->timerCallback();
        ++steps;
        EXPECT_GE (h.getWidth(), 0);
        EXPECT_GE (h.getHeight(), 0);
    }
    EXPECT_FALSE (h.timer->isTimerRunning());
    // The last step lands exactly on the target, with no fraction left over.
    EXPECT_EQ (h.current, h.target);
    EXPECT_EQ (h.getBounds(), juce::Rectangle<int> (0, 100, 100, 20));

    // An empty target hides the highlight and forgets its place, which is why the next move jumps
    // although a slide is asked for.
    h.moveTo ({ 0, 50, 100, 0 }, true);
    EXPECT_FALSE (h.isVisible());
    EXPECT_FALSE (h.placed);
    h.moveTo ({ 0, 200, 100, 20 }, true); // after a hide: a jump, no slide
    EXPECT_EQ (h.getY(), 200);
    EXPECT_FALSE (h.timer->isTimerRunning());
}

TEST (SlidingSelectionHighlight, StopsOnceEveryCoordinateIsNear)
{
    Highlight h;
    h.moveTo ({ 0, 0, 10, 10 }, false);
    h.moveTo ({ 0, 100, 10, 10 }, true);
    // The step that brings y within 0.35 of the target ends the slide, not a later one.
    for (int i = 0; i < 200 && h.timer->isTimerRunning(); ++i)
    {
        // Each step covers 16 percent of the remaining way. From 0 to 100 the rest after n steps
        // is 100 * 0.84^n, about 0.38 after 32 and 0.32 after 33, so step 33 ends the slide. The
        // value is worked out before the callback, which may already snap to the target.
        const float nextY = h.current.getY() + (100.0f - h.current.getY()) * 0.16f;
        h.timer->timerCallback();
        EXPECT_EQ (! h.timer->isTimerRunning(), std::abs (100.0f - nextY) < 0.35f);
    }
}

TEST (IconPlateButton, LitKeysWhileWorking)
{
    // In steps of three the lit key goes 0, 2, 4, 1, not from neighbour to neighbour, and 18 is
    // back at key 0.
    EXPECT_EQ (quillo::ui::IconPlateButton::litKey (0), 0);
    EXPECT_EQ (quillo::ui::IconPlateButton::litKey (3), 2);
    EXPECT_EQ (quillo::ui::IconPlateButton::litKey (6), 4);
    EXPECT_EQ (quillo::ui::IconPlateButton::litKey (9), 1);
    EXPECT_EQ (quillo::ui::IconPlateButton::litKey (18), 0);

    quillo::ui::IconPlateButton button;
    button.setSize (36, 36);
    // A state of 1 still lights key 0. The pixel read below, (8, 25), is (5, 22) in design units,
    // well inside that key.
    button.activityState = 1;
    const auto image = button.createComponentSnapshot (button.getLocalBounds());
    // Key 0 lit: design x 3.7 .. 7.1 at y 19.2 .. 25.8, scaled by 1.0 and offset by 3.
    EXPECT_EQ (image.getPixelAt (8, 25).getRed(), 0xff);
    // Full red with little blue tells the lit colour from white or grey.
    EXPECT_LT (image.getPixelAt (8, 25).getBlue(), 0x40);
}

TEST (StatusPanel, PaintsTextsAndProgress)
{
    QuilloBrowseEditor::Panel panel;
    panel.setSize (300, 22);
    // Half of 300 puts the edge of the bar at x 150, so x 50 is filled and x 250 is not.
    panel.progress = 0.5;
    const auto image = panel.createComponentSnapshot (panel.getLocalBounds());
    EXPECT_EQ (image.getPixelAt (50, 19), juce::Colour (0xffff8c00));
    EXPECT_EQ (image.getPixelAt (250, 19), juce::Colour (0xff141414));
    EXPECT_EQ (image.getPixelAt (0, 10), juce::Colour (0xff3a3a3a));
}
