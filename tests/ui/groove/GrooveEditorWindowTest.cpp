/*
 * Runs the tool panels inside a whole editor window and checks the traffic between panel and
 * processor in both directions. A change made on a panel is stored at the processor and raises the
 * transform revision. A change from outside is written to the processor's config and announced by
 * raising a change counter, and the panel takes it over when the session poll ticks. The second
 * test lets the poll run by itself while a tab opens, then stops it and ticks by hand, so that the
 * number of ticks during a held button is exact.
 */
#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/drummap/DrumMapPanel.h"
#include "ui/groove/GroovePanel.h"
#include "ui/keyshift/KeyShiftPanel.h"
#include "ui/session/SessionPoll.h"
#include "ui/shell/drawer/DrawerTabStrip.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/toolkit/ToolHelpText.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace
{
using GrooveEditorWindow = quillo::test::EditorWindowFixture;

TEST_F (GrooveEditorWindow, TheWindowStoresTheSwitchAndPullsOutsideChanges)
{
    auto* panel = editor->getToolDrawer().groove();
    ASSERT_NE (panel, nullptr);
    quillo::test::ActivityCapture events;
    // Asserted rather than expected, because calling an empty std::function throws.
    ASSERT_TRUE ((bool) panel->onEnableToggled);
    panel->onEnableToggled (true);
    EXPECT_TRUE (processor->getGrooveConfig().enabled);
    EXPECT_TRUE (panel->getModel().isEnabled());
    EXPECT_TRUE (panel->getSwingKnob().interactive);
    int enables = 0;
    // Counts only events that report switching on; the result of one shows that the toggle is not
    // reported a second time by the commit.
    for (const auto& e : events.events())
        enables += e.name == "transform.groove.enable" && e.details["enabled"] == "1" ? 1 : 0;
    EXPECT_EQ (enables, 1);

    const int before = panel->getTransformRevision();
    panel->commit();
    EXPECT_NE (panel->getTransformRevision(), before) << "a commit raises the window's revision";

    // A change from outside reaches the panel on the window's tick.
    auto config = processor->getGrooveConfig();
    // Storing the config and raising the counter belong together: the store holds the new value,
    // the counter tells the poll that there is something to fetch.
    config.swing = 33;
    processor->setGrooveConfig (config);
    ++processor->grooveChangeCounter;
    // Pumping ends as soon as the knob shows 33, so the deadline costs time only on failure. The
    // check after it then prints the value that was reached.
    quillo::test::pumpMessagesUntil ([panel] { return panel->getSwingKnob().value == 33; }, quillo::test::failureDeadline);
    EXPECT_EQ (panel->getSwingKnob().value, 33);
}

// A change from outside waits while a button is held on the panel, on its own background
// or on one of its controls, and is taken on the first slow tick after the release; the
// groove, drum map and key shift panels alike.
TEST_F (GrooveEditorWindow, AnOutsideChangeWaitsWhileAButtonIsHeldOnThePanel)
{
    using Tool = quillo::ui::ToolHelpText::Tool;
    auto& drawer = editor->getToolDrawer();
    struct Case
    {
        const char* name;
        Tool tool;
        // A function and not a pointer, because the panel is looked up again after its tab was
        // clicked and may be null before that.
        std::function<juce::Component*()> panel;
        std::function<const juce::Component&()> control; // one that a press and release leaves as it was
        std::function<void (int)> changeFromOutside;
        std::function<bool (int)> shows;
    };
    const Case cases[] = {
        { "groove", Tool::Groove, [&] { return (juce::Component*) drawer.groove(); },
          [&]() -> const juce::Component& { return drawer.groove()->getSwingKnob(); },
          [this] (int n)
          {
              auto config = processor->getGrooveConfig();
              config.swing = n;
              processor->setGrooveConfig (config);
              ++processor->grooveChangeCounter;
          },
          [&] (int n) { return drawer.groove()->getSwingKnob().value == n; } },
        { "drum map", Tool::DrumMap, [&] { return (juce::Component*) drawer.drumMap(); },
          [&]() -> const juce::Component& { return drawer.drumMap()->getStatusLabel(); },
          [this] (int n)
          {
              auto config = processor->getDrumMapConfig();
              // A switch has two states, so the running number is reduced to odd or even.
              // Neighbouring numbers always differ: 23 switches on, 24 switches off.
              config.enabled = n % 2 == 1;
              processor->setDrumMapConfig (config);
              ++processor->drumMapChangeCounter;
          },
          [&] (int n) { return drawer.drumMap()->model().isEnabled() == (n % 2 == 1); } },
        { "key shift", Tool::KeyShift, [&] { return (juce::Component*) drawer.keyShift(); },
          [&]() -> const juce::Component& { return drawer.keyShift()->getHelpButton(); },
          [this] (int n)
          {
              auto config = processor->getKeyShiftConfig();
              // The root is kept within the twelve notes: 25 gives 1 and 26 gives 2.
              config.targetRoot = n % 12;
              processor->setKeyShiftConfig (config);
              ++processor->keyShiftChangeCounter;
          },
          [&] (int n) { return drawer.keyShift()->getModel().getTargetRoot() == n % 12; } },
    };

    auto& strip = drawer.getTabs();
    const auto& order = drawer.getOrder();
    auto& poll = editor->getSessionPoll();
    // Raised before each use, so that no two changes share a value: groove gets 21 and 22, drum
    // map 23 and 24, key shift 25 and 26.
    int change = 20;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The round before left the poll stopped, and the clicked tab is waited for with the poll
        // running.
        poll.start();
        // The order holds tool numbers in tab order, so the position of the tool's number is the
        // slot that tabBounds expects.
        const int slot = (int) (std::find (order.begin(), order.end(), (int) c.tool) - order.begin());
        window->click (editor->getLocalPoint (&strip, strip.tabBounds (slot).getCentre()));
        ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return c.panel() != nullptr && c.panel()->isShowing(); },
                                                      quillo::test::failureDeadline));
        auto* panel = c.panel();
        // Looks on a grid of 3 px for a point where the hit component is the panel itself and none
        // of its children. The optional ends both loops at the first hit.
        std::optional<juce::Point<int>> bare;
        for (int y = 2; y < panel->getHeight() && ! bare; y += 3)
            for (int x = 2; x < panel->getWidth() && ! bare; x += 3)
                if (editor->getComponentAt (editor->getLocalPoint (panel, juce::Point<int> (x, y))) == panel)
                    bare = juce::Point<int> (x, y);
        ASSERT_TRUE (bare.has_value());
        auto& control = c.control();
        ASSERT_TRUE (control.isShowing());

        poll.stop();
        for (const auto held : { editor->getLocalPoint (panel, *bare), editor->getLocalPoint (&control, control.getLocalBounds().getCentre()) })
        {
            window->mouseDown (held);
            c.changeFromOutside (++change);
            // Six ticks are twice the three that are enough after the release, so the change would
            // have arrived by now if the held button did not keep it back.
            for (int i = 0; i < 6; ++i)
                poll.tick();
            EXPECT_FALSE (c.shows (change)) << "held at " << held.toString();
            window->mouseUp (held);
            for (int i = 0; i < 3; ++i)
                poll.tick();
            EXPECT_TRUE (c.shows (change)) << "released at " << held.toString();
        }
    }
}
} // namespace
