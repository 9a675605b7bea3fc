#pragma once

#include <juce_graphics/juce_graphics.h>

class GalaxyRenderer;

// The pointer over the open filter panel: which legend item is hovered, and what
// a click on an item does to the filters. Both use the hit areas of the last
// paint. Message thread.
namespace GalaxyLegendInput
{
// Sets the renderer's legend hover fields (repainting when one changed); true
// when any item is hovered.
bool updateHover (GalaxyRenderer& renderer, juce::Point<int> p);

// Applies a click on a panel item and recomputes the visible points; false when
// the click hit no item.
bool applyClick (GalaxyRenderer& renderer, juce::Point<int> p);
} // namespace GalaxyLegendInput
