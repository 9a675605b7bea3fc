#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The square button of the detail piano roll: a text glyph or a drawn icon, lit in
// the accent colour while active, in a lighter style inside the zoom cluster.
// Message thread.
class DetailButton : public juce::Button
{
public:
    enum IconKind
    {
        none = 0,
        play,
        stop,
        drag,
        loopFill,
        wholeFile,
        fitPitch,
        snap,
        zoomToggle
    };

    explicit DetailButton (const juce::String& name) : juce::Button (name), glyph (name) {}
    ~DetailButton() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    juce::String glyph;
    int iconKind = none;
    bool inCluster = false;
    bool active = false;
};

namespace DetailRollColours
{
// Each of red, green and blue moved toward white by 1 - 1 / (1 + amount), alpha kept.
juce::Colour brighter (juce::Colour c, float amount);
// A fraction 0..1 as an alpha byte: 0 at or below 0, ff at or above 1.
juce::uint8 alphaByte (float a);
} // namespace DetailRollColours
