#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Small vector icons shared by the grid, the file tiles and the tool panels,
// designed on a fixed square and scaled into the largest square centred in the
// given area. Stateless; the painters change only the current colour.
// Message thread.
namespace FeatureIcons
{
// The magnifier (large preview): the lens is filled only when fill has a
// non-zero alpha; lens, plus sign and handle are stroked in stroke.
void paintMagnifier (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour stroke, juce::Colour fill);
// The shuffle symbol of random stack follow.
void paintFollowRandom (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);
// The lightning bolt of assigning rows to Receivers, as a closed path to fill.
juce::Path autoAssign (juce::Rectangle<float> area);
} // namespace FeatureIcons
