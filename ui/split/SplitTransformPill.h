#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

// The Split panel's segmented switch: "Apply transforms" (local to the panel),
// then Key, Groove and Chord Fit (the browser's global transforms). It only draws
// its state and reports clicks; its owner keeps it in step. Message thread.
class SplitTransformPill : public juce::Component, public juce::TooltipClient
{
public:
    enum class Transform { Key = 1, Groove = 2, ChordFit = 3 };

    SplitTransformPill();
    ~SplitTransformPill() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    juce::String getTooltip() override;

    // The width of segment 0..3 in the pill's present bounds.
    int segmentWidth (int segment) const;
    // The segment under x, -1 none.
    int segmentAt (int x) const;
    // The four labels side by side at their natural width.
    int naturalWidth() const;
    // The tooltip of a segment (-1: none).
    juce::String tooltipFor (int segment) const;

    std::array<juce::String, 4> labels;
    std::array<bool, 3> on { false, false, false };
    bool applyOn = true;
    bool segmentsShown = true;
    // Key Shift is on but cannot change the shown file.
    bool keyUnavailable = false;
    int hoverSegment = -1;

    std::function<void (bool)> onApplyChanged;
    std::function<void (Transform)> onToggle;
    std::function<void()> onLayoutChanged;
};
