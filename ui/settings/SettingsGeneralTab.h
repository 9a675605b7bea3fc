#pragma once

#include "ui/settings/SettingsTabBase.h"

#include <array>
#include <functional>
#include <memory>

namespace quillo::ui
{
class PillToggle;
class SettingRow;
class StyledButton;

// The "General" page: the interface language, three switches the browse window
// reads, and rows that open the manual, the about box and (with the earlier
// generation's plug-in installed) the plug-in overview. Every change is written at
// once. Message thread only.
class SettingsGeneralTab : public SettingsTabBase
{
public:
    static constexpr int languageCount = 11;

    SettingsGeneralTab (std::function<void()> onClose, std::function<void()> onShowPluginOverview);
    ~SettingsGeneralTab() override;

    void load() override;
    juce::String getResetDescription() const override;
    void resetToDefaults() override;
    int getContentHeight() const override;

    void paint (juce::Graphics&) override;
    void resized() override;

    enum Switch
    {
        liveSearch = 0,
        tooltips,
        revealToolTab
    };
    StyledButton& getLanguageButton (int index) const noexcept { return *languageButtons[(size_t) index]; }
    const juce::String& getLanguageCode (int index) const noexcept { return languageCodes[(size_t) index]; }
    PillToggle& getSwitch (Switch which) const noexcept { return *switches[(size_t) which]; }
    SettingRow& getSwitchRow (Switch which) const noexcept { return *switchRows[(size_t) which]; }
    StyledButton& getManualButton() const noexcept { return *manualButton; }
    StyledButton& getAboutButton() const noexcept { return *aboutButton; }
    StyledButton* getOverviewButton() const noexcept { return overviewButton.get(); }
    SettingRow& getLanguageRow() const noexcept { return *languageRow; }
    juce::Label& getNoteLabel() const noexcept { return *noteLabel; }

private:
    void setupComponents();
    void updateLangSelection();
    void chooseLanguage (const juce::String& code);
    // The button of the language the window shows while none is chosen; null otherwise.
    StyledButton* languageInUseButton() const;

    std::function<void()> onClose;
    std::function<void()> onShowPluginOverview;
    std::array<std::unique_ptr<StyledButton>, languageCount> languageButtons;
    std::array<juce::String, languageCount> languageCodes;
    std::unique_ptr<SettingRow> languageRow;
    std::unique_ptr<juce::Label> noteLabel;
    std::array<std::unique_ptr<PillToggle>, 3> switches;
    std::array<std::unique_ptr<SettingRow>, 3> switchRows;
    std::unique_ptr<StyledButton> manualButton;
    std::unique_ptr<SettingRow> manualRow;
    std::unique_ptr<StyledButton> aboutButton;
    std::unique_ptr<SettingRow> aboutRow;
    std::unique_ptr<StyledButton> overviewButton;
    std::unique_ptr<SettingRow> overviewRow;
    bool loading = false;
};
} // namespace quillo::ui
