#pragma once

#include "ui/settings/SettingsTabBase.h"

#include <array>
#include <functional>
#include <memory>

namespace quillo::ui
{
class LibraryPort;
class SettingRow;
class StyledButton;

// The "Maintenance" page: one-shot library and database actions. Each asks first
// (except the import), then closes the settings window and hands the work to the
// processor; the page keeps no state. Message thread only.
class SettingsMaintenanceTab : public SettingsTabBase
{
public:
    enum Action { quickScan = 0, fullScan, galaxy, clearRecent, shrink, legacyImport, actionCount };

    SettingsMaintenanceTab (LibraryPort& library, std::function<void()> onClose, std::function<void()> onLegacyImport);
    ~SettingsMaintenanceTab() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void load() override {}
    int getContentHeight() const override { return 588; }

    StyledButton& getButton (Action action) const noexcept { return *buttons[(size_t) action]; }

    // The file's size in units of 1,048,576 bytes with one decimal, then " MB";
    // "0.0 MB" when it is missing or unreadable.
    static juce::String sizeText (const juce::File& file);
    juce::String shrinkMessage() const;

private:
    void clicked (Action action);
    void perform (Action action);

    LibraryPort& library;
    std::function<void()> onClose;
    std::function<void()> onLegacyImport;
    std::array<std::unique_ptr<StyledButton>, actionCount> buttons;
    std::array<std::unique_ptr<SettingRow>, actionCount> rows;
    std::array<juce::Rectangle<int>, 3> headers;
};
} // namespace quillo::ui
