#pragma once

#include "app/update/UpdateChecker.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace quillo::ui
{
// The about box: product, version and build, credits, contact and manual links,
// and an update check that reports in a status line with a coloured dot. A modal
// overlay over the whole window that deletes itself when it closes (OK or Escape).
// Message thread; only the update request runs on the checker's worker.
class AboutOverlay : public juce::Component
{
public:
    explicit AboutOverlay (const juce::String& versionText);
    ~AboutOverlay() override;

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    // Over the parent's top-level component, or on the desktop without a parent;
    // the box owns itself from then on.
    void launchModal (juce::Component* parent);

    // "V" + the build's version numbers + "-" + the commit of the description
    // (after its last "-g", without "-dirty"), else the short commit id.
    static juce::String buildVersionString();
    static juce::String buildVersionString (const juce::String& description, const juce::String& shortCommit);

    juce::Label& getVersionLine() noexcept { return versionLine; }
    juce::Label& getBuildLine() noexcept { return buildLine; }
    juce::Label& getStatusLine() noexcept { return statusLine; }
    StyledButton& getCheckButton() noexcept { return checkButton; }
    juce::HyperlinkButton& getChangelogLink() noexcept { return changelogLink; }
    juce::HyperlinkButton& getManualLink() noexcept { return manualLink; }
    StyledButton& getOkButton() noexcept { return okButton; }
    juce::Colour getDotColour() const noexcept { return dotColour; }
    juce::Rectangle<int> getCardBounds() const noexcept { return cardBounds; }

private:
    void startUpdateCheck();
    void showResult (const UpdateChecker::Result& result);
    void close();

    juce::Image logo;
    juce::Label title, subtitle, versionLine, buildLine, copyrightLine, credits;
    juce::HyperlinkButton contactLink, manualLink;
    juce::Label statusLine;
    StyledButton checkButton { {}, StyledButton::Secondary };
    juce::HyperlinkButton changelogLink;
    juce::Rectangle<int> cardBounds, statusArea;
    const int cardHeight = 456;
    juce::Colour dotColour { 0xff5a5a5a };
    UpdateChecker checker;
    std::shared_ptr<std::atomic<bool>> destroyed = std::make_shared<std::atomic<bool>> (false);
    StyledButton okButton { {}, StyledButton::Quiet };
};
} // namespace quillo::ui
