#pragma once

#include "ui/sidebar/CountAnimation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace quillo::ui
{
// Small components of the sidebar that the layout pass places. Message thread.

// The width a list row's right-aligned count takes out of room: its text in the
// sidebar's count font and a gap before the name, none without a count. The row's
// name keeps the rest, so a short count never cuts a name that has room.
int countSlotWidth (const juce::String& count, int room);

// The orange band that slides to the selected row of a sidebar list.
class SlidingSelectionHighlight : public juce::Component
{
public:
    SlidingSelectionHighlight();
    ~SlidingSelectionHighlight() override;

    // Places or slides to r; an empty rectangle hides the band.
    void moveTo (juce::Rectangle<int> r, bool animate);
    void paint (juce::Graphics&) override;

    class HighlightTimer : public juce::Timer
    {
    public:
        explicit HighlightTimer (SlidingSelectionHighlight& h) : highlight (h) {}
        void timerCallback() override;

    private:
        SlidingSelectionHighlight& highlight;
    };

    bool placed = false;
    juce::Rectangle<float> current, target;
    std::unique_ptr<HighlightTimer> timer;

private:
    void applyCurrentBounds();
};

// The file count line under the folder tree: a translated template with {count}, or a
// count followed by a suffix.
class CountUpLabel : public juce::Label
{
public:
    CountUpLabel();
    ~CountUpLabel() override;
    // The first value shows at once; later ones count over 300 ms (the bool has no effect).
    void setCountText (int count, const juce::String& suffixText, bool animate);
    juce::String shownText() const;

    struct CountTimer;
    std::unique_ptr<CountTimer> countTimer;
    juce::String suffix;
    CountAnimation animation { 300.0 };
};
} // namespace quillo::ui
