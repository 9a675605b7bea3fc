// The tool drawer built alone over a window context, as the editor builds it: the verbs
// it does for the other areas arrive as the window's commands, and what it asks of them
// leaves as commands, in the order the window's answers run.
#include "master/processor/MasterProcessor.h"
#include "ui/chordfit/ChordFitPanel.h"
#include "ui/drummap/DrumMapPanel.h"
#include "ui/groove/GroovePanel.h"
#include "ui/keyshift/KeyShiftPanel.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/session/GridPort.h"
#include "ui/session/WindowEvents.h"
#include "ui/session/WindowModel.h"
#include "ui/session/WindowSession.h"
#include "ui/shell/drawer/DrawerTabStrip.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/session/AuditionCommands.h"
#include "ui/session/DrawerCommands.h"
#include "ui/session/SidebarCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/toolkit/QuilloLookAndFeel.h"
#include "ui/toolkit/ToolHelpText.h"

#include "tests/support/TestHome.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using quillo::test::TestWindow;
namespace command = quillo::ui::command;
using DrawerTool = quillo::ui::ToolHelpText::Tool;

// Builds a tool drawer without the full editor, on a window context put together by hand, and
// plays the other areas itself. Commands go in through the shared command object; what the drawer
// asks for in return is caught by handlers that append a word to one list. The tests compare that
// whole list, so an extra request, a missing one or a changed order fails. SetUp has to register
// the handlers before it builds the drawer, and TearDown takes the parts down from the window
// inwards.
class ToolDrawerAloneWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        processor = std::make_unique<QuilloMasterProcessor>();
        session = std::make_unique<quillo::ui::WindowSession> (*processor);
        editor.setSize (1200, 800);
        editor.addAndMakeVisible (content);
        content.setBounds (editor.getLocalBounds());
        overlays = std::make_unique<quillo::ui::OverlayHost> (editor, lifetime);
        // The context is filled from members that already exist, among them the overlays made just
        // above; the clock is fixed at 0.0, so time does not advance through it in these tests.
        context = std::make_unique<quillo::ui::WindowContext> (quillo::ui::WindowContext {
            editor, lookAndFeel, settings, session->audition(), session->library(), session->grid(), session->toolSettings(),
            session->output(), session->controllerInput(), *overlays, events, session->model(), commands, workers, lifetime, patternCache, [] { return 0.0; } });
        // The other areas' answers, as they run.
        const auto record = [this] (std::string what) { return [this, what] (const auto&) { asked.push_back (what); }; };
        // The recorder takes its argument as const auto&, so the same lambda serves commands and
        // events of different types. The returned subscriptions are kept in the vector for the
        // length of the test.
        handlers.push_back (commands.handle<command::ReAuditionAfterToolChange> (record ("restart")));
        handlers.push_back (commands.handle<command::ReAuditionAfterChordFitChange> (record ("restart after chord fit")));
        handlers.push_back (events.toolSwitchesChanged.subscribe (record ("pills")));
        handlers.push_back (events.layoutChanged.subscribe (record ("layout")));

        // The drawer starts on the MidiStack tab, and the tests rely on it being collapsed at
        // first.
        drawer = std::make_unique<quillo::ui::ToolDrawer> (
            *context, session->model().selection(), content,
            quillo::ui::ToolDrawer::Stored { (int) DrawerTool::MidiStack, quillo::ui::defaultDrawerTabOrder, true, false },
            quillo::ui::ToolDrawer::Window { [] {} });
        drawer->build();
        window = std::make_unique<TestWindow> (editor, 1200, 800);
        TestWindow::pump();
    }

    void TearDown() override
    {
        // The window shows the editor component and the drawer was built on the context, so both
        // go before what they use. The pump after the handlers are cleared lets queued messages
        // run while the context, session and processor still exist. Resetting a pointer that was
        // never filled does nothing, so an early end of SetUp is harmless here.
        window.reset();
        drawer.reset();
        handlers.clear();
        TestWindow::pump();
        context.reset();
        overlays.reset();
        session.reset();
        processor.reset();
    }

    std::unique_ptr<QuilloMasterProcessor> processor;
    std::unique_ptr<quillo::ui::WindowSession> session;
    quillo::ui::QuilloLookAndFeel lookAndFeel;
    QuilloSettings settings;
    juce::Component editor, content;
    // Shared flag, false from the start, given to both the overlay host and the context.
    std::shared_ptr<std::atomic<bool>> lifetime = std::make_shared<std::atomic<bool>> (false);
    std::unique_ptr<quillo::ui::OverlayHost> overlays;
    quillo::ui::WindowEvents events;
    quillo::ui::WindowCommands commands;
    std::unique_ptr<quillo::ui::WindowContext> context;
    quillo::ui::WindowWorkers workers;
    // Built from workers, so it must stay declared below it: members are initialised in the order
    // of their declaration.
    NotePatternCache patternCache { workers };
    // The requests in the order they arrived; a test clears it before the step it wants to
    // measure.
    std::vector<std::string> asked;
    // Declared after events and commands, so it is also destroyed before them.
    std::vector<quillo::ui::WindowEventSubscription> handlers;
    std::unique_ptr<quillo::ui::ToolDrawer> drawer;
    std::unique_ptr<TestWindow> window;
};

