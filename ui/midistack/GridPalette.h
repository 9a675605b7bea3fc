#pragma once

#include <juce_graphics/juce_graphics.h>

// The grid view's named colours (ARGB), shared by every grid painter.
namespace GridPalette
{
inline const juce::Colour kBorder { 0xff444444 };
inline const juce::Colour kText { 0xffe8e8e8 };
inline const juce::Colour kTextSecondary { 0xffb0b0b0 };
inline const juce::Colour kTextMuted { 0xff5a5a80 };
inline const juce::Colour kCellBg { 0xff2a2a3a };
inline const juce::Colour kStopNeutral { 0xffb0b0b0 };
inline const juce::Colour kPlayAccent { 0xff3d85c6 };
inline const juce::Colour kAccent { 0xffff8c00 };
inline const juce::Colour kWarn { 0xffd86a6a };
inline const juce::Colour kSegSecTop { 0xff343434 };
inline const juce::Colour kSegSecBot { 0xff262626 };
inline const juce::Colour kSegLine { 0xff1c1c1c };
inline const juce::Colour kSegPrimTop { 0xffffa530 };
inline const juce::Colour kSegPrimBot { 0xffe07d0a };
inline const juce::Colour kSegPrimLine { 0xff9c5a06 };
inline const juce::Colour kSegPrimText { 0xff241300 };
inline const juce::Colour kFollowAmber { 0xffd9b94a };
inline const juce::Colour kFollowHot { 0xfff2d36b };

// Drums, bass, harmony, melody by default.
inline const juce::Colour rowAccentColours[4] { juce::Colour (0xffe84040), juce::Colour (0xff4080e8),
                                                juce::Colour (0xff9050d8), juce::Colour (0xff40c880) };

// The row's colour; a row outside the four has the neutral grey.
inline juce::Colour rowAccentColour (int row)
{
    return row >= 0 && row < 4 ? rowAccentColours[row] : juce::Colour (0xff888888);
}

// A colour with its alpha byte replaced.
inline juce::Colour atAlpha (juce::Colour c, int alphaByte) { return c.withAlpha ((juce::uint8) alphaByte); }

// A colour with an alpha fraction: 0 at or below 0, 0xff at or above 1, else rounded.
inline juce::Colour withAlphaFraction (juce::Colour c, double a)
{
    if (a <= 0.0)
        return c.withAlpha ((juce::uint8) 0);
    if (a >= 1.0)
        return c.withAlpha ((juce::uint8) 0xff);
    return c.withAlpha ((juce::uint8) juce::roundToInt (a * 255.0));
}

// The launch pulse of armed cells, pending heads and busy fill buttons: 0..1 every 760 ms.
inline double launchPulse (double nowMs)
{
    return 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * std::fmod (nowMs, 760.0) / 760.0);
}
} // namespace GridPalette
