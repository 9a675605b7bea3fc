#pragma once

#include <juce_graphics/juce_graphics.h>

class GalaxyRenderer;

// The renderer's layers drawn over and beside the point layer: the empty-state
// message, the pulse ring of the playing file, the stack count badge, the hover
// ring, the neighbour walk with its panel, the computing bar and the hover card.
// Each reads what the renderer holds; only the empty state writes (the chosen
// message index) and the neighbour panel's layout. Message thread, inside paint.
namespace GalaxyScene
{
void paintEmptyState (GalaxyRenderer& r, juce::Graphics& g);
void paintPulseRing (GalaxyRenderer& r, juce::Graphics& g);
void paintStackBadge (GalaxyRenderer& r, juce::Graphics& g);
void paintHoverRing (GalaxyRenderer& r, juce::Graphics& g);
void paintNeighborStack (GalaxyRenderer& r, juce::Graphics& g);
void paintComputingBar (GalaxyRenderer& r, juce::Graphics& g);
void paintHoverCard (GalaxyRenderer& r, juce::Graphics& g);
} // namespace GalaxyScene
