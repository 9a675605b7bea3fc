#include "ui/settings/SettingsMidiTab.h"
#include "master/processor/MasterProcessor.h"

#include "app/settings/QuilloSettings.h"
#include "master/midiout/MidiOutputSink.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/SettingRow.h"
#include "ui/toolkit/StyledButton.h"

#include <gtest/gtest.h>

using quillo::master::MidiOutputSink;
using quillo::test::pumpMessagesUntil;
using quillo::ui::SettingsMidiTab;

namespace
{
class SettingsMidiTabWindow : public quillo::test::EditorWindowFixture
{
protected:
    std::unique_ptr<SettingsMidiTab> makePage (bool builtIn)
    {
        auto page = std::make_unique<SettingsMidiTab> (session().output(), nullptr);
        page->builtInAvailable = [builtIn] { return builtIn; };
        page->setSize (700, page->getContentHeight());
        pumpMessagesUntil ([&] { return page->getOutputBox().getNumItems() > 0; }, quillo::test::failureDeadline);
        page->load();
        return page;
    }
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
    auto& engine = processor->getMidiOutputSink().getEngine();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.text) + (c.builtIn ? " with built-in" : " without built-in"));
        auto page = makePage (c.builtIn);
        // No device is selected, so the worker leaves the published state alone.
        engine.deviceState = (int32_t) c.state;
        engine.activeEpoch = c.state == MidiOutputSink::State::open ? 7 : 0;
        page->updateStatus();
        EXPECT_EQ (page->getStatusLabel().getText(), c.text);
        EXPECT_EQ (page->getStatusLabel().findColour (juce::Label::textColourId).getARGB(), c.colour);
        EXPECT_EQ (page->getTestButton().isEnabled(), c.testEnabled);
        EXPECT_EQ (page->isWarningShown(), c.warning);
        EXPECT_EQ (page->getContentHeight(), c.warning ? 502 : 448);
        EXPECT_EQ (page->getHeight(), page->getContentHeight());
        engine.deviceState = (int32_t) MidiOutputSink::State::idle;
        engine.activeEpoch = 0;
    }
}

TEST_F (SettingsMidiTabWindow, ARememberedMissingDeviceIsListedLastAndChoosingBuiltInClearsIt)
{
    auto& sink = processor->getMidiOutputSink();
    sink.selectDevice ("ghost-port-id", "Ghost Synth");
    pumpMessagesUntil ([&] { return sink.getEngine().deviceState.load() == (int32_t) MidiOutputSink::State::missing; },
                       std::chrono::milliseconds (5000));
    ASSERT_EQ (sink.getEngine().deviceState.load(), (int32_t) MidiOutputSink::State::missing);
    const auto generation = sink.getEngine().selectGeneration.load();

    auto page = makePage (true);
    auto& box = page->getOutputBox();
    EXPECT_EQ (box.getItemText (box.getNumItems() - 1), "Ghost Synth");
    EXPECT_EQ (box.getSelectedItemIndex(), box.getNumItems() - 1);
    EXPECT_EQ (page->getStatusLabel().getText(), "Device not found - preview uses the built-in sound.");
    EXPECT_FALSE (page->getTestButton().isEnabled());
    // Rebuilding the list and choosing the extra item never select the device again.
    page->load();
    box.setSelectedItemIndex (box.getNumItems() - 1, juce::sendNotificationSync);
    EXPECT_EQ (sink.getEngine().selectGeneration.load(), generation);

    box.setSelectedId (1, juce::sendNotificationSync);
    pumpMessagesUntil ([&] { return sink.getEngine().deviceState.load() == (int32_t) MidiOutputSink::State::idle; },
                       std::chrono::milliseconds (5000));
    page->updateStatus();
    EXPECT_EQ (page->getStatusLabel().getText(), "Built-in sound");
    EXPECT_TRUE (sink.getEngine().getSelectedId().isEmpty());
}

TEST_F (SettingsMidiTabWindow, TheBuiltInTestStopsOnASecondClickADeviceOrThePageGoing)
{
    auto page = makePage (true);
    auto& engine = processor->getMidiOutputSink().getEngine();
    const auto click = [&] {
        page->getTestButton().triggerClick();
        window->pump();
    };
    const auto playing = [&] {
        return processor->synthTestActive.load() && page->isBuiltInTestPlaying() && page->getTestButton().getButtonText() == "Stop";
    };

    click();
    EXPECT_TRUE (playing());
    click();
    EXPECT_FALSE (processor->synthTestActive.load());
    EXPECT_EQ (page->getTestButton().getButtonText(), "Play");

    // A device becoming selected takes over from the built-in sound.
    click();
    ASSERT_TRUE (playing());
    engine.deviceState = (int32_t) MidiOutputSink::State::openFailed;
    page->updateStatus();
    EXPECT_FALSE (processor->synthTestActive.load());
    EXPECT_EQ (page->getTestButton().getButtonText(), "Play");
    engine.deviceState = (int32_t) MidiOutputSink::State::idle;
    page->updateStatus();

    click();
    ASSERT_TRUE (playing());
    page.reset();
    EXPECT_FALSE (processor->synthTestActive.load());
}

TEST_F (SettingsMidiTabWindow, DrumSwitchResetAndControllerRow)
{
    auto page = makePage (true);
    page->getDrumSwitch().triggerClick();
    window->pump();
    EXPECT_TRUE ((bool) QuilloSettings().getValue ("auditionDrumsOnChannel10", false));
    EXPECT_EQ (page->getControllerRow().description, "No controller selected");

    juce::Rectangle<int> pointedAt;
    auto withPopover = std::make_unique<SettingsMidiTab> (session().output(), [&] (juce::Rectangle<int> r) { pointedAt = r; });
    editor->addAndMakeVisible (*withPopover);
    withPopover->setBounds (0, 0, 700, 448);
    withPopover->getControllerButton().triggerClick();
    window->pump();
    EXPECT_EQ (pointedAt, withPopover->getControllerButton().getScreenBounds());
    EXPECT_TRUE (withPopover->getDrumSwitch().getToggleState());

    page->resetToDefaults();
    EXPECT_FALSE ((bool) QuilloSettings().getValue ("auditionDrumsOnChannel10", true));
    EXPECT_FALSE (page->getDrumSwitch().getToggleState());
    EXPECT_EQ (page->getOutputBox().getSelectedId(), 1);
}
} // namespace
