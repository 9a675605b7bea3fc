#include "ui/galaxy/GalaxyRenderer.h"

#include "tests/support/TestWindow.h"
#include "tests/ui/galaxy/GalaxyTestScene.h"

#include <gtest/gtest.h>

using galaxytest::point;
using quillo::test::TestWindow;

namespace
{
// Whether any pixel within 3 px of the position is bright: a point's dot.
bool dotNear (const TestWindow& window, juce::Point<int> at)
{
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            if (window.colourAt (at + juce::Point<int> (dx, dy)).getBrightness() > 0.5f)
                return true;
    return false;
}
} // namespace

TEST (GalaxyGesturesWindow, ClicksDragsAndKeysThroughTheWindow)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    GalaxyRenderer r;
    r.setVisible (true);
    std::vector<std::vector<juce::int64>> stacks;
    int viewChanged = 0;
    r.onStackClicked = [&stacks] (std::vector<juce::int64> ids, juce::Point<int>) { stacks.push_back (std::move (ids)); };
    r.onViewChanged = [&viewChanged] { ++viewChanged; };

    TestWindow window (r, 800, 600);
    r.setPoints ({ point (8, 0.5f, 0.7f), point (5, 0.5f, 0.7f), point (2, 0.8f, 0.8f) });
    TestWindow::pump();

    const auto stackAt = r.worldToScreen ({ 0.5f, 0.7f }).roundToInt();
    window.click (stackAt);
    TestWindow::pump();
    ASSERT_EQ (stacks.size(), 1u);
    EXPECT_EQ (stacks[0], (std::vector<juce::int64> { 5, 8 }));

    // Dragging the empty map moves the points with the pointer.
    const auto single = r.worldToScreen ({ 0.8f, 0.8f }).roundToInt();
    ASSERT_TRUE (dotNear (window, single));
    window.mouseDown ({ 300, 300 });
    window.mouseDrag ({ 280, 300 });
    window.mouseDrag ({ 240, 300 });
    window.mouseUp ({ 240, 300 });
    TestWindow::pump();
    EXPECT_EQ (viewChanged, 1);
    EXPECT_FALSE (dotNear (window, single));
    EXPECT_TRUE (dotNear (window, single - juce::Point<int> (60, 0)));
    EXPECT_EQ (stacks.size(), 1u) << "the release after a pan clicks nothing";

    // "f" closes the filter panel over the top of the map.
    const juce::Point<int> inPanel { 400, 50 };
    const auto open = window.colourAt (inPanel);
    EXPECT_TRUE (window.press (juce::KeyPress ('f')));
    TestWindow::pump();
    EXPECT_FALSE (r.model().filterPanelVisible());
    EXPECT_NE (window.colourAt (inPanel), open);
    EXPECT_FALSE (window.press (juce::KeyPress (juce::KeyPress::escapeKey)));
}
