#pragma once

#include "ui/settings/SettingsTabBase.h"

#include <memory>

namespace quillo::ui
{
class OutputPort;
class SettingRow;
class StyledButton;

// The "Audio" page: the built-in synthesiser's master volume and a test chord
// through it. The DAW owns the audio device, so there is nothing else to set.
// Message thread only.
class SettingsAudioTab : public SettingsTabBase
{
public:
    explicit SettingsAudioTab (OutputPort& output);
    // Stops a test this page started, which puts the previous output back.
    ~SettingsAudioTab() override;

    void load() override;
    juce::String getResetDescription() const override;
    void resetToDefaults() override;
    int getContentHeight() const override { return 300; }

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Slider& getVolumeSlider() const noexcept { return *volumeSlider; }
    StyledButton& getTestButton() const noexcept { return *testButton; }
    bool isTestPlaying() const noexcept { return testPlaying; }

private:
    void toggleTest();

    OutputPort& output;
    std::unique_ptr<juce::Slider> volumeSlider;
    std::unique_ptr<StyledButton> testButton;
    std::unique_ptr<SettingRow> volumeRow;
    std::unique_ptr<SettingRow> testRow;
    juce::Rectangle<int> volumeHeader, testHeader;
    bool testPlaying = false;
};
} // namespace quillo::ui
