// The tool drawer built alone on fake ports: its tabs light as the tool settings port
// answers, a click on a tab brings its panel forward and stores it (also one the X library
// held back behind an answer of the server), a panel's switch sets the port's stage, and
// the drawer's toggles ask the window for a layout.
#include "tests/support/FakeWindowRig.h"
#include "tests/support/MessagePump.h"
#include "tests/support/NativeWindowInput.h"
#include "tests/support/TestWindow.h"

#include "app/platform/WindowInputWake.h"
#include "app/settings/QuilloSettings.h"
#include "ui/groove/GroovePanel.h"
#include "ui/keyshift/KeyShiftPanel.h"
#include "ui/session/AuditionCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/shell/drawer/DrawerTabStrip.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/toolkit/ToolHelpText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using quillo::test::differingPixels;
using quillo::test::TestWindow;
namespace command = quillo::ui::command;
using Tool = quillo::ui::ToolHelpText::Tool;

constexpr int drawerWidth = 520, drawerHeight = 560;

class ToolDrawerWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        const auto record = [this] (std::string what) { return [this, what] (const auto&) { asked.push_back (what); }; };
        handlers.push_back (rig.commands.handle<command::ReAuditionAfterToolChange> (record ("restart")));
        handlers.push_back (rig.events.toolSwitchesChanged.subscribe (record ("pills")));
        // The window lays the drawer out again when asked.
        handlers.push_back (rig.events.layoutChanged.subscribe ([this] (const auto&)
        {
            asked.push_back ("layout");
            layout();
        }));

        rig.editor.setSize (drawerWidth, drawerHeight);
        rig.editor.addAndMakeVisible (content);
        content.setBounds (rig.editor.getLocalBounds());
        drawer = std::make_unique<quillo::ui::ToolDrawer> (
            rig.context, rig.model.selection(), content,
            quillo::ui::ToolDrawer::Stored { (int) Tool::MidiStack, quillo::ui::defaultDrawerTabOrder, false, false },
            quillo::ui::ToolDrawer::Window { [] {} });
        drawer->build();
        layout();
        window = std::make_unique<TestWindow> (rig.editor, drawerWidth, drawerHeight);
        TestWindow::pump();
    }

    void TearDown() override
    {
        window.reset();
        drawer.reset();
        handlers.clear();
        TestWindow::pump();
    }

    void layout()
    {
        drawer->layout (0, drawerWidth, 0, drawerHeight);
        drawer->updateToggles();
    }

    juce::Rectangle<int> tabInWindow (Tool tool) const
    {
        const auto& order = drawer->getOrder();
        const auto slot = (int) (std::find (order.begin(), order.end(), (int) tool) - order.begin());
        return rig.editor.getLocalArea (&drawer->getTabs(), drawer->getTabs().tabBounds (slot));
    }

    juce::Image shownTabs()
    {
        drawer->repaintTabs();
        TestWindow::pump();
        return window->snapshot();
    }

    QuilloSettings settings;
    // As every window of ours holds it.
    juce::SharedResourcePointer<quillo::platform::WindowInputWake> inputWake;
    quillo::test::FakeWindowRig rig { settings };
    juce::Component content;
    std::vector<std::string> asked;
    std::vector<quillo::ui::WindowEventSubscription> handlers;
    std::unique_ptr<quillo::ui::ToolDrawer> drawer;
    std::unique_ptr<TestWindow> window;
};

