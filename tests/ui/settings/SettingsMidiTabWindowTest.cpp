// The MIDI page on a fake output port: the status it shows for each device state the
// port answers, the device list with a remembered missing device, the built-in test
// chord, the drum switch and the controller row, and what each asks of the port. That
// the port's answers are the MIDI sink's and its settings are stored is in
// tests/ui/session/ProcessorOutputPortTest.cpp.
#include "ui/settings/SettingsMidiTab.h"

#include "app/settings/QuilloSettings.h"
#include "master/midiout/MidiOutputSink.h"
#include "master/midiout/MidiServiceBootstrap.h"
#include "tests/support/FakeOutputPort.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/SettingRow.h"
#include "ui/toolkit/StyledButton.h"

#include <gtest/gtest.h>

#include <memory>

using quillo::master::MidiOutputSink;
using quillo::test::pumpMessagesUntil;
using quillo::ui::SettingsMidiTab;

namespace
{
class SettingsMidiTabWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        // A live Doruvu in the process lets the framework list the MIDI devices.
        quillo::master::MidiServiceBootstrap::registerInstance();
        registered = true;
        ASSERT_TRUE (pumpMessagesUntil ([] { return quillo::master::MidiServiceBootstrap::isReady(); }, quillo::test::failureDeadline));
    }

    void TearDown() override
    {
        window.reset();
        quillo::test::TestWindow::pump();
        if (registered)
            quillo::master::MidiServiceBootstrap::unregisterInstance();
    }

    std::unique_ptr<SettingsMidiTab> makePage (bool builtIn)
    {
        auto page = std::make_unique<SettingsMidiTab> (output, nullptr);
        page->builtInAvailable = [builtIn] { return builtIn; };
        page->setSize (700, page->getContentHeight());
        pumpMessagesUntil ([&] { return page->getOutputBox().getNumItems() > 0; }, quillo::test::failureDeadline);
        page->load();
        return page;
    }

    static void setDevice (quillo::test::FakeOutputPort& port, MidiOutputSink::State state)
    {
        port.midiOutputDevice.state = (int) state;
        port.midiOutputDevice.active = state == MidiOutputSink::State::open;
    }

    int testsRunning() const { return output.synthTestsPlayed - output.synthTestsStopped; }

    quillo::test::FakeOutputPort output;
    std::unique_ptr<quillo::test::TestWindow> window;
    bool registered = false;
};

TEST_F (SettingsMidiTabWindow, StatusFollowsTheDeviceStateAndTheBuiltInSound)
{
    struct Case
    {
        MidiOutputSink::State state;
        bool builtIn;
        const char* text;
        juce::uint32 colour;
        bool testEnabled;
        bool warning;
    };
    const Case cases[] = {
        { MidiOutputSink::State::idle, true, "Built-in sound", 0xff4caf50, true, false },
        { MidiOutputSink::State::idle, false, "Built-in sound is not available on this system.", 0xffe04040, false, true },
        { MidiOutputSink::State::open, true, "Connected: ", 0xff4caf50, true, false },
        { MidiOutputSink::State::open, false, "Connected: ", 0xff4caf50, true, false },
        { MidiOutputSink::State::missing, true, "Device not found - preview uses the built-in sound.", 0xffe04040, false, false },
        { MidiOutputSink::State::missing, false, "Device not found - preview uses the built-in sound.", 0xffe04040, false, true },
        { MidiOutputSink::State::openFailed, true, "Device could not be opened - preview uses the built-in sound.", 0xffe04040,
          false, false },
        { MidiOutputSink::State::openFailed, false, "Device could not be opened - preview uses the built-in sound.", 0xffe04040,
          false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.text) + (c.builtIn ? " with built-in" : " without built-in"));
        auto page = makePage (c.builtIn);
        setDevice (output, c.state);
        page->updateStatus();
        EXPECT_EQ (page->getStatusLabel().getText(), c.text);
        EXPECT_EQ (page->getStatusLabel().findColour (juce::Label::textColourId).getARGB(), c.colour);
        EXPECT_EQ (page->getTestButton().isEnabled(), c.testEnabled);
        EXPECT_EQ (page->isWarningShown(), c.warning);
        EXPECT_EQ (page->getContentHeight(), c.warning ? 502 : 448);
        EXPECT_EQ (page->getHeight(), page->getContentHeight());
        setDevice (output, MidiOutputSink::State::idle);
    }
    // An open device is named.
    auto page = makePage (true);
    setDevice (output, MidiOutputSink::State::open);
    output.midiOutputDevice.openedName = "Desk Synth";
    page->updateStatus();
    EXPECT_EQ (page->getStatusLabel().getText(), "Connected: Desk Synth");
}