// Each stage's switch from another area sets the processor's stage, the panel's toggle
// and the tab's light, and asks for the audition's restart before the pills follow.
TEST_F (ToolDrawerAloneWindow, TheStageSwitchesArriveAsCommandsAndAskTheRestartThenThePills)
{
    // One row for each stage: how to switch it, three places to read the result, and the restart
    // request expected. Chord fit has a restart command of its own, hence the separate word.
    struct Case
    {
        const char* stage;
        std::function<void (bool)> perform;
        std::function<bool()> processorOn, panelOn, tabOn;
        const char* restart;
    };
    auto& tools = session->toolSettings();
    auto& tabs = drawer->getTabs();
    const std::vector<Case> cases {
        { "key shift", [this] (bool on) { commands.perform (command::SetKeyShiftEnabled { on }); },
          [&] { return tools.getKeyShiftConfig().enabled; }, [this] { return drawer->keyShift()->getModel().isEnabled(); }, tabs.keyShiftEnabled, "restart" },
        { "chord fit", [this] (bool on) { commands.perform (command::SetChordFitEnabled { on }); },
          [&] { return tools.getChordFitConfig().enabled; }, [this] { return drawer->chordFit()->getModel().isEnabled(); }, tabs.chordFitEnabled,
          "restart after chord fit" },
        { "groove", [this] (bool on) { commands.perform (command::SetGrooveEnabled { on }); },
          [&] { return tools.getGrooveConfig().enabled; }, [this] { return drawer->groove()->getModel().isEnabled(); }, tabs.grooveEnabled, "restart" },
        { "drum map", [this] (bool on) { commands.perform (command::SetDrumMapEnabled { on }); },
          [&] { return tools.getDrumMapConfig().enabled; }, [this] { return drawer->drumMap()->model().isEnabled(); }, tabs.drumMapEnabled, "restart" },
    };
    // On comes before off, so the second pass starts from a stage that is really on.
    for (const auto& c : cases)
        for (const bool on : { true, false })
        {
            asked.clear();
            c.perform (on);
            // No messages are pumped between the command and these checks, so the switch has to be
            // complete when perform() returns.
            EXPECT_EQ (c.processorOn(), on) << c.stage;
            EXPECT_EQ (c.panelOn(), on) << c.stage;
            EXPECT_EQ (c.tabOn(), on) << c.stage;
            // The whole list is compared: for groove it must be "restart", "pills", once each and
            // in that order, for on as for off.
            EXPECT_EQ (asked, (std::vector<std::string> { c.restart, "pills" })) << c.stage << (on ? " on" : " off");
        }
}

// Revealing a tool from another area opens the collapsed drawer on its tab and asks for
// a layout; the grid's tab stays while one of its rows is muted.
TEST_F (ToolDrawerAloneWindow, ARevealOpensTheDrawerOnTheToolUnlessTheGridHoldsAMutedRow)
{
    ASSERT_TRUE (drawer->isCollapsed());
    commands.perform (command::RevealToolTab { (int) DrawerTool::ChordFit });
    EXPECT_FALSE (drawer->isCollapsed());
    EXPECT_EQ (drawer->getActiveTab(), (int) DrawerTool::ChordFit);
    // The list was not cleared before the reveal, so this also covers SetUp: building the drawer
    // must not have asked for anything.
    EXPECT_EQ (asked, (std::vector<std::string> { "layout" }));

    // Back to the grid's tab first, because the muted row holds the drawer only while that tab is
    // the active one.
    drawer->getTabs().onSelect ((int) DrawerTool::MidiStack);
    session->grid().setStackRowMuted (1, true);
    // Drops whatever the tab change and the mute recorded, so the empty list below speaks for the
    // refused reveal alone.
    asked.clear();
    commands.perform (command::RevealToolTab { (int) DrawerTool::Groove });
    EXPECT_EQ (drawer->getActiveTab(), (int) DrawerTool::MidiStack);
    EXPECT_TRUE (asked.empty());
}
// Opening the grid by command must expand the drawer and change its tab with a single layout
// request, and the snapshot command must answer from the grid the drawer shows.
TEST_F (ToolDrawerAloneWindow, TheGridVerbsReachTheDrawersGrid)
{
    ASSERT_TRUE (drawer->isCollapsed());
    // The drawer was built on the MidiStack tab, so another one is chosen first; otherwise the tab
    // check below would hold without the command doing anything.
    drawer->getTabs().onSelect ((int) DrawerTool::Split);
    asked.clear();
    commands.perform (command::OpenMidiStack {});
    EXPECT_FALSE (drawer->isCollapsed());
    EXPECT_EQ (drawer->getActiveTab(), (int) DrawerTool::MidiStack);
    EXPECT_EQ (asked, (std::vector<std::string> { "layout" }));

    ASSERT_NE (drawer->getMidiStackGrid(), nullptr);
    // Addresses are compared, not contents: the answer has to be the grid's own snapshot, not a
    // copy.
    EXPECT_EQ (commands.perform (command::ShownGridSnapshot {}), &drawer->getMidiStackGrid()->getSnapshot());
    // Once the drawer is gone the command must yield null and not a pointer into the destroyed
    // grid. TearDown's later reset of the drawer then has nothing to do.
    drawer.reset();
    EXPECT_EQ (commands.perform (command::ShownGridSnapshot {}), nullptr);
}
} // namespace
