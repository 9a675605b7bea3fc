// The header bar built alone on fake ports, in a window of its own: its output controls
// show what the output and grid ports answer, and its buttons, clicked through the
// window, ask the ports and the window's commands what the header's actions say.
#include "tests/support/FakeWindowRig.h"

#include "app/settings/QuilloSettings.h"
#include "tests/support/ComponentTree.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"
#include "ui/about/AboutOverlay.h"
#include "ui/controller/DawSetupPanel.h"
#include "ui/header/HeaderOutputBar.h"
#include "ui/help/HelpOverlay.h"
#include "ui/shell/header/IconPlateButton.h"
#include "ui/shell/header/HeaderController.h"
#include "ui/toolkit/HeaderButtons.h"
#include "ui/session/AuditionCommands.h"
#include "ui/session/CardCommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace quillo::test;
namespace command = quillo::ui::command;
using Mode = quillo::ui::OutputPort::Mode;
using quillo::master::AutoFollowTarget;

namespace
{
const juce::String headerDot (juce::CharPointer_UTF8 (" \xc2\xb7 "));

class HeaderAloneWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        settings.writeObject (juce::var (new juce::DynamicObject()));
        rig = std::make_unique<FakeWindowRig> (settings);
        rig->editor.setSize (1200, 800);
        rig->editor.addAndMakeVisible (content);
        content.setBounds (rig->editor.getLocalBounds());

        // The verbs the header asks of the other areas, in the order asked.
        auto& commands = rig->commands;
        const auto record = [this] (std::string what) { return [this, what] (const auto&) { asked.push_back (what); }; };
        handlers.push_back (commands.handle<command::AuditionTaken> ([this] (const command::AuditionTaken& taken)
                                                                     { asked.push_back ("audition taken " + std::to_string (taken.fileId)); }));
        handlers.push_back (rig->events.gridChanged.subscribe (record ("refresh grid")));
        handlers.push_back (rig->events.auditionMoved.subscribe ([this] (const quillo::ui::AuditionMoved& moved)
        { asked.push_back (moved.what == quillo::ui::AuditionMoved::What::state ? "audition views" : "playhead"); }));
        handlers.push_back (commands.handle<command::ShowSettings> (record ("settings")));
        handlers.push_back (rig->events.layoutChanged.subscribe (record ("layout")));
        handlers.push_back (commands.handle<command::RepublishAuditionForOutput> (record ("republish")));

        header = std::make_unique<quillo::ui::HeaderController> (content, rig->context,
                                                                 quillo::ui::HeaderController::Window { [this] (float s) { scales.push_back (s); } });
        // No host: the texts are the stand-alone's.
        header->getOutputBar().hostDescription = [] { return juce::String(); };
        header->refreshOutputChoices();
        header->layout (content.getWidth(), 50);
        window = std::make_unique<TestWindow> (rig->editor, 1200, 800);
        TestWindow::pump();
        asked.clear();
    }

    void TearDown() override
    {
        if (header != nullptr)
            header->dismissDawSetupCallout();
        window.reset();
        header.reset();
        handlers.clear();
        rig.reset();
        drainQueuedMessages();
    }

    juce::Point<int> centreOf (juce::Component& c) const { return rig->editor.getLocalPoint (&c, c.getLocalBounds().getCentre()); }

    void click (juce::Component& c)
    {
        ASSERT_TRUE (c.isShowing());
        window->click (centreOf (c));
        TestWindow::pump();
    }

    QuilloSettings settings;
    std::unique_ptr<FakeWindowRig> rig;
    juce::Component content;
    std::vector<std::string> asked;
    std::vector<float> scales;
    std::vector<quillo::ui::WindowEventSubscription> handlers;
    std::unique_ptr<quillo::ui::HeaderController> header;
    std::unique_ptr<TestWindow> window;
};
} // namespace

