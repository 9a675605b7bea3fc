#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>

namespace quillo::test
{
// Colours equal within a small tolerance per channel (blending rounds).
inline bool closeColour (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace quillo::test
