#pragma once

#include "ui/settings/SettingsTabBase.h"

#include <array>
#include <memory>

namespace quillo::ui
{
class AuditionPort;
class GridPort;
class LaunchQuantizationChips;
class PillToggle;
class SettingRow;

// The "Playback" page: looping, auto-play, launch quantisation, stop on drag and
// the two DAW-sync switches. Switches without a processor copy write the settings
// file; quantisation and DAW sync go through the processor, which keeps its own
// copies for the audio thread and timers. Message thread only.
class SettingsPlaybackTab : public SettingsTabBase
{
public:
    SettingsPlaybackTab (AuditionPort& audition, GridPort& grid);
    ~SettingsPlaybackTab() override;

    void load() override;
    juce::String getResetDescription() const override;
    void resetToDefaults() override;
    int getContentHeight() const override { return 540; }

    void paint (juce::Graphics&) override;
    void resized() override;

    enum Row
    {
        loop = 0,
        autoPlay,
        quantization,
        stopOnDrag,
        dawSync,
        dawControls
    };
    SettingRow& getRow (Row row) const noexcept { return *rows[(size_t) row]; }
    PillToggle& getSwitch (Row row) const noexcept { return *switches[(size_t) row]; }
    LaunchQuantizationChips& getChips() const noexcept { return *chips; }

private:
    void applySubRowRule();

    AuditionPort& audition;
    GridPort& grid;
    std::array<std::unique_ptr<SettingRow>, 6> rows;
    std::array<std::unique_ptr<PillToggle>, 6> switches; // none for the quantisation row
    std::unique_ptr<LaunchQuantizationChips> chips;
    juce::Rectangle<int> generalHeader, syncHeader;
    bool loading = false;
};
} // namespace quillo::ui
