#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/groove/GroovePanel.h"
#include "ui/session/SessionPoll.h"
#include "ui/shell/drawer/DrawerTabStrip.h"
#include "ui/shell/drawer/ToolDrawer.h"

#include <algorithm>
#include <optional>

namespace
{
using GrooveEditorWindow = quillo::test::EditorWindowFixture;

TEST_F (GrooveEditorWindow, TheWindowStoresTheSwitchAndPullsOutsideChanges)
{
    auto* panel = editor->getToolDrawer().groove();
    ASSERT_NE (panel, nullptr);
    quillo::test::ActivityCapture events;
    ASSERT_TRUE ((bool) panel->onEnableToggled);
    panel->onEnableToggled (true);
    EXPECT_TRUE (processor->getGrooveConfig().enabled);
    EXPECT_TRUE (panel->getModel().isEnabled());
    EXPECT_TRUE (panel->getSwingKnob().interactive);
    int enables = 0;
    for (const auto& e : events.events())
        enables += e.name == "transform.groove.enable" && e.details["enabled"] == "1" ? 1 : 0;
    EXPECT_EQ (enables, 1);

    const int before = panel->getTransformRevision();
    panel->commit();
    EXPECT_NE (panel->getTransformRevision(), before) << "a commit raises the window's revision";

    // A change from outside reaches the panel on the window's tick.
    auto config = processor->getGrooveConfig();
    config.swing = 33;
    processor->setGrooveConfig (config);
    ++processor->grooveChangeCounter;
    quillo::test::pumpMessagesUntil ([panel] { return panel->getSwingKnob().value == 33; }, quillo::test::failureDeadline);
    EXPECT_EQ (panel->getSwingKnob().value, 33);
}

// A change from outside waits while a button is held on the panel, on its own background
// or on one of its controls, and is taken on the first slow tick after the release.
TEST_F (GrooveEditorWindow, AnOutsideChangeWaitsWhileAButtonIsHeldOnThePanel)
{
    auto& drawer = editor->getToolDrawer();
    auto& strip = drawer.getTabs();
    const auto& order = drawer.getOrder();
    const int slot = (int) (std::find (order.begin(), order.end(), 6) - order.begin());
    window->click (editor->getLocalPoint (&strip, strip.tabBounds (slot).getCentre()));
    auto* panel = drawer.groove();
    ASSERT_NE (panel, nullptr);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([panel] { return panel->isShowing(); }, quillo::test::failureDeadline));
    std::optional<juce::Point<int>> bare;
    for (int y = 2; y < panel->getHeight() && ! bare; y += 3)
        for (int x = 2; x < panel->getWidth() && ! bare; x += 3)
            if (editor->getComponentAt (editor->getLocalPoint (panel, juce::Point<int> (x, y))) == panel)
                bare = juce::Point<int> (x, y);
    ASSERT_TRUE (bare.has_value());
    auto& knob = panel->getSwingKnob();

    auto& poll = editor->getSessionPoll();
    poll.stop();
    int swing = 20;
    for (const auto held : { editor->getLocalPoint (panel, *bare), editor->getLocalPoint (&knob, knob.getLocalBounds().getCentre()) })
    {
        window->mouseDown (held);
        auto config = processor->getGrooveConfig();
        config.swing = ++swing;
        processor->setGrooveConfig (config);
        ++processor->grooveChangeCounter;
        for (int i = 0; i < 6; ++i)
            poll.tick();
        EXPECT_NE (knob.value, swing) << "held at " << held.toString();
        window->mouseUp (held);
        for (int i = 0; i < 3; ++i)
            poll.tick();
        EXPECT_EQ (knob.value, swing) << "released at " << held.toString();
    }
}
} // namespace
