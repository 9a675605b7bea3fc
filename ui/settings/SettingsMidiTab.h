#pragma once

#include "ui/settings/SettingsTabBase.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <memory>

namespace quillo::ui
{
class OutputPort;
class PillToggle;
class SettingRow;
class StyledButton;

// The "MIDI" page: where previews sound (the built-in synth or a MIDI output
// device), whether that output works, a test chord, drums on channel 10 and the
// controller the Doruvu listens to. Refreshes itself once a second.
// Message thread only.
class SettingsMidiTab : public SettingsTabBase, private juce::Timer
{
public:
    SettingsMidiTab (OutputPort& output, std::function<void (juce::Rectangle<int>)> onShowControllerPopover);
    ~SettingsMidiTab() override;

    void load() override;
    juce::String getResetDescription() const override;
    void resetToDefaults() override;
    int getContentHeight() const override { return warningShown ? 502 : 448; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    // Whether the built-in sound exists; the system synth's answer unless replaced.
    std::function<bool()> builtInAvailable;

    juce::ComboBox& getOutputBox() const noexcept { return *outputBox; }
    juce::Label& getStatusLabel() const noexcept { return *statusLabel; }
    StyledButton& getTestButton() const noexcept { return *testButton; }
    StyledButton& getControllerButton() const noexcept { return *controllerButton; }
    PillToggle& getDrumSwitch() const noexcept { return *drumSwitch; }
    const SettingRow& getControllerRow() const noexcept { return *controllerRow; }
    bool isWarningShown() const noexcept { return warningShown; }
    bool isBuiltInTestPlaying() const noexcept { return builtInTestPlaying; }

    void updateDeviceList();
    void updateStatus();
    void updateInputDisplay();
    void stopBuiltInTest();

private:
    void outputChosen();
    void testClicked();
    bool isBuiltInAvailable() const;

    OutputPort& output;
    std::function<void (juce::Rectangle<int>)> onShowControllerPopover;
    std::unique_ptr<juce::ComboBox> outputBox;
    std::unique_ptr<juce::Label> statusLabel;
    std::unique_ptr<StyledButton> testButton;
    std::unique_ptr<PillToggle> drumSwitch;
    std::unique_ptr<StyledButton> controllerButton;
    std::unique_ptr<SettingRow> outputRow, drumRow, testRow, controllerRow;
    juce::Array<juce::MidiDeviceInfo> devices;
    juce::Rectangle<int> outputHeader, inputHeader, warningBand;
    bool listBuilt = false;
    bool warningShown = false;
    bool builtInTestPlaying = false;
    bool listUpdating = false;
};
} // namespace quillo::ui
