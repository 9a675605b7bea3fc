#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace quillo::ui
{
// The small card that offers a newer version: "Changelog", "Not now" and
// "Download". Not modal; its owner decides what closing means. Message thread.
class UpdateNotificationDialog : public juce::Component
{
public:
    UpdateNotificationDialog (const juce::String& newVersion, const juce::String& runningVersion);
    ~UpdateNotificationDialog() override;

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    juce::Label& getVersionLine() const noexcept { return *versionLine; }
    juce::TextButton& getChangelogButton() const noexcept { return *changelogButton; }
    juce::TextButton& getNotNowButton() const noexcept { return *notNowButton; }
    juce::TextButton& getDownloadButton() const noexcept { return *downloadButton; }

    // Escape and "Not now".
    std::function<void()> onDismiss;
    // After "Download" asked for the download page.
    std::function<void()> onDownload;

private:
    std::unique_ptr<juce::Label> title, versionLine, message;
    std::unique_ptr<juce::TextButton> changelogButton, notNowButton, downloadButton;
};
} // namespace quillo::ui
