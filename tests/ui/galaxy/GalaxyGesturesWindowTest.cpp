/*
 * Drives a GalaxyRenderer inside a TestWindow with mouse and key input, then reads the outcome
 * from its callbacks, its model and the window's pixels. The points are set and pumped before
 * world positions are turned into click positions. Where pixels are compared, a pump comes first
 * so that the window shows the effect of the input.
 */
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
    // The search covers a 7 by 7 square, so a dot still counts when rounding puts the screen
    // position slightly off its centre.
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

    // The window is declared after the renderer, so it is destroyed first, while the component it
    // was built with still exists.
    TestWindow window (r, 800, 600);
    // Files 8 and 5 share a position and form the stack to click; file 2 stands alone as the
    // marker for the drag. Giving 8 before 5 shows that the callback's ids come in ascending
    // order, not input order.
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
    // The moves of 20 and then 40 pixels add up to the 60 checked below, yet they give one view
    // change in all.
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
    // Sampled while the panel is still open, as the baseline that the colour after the key press
    // must differ from.
    const auto open = window.colourAt (inPanel);
    EXPECT_TRUE (window.press (juce::KeyPress ('f')));
    TestWindow::pump();
    EXPECT_FALSE (r.model().filterPanelVisible());
    EXPECT_NE (window.colourAt (inPanel), open);
    // Nothing is open for Escape to close here, so the key is reported as unused; the next test
    // sees it used on an open walk.
    EXPECT_FALSE (window.press (juce::KeyPress (juce::KeyPress::escapeKey)));
}

TEST (GalaxyGesturesWindow, TheNeighbourPanelStepsPlaysAndOffersTheMenuThroughTheWindow)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    GalaxyRenderer r;
    r.setVisible (true);
    std::vector<juce::int64> activated, menus;
    r.onFileActivated = [&activated] (juce::int64 id) { activated.push_back (id); };
    r.onFileContextMenu = [&menus] (juce::int64 id, juce::Point<int>) { menus.push_back (id); };

    TestWindow window (r, 900, 700);
    std::vector<GalaxyPointData> points;
    for (int i = 0; i < 5; ++i)
        points.push_back (point (100 + i, 0.3f + 0.05f * (float) i, 0.6f, 1));
    r.setPoints (points);
    TestWindow::pump();

    window.click (r.worldToScreen ({ 0.3f, 0.6f }).roundToInt());
    TestWindow::pump();
    ASSERT_TRUE (r.model().neighborWalk().isOpen());
    ASSERT_FALSE (r.neighborStackView().bounds.isEmpty());
    // Reads the bounds again at each call, so a click lands on the panel even if an earlier step
    // has moved it.
    const auto panel = [&r] (int x, int y) { return r.neighborStackView().bounds.getPosition() + juce::Point<int> (x, y); };

    // The steps share one walk, so each row starts from the state the row before left. From file
    // 100 the selection goes to 101, back to 100, then two rows down to 102, where it stays. The
    // popup click on the row above therefore names 101. A lastMenu of -1 means no menu has been
    // asked for yet.
    struct Step
    {
        juce::Point<int> at; // relative to the panel
        juce::ModifierKeys buttons;
        juce::int64 selected, lastActivated, lastMenu;
        const char* what;
    };
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier), right (juce::ModifierKeys::rightButtonModifier);
    for (const auto& s : { Step { { 18, 94 }, left, 101, 101, -1, "the lower arrow steps on" },
                           Step { { 18, 72 }, left, 100, 100, -1, "the upper arrow steps back" },
                           Step { { 150, 148 }, left, 102, 102, -1, "a row two below jumps two" },
                           Step { { 45, 83 }, left, 102, 102, -1, "the play button activates the current file again" },
                           Step { { 150, 42 }, right, 102, 102, 101, "a popup click on the row above asks for its menu" },
                           Step { { 150, 80 }, right, 102, 102, 102, "a popup click on the card asks for the current file's menu" } })
    {
        // Activating 102 again leaves the last id unchanged, so the count is what tells a second
        // activation from none.
        const auto before = activated.size();
        window.click (panel (s.at.x, s.at.y), s.buttons);
        TestWindow::pump();
        EXPECT_EQ (r.model().selectedFileId(), s.selected) << s.what;
        EXPECT_EQ (activated.back(), s.lastActivated) << s.what;
        EXPECT_EQ (activated.size(), before + (s.buttons == right ? 0u : 1u)) << s.what;
        EXPECT_EQ (menus.empty() ? -1 : menus.back(), s.lastMenu) << s.what;
        EXPECT_TRUE (r.model().neighborWalk().isOpen()) << s.what;
    }

    EXPECT_TRUE (window.press (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (r.model().selectedFileId(), 103);
    EXPECT_EQ (activated.back(), 103);
    EXPECT_TRUE (window.press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (r.model().neighborWalk().isOpen());
}

TEST (GalaxyGesturesWindow, TheViewModeButtonNamesTheOtherView)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    GalaxyRenderer r;
    r.setVisible (true);
    TestWindow window (r, 800, 600);
    r.setPoints ({ point (1, 0.2f, 0.3f), point (2, 0.6f, 0.7f) });
    TestWindow::pump();
    auto& button = r.viewModeControl();
    EXPECT_EQ (button.getButtonText(), "Show Grid");

    // The label names the view a click leads to, so it must change together with the model's mode.
    window.click (button.getBounds().getCentre());
    TestWindow::pump();
    EXPECT_EQ (r.model().viewMode(), GalaxyRenderer::ViewMode::Grid);
    EXPECT_EQ (button.getButtonText(), "Show Galaxy");

    window.click (button.getBounds().getCentre());
    TestWindow::pump();
    EXPECT_EQ (r.model().viewMode(), GalaxyRenderer::ViewMode::Galaxy);
    EXPECT_EQ (button.getButtonText(), "Show Grid");
}
