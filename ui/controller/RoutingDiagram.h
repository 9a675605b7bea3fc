#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quillo::ui
{
// The drawing of how the Doruvu, its Receivers and the DAW tracks connect. Until
// the header's help drawing exists, only its frame is drawn. Message thread.
struct RoutingDiagram
{
    static void draw (juce::Graphics& g, juce::Rectangle<float> area);
};
} // namespace quillo::ui
