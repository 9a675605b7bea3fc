#pragma once

#include "ui/session/WindowWorkers.h"
#include "ui/settings/SettingsTabBase.h"

#include <memory>

namespace quillo::ui
{
class OutputPort;
class PillToggle;
class SettingRow;
class StyledButton;

// The "Support" page: the diagnostic report, the log, settings file and data
// folder opened, usage-data consent with a preview, and the ways to reach the
// maker. Its one setting, the consent, goes through the usage metrics.
// Message thread only.
class SettingsSupportTab : public SettingsTabBase
{
public:
    static constexpr const char* supportEmail = "support@quillo.app";
    static constexpr const char* contactPage = "https://quillo.app/#contact";

    SettingsSupportTab (OutputPort& output, WindowWorkers& workers);
    ~SettingsSupportTab() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void load() override;
    int getContentHeight() const override;

    // Opens the file with the desktop's application, or says it is not there yet.
    static void openFile (juce::Component* parent, const juce::File& file, const juce::String& label);

    enum Button { logButton = 0, configButton, folderButton, reportButton, previewButton, copyButton, websiteButton,
                  writeButton, buttonCount };
    StyledButton& getButton (Button which) const noexcept { return *buttons[(size_t) which]; }
    PillToggle& getUsageToggle() const noexcept { return *usageToggle; }
    juce::HyperlinkButton& getEmailLink() const noexcept { return *emailLink; }

    // Where the preview is written; the data folder's unless replaced.
    juce::File dataFolder;

private:
    void writePreview();

    OutputPort& output;
    std::array<std::unique_ptr<StyledButton>, buttonCount> buttons;
    std::unique_ptr<PillToggle> usageToggle;
    std::unique_ptr<juce::HyperlinkButton> emailLink;
    std::unique_ptr<juce::Component> emailControl;
    std::array<std::unique_ptr<SettingRow>, 9> rows; // in the order they are laid out
    juce::Rectangle<int> card, badge;
    std::array<juce::Rectangle<int>, 3> headers;
    bool loading = false;
    // The diagnostic report's archive carries all it uses: closing the settings never waits for it.
    WindowWorkers::Lane reportLane;
};
} // namespace quillo::ui
