#pragma once

#include "core/grooves/GrooveTemplate.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// A groove template's steps as bars: height for the step's accent, sideways shift
// and colour for early or late. The owner keeps the two percentages in step with its
// Timing and Velocity controls. Message thread only.
class GrooveProfileStrip : public juce::Component
{
public:
    // An unusable template leaves the strip empty.
    void setTemplate (const GrooveTemplate& grooveTemplate);
    void clearTemplate();
    void paint (juce::Graphics&) override;

    // The step length in ticks at 480 per quarter note; 120 for an unknown base.
    static double stepTicksAt480 (int base);
    // Late, early or neutral for a shift given as a fraction of a step.
    static juce::Colour shiftColour (double shiftSteps);

    std::optional<GrooveTemplate> grooveTemplate;
    int timingPercent = 100;
    int velocityPercent = 0;

    static constexpr juce::uint32 kLate = 0xffff8a2a, kEarly = 0xff37b6e6, kNeutral = 0xff8a8a92;
};
