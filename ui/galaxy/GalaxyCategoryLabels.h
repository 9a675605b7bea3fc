#pragma once

#include "ui/galaxy/GalaxyTypes.h"
#include "ui/galaxy/GalaxyViewTransform.h"

#include <array>
#include <vector>

// The category names floated over the galaxy where each category (drums by kind)
// is concentrated: at most ten labels, found from the live points, then projected,
// pushed apart and drawn as outlined bold text. Pure apart from drawing; message
// thread in practice.
namespace GalaxyCategoryLabels
{
struct ScreenLabel
{
    float x = 0.0f, y = 0.0f; // centre
    float fontSize = 12.0f;
    juce::String text;
    juce::uint32 colour = 0;
};

// The labels of the live points for the view (positions in grid units when gridView).
std::vector<GalaxyCategoryLabel> compute (const std::vector<GalaxyPointData>& points, bool gridView, const GalaxyViewTransform& view,
                                          const std::array<juce::uint32, 9>& categoryColours,
                                          const std::array<juce::uint32, 6>& drumKindColours);

// The labels near the component, in set order, with overlapping ones moved down.
std::vector<ScreenLabel> place (const std::vector<GalaxyCategoryLabel>& labels, const GalaxyViewTransform& view);

void draw (juce::Graphics& g, const std::vector<ScreenLabel>& labels, float alpha);
} // namespace GalaxyCategoryLabels
