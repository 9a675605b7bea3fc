#pragma once

#include <juce_graphics/juce_graphics.h>

// The pills' brighten and darken steps: each channel x becomes 255 - (255 - x) / (1 + amount),
// or x / (1 + amount). Any thread.
namespace quillo::ui
{
inline juce::Colour brightenedBy (juce::Colour c, float amount)
{
    const auto up = [amount] (juce::uint8 x) { return (juce::uint8) juce::roundToInt (255.0f - (255.0f - x) / (1.0f + amount)); };
    return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
}

inline juce::Colour darkenedBy (juce::Colour c, float amount)
{
    const auto down = [amount] (juce::uint8 x) { return (juce::uint8) juce::roundToInt (x / (1.0f + amount)); };
    return juce::Colour (down (c.getRed()), down (c.getGreen()), down (c.getBlue()), c.getAlpha());
}
} // namespace quillo::ui
