#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

// Colour arithmetic the galaxy's painters share. Pure; any thread.
namespace GalaxyColours
{
// A fraction as an alpha byte: 0 at or below 0, ff at or above 1, else rounded.
inline juce::uint8 alphaByte (float fraction)
{
    if (! (fraction > 0.0f))
        return 0;
    if (fraction >= 1.0f)
        return 255;
    return (juce::uint8) std::lround (fraction * 255.0f);
}

// The colour's red, green and blue with the given alpha byte.
inline juce::Colour withAlpha (juce::uint32 argb, juce::uint8 alpha)
{
    return juce::Colour ((argb & 0x00ffffffu) | ((juce::uint32) alpha << 24));
}
} // namespace GalaxyColours
