#pragma once

#include "ui/setup/SetupFlow.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace quillo::ui
{
// The first-run pager: a dimmed overlay over the whole window with a card that
// asks one setup question at a time, or shows the plug-in overview page alone.
// It only reports the buttons through onAction; the owner stores the answers and
// moves the flow on. Message thread only.
class SetupPagerOverlay : public juce::Component
{
public:
    enum class Action : int
    {
        Back = 0,
        Skip = 1,
        Confirm = 2
    };

    // One page: title, body, link and, on the overview page, the drawn choice of
    // plug-ins with its table.
    class PageContent : public juce::Component
    {
    public:
        explicit PageContent (int step);
        ~PageContent() override;

        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        void resized() override;

        // The left and right option cards in the options area.
        juce::Rectangle<int> optionCard (int option) const;
        // The option recommended for the host's group, -1 for none.
        int recommendedOption() const;

        int step;
        juce::String hostName;
        int hostGroup = 3;
        int selectedOption = -1;
        int hoverOption = -1;
        juce::Label titleLabel, bodyLabel;
        juce::HyperlinkButton privacyLink;
        juce::Rectangle<int> optionsArea, tableArea, footerArea;

    private:
        bool isOverview() const noexcept;
        void paintUseCases (juce::Graphics&) const;
        void paintPluginTable (juce::Graphics&) const;
        void paintFooter (juce::Graphics&) const;
        int paintChainNode (juce::Graphics&, juce::Rectangle<int> row, int x, const juce::String& text, juce::Colour colour) const;
    };

    // First run: the pages of the window's flow.
    explicit SetupPagerOverlay (SetupFlow& flow);
    // One page alone (the overview from the settings).
    explicit SetupPagerOverlay (SetupFlow::Step step);
    ~SetupPagerOverlay() override;

    void refresh();

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    juce::Rectangle<int> getCardBounds() const;
    PageContent* getContent() const noexcept { return content.get(); }
    StyledButton& getBackButton() noexcept { return backButton; }
    StyledButton& getSecondaryButton() noexcept { return secondaryButton; }
    StyledButton& getPrimaryButton() noexcept { return primaryButton; }

    // The host's description; tests put their own in.
    static std::function<juce::String()>& hostDescriptionSource();
    // The page's group of hosts for a short name: 0, 1, 2, or 3 for any other.
    static int hostGroupFor (const juce::String& shortName);

    std::function<void (Action)> onAction;

private:
    void send (Action action);
    bool hasStepHeader() const noexcept;
    std::optional<SetupFlow::Step> shownStep() const;

    SetupFlow* flow = nullptr;
    std::optional<SetupFlow::Step> singleStep;
    std::unique_ptr<PageContent> content;
    StyledButton backButton { {}, StyledButton::Quiet };
    StyledButton secondaryButton { {}, StyledButton::Secondary };
    StyledButton primaryButton { {}, StyledButton::Primary };
};
} // namespace quillo::ui