// The picker, its caption and the status line read the output mode, the chosen Receiver,
// the instrument, the device and the sync settings from the output port and the live
// Receivers from the grid port.
TEST_F (HeaderAloneWindow, TheOutputBarShowsWhatTheOutputAndGridPortsAnswer)
{
    struct Case
    {
        const char* name;
        Mode mode;
        juce::String receiver;
        std::vector<std::pair<juce::String, juce::String>> live; // uuid, name
        int program;
        juce::String device; // an open device's name, or none
        bool sync, follow;
        AutoFollowTarget target;
        juce::String picker, caption, status;
    };
    const juce::String synth = "Internal Synth (GM)";
    const juce::String head = "FILE PREVIEW: ";
    // The first differs from what the set-up showed.
    const std::vector<Case> cases {
        { "a forced program", Mode::systemSynth, {}, {}, 0, {}, true, false, AutoFollowTarget::None, synth + " - 001 - Acoustic Grand Piano",
          head + synth, "No Receivers detected" + headerDot + "DAW sync" },
        { "the synthesiser on its own", Mode::systemSynth, {}, {}, -1, {}, false, false, AutoFollowTarget::None, synth + " - Auto",
          head + synth, "No Receivers detected" + headerDot + "No sync" },
        { "an open device", Mode::systemSynth, {}, {}, -1, "USB Keys", false, false, AutoFollowTarget::None, "USB Keys", head + "USB Keys",
          "No Receivers detected" + headerDot + "No sync" },
        { "this track", Mode::direct, {}, { { "r-1", "Bass" } }, -1, {}, true, true, AutoFollowTarget::Browser, "This track (Quillo Doruvu)",
          head + "This track (Quillo Doruvu)", "1 Receiver detected in DAW" + headerDot + "DAW sync" + headerDot + "Browser follows transport" },
        { "a live Receiver", Mode::receiver, "r-2", { { "r-1", "Bass" }, { "r-2", "Keys" } }, -1, {}, true, true, AutoFollowTarget::MidiStack,
          "Receiver: Keys", head + juce::String (juce::CharPointer_UTF8 ("Receiver \xe2\x80\x9cKeys\xe2\x80\x9d")),
          "2 Receivers detected in DAW" + headerDot + "DAW sync" + headerDot + "MidiStack follows transport" },
        { "a Receiver gone offline", Mode::receiver, "r-9", { { "r-1", "Bass" } }, -1, {}, false, false, AutoFollowTarget::None,
          "Receiver (offline)", head + juce::String (juce::CharPointer_UTF8 ("Receiver \xe2\x80\x9cReceiver (offline)\xe2\x80\x9d")),
          "1 Receiver detected in DAW" + headerDot + "No sync" },
    };
    auto& bar = header->getOutputBar();
    for (const auto& c : cases)
    {
        auto& output = rig->output;
        output.mode = c.mode;
        output.auditionReceiverUuid = c.receiver;
        output.auditionInstrument = c.program;
        output.midiOutputDevice = {};
        output.midiOutputDevice.state = c.device.isNotEmpty() ? 1 : 0;
        output.midiOutputDevice.openedName = c.device;
        output.dawSyncEnabled = c.sync;
        output.autoFollowDawTransport = c.follow;
        output.autoFollowTarget = c.target;
        rig->grid.receivers.clear();
        for (const auto& [uuid, name] : c.live)
            rig->grid.receivers.add ({ uuid, name, rig->grid.receivers.size() + 1 });
        asked.clear();

        header->refreshOutputChoices();
        TestWindow::pump();
        EXPECT_EQ (bar.picker.selectedLabel(), c.picker) << c.name;
        EXPECT_EQ (bar.previewLabel.getText(), c.caption) << c.name;
        EXPECT_EQ (bar.statusLabel.getText(), c.status) << c.name;
        EXPECT_EQ (bar.liveReceiverCount, (int) c.live.size()) << c.name;
        // New texts take a new layout; the same answers again change nothing.
        EXPECT_EQ (asked, (std::vector<std::string> { "layout" })) << c.name;
        asked.clear();
        header->refreshOutputChoices();
        EXPECT_TRUE (asked.empty()) << c.name;
    }
}

