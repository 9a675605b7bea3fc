#pragma once

#include "ui/settings/SettingsTabBase.h"

#include <memory>

namespace quillo::ui
{
class LibraryPort;
class PillToggle;
class SettingRow;
class StyledButton;

// The "Library" page: background scanning, duplicate strictness, the browser's
// counts and empty folders, and the HTML library report. Every change writes its
// key at once; the window picks up the browser keys when it closes. Message thread only.
class SettingsLibraryTab : public SettingsTabBase
{
public:
    explicit SettingsLibraryTab (LibraryPort& library);
    ~SettingsLibraryTab() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void load() override;
    juce::String getResetDescription() const override;
    void resetToDefaults() override;
    int getContentHeight() const override { return 528; }

    // The confirmed report run: the button waits until the report is written or has failed.
    void startReport();
    void setReportRunning (bool running);

    std::unique_ptr<SettingRow> scanRow;
    std::unique_ptr<PillToggle> scanToggle;
    std::unique_ptr<SettingRow> duplicateRow;
    std::unique_ptr<juce::ComboBox> duplicateBox;
    std::unique_ptr<SettingRow> countsRow;
    std::unique_ptr<PillToggle> countsToggle;
    std::unique_ptr<SettingRow> emptyRow;
    std::unique_ptr<PillToggle> emptyToggle;
    bool loading = false;
    std::unique_ptr<SettingRow> reportRow;
    std::unique_ptr<StyledButton> reportButton;

private:
    LibraryPort& library;
    juce::Rectangle<int> scanningHeader, browserHeader, reportsHeader;
};
} // namespace quillo::ui
