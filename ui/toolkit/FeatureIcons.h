#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Small line icons shared by the grid and the file tiles, designed on a 24-unit
// square and scaled into the largest square centred in the given area.
// Stateless; message thread.
namespace FeatureIcons
{
// The lens is filled only when fill has a non-zero alpha; lens and handle are
// stroked in line.
void paintMagnifier (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour line, juce::Colour fill);
} // namespace FeatureIcons
