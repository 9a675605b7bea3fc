#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quillo::ui
{
// An integer knob dragged vertically (150 px sweep the range), with a value ring,
// the value in the ring's opening, an upper-case label and an optional caption.
// A press, drag and release is one change: onValueChange on each step,
// onDragEnd once at the release. Message thread only.
class RotaryValueKnob : public juce::Component, public juce::SettableTooltipClient
{
public:
    RotaryValueKnob();
    ~RotaryValueKnob() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    juce::String label;
    juce::String caption;
    juce::Colour accent { 0xffff8c00 };
    int minValue = 0;
    int maxValue = 100;
    int defaultValue = 0;
    int value = 0;
    bool interactive = true;
    std::function<void (int)> onValueChange;
    std::function<void()> onDragEnd;
    std::function<juce::String (int)> formatValue;
    int dragStartValue = 0;
    float dragStartY = 0.0f;
    bool changePending = false;

private:
    void changeTo (int newValue);
};
} // namespace quillo::ui