// Stop All, clicked: the clip's audition, the grid and every preview destination stop
// through their ports, then the other areas follow.
TEST_F (HeaderAloneWindow, StopAllClickedStopsThroughThePortsThenTheViewsFollow)
{
    click (header->getStopAllButton());
    EXPECT_EQ (rig->audition.stops, 1);
    EXPECT_EQ (rig->grid.calls, juce::StringArray ("stopStack"));
    EXPECT_EQ (rig->output.silences, 1);
    EXPECT_EQ (asked, (std::vector<std::string> { "audition taken -1", "refresh grid", "audition views", "playhead" }));
}

// The gear asks the window for the settings; the help chip opens one help layer over the
// content whatever the clicks, and asks for the layout that places it.
TEST_F (HeaderAloneWindow, TheGearAsksForTheSettingsAndHelpOpensOneLayerOverTheContent)
{
    click (header->getSettingsButton());
    EXPECT_EQ (asked, (std::vector<std::string> { "settings" }));
    EXPECT_FALSE (rig->overlays->isOpen (quillo::ui::OverlayTag::help));

    asked.clear();
    click (header->getHelpButton());
    auto* help = rig->overlays->getOverlayIfOpen<quillo::ui::HelpOverlay> (quillo::ui::OverlayTag::help);
    ASSERT_NE (help, nullptr);
    EXPECT_EQ (help->getParentComponent(), &content);
    EXPECT_EQ (asked, (std::vector<std::string> { "layout" }));
    header->layoutHelp (content.getWidth(), 50, 240, 600, 728);
    EXPECT_EQ (help->getBounds(), content.getLocalBounds());
    EXPECT_EQ (help->headerArea, juce::Rectangle<int> (0, 0, 1200, 50));
    EXPECT_EQ (help->browseArea, juce::Rectangle<int> (240, 50, 600, 728));

    // Another click while it shows opens no second one.
    header->showHelp();
    EXPECT_EQ (rig->overlays->getOverlayIfOpen<quillo::ui::HelpOverlay> (quillo::ui::OverlayTag::help), help);
    EXPECT_EQ (asked, (std::vector<std::string> { "layout" }));
}

// The scale box, stepped with a key: the window is asked for the new scale and the
// settings keep it.
TEST_F (HeaderAloneWindow, AScaleChosenWithAKeyIsAppliedAndStored)
{
    auto& box = header->getScaleBox();
    ASSERT_EQ (box.getText(), "100%");
    ASSERT_TRUE (window->focus (box));
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::upKey)));
    TestWindow::pump();
    EXPECT_EQ (box.getText(), "75%");
    EXPECT_EQ (scales, (std::vector<float> { 0.75f }));
    EXPECT_DOUBLE_EQ ((double) settings.getValue ("uiScaleFactor", 0.0), 0.75);
}

// The DAW setup button opens its callout on what the ports answer; each of its controls,
// clicked, asks the grid or the output port for the change and the transport arm again.
TEST_F (HeaderAloneWindow, TheDawSetupCalloutShowsThePortsAndItsControlsAskThem)
{
    rig->grid.receivers.add ({ "r-1", "Bass", 1 });
    rig->output.mode = Mode::receiver;
    rig->output.auditionReceiverUuid = "r-1";
    rig->output.dawSyncEnabled = true;
    rig->output.launchQuantization = 2;
    header->refreshOutputChoices();
    TestWindow::pump();

    click (header->getOutputBar().dawSetupButton);
    ASSERT_TRUE (pumpMessagesUntil ([this] { return header->getDawSetupPanel() != nullptr && header->getDawSetupPanel()->isShowing(); },
                                    failureDeadline));
    auto* panel = header->getDawSetupPanel();
    EXPECT_EQ (rig->grid.calls, juce::StringArray ("refreshDawSyncMirrorsFromSettings"));
    const auto& state = panel->getState();
    EXPECT_TRUE (state.dawSyncEnabled);
    EXPECT_EQ (state.launchQuantization, 2);
    EXPECT_EQ (state.previewKind, quillo::ui::DawSetupPanel::PreviewKind::receiver);
    ASSERT_EQ (state.receivers.size(), 1u);
    EXPECT_EQ (state.receivers[0].name, "Bass");
    EXPECT_TRUE (state.receivers[0].selected);

    // Sync last: with it off the other controls are disabled.
    struct Case
    {
        const char* name;
        std::function<juce::Component&()> control;
        juce::String gridCall;
    };
    const std::vector<Case> cases {
        { "quantise to the beat", [panel]() -> juce::Component& { return *panel->getQuantizationChips().buttons[1]; }, "setLaunchQuantization 1" },
        { "the grid follows", [panel]() -> juce::Component& { return *panel->getFollowSideChips().buttons[1]; }, {} },
        { "sync off", [panel]() -> juce::Component& { return panel->getSyncSwitch(); }, "setDawSyncEnabled false" },
    };
    for (const auto& c : cases)
    {
        rig->grid.calls.clear();
        const int arms = rig->output.transportStartArmRefreshes;
        click (c.control());
        EXPECT_EQ (rig->grid.calls, c.gridCall.isEmpty() ? juce::StringArray() : juce::StringArray (c.gridCall)) << c.name;
        EXPECT_EQ (rig->output.transportStartArmRefreshes, arms + 1) << c.name;
    }
    // The follow side is the output port's and the settings'.
    EXPECT_EQ (rig->output.autoFollowTarget, AutoFollowTarget::MidiStack);
    EXPECT_EQ (settings.getValue ("autoFollowSource", "").toString(), "midistack");
}