// The status line sits in its band under the output row; the warning band pushes the
// controller row down by its 54 px.
TEST_F (SettingsMidiTabWindow, TheWarningBandMovesTheControllerRowDown)
{
    auto page = makePage (true);
    EXPECT_EQ (page->getStatusLabel().getBounds(), juce::Rectangle<int> (36, 178, 628, 20));
    EXPECT_EQ (page->getControllerRow().getBounds(), juce::Rectangle<int> (32, 370, 636, 60));

    auto silent = makePage (false);
    ASSERT_TRUE (silent->isWarningShown());
    EXPECT_EQ (silent->getStatusLabel().getBounds(), juce::Rectangle<int> (36, 178, 628, 20));
    EXPECT_EQ (silent->getControllerRow().getBounds(), juce::Rectangle<int> (32, 424, 636, 60));
    EXPECT_LE (silent->getControllerRow().getBottom(), silent->getHeight());
}

TEST_F (SettingsMidiTabWindow, ARememberedMissingDeviceIsListedLastAndChoosingBuiltInClearsIt)
{
    // What the sink answers for a remembered device no system lists.
    setDevice (output, MidiOutputSink::State::missing);
    output.midiOutputDevice.selectedId = "ghost-port-id";
    output.midiOutputDevice.selectedName = "Ghost Synth";

    auto page = makePage (true);
    auto& box = page->getOutputBox();
    EXPECT_EQ (box.getItemText (box.getNumItems() - 1), "Ghost Synth");
    EXPECT_EQ (box.getSelectedItemIndex(), box.getNumItems() - 1);
    EXPECT_EQ (page->getStatusLabel().getText(), "Device not found - preview uses the built-in sound.");
    EXPECT_FALSE (page->getTestButton().isEnabled());
    // Rebuilding the list and choosing the extra item never select the device again.
    page->load();
    box.setSelectedItemIndex (box.getNumItems() - 1, juce::sendNotificationSync);
    EXPECT_TRUE (output.deviceChoices.empty());
    EXPECT_EQ (output.deviceClears, 0);

    box.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (output.deviceClears, 1);
    EXPECT_TRUE (output.deviceChoices.empty());
    // What the sink answers once cleared.
    output.midiOutputDevice = {};
    page->updateStatus();
    EXPECT_EQ (page->getStatusLabel().getText(), "Built-in sound");

    // A remembered device without a name is listed by its identifier.
    setDevice (output, MidiOutputSink::State::missing);
    output.midiOutputDevice.selectedId = "ghost-port-id";
    auto unnamed = makePage (true);
    auto& unnamedBox = unnamed->getOutputBox();
    EXPECT_EQ (unnamedBox.getItemText (unnamedBox.getNumItems() - 1), "ghost-port-id");
    EXPECT_EQ (unnamedBox.getSelectedItemIndex(), unnamedBox.getNumItems() - 1);
}