// A stage the tool settings port reports on lights its own tab and no other.
TEST_F (ToolDrawerWindow, TheTabsLightTheStagesTheToolSettingsPortReportsOn)
{
    struct Case
    {
        const char* stage;
        Tool tool;
        std::function<void (bool)> set;
    };
    auto& tools = rig.tools;
    const std::vector<Case> cases {
        { "key shift", Tool::KeyShift, [&tools] (bool on) { tools.keyShift.enabled = on; } },
        { "chord fit", Tool::ChordFit, [&tools] (bool on) { tools.chordFit.enabled = on; } },
        { "groove", Tool::Groove, [&tools] (bool on) { tools.groove.enabled = on; } },
        { "drum map", Tool::DrumMap, [&tools] (bool on) { tools.drumMap.enabled = on; } },
    };
    for (const auto& c : cases)
    {
        const auto off = shownTabs();
        c.set (true);
        const auto on = shownTabs();
        c.set (false);
        EXPECT_GT (differingPixels (off, on, tabInWindow (c.tool)), 10) << c.stage << ": its tab lights";
        for (const auto& other : cases)
        {
            if (other.tool == c.tool)
                continue;
            EXPECT_EQ (differingPixels (off, on, tabInWindow (other.tool)), 0) << c.stage << " leaves " << other.stage << "'s tab";
        }
    }
}

// A click on a tab shows that tool's panel alone, stores the tab and asks for a layout.
TEST_F (ToolDrawerWindow, AClickOnATabBringsItsPanelForwardAndStoresIt)
{
    for (const auto tool : { Tool::Split, Tool::KeyShift, Tool::Hooks, Tool::MidiStack })
    {
        asked.clear();
        window->click (tabInWindow (tool).getCentre());
        EXPECT_EQ (drawer->getActiveTab(), (int) tool);
        EXPECT_EQ ((int) settings.getValue ("drawerActiveTab", -1), (int) tool);
        EXPECT_EQ (asked, (std::vector<std::string> { "layout" })) << (int) tool;
        for (int other = 0; other < 10; ++other)
            EXPECT_EQ (drawer->panelFor (other)->isVisible(), other == (int) tool) << "tool " << other << " after a click on " << (int) tool;
    }
}

// A click on Analysis right after one on Hooks that the X server has already sent when the
// window asks it something (the tooltip asks where the pointer is eight times a second): the
// X library keeps the click that came before the answer. With no other input to follow, the
// click still selects its tab.
TEST_F (ToolDrawerWindow, AClickReadBehindAnAnswerOfTheServerStillSelectsItsTab)
{
    const auto tabShown = [this] (Tool tool)
    {
        return quillo::test::pumpMessagesUntil ([this, tool] { return drawer->getActiveTab() == (int) tool; }, quillo::test::failureDeadline);
    };
    ASSERT_TRUE (quillo::test::nativeClick (window->peer(), tabInWindow (Tool::Hooks).getCentre()));
    ASSERT_TRUE (tabShown (Tool::Hooks));
    TestWindow::pump();

    ASSERT_TRUE (quillo::test::nativeClick (window->peer(), tabInWindow (Tool::Analysis).getCentre()));
    juce::Desktop::getMousePosition(); // the tooltip's question
    EXPECT_TRUE (tabShown (Tool::Analysis));
    EXPECT_EQ ((int) settings.getValue ("drawerActiveTab", -1), (int) Tool::Analysis);
    EXPECT_TRUE (drawer->panelFor ((int) Tool::Analysis)->isVisible());
}

// The Key Shift panel's own switch sets the stage on the port, asks for the audition's
// restart before the pills follow, and lights the tab.
TEST_F (ToolDrawerWindow, TheKeyShiftSwitchSetsThePortsStage)
{
    window->click (tabInWindow (Tool::KeyShift).getCentre());
    ASSERT_TRUE (drawer->keyShift()->isShowing());
    const auto& toggle = drawer->keyShift()->getEnableToggle();
    const auto switchAt = rig.editor.getLocalPoint (&toggle, toggle.getLocalBounds().getCentre());
    window->moveMouse (switchAt); // the tab's hover goes before the picture it is compared with
    const auto off = shownTabs();
    for (const bool on : { true, false })
    {
        asked.clear();
        const int storesBefore = rig.tools.keyShiftStores;
        window->click (switchAt);
        EXPECT_EQ (rig.tools.keyShift.enabled, on);
        EXPECT_EQ (rig.tools.keyShiftStores, storesBefore + 1);
        EXPECT_EQ (asked, (std::vector<std::string> { "restart", "pills" })) << (on ? "on" : "off");
        EXPECT_EQ (differingPixels (off, shownTabs(), tabInWindow (Tool::KeyShift)) > 10, on);
    }
}

