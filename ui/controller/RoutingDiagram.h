#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quillo::ui
{
// How the Doruvu's output reaches its destinations, as a small flow chart: the
// Doruvu on the left, the standalone and in-DAW destinations on the right. It
// draws a 261 px strip from the area's top and never reads its height. Message thread.
class RoutingDiagram
{
public:
    static void draw (juce::Graphics& g, juce::Rectangle<int> area);
};
} // namespace quillo::ui
