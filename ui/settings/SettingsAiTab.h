#pragma once

#include "ui/settings/AiClients.h"
#include "ui/settings/SettingsTabBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <vector>

namespace quillo::ui
{
class OutputPort;
class McpPromptChip;
class PillToggle;
class SettingRow;
class StyledButton;

// The "AI Assistants" page: the remote-control switch, the two AI desktop
// clients with their state and one-click connect, set-up prompts for other
// clients, prompt ideas and feedback. It refreshes every 2000 ms while showing,
// so a client that contacts the tool program shows up without any action.
// Message thread only (file inspections and the connect's writes included).
class SettingsAiTab : public SettingsTabBase, private juce::Timer
{
public:
    struct AppRow
    {
        quillo::ai::App app;
        std::unique_ptr<SettingRow> row;
        std::unique_ptr<StyledButton> connectButton;
        std::unique_ptr<StyledButton> helpButton;
        std::unique_ptr<juce::Component> buttonBox;
        std::optional<quillo::ai::Result> lastResult;
        juce::int64 attemptTimeMs = 0;
        juce::String shownKey;
    };

    explicit SettingsAiTab (OutputPort& output);
    ~SettingsAiTab() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void parentHierarchyChanged() override;

    void load() override;
    juce::String getResetDescription() const override;
    void resetToDefaults() override;
    int getContentHeight() const override;

    void refresh();
    void connectApp (AppRow& row);

    // Test seams: where client data, the tool program and the stamps are looked up.
    std::function<quillo::ai::Roots()> rootsProvider = [] { return quillo::ai::Roots::system(); };
    juce::File dataFolder;
    juce::File helperFile() const;

    SettingRow& getRemoteRow() const noexcept { return *remoteRow; }
    PillToggle& getRemoteToggle() const noexcept { return *remoteToggle; }
    const std::vector<std::unique_ptr<AppRow>>& getAppRows() const noexcept { return appRows; }
    const std::vector<std::unique_ptr<McpPromptChip>>& getChips() const noexcept { return chips; }
    StyledButton& getShowButton() const noexcept { return *showButton; }
    StyledButton& getFeedbackButton() const noexcept { return *feedbackButton; }

private:
    void timerCallback() override;
    void updateRemoteControlRow();
    void refreshApp (AppRow& row);
    void addAppRow (quillo::ai::App app);
    void showHelp (AppRow& row, const juce::String& note);
    void logAppState (const AppRow& row);

    OutputPort& output;
    std::unique_ptr<SettingRow> remoteRow;
    std::unique_ptr<PillToggle> remoteToggle;
    std::vector<std::unique_ptr<AppRow>> appRows;
    std::unique_ptr<SettingRow> otherAppsRow;
    std::unique_ptr<SettingRow> promptIdeasRow;
    std::unique_ptr<SettingRow> stillStuckRow;
    std::vector<std::unique_ptr<McpPromptChip>> chips;
    std::unique_ptr<StyledButton> showButton;
    std::unique_ptr<StyledButton> feedbackButton;
    int chipsHeight = 23;
    juce::Rectangle<int> remoteHeaderArea, appsHeaderArea, moreHeaderArea, separatorArea;
    bool refreshing = false;
};
} // namespace quillo::ui