// A knob drag asks for the audition to restart once the drag settles; the Groove switch
// restarts it at once and leaves no restart waiting behind it.
TEST_F (ToolDrawerWindow, TheGrooveSwitchDropsTheRestartAKnobDragLeftWaiting)
{
    rig.model.browseSource().setSelectedFile (42, false);
    rig.audition.state.active = rig.audition.state.playing = true;
    rig.audition.state.dbId = 42;
    window->click (tabInWindow (Tool::Groove).getCentre());
    auto& panel = *drawer->groove();
    ASSERT_TRUE (panel.isShowing());
    const auto within = [this] (juce::Component& c) { return rig.editor.getLocalPoint (&c, c.getLocalBounds().getCentre()); };
    const auto switchAt = within (panel.getEnableToggle());
    const auto knobAt = within (panel.getSwingKnob());
    const auto restarts = [this] { return (int) std::count (asked.begin(), asked.end(), "restart"); };
    const auto dueTick = [this]
    {
        quillo::ui::PollTick tick { rig.context.now() + 1000.0 };
        rig.events.tick.raise (tick);
    };

    window->click (switchAt);
    ASSERT_TRUE (rig.tools.groove.enabled);
    ASSERT_EQ (restarts(), 1);

    // Alone, the drag's restart comes when it is due.
    window->mouseDown (knobAt);
    window->mouseDrag (knobAt.translated (0, -40));
    window->mouseUp (knobAt.translated (0, -40));
    ASSERT_TRUE (drawer->isGrooveReauditionPending());
    dueTick();
    EXPECT_EQ (restarts(), 2);

    window->mouseDown (knobAt);
    window->mouseDrag (knobAt.translated (0, -80));
    window->mouseUp (knobAt.translated (0, -80));
    ASSERT_TRUE (drawer->isGrooveReauditionPending());
    window->click (switchAt);
    EXPECT_FALSE (rig.tools.groove.enabled);
    EXPECT_EQ (restarts(), 3) << "the switch restarts the audition";
    EXPECT_FALSE (drawer->isGrooveReauditionPending());
    dueTick();
    EXPECT_EQ (restarts(), 3) << "and nothing restarts it again";
}

// The drawer's toggle collapses it to the rail and the tool header's toggle folds the tabs
// to one row; each stores its state and asks for a layout.
TEST_F (ToolDrawerWindow, TheTogglesCollapseTheDrawerAndTheToolHeader)
{
    const int fullStrip = drawer->getTabs().getHeight();
    auto& header = drawer->getToolHeaderToggle();
    window->click (rig.editor.getLocalPoint (&content, header.getBounds().getCentre()));
    EXPECT_TRUE ((bool) settings.getValue ("browseToolHeaderCollapsed", false));
    EXPECT_EQ (asked, (std::vector<std::string> { "layout" }));
    EXPECT_LT (drawer->getTabs().getHeight(), fullStrip);

    asked.clear();
    auto& toggle = drawer->getDrawerToggle();
    window->click (rig.editor.getLocalPoint (&content, toggle.getBounds().getCentre()));
    EXPECT_TRUE (drawer->isCollapsed());
    EXPECT_TRUE ((bool) settings.getValue ("drawerCollapsed", false));
    EXPECT_EQ (asked, (std::vector<std::string> { "layout" }));
    EXPECT_EQ (drawer->getTabs().layout(), quillo::ui::DrawerTabStrip::Layout::rail);
    for (int tool = 0; tool < 10; ++tool)
        EXPECT_FALSE (drawer->panelFor (tool)->isVisible()) << tool;
}
} // namespace