// With a device open the button sends the device's test chord and keeps its text; the
// built-in sound is not asked.
TEST_F (SettingsMidiTabWindow, AnOpenDeviceGetsTheTestChordAndTheButtonStaysPlay)
{
    setDevice (output, MidiOutputSink::State::open);
    output.midiOutputDevice.selectedId = "desk-id";
    output.midiOutputDevice.selectedName = "Desk Synth";
    auto page = makePage (true);
    window = std::make_unique<quillo::test::TestWindow> (*page, 700, page->getContentHeight());
    auto& button = page->getTestButton();
    ASSERT_TRUE (button.isEnabled());
    for (int i = 1; i <= 2; ++i)
    {
        window->click (page->getLocalPoint (&button, button.getLocalBounds().getCentre()));
        EXPECT_EQ (output.deviceTestNotesSent, i);
        EXPECT_EQ (button.getButtonText(), "Play");
    }
    EXPECT_EQ (output.synthTestsPlayed, 0);
    window.reset(); // before the page it shows
}

TEST_F (SettingsMidiTabWindow, TheBuiltInTestStopsOnASecondClickADeviceOrThePageGoing)
{
    auto page = makePage (true);
    const auto click = [&] {
        page->getTestButton().triggerClick();
        quillo::test::TestWindow::pump();
    };
    const auto playing = [&] { return testsRunning() == 1 && page->isBuiltInTestPlaying() && page->getTestButton().getButtonText() == "Stop"; };

    click();
    EXPECT_TRUE (playing());
    click();
    EXPECT_EQ (testsRunning(), 0);
    EXPECT_EQ (page->getTestButton().getButtonText(), "Play");

    // A device becoming selected takes over from the built-in sound.
    click();
    ASSERT_TRUE (playing());
    setDevice (output, MidiOutputSink::State::openFailed);
    page->updateStatus();
    EXPECT_EQ (testsRunning(), 0);
    EXPECT_EQ (page->getTestButton().getButtonText(), "Play");
    setDevice (output, MidiOutputSink::State::idle);
    page->updateStatus();

    click();
    ASSERT_TRUE (playing());
    page.reset();
    EXPECT_EQ (testsRunning(), 0);
    EXPECT_EQ (output.synthTestsPlayed, 3);
    EXPECT_EQ (output.deviceTestNotesSent, 0);
}

TEST_F (SettingsMidiTabWindow, DrumSwitchResetAndControllerRow)
{
    auto page = makePage (true);
    page->getDrumSwitch().triggerClick();
    quillo::test::TestWindow::pump();
    EXPECT_TRUE (output.drumsOnChannel10);
    EXPECT_EQ (page->getControllerRow().description, "No controller selected");

    // A fresh page shows the stored switch; the port stores it under this key.
    QuilloSettings().setValue ("auditionDrumsOnChannel10", true);
    juce::Rectangle<int> pointedAt;
    auto withPopover = std::make_unique<SettingsMidiTab> (output, [&] (juce::Rectangle<int> r) { pointedAt = r; });
    window = std::make_unique<quillo::test::TestWindow> (*withPopover, 700, 448);
    withPopover->getControllerButton().triggerClick();
    window->pump();
    EXPECT_EQ (pointedAt, withPopover->getControllerButton().getScreenBounds());
    EXPECT_FALSE (pointedAt.isEmpty());
    EXPECT_TRUE (withPopover->getDrumSwitch().getToggleState());

    // The controller's name, once one is open.
    output.controllerInputName = "Pad Controller";
    withPopover->updateInputDisplay();
    EXPECT_EQ (withPopover->getControllerRow().description, "Pad Controller");

    // Reset asks the port for the built-in sound and no drums, then shows what is stored.
    ASSERT_TRUE (page->getDrumSwitch().getToggleState());
    QuilloSettings().setValue ("auditionDrumsOnChannel10", false);
    page->resetToDefaults();
    EXPECT_FALSE (output.drumsOnChannel10);
    EXPECT_EQ (output.deviceClears, 1);
    EXPECT_FALSE (page->getDrumSwitch().getToggleState());
    EXPECT_EQ (page->getOutputBox().getSelectedId(), 1);
    window.reset();
}
} // namespace
