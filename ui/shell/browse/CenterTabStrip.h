#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quillo::ui
{
// The two-tab switch between the List and the Galaxy at the right end of the search
// row. It only paints and reports a press; the window owns the choice. Message thread.
class CenterTabStrip : public juce::Component, public juce::TooltipClient
{
public:
    CenterTabStrip();
    ~CenterTabStrip() override;

    // 33 when compact, else the bold 11-px label's width rounded up plus 39.
    static int tabWidth (bool compact, int index);
    // The tab's rectangle at the strip's current size.
    juce::Rectangle<int> tabBounds (int index) const;
    juce::String tooltipAt (juce::Point<int> position) const;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    juce::String getTooltip() override;

    std::function<int()> getActiveIndex;
    std::function<void (int index)> onSelect;
    bool compact = false;
};
} // namespace quillo::ui
