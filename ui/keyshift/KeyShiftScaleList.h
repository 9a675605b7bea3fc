#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

// The Key Shift panel's grouped scale chooser: fourteen pill cells under four
// headings, in as many 150 px columns as the width allows. It knows nothing of
// the processor; the panel connects it through the three callbacks.
// Message thread only.
class KeyShiftScaleList : public juce::Component
{
public:
    ~KeyShiftScaleList() override = default;

    // Sets the cells and headings and the list's size for a width; keeps the position.
    void layoutForWidth (int width);
    void clearHover();

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    std::function<juce::String()> getSelectedScale;
    std::function<bool()> isDimmed;
    std::function<void (const juce::String&)> onScaleChosen;

    std::array<juce::Rectangle<int>, 14> rows;
    std::array<juce::Rectangle<int>, 4> headers;
    int hoverIndex = -1;

private:
    int cellAt (juce::Point<int> p) const;
};