// The open callout takes the ports' state again on every twelfth slow tick of the poll.
TEST_F (HeaderAloneWindow, TheOpenCalloutFollowsThePortsEveryTwelfthSlowTick)
{
    header->followPoll (rig->events);
    rig->output.dawSyncEnabled = true;
    header->showDawSetupCallout();
    ASSERT_TRUE (pumpMessagesUntil ([this] { return header->getDawSetupPanel() != nullptr && header->getDawSetupPanel()->isShowing(); },
                                    failureDeadline));
    auto* panel = header->getDawSetupPanel();
    ASSERT_TRUE (panel->getState().dawSyncEnabled);

    rig->output.dawSyncEnabled = false;
    for (int tick = 1; tick <= 12; ++tick)
    {
        rig->events.slowTick.raise (quillo::ui::PollTick {});
        EXPECT_EQ (panel->getState().dawSyncEnabled, tick < 12) << tick;
    }
}

// Stop All's line runs while the audition's playhead moves for a clip that plays, or for
// a preview that is no library file; a new state alone, before its playhead, changes nothing.
TEST_F (HeaderAloneWindow, StopAllAnimatesWhileTheAuditionViewsPlayheadMovesForAPlayingClip)
{
    header->followAuditionView();
    auto& view = rig->model.audition();
    auto& stop = header->getStopAllButton();
    struct Case
    {
        const char* name;
        bool active, playing;
        juce::int64 dbId;
        bool animating;
    };
    const Case cases[] = {
        { "a library file plays", true, true, 5, true },     { "a library file waits", true, false, 5, false },
        { "a preview of no library file", true, false, -1, true }, { "nothing", false, false, -1, false },
        { "a library file plays again", true, true, 9, true },
    };
    for (const auto& c : cases)
    {
        quillo::ui::AuditionView::State state;
        state.active = c.active;
        state.playing = c.playing;
        state.dbId = c.dbId;
        const bool before = stop.animating;
        view.show (state, 120.0);
        EXPECT_EQ (stop.animating, before) << c.name;
        view.movePlayhead (state);
        EXPECT_EQ (stop.animating, c.animating) << c.name;
    }
}

// The About plate, clicked, shows the About box over the whole window; Escape closes it.
TEST_F (HeaderAloneWindow, TheAboutPlateShowsTheAboutBoxAndEscapeClosesIt)
{
    auto& top = *rig->editor.getTopLevelComponent();
    ASSERT_TRUE (childrenOf<quillo::ui::AboutOverlay> (top).empty());
    click (header->getAboutButton());
    const auto boxes = childrenOf<quillo::ui::AboutOverlay> (top);
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes[0]->getBounds(), top.getLocalBounds());
    EXPECT_TRUE (boxes[0]->isCurrentlyModal (false));
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (pumpMessagesUntil ([&top] { return childrenOf<quillo::ui::AboutOverlay> (top).empty(); }, failureDeadline));
}
