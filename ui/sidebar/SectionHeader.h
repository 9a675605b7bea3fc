#pragma once

#include "ui/sidebar/CountAnimation.h"
#include "ui/toolkit/AnimatedChevron.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace quillo::ui
{
// The title row of a sidebar section: chevron, upper-case title, an optional
// action button and a summary count; a press anywhere but the button toggles the
// section. Message thread.
class SectionHeader : public juce::Component
{
public:
    SectionHeader();
    ~SectionHeader() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    // The button has a place beside the whole title.
    bool buttonShown() const;

    // Animated (260 ms) only after a first value; otherwise set at once.
    void setSummaryCount (int count, bool animate);
    // Chevron towards the section's state (1 collapsed, 0 expanded).
    void setCollapsed (bool collapsed, bool animate);

    juce::String title;
    juce::String summaryText;
    std::function<void()> onClick;
    std::unique_ptr<StyledButton> button;
    int rightReserve = 0;
    bool summaryEnabled = true;
    std::unique_ptr<AnimatedChevron> chevron;
    CountAnimation summary { 260.0 };
    struct SummaryTimer;
    std::unique_ptr<SummaryTimer> summaryTimer;
};

// The narrow rail shown while the sidebar is folded; its text reads bottom to top.
class LeftCollapsedRail : public juce::Component, public juce::TooltipClient
{
public:
    LeftCollapsedRail();
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    juce::String getTooltip() override { return tooltip; }

    std::function<void()> onClick;
    juce::String tooltip;
    // Keeps the text clear of the control placed over the rail's top.
    int topInset = 24;
};

// Moves the sliding selection highlights whenever a list scrolls or resizes.
class LeftScrollWatcher : public juce::ComponentListener
{
public:
    explicit LeftScrollWatcher (std::function<void()> update) : updateLeftSelectionHighlights (std::move (update)) {}
    void componentMovedOrResized (juce::Component&, bool, bool) override
    {
        if (updateLeftSelectionHighlights)
            updateLeftSelectionHighlights();
    }

    std::function<void()> updateLeftSelectionHighlights;
};
} // namespace quillo::ui
